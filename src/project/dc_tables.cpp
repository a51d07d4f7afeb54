/*
 * Models the table pairs of a data comparison. Each TDCTable holds mapped, unmapped and key column
 * collections of TDCColumn, plus a set of deselected column names. TDC_Tables and TDC_Columns are
 * typed collections over TBaseCollection that add counting, sorting and bulk selection.
 * TUnusedNames remembers deselected items both as names and as hashes kept from older data, and
 * every lookup and removal checks both. GetIndexCols reads the key-column copies that
 * CalcIndexCols builds from the mapped columns, so it gives current positions only after
 * CalcIndexCols has run on the current mapping.
 */
#include "project/dc_tables.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/constraint_object.h"
#include "core/text_hash.h"
#include "project/persist/plain_list.h"
#include "project/persist/property_copier.h"

#include <algorithm>

namespace {

// Removes every square bracket wherever it stands, so "[nvarchar](50)" becomes "nvarchar(50)"; the
// column type getters and Assign go through it.
QString WithoutBrackets(QString Text)
{
    return Text.remove(u'[').remove(u']');
}

template <class TValue>
int Compare(const TValue& A, const TValue& B)
{
    // A three-way result built only on operator<, giving -1, 1 or 0 to the sort callbacks.
    return A < B ? -1 : (B < A ? 1 : 0);
}

int CompareText(const QString& A, const QString& B)
{
    // Case-sensitive, so "Orders" and "orders" are different keys and do not sort as equal.
    return QString::compare(A, B, Qt::CaseSensitive);
}

} // namespace

QString UnusedTableName(const QString& Owner, const QString& Table)
{
    // A separator no name holds keeps "ab"+"c" apart from "a"+"bc".
    return Owner + QChar(u'\x1F') + Table;
}

// Plain concatenation, so "dbo" plus "Orders" and "dboO" plus "rders" give the same text; it is
// only matched against the hash list.
QString UnusedTableLegacyForm(const QString& Owner, const QString& Table)
{
    return Owner + Table;
}

TUnusedNames::TUnusedNames() : FLegacyHashes(std::make_unique<TList>()) {}

TUnusedNames::~TUnusedNames() = default;

bool TUnusedNames::Contains(const QString& Name, QStringView LegacyForm) const
{
    // An item counts as unused if its current name is listed or if the hash list kept from older
    // data matches LegacyForm.
    return FNames.contains(Name) || NameHashInList(FLegacyHashes->Values(), LegacyForm);
}

void TUnusedNames::Add(const QString& Name)
{
    // Duplicates are skipped, so the list holds each name once.
    if (!FNames.contains(Name)) {
        FNames.append(Name);
    }
}

void TUnusedNames::Remove(const QString& Name, QStringView LegacyForm)
{
    FNames.removeAll(Name);
    // The index is searched again after each Delete, because the entries behind it shift; the loop
    // ends when no hash matches, so repeated hashes all go.
    for (int index = IndexOfNameHash(FLegacyHashes->Values(), LegacyForm); index >= 0;
         index = IndexOfNameHash(FLegacyHashes->Values(), LegacyForm)) {
        FLegacyHashes->Delete(index);
    }
}

void TUnusedNames::Assign(const TUnusedNames& Source)
{
    // Replaces both parts: the name list is copied whole, and the hash values are re-added one by
    // one into this object's own list, which is cleared first.
    FNames = Source.FNames;
    FLegacyHashes->Clear();
    for (const qint32 value : Source.FLegacyHashes->Values()) {
        FLegacyHashes->Add(value);
    }
}

QString TDCColumn::GetSrcType() const
{
    return WithoutBrackets(SrcType);
}

QString TDCColumn::GetTgtType() const
{
    return WithoutBrackets(TgtType);
}

