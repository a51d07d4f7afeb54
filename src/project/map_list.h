#pragma once

#include "core/base_collection.h"

#include <QObject>
#include <QString>

namespace MapListEnums {
Q_NAMESPACE

enum TMapType { mtSchema, mtTable, mtField };
Q_ENUM_NS(TMapType)

enum TMapStyle { msSchemaFilter, msSchemaCompare, msDataCompare };
Q_ENUM_NS(TMapStyle)

enum TMapSide { msSource, msTarget };
Q_ENUM_NS(TMapSide)

enum TMapSortStyle { mssName, mssOwner, mssPos, mssTgtName, mssTgtOwner, mssSelected, mssIndex };
Q_ENUM_NS(TMapSortStyle)

} // namespace MapListEnums

using MapListEnums::TMapType;
using enum MapListEnums::TMapType;
using MapListEnums::TMapStyle;
using enum MapListEnums::TMapStyle;
using MapListEnums::TMapSide;
using enum MapListEnums::TMapSide;
using MapListEnums::TMapSortStyle;
using enum MapListEnums::TMapSortStyle;

// One pair of schema (owner) names: objects of the source schema are
// compared with, and scripted into, the target schema.
class TMapItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(QString SourceName READ SourceName WRITE SetSourceName)
    Q_PROPERTY(bool SourceIsNew MEMBER SourceIsNew)
    Q_PROPERTY(QString TargetName READ TargetName WRITE SetTargetName)
    Q_PROPERTY(bool TargetIsNew MEMBER TargetIsNew)
    Q_PROPERTY(TMapType ObjectType MEMBER ObjectType)
    Q_PROPERTY(int SourceBaseType MEMBER SourceBaseType)
    Q_PROPERTY(int TargetBaseType MEMBER TargetBaseType)
    Q_PROPERTY(bool IsDefaultItem MEMBER IsDefaultItem)
    Q_PROPERTY(QString Orignal MEMBER Orignal)

public:
    void Assign(const TPersistent* Source) override;

    const QString& SourceName() const { return FSourceName; }
    // An empty name marks the side new and forgets its identifier.
    void SetSourceName(const QString& Value);
    const QString& TargetName() const { return FTargetName; }
    void SetTargetName(const QString& Value);

    bool SourceIsNew = true;   // the side is not (yet) named
    bool TargetIsNew = true;
    TMapType ObjectType = mtSchema;   // only schema items take part in the schema lists
    int SourceBaseType = 0;
    int TargetBaseType = 0;
    bool IsDefaultItem = false;   // the pair made from the two connections
    QString Orignal;              // that pair as first made: source, ",", target
    bool FSourceFailed = false;   // the side counts as unmapped
    bool FTargetFailed = false;
    int FSourceID = -1;           // place of the name in the editor's list of the side
    int FTargetID = -1;

private:
    QString FSourceName;
    QString FTargetName;
};

// The schema name map of a project. While inactive it maps every name to
// itself.
class TMapList : public TBaseCollection {
    Q_GADGET
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool ApplyAsFilter MEMBER ApplyAsFilter)

public:
    TMapList();

    // The settings directly (turning off through Assign empties nothing),
    // then copies of the source's items in place of this map's.
    void Assign(const TPersistent* Source) override;

    TMapItem* Add();
    TMapItem* GetItem(int Index) const;

    bool Active() const { return FActive; }
    // Turning the map off removes its items and its use as a filter.
    void SetActive(bool Value);

    // The target name of the first item for source name Value; Value itself
    // when inactive or unmapped.
    QString MappedTargetValue(const QString& Value, bool IgnoreCase) const;
    // The source name of the last item for target name Value; Value itself
    // when inactive or unmapped.
    QString MappedValue(const QString& Value, bool IgnoreCase) const;
    // The mapped names of one side, upper case, in map order.
    QStringList SchemaMapNames(TMapSide MapSide) const;
    // The same names comma-separated, for display.
    QString SchemaMapList(TMapSide MapSide) const;
    // Whether Value is the default pair's name on its side (the target side
    // with AsTgt) and a mapped name of that side; true for an empty map.
    bool IsDefault(const QString& Value, bool AsTgt) const;
    // Unless single-sided items are allowed, removes the items that are new
    // or failed on either side.
    void RemoveUnmapped();
    // Exchanges the two sides of every item.
    void SwapMap();
    // Removes the items with a blank name on either side.
    void Validate();
    // mssName orders the items by source name (ordinal, always ascending);
    // the other styles keep the order.
    void SortList(TMapSortStyle Style, bool Ascending);

    TMapStyle FMapStyle = msSchemaFilter;
    bool ApplyAsFilter = false;   // the mapped schemas also restrict what is loaded
    bool FAllowSingle = true;     // an item named on one side only still counts

private:
    template <class Keep>
    void RemoveUnless(Keep KeepItem);

    bool FActive = false;
};

void RegisterMapListClasses();
