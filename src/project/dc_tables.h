#pragma once

#include "core/base_collection.h"
#include "project/map_list.h"
#include "project/persist/plain_list.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

#include <memory>
#include <vector>

class TBaseList;
class TConstraintObject;

namespace DCTableEnums {
Q_NAMESPACE

enum TDCMapState { cmsMapped, cmsNoTarget, cmsNoSource, cmsIgnored, cmsLost };
Q_ENUM_NS(TDCMapState)

enum TMapColSortStyle { mcssName, mcssTgtName, mcssPos, mcssIndPos };
Q_ENUM_NS(TMapColSortStyle)

enum TCompareState { csNotStarted, csError, csDone, csAbandon };
Q_ENUM_NS(TCompareState)

} // namespace DCTableEnums

using DCTableEnums::TDCMapState;
using enum DCTableEnums::TDCMapState;
using DCTableEnums::TMapColSortStyle;
using enum DCTableEnums::TMapColSortStyle;
// Named through their type (TCompareState::csError): the run's connect
// status has a csError of its own.
using DCTableEnums::TCompareState;

// Names left out of a data comparison. Names are kept as they are, so two
// different names never count as one; hashes read from older data are
// still honoured.
class TUnusedNames {
public:
    TUnusedNames();
    ~TUnusedNames();
    TUnusedNames(const TUnusedNames&) = delete;
    TUnusedNames& operator=(const TUnusedNames&) = delete;

    // LegacyForm is the text older data hashed for the name.
    bool Contains(const QString& Name, QStringView LegacyForm) const;
    void Add(const QString& Name);
    // Forgets the name and a stored hash of its LegacyForm.
    void Remove(const QString& Name, QStringView LegacyForm);
    void Assign(const TUnusedNames& Source);
    const QStringList& Names() const { return FNames; }
    // The hashes of older data; the files of this system never hold them.
    TList* LegacyHashes() const { return FLegacyHashes.get(); }

private:
    QStringList FNames;
    std::unique_ptr<TList> FLegacyHashes;
};

// One pair of columns of a table pair.
class TDCColumn : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(QString SrcCol MEMBER SrcCol)
    Q_PROPERTY(QString TgtCol MEMBER TgtCol)
    Q_PROPERTY(QString SrcType READ GetSrcType WRITE SetSrcType)
    Q_PROPERTY(QString SrcBaseType MEMBER SrcBaseType)
    Q_PROPERTY(QString TgtType READ GetTgtType WRITE SetTgtType)
    Q_PROPERTY(QString TgtBaseType MEMBER TgtBaseType)
    Q_PROPERTY(bool SrcComputed MEMBER SrcComputed)
    Q_PROPERTY(bool TgtComputed MEMBER TgtComputed)
    Q_PROPERTY(TDCMapState MapState MEMBER MapState)
    Q_PROPERTY(QString SrcCvt MEMBER SrcCvt)
    Q_PROPERTY(bool SrcOC MEMBER SrcOC)
    Q_PROPERTY(QString TgtCvt MEMBER TgtCvt)
    Q_PROPERTY(bool TgtOC MEMBER TgtOC)
    Q_PROPERTY(bool Selected MEMBER Selected)
    Q_PROPERTY(int IndexPos MEMBER IndexPos)

public:
    void Assign(const TPersistent* Source) override;

    // The types without "[" and "]".
    QString GetSrcType() const;
    QString GetTgtType() const;
    void SetSrcType(const QString& Value) { SrcType = Value; }
    void SetTgtType(const QString& Value) { TgtType = Value; }

    // Neither lost nor ignored.
    bool Active() const { return !FLost && !FIgnoreCompare; }
    // Whether the column may be part of the row key.
    bool GetAllowedInIndex() const;

    int IndexPos = -1;   // place in the row key; above 0 makes it a key column
    QString TgtCvt;
    bool FIsNew = false;
    QString SrcCol;
    QString SrcType;
    QString FTgtOwner;
    TDCMapState MapState = cmsMapped;
    bool FIgnoreCompare = false;
    QString SrcCvt;
    QString TgtCol;
    bool Selected = false;
    QString TgtType;
    bool FLost = false;
    QString FSrcOwner;
    int FOriginalColPos = 0;
    QString SrcBaseType;
    QString TgtBaseType;
    bool TgtComputed = false;
    bool SrcComputed = false;
    bool FSrcNotScriptable = false;
    bool FTgtNotScriptable = false;
    bool SrcOC = false;   // compared only, on the source side
    bool TgtOC = false;
    bool fIsSrcGUID = false;
    bool fIsTgtIdentity = false;
    bool fIsTgtGUID = false;
    bool fIsSrcIdentity = false;
    bool FIsTgtClr = false;
    bool FIsSrcClr = false;
    bool FIsTgtUnicode = false;
    bool FIsSrcUnicode = false;
    bool FIsSrcAllowNull = false;
    bool FIsTgtAllowNull = false;
    bool FIsSrcIgnoreType = false;
    bool FIsTgtIgnoreType = false;
};

// The column pairs of a table pair.
class TDC_Columns : public TBaseCollection {
    Q_GADGET

public:
    TDC_Columns();

    // Appends copies of Source's columns to those held.
    void Assign(const TPersistent* Source) override;

    TDCColumn* Add();
    TDCColumn* GetItem(int Index) const;
    int ActiveCount() const;
    // Active columns that are selected or have IndexPos 0 or more.
    int SelectedCount() const;
    void SortByOrgPos();
    void SortList(TMapColSortStyle Style, bool Ascending);