bool TDCColumn::GetAllowedInIndex() const
{
    // Only the source type decides: lowercased, any type containing one of these substrings is
    // refused, so "ntext", "nvarchar(max)" and "sql_variant" all give false. A column that is not
    // scriptable on either side is refused as well.
    const QString type = GetSrcType().toLower();
    for (const char* excluded : {"text", "image", "variant", "xml", "(max)"}) {
        if (type.contains(QLatin1String(excluded))) {
            return false;
        }
    }
    return !FSrcNotScriptable && !FTgtNotScriptable;
}

void TDCColumn::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TDCColumn*>(Source);
    if (!source) {
        return;
    }
    // Published properties are copied first, then the fields outside them; the types pass through
    // the getters, so the copy holds them without brackets.
    CopyPublishedProperties(source, this);
    FIsNew = source->FIsNew;
    FLost = source->FLost;
    FOriginalColPos = source->FOriginalColPos;
    SrcType = source->GetSrcType();
    TgtType = source->GetTgtType();
    SrcBaseType = source->SrcBaseType;
    TgtBaseType = source->TgtBaseType;
    FIgnoreCompare = source->FIgnoreCompare;
    SrcComputed = source->SrcComputed;
    TgtComputed = source->TgtComputed;
    FSrcNotScriptable = source->FSrcNotScriptable;
    FTgtNotScriptable = source->FTgtNotScriptable;
    fIsSrcIdentity = source->fIsSrcIdentity;
    fIsTgtIdentity = source->fIsTgtIdentity;
    FIsSrcUnicode = source->FIsSrcUnicode;
    FIsTgtUnicode = source->FIsTgtUnicode;
    fIsSrcGUID = source->fIsSrcGUID;
    fIsTgtGUID = source->fIsTgtGUID;
    FIsSrcClr = source->FIsSrcClr;
    FIsTgtClr = source->FIsTgtClr;
    FSrcOwner = source->FSrcOwner;
    FTgtOwner = source->FTgtOwner;
    FIsSrcAllowNull = source->FIsSrcAllowNull;
    FIsTgtAllowNull = source->FIsTgtAllowNull;
    FIsSrcIgnoreType = source->FIsSrcIgnoreType;
    FIsTgtIgnoreType = source->FIsTgtIgnoreType;
}

TDC_Columns::TDC_Columns() : TBaseCollection(RegisterClass<TDCColumn>()) {}

void TDC_Columns::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TDC_Columns*>(Source);
    if (!source) {
        return;
    }
    // The source's columns are appended after any this collection already holds; it is not cleared
    // first, unlike TDC_Tables::Assign.
    FAutoUpdate = source->FAutoUpdate;
    FUndefined = source->FUndefined;
    for (int i = 0; i < source->Count(); ++i) {
        Add()->Assign(source->GetItem(i));
    }
}

TDCColumn* TDC_Columns::Add()
{
    return static_cast<TDCColumn*>(TBaseCollection::Add());
}

TDCColumn* TDC_Columns::GetItem(int Index) const
{
    return static_cast<TDCColumn*>(TBaseCollection::GetItem(Index));
}

int TDC_Columns::ActiveCount() const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        count += GetItem(i)->Active() ? 1 : 0;
    }
    return count;
}

int TDC_Columns::SelectedCount() const
{
    // Counts active columns that are selected or have an IndexPos of zero or more; an inactive key
    // column is not counted, unlike in SelectedMappedCols.
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        const TDCColumn* column = GetItem(i);
        count += column->Active() && (column->Selected || column->IndexPos >= 0) ? 1 : 0;
    }
    return count;
}

void TDC_Columns::SortByOrgPos()
{
    SortList(mcssPos, true);
}

