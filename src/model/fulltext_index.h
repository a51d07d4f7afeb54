#pragma once

#include "model/base_list.h"
#include "model/basic_object.h"

#include <memory>

class TFullTextIndex;

// One column of a full-text index.
class TFullTextColumn : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString ColName MEMBER ColName)
    Q_PROPERTY(QString Catalog MEMBER Catalog)

public:
    TFullTextColumn() = default;

    QString ColName;
    QString Catalog;
    TFullTextIndex* FullTextIndex = nullptr;   // the index it belongs to; not owned

    // Orders two full-text columns; the server classes define the order,
    // the generic column keeps them as they are (0).
    virtual int SortFTColumn(const TPersistent* Item1, const TPersistent* Item2) const;

    QString Get_SortValue() const override { return ColName; }
    QString DisplayName() const override { return ColName; }
    QString NoCompareList() const override;

    // Full-text indexes keep their load order: always 0.
    static int SortFullText(const TPersistent* Item1, const TPersistent* Item2);
};

// The full-text index of a table, in its catalog.
class TFullTextIndex : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString Catalog MEMBER Catalog)
    Q_PROPERTY(TBaseList* FullTextColumns READ FullTextColumns)

public:
    TFullTextIndex();
    ~TFullTextIndex() override;

    QString Catalog;
    // The indexed columns (TFullTextColumn), owned.
    TBaseList* FullTextColumns() const { return FFullTextColumns.get(); }

    QString DisplayName() const override { return Catalog; }

private:
    std::unique_ptr<TBaseList> FFullTextColumns;
};
