#pragma once

#include "core/collection.h"

#include <QString>

// One schema-name pair of a conversion: a qualifier SrcName in the source
// text becomes TgtName.
class TMapNameItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(QString SrcName MEMBER SrcName)
    Q_PROPERTY(QString TgtName MEMBER TgtName)

public:
    TMapNameItem() = default;

    QString SrcName;
    QString TgtName;
};

// The schema-name pairs of one conversion, in the order they were added;
// the mapper matches source names ignoring case and uses the first match.
class TMapName : public TCollection {
    Q_GADGET

public:
    TMapName();

    TMapNameItem* Add();
    TMapNameItem* Add(const QString& SrcName, const QString& TgtName);
    TMapNameItem* GetItem(int Index) const;
    // The first pair whose source name equals Name ignoring case; nullptr
    // when none does.
    const TMapNameItem* FindSource(const QString& Name) const;
};

void RegisterMapNameClasses();