void TDC_Columns::SortList(TMapColSortStyle Style, bool Ascending)
{
    // Each style compares one field. mcssIndPos orders by key position and breaks ties by original
    // column position, and any style not listed sorts by source column name.
    CustomSort(
        [Style](const TBaseCollection& List, int Index1, int Index2) {
            const auto& columns = static_cast<const TDC_Columns&>(List);
            const TDCColumn* a = columns.GetItem(Index1);
            const TDCColumn* b = columns.GetItem(Index2);
            switch (Style) {
            case mcssPos:
                return Compare(a->FOriginalColPos, b->FOriginalColPos);
            case mcssIndPos:
                if (const int byKey = Compare(a->IndexPos, b->IndexPos); byKey != 0) {
                    return byKey;
                }
                return Compare(a->FOriginalColPos, b->FOriginalColPos);
            case mcssTgtName:
                return CompareText(a->TgtCol, b->TgtCol);
            default:
                return CompareText(a->SrcCol, b->SrcCol);
            }
        },
        Ascending);
}

// Each table owns three column collections: the mapped pairs, the unmapped columns, and copies of
// the key columns.
TDCTable::TDCTable()
    : FMappedCols(std::make_unique<TDC_Columns>())
    , FUnMappedCols(std::make_unique<TDC_Columns>())
    , FIndexCols(std::make_unique<TDC_Columns>())
{
}

TDCTable::~TDCTable() = default;

void TDCTable::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TDCTable*>(Source);
    if (!source) {
        return;
    }
    FIndexCols->Assign(source->FIndexCols.get());
    fIdentInsIsON = source->fIdentInsIsON;
    FMappedCols->Assign(source->FMappedCols.get());
    FUnMappedCols->Assign(source->FUnMappedCols.get());
    FUnusedCols.Assign(source->FUnusedCols);
    FCompareState.store(source->FCompareState.load());
    FSrcNotAvail = source->FSrcNotAvail;
    FTgtNotAvail = source->FTgtNotAvail;
    FTgtHasPK = source->FTgtHasPK;
    FNewMap = source->FNewMap;
    SrcTable = source->SrcTable;
    SrcOwner = source->SrcOwner;
    SrcPos = source->SrcPos;
    TgtTable = source->TgtTable;
    TgtOwner = source->TgtOwner;
    TgtPos = source->TgtPos;
    MapState = source->MapState;
    FSelected = source->FSelected;
    SrcFilter = source->SrcFilter;
    TgtFilter = source->TgtFilter;
    IsSrcView = source->IsSrcView;
    IsTgtView = source->IsTgtView;
    IsUpdatable = source->IsUpdatable;
    HasCustomIndex = source->HasCustomIndex;
    IndexName = source->IndexName;
    FInclude = source->FInclude;
}

void TDCTable::SetSelected(bool Value)
{
    // Selecting also marks the table included, but deselecting leaves FInclude as it was, so
    // MarkNewInclude and AdjustIncluded still see the earlier inclusion.
    FSelected = Value;
    if (Value) {
        FInclude = true;
    }
}

bool TDCTable::IsUnSelectedCol(const TDCColumn& Column) const
{
    // Columns are keyed by their source name alone, which serves both as the name and as the
    // legacy form.
    return FUnusedCols.Contains(Column.SrcCol, Column.SrcCol);
}

void TDCTable::AddToUnused(const TDCColumn& Column)
{
    FUnusedCols.Add(Column.SrcCol);
}

void TDCTable::RemoveFromUnused(const TDCColumn& Column)
{
    FUnusedCols.Remove(Column.SrcCol, Column.SrcCol);
}

void TDCTable::CalcIndexCols(bool ReallocPos)
{
    // When ReallocPos is set, active and key columns are renumbered from 0 in list order, while
    // the others keep their old FOriginalColPos. Columns with IndexPos above 0 are copied, not
    // moved, into FIndexCols and then sorted by key position. Example: A active with IndexPos 2, B
    // inactive, and C active with IndexPos 1 give A position 0, C position 1, and FIndexCols [C,
    // A].
    FIndexCols->Clear();
    int position = 0;
    for (int i = 0; i < FMappedCols->Count(); ++i) {
        TDCColumn* column = FMappedCols->GetItem(i);
        if (ReallocPos && (column->Active() || column->IndexPos > 0)) {
            column->FOriginalColPos = position++;
        }
        if (column->IndexPos > 0) {
            FIndexCols->Add()->Assign(column);
        }
    }
    FIndexCols->SortList(mcssIndPos, true);
}