    bool FAutoUpdate = false;
    bool FUndefined = true;
};

// One pair of tables of a data comparison.
class TDCTable : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(QString SrcTable MEMBER SrcTable)
    Q_PROPERTY(QString SrcOwner MEMBER SrcOwner)
    Q_PROPERTY(int SrcPos MEMBER SrcPos)
    Q_PROPERTY(QString TgtTable MEMBER TgtTable)
    Q_PROPERTY(QString TgtOwner MEMBER TgtOwner)
    Q_PROPERTY(int TgtPos MEMBER TgtPos)
    Q_PROPERTY(TDCMapState MapState MEMBER MapState)
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)
    Q_PROPERTY(QString SrcFilter MEMBER SrcFilter)
    Q_PROPERTY(QString TgtFilter MEMBER TgtFilter)
    Q_PROPERTY(bool IsSrcView MEMBER IsSrcView)
    Q_PROPERTY(bool IsTgtView MEMBER IsTgtView)
    Q_PROPERTY(bool IsUpdatable MEMBER IsUpdatable)
    Q_PROPERTY(bool HasCustomIndex MEMBER HasCustomIndex)
    Q_PROPERTY(QString IndexName MEMBER IndexName)
    Q_PROPERTY(TDC_Columns* MappedCols READ MappedCols)
    Q_PROPERTY(TList* UnusedCols READ UnusedCols)
    Q_PROPERTY(QString VisColSizes MEMBER VisColSizes)
    Q_PROPERTY(QString VisColSizesSBS MEMBER VisColSizesSBS)

public:
    TDCTable();
    ~TDCTable() override;

    void Assign(const TPersistent* Source) override;

    bool Selected() const { return FSelected; }
    // Selecting also marks the table for inclusion.
    void SetSelected(bool Value);

    TDC_Columns* MappedCols() const { return FMappedCols.get(); }
    TDC_Columns* UnMappedCols() const { return FUnMappedCols.get(); }
    TDC_Columns* IndexCols() const { return FIndexCols.get(); }
    // Hashes of deselected columns from older data.
    TList* UnusedCols() const { return FUnusedCols.LegacyHashes(); }
    const TUnusedNames& UnusedColNames() const { return FUnusedCols; }

    // By the column's source name.
    bool IsUnSelectedCol(const TDCColumn& Column) const;
    void AddToUnused(const TDCColumn& Column);
    void RemoveFromUnused(const TDCColumn& Column);

    // Rebuilds the key columns from the mapped columns with IndexPos above
    // 0, in key order; ReallocPos renumbers the original positions first.
    void CalcIndexCols(bool ReallocPos);
    // Appends the positions of the key columns among the active columns to
    // ActualIndexCols.
    void GetIndexCols();
    // "X" per active column, " X" for one compared only on both sides.
    QString GetActiveColumns();
    // ColNum counts from 0.
    bool IsActiveColumn(int ColNum);
    bool HasIdentity() const;
    int SelectedMappedCols() const;
    // The first primary key among AIndexList's indexes and constraints;
    // nullptr for a missing or empty list.
    static TConstraintObject* FindMatchedPK(const TBaseList* AIndexList);

    QString TgtTable;
    bool IsUpdatable = true;
    QString SrcFilter;
    QString TgtOwner;
    QString IndexName;
    TDCMapState MapState = cmsMapped;
    QString SrcTable;
    bool HasCustomIndex = false;
    QString TgtFilter;
    QString SrcOwner;
    int SrcPos = 0;
    int TgtPos = 0;
    bool fIdentInsIsON = false;
    // Written by the compare's worker thread and read (the pause dialog, the
    // views) from others.
    std::atomic<TCompareState> FCompareState{TCompareState::csNotStarted};
    bool FTgtNotAvail = false;
    bool FSrcNotAvail = false;
    bool FTgtHasPK = false;
    bool FNewMap = false;
    bool FNewSelected = false;
    bool IsTgtView = false;
    bool IsSrcView = false;
    QString FActiveColumns;
    bool FInclude = false;
    QString VisColSizes;
    QString VisColSizesSBS;
    int FLastColCount = -1;
    std::vector<int> ActualIndexCols;

private:
    std::unique_ptr<TDC_Columns> FMappedCols;
    std::unique_ptr<TDC_Columns> FUnMappedCols;
    std::unique_ptr<TDC_Columns> FIndexCols;
    TUnusedNames FUnusedCols;
    bool FSelected = false;
};

// The table pairs of a data comparison.
class TDC_Tables : public TBaseCollection {
    Q_GADGET
    Q_PROPERTY(bool AutoUpdate MEMBER AutoUpdate)

public:
    TDC_Tables();

    // The settings, then copies of Source's tables in place of these.
    void Assign(const TPersistent* Source) override;

    TDCTable* Add();
    TDCTable* GetItem(int Index) const;
    int ActiveCount() const;
    int NewCount() const;
    int ExistCount() const;
    // "state:owner.table" of each selected table, joined by ",".
    QString MapTableList() const;
    void MarkNewInclude(int State);
    void AdjustIncluded(int Style);
    void SortList(TMapSortStyle Style, bool Ascending);

    bool AutoUpdate = false;
    bool FUndefined = true;
    int FLastTableCount = -1;
};

// The name under which a deselected table is remembered, and the text
// older data hashed for it (owner and table without separator).
QString UnusedTableName(const QString& Owner, const QString& Table);
QString UnusedTableLegacyForm(const QString& Owner, const QString& Table);

void RegisterDCTableClasses();