void TDCTable::GetIndexCols()
{
    // For each key column, in FIndexCols order, this records the position it has among the active
    // mapped columns, matched by both source and target name. Example: mapped A active, B
    // inactive, C active, with key C, gives 1. A key not found among the active columns adds
    // nothing, and ActualIndexCols is appended to without being cleared, so each call adds to what
    // earlier calls left.
    for (int k = 0; k < FIndexCols->Count(); ++k) {
        const TDCColumn* key = FIndexCols->GetItem(k);
        int activeCount = 0;
        for (int i = 0; i < FMappedCols->Count(); ++i) {
            const TDCColumn* column = FMappedCols->GetItem(i);
            if (!column->Active()) {
                continue;
            }
            if (column->SrcCol == key->SrcCol && column->TgtCol == key->TgtCol) {
                ActualIndexCols.push_back(activeCount);
                break;
            }
            ++activeCount;
        }
    }
}

QString TDCTable::GetActiveColumns()
{
    // Builds one entry per active column, "X", or " X" when both SrcOC and TgtOC are set, and
    // caches the text. Example: active a without both flags and active b with both give "X X".
    FActiveColumns.clear();
    for (int i = 0; i < FMappedCols->Count(); ++i) {
        const TDCColumn* column = FMappedCols->GetItem(i);
        if (column->Active()) {
            FActiveColumns += column->SrcOC && column->TgtOC ? QStringLiteral(" X") : QStringLiteral("X");
        }
    }
    return FActiveColumns;
}

bool TDCTable::IsActiveColumn(int ColNum)
{
    // Reads the cached text by character, so ColNum counts characters, not columns: with "X X", 0
    // and 2 are active and 1 is not. The text is rebuilt only while it is empty, so after the
    // mapping changes GetActiveColumns has to be called to refresh it.
    if (FActiveColumns.isEmpty()) {
        GetActiveColumns();
    }
    return ColNum >= 0 && ColNum < FActiveColumns.size() && FActiveColumns.at(ColNum) == u'X';
}

bool TDCTable::HasIdentity() const
{
    // True as soon as one active mapped column is an identity on the target side; inactive
    // identity columns do not count.
    for (int i = 0; i < FMappedCols->Count(); ++i) {
        if (const TDCColumn* column = FMappedCols->GetItem(i); column->Active() && column->fIsTgtIdentity) {
            return true;
        }
    }
    return false;
}

int TDCTable::SelectedMappedCols() const
{
    int count = 0;
    // Counts selected or key columns whether they are active or not; an IndexPos of 0 counts as a
    // key here.
    for (int i = 0; i < FMappedCols->Count(); ++i) {
        const TDCColumn* column = FMappedCols->GetItem(i);
        count += column->Selected || column->IndexPos >= 0 ? 1 : 0;
    }
    return count;
}

TConstraintObject* TDCTable::FindMatchedPK(const TBaseList* AIndexList)
{
    // Returns the first item that is a constraint and reports IsPK; a null list, or one without
    // such an item, gives nullptr.
    for (int i = 0; AIndexList && i < AIndexList->Count(); ++i) {
        if (auto* key = AIndexList->ItemAs<TConstraintObject>(i); key && key->IsPK()) {
            return key;
        }
    }
    return nullptr;
}

TDC_Tables::TDC_Tables() : TBaseCollection(RegisterClass<TDCTable>()) {}

void TDC_Tables::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TDC_Tables*>(Source);
    if (!source) {
        return;
    }
    AutoUpdate = source->AutoUpdate;
    FUndefined = source->FUndefined;
    // Unlike TDC_Columns::Assign, the list is cleared first, so the result holds only the source's
    // tables, each deep-copied by TDCTable::Assign.
    Clear();
    for (int i = 0; i < source->Count(); ++i) {
        Add()->Assign(source->GetItem(i));
    }
}

TDCTable* TDC_Tables::Add()
{
    return static_cast<TDCTable*>(TBaseCollection::Add());
}

TDCTable* TDC_Tables::GetItem(int Index) const
{
    return static_cast<TDCTable*>(TBaseCollection::GetItem(Index));
}

int TDC_Tables::ActiveCount() const
{
    // Counts the selected tables; TDataCompareProject::SelectedMapped reports this number.
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        count += GetItem(i)->Selected() ? 1 : 0;
    }
    return count;
}

int TDC_Tables::NewCount() const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        count += GetItem(i)->FNewMap ? 1 : 0;
    }
    return count;
}

int TDC_Tables::ExistCount() const
{
    // The tables that are not marked as new mappings.
    return Count() - NewCount();
}

QString TDC_Tables::MapTableList() const
{
    // Lists the selected tables as "state:owner.table" joined by commas, for example
    // "2:dbo.Orders,0:dbo.Items"; it is empty when none is selected.
    QStringList parts;
    for (int i = 0; i < Count(); ++i) {
        const TDCTable* table = GetItem(i);
        if (table->Selected()) {
            parts << QStringLiteral("%1:%2.%3").arg(int(table->FCompareState.load())).arg(table->SrcOwner, table->SrcTable);
        }
    }
    return parts.join(u',');
}

void TDC_Tables::MarkNewInclude(int State)
{
    for (int i = 0; i < Count(); ++i) {
        TDCTable* table = GetItem(i);
        // State 0 includes every table, 1 the selected and newly mapped ones, and 2 only the
        // selected ones; any other state returns at the first table before anything changes.
        switch (State) {
        case 0:
            table->FInclude = true;
            break;
        case 1:
            table->FInclude = table->Selected() || table->FNewMap;
            break;
        case 2:
            table->FInclude = table->Selected();
            break;
        default:
            return;
        }
    }
}

void TDC_Tables::AdjustIncluded(int Style)
{
    for (int i = 0; i < Count(); ++i) {
        TDCTable* table = GetItem(i);
        // Style 0 selects every included table and style 1 only the included new mappings; neither
        // deselects anything, and other styles change nothing.
        if ((Style == 0 && table->FInclude) || (Style == 1 && table->FInclude && table->FNewMap)) {
            table->SetSelected(true);
        }
    }
}

void TDC_Tables::SortList(TMapSortStyle Style, bool Ascending)
{
    // mssSelected compares the flags as booleans, so unselected tables come first when ascending;
    // any style not listed sorts by source table name.
    CustomSort(
        [Style](const TBaseCollection& List, int Index1, int Index2) {
            const auto& tables = static_cast<const TDC_Tables&>(List);
            const TDCTable* a = tables.GetItem(Index1);
            const TDCTable* b = tables.GetItem(Index2);
            switch (Style) {
            case mssOwner:
                return CompareText(a->SrcOwner, b->SrcOwner);
            case mssPos:
                return Compare(a->SrcPos, b->SrcPos);
            case mssTgtName:
                return CompareText(a->TgtTable, b->TgtTable);
            case mssTgtOwner:
                return CompareText(a->TgtOwner, b->TgtOwner);
            case mssSelected:
                return Compare(a->Selected(), b->Selected());
            case mssIndex:
                return CompareText(a->IndexName, b->IndexName);
            default:
                return CompareText(a->SrcTable, b->SrcTable);
            }
        },
        Ascending);
}

void RegisterDCTableClasses()
{
    // Registers the column and table classes and their collections; the collection constructors
    // also register their item classes.
    RegisterClass<TDCColumn>();
    RegisterClass<TDC_Columns>();
    RegisterClass<TDCTable>();
    RegisterClass<TDC_Tables>();
}
