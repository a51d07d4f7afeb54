/*
 * Builds column objects and tables with their member lists, each made by MakeList under a list
 * name. It also answers queries over those lists. The combined-constraint, column and index lists
 * are made by MakeMirrorList and filled only by their getters. Each getter clears and refills its
 * list by AddRef on every call, so a returned list shows the state at the last call. Look-ups scan
 * their list from the top and return the first match or nullptr.
 */
#include "model/base_table.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/foreign_key.h"
#include "model/fulltext_index.h"
#include "model/index.h"
#include "model/list_helpers.h"
#include "model/permission.h"
#include "model/trigger.h"
#include "model/list_kind.h"

namespace {

// Adds each item of From to To by AddRef, in From's order, leaving From as it was.
void AppendAll(const TBaseList& From, TBaseList& To)
{
    for (int i = 0; i < From.Count(); ++i) {
        To.AddRef(From.Items(i));
    }
}

// Compares column names ignoring letter case and stops at the first match.
bool HasColumnNamed(const TIndex& AIndex, const QString& AColName)
{
    const TBaseList* columns = AIndex.Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        const auto* column = columns->ItemAs<TBaseColumn>(i);
        if (column && column->ColName().compare(AColName, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

TBaseColumnObject::TBaseColumnObject()
    : FColumns(MakeList<TColumn>("Columns")), FIndexes(MakeList<TIndex>(ListKindName(lkIndexes)))
{
}

TBaseColumnObject::~TBaseColumnObject() = default;

TBaseTable::TBaseTable()
    : FConstraints(MakeList<TConstraint>(ListKindName(lkConstraints))),
      FCheckConstraints(MakeList<TConstraint>(ListKindName(lkCheckConstraints))),
      FForeignKeys(MakeList<TForeignKey>(ListKindName(lkForeignKeys))),
      FProperties(MakeList<TExtendedProperty>(ListKindName(lkProperties))),
      FPermissions(MakeList<TPermission>(ListKindName(lkPermissions))),
      FFullTextIndexes(MakeList<TBasicObject>("FullText Indexes")),
      FTriggers(MakeList<TTrigger>("Triggers")),
      FCombinedConstraints(MakeMirrorList<TConstraint>("Combined Constraints")),
      FColList(MakeMirrorList<TColumn>("ColList")),
      FIndexList(MakeMirrorList<TIndex>("PK_IndexList"))
{
    SetObjectType(otTable);
}

TBaseTable::~TBaseTable() = default;

TBaseList* TBaseTable::GetCombinedConstraints() const
{
    // Clearing first keeps repeated calls from piling up. Without it, two calls over three
    // constraints would leave six entries.
    FCombinedConstraints->Clear();
    // Key constraints come first, then check constraints, each in its list's order.
    AppendAll(*FConstraints, *FCombinedConstraints);
    AppendAll(*FCheckConstraints, *FCombinedConstraints);
    return FCombinedConstraints.get();
}

TBaseList* TBaseTable::GetColList() const
{
    FColList->Clear();
    AppendAll(*Columns(), *FColList);
    return FColList.get();
}

TBaseList* TBaseTable::GetIndexList() const
{
    FIndexList->Clear();
    // Only unique and primary constraints are taken, ahead of the indexes. For example, a primary,
    // a unique and a check constraint with two indexes give four entries: primary, unique, then
    // both indexes.
    for (int i = 0; i < FConstraints->Count(); ++i) {
        const auto* constraint = FConstraints->ItemAs<TConstraint>(i);
        if (constraint && (constraint->ConstraintType == ctUnique || constraint->ConstraintType == ctPrimary)) {
            FIndexList->AddRef(FConstraints->Items(i));
        }
    }
    AppendAll(*Indexes(), *FIndexList);
    return FIndexList.get();
}

TExtendedProperty* TBaseTable::GetExtendedProperty(const QString& SubPropName) const
{
    // The whole matching list is built, and only its first entry is kept.
    const TExtPropArray found = GetExtendedPropertyList(SubPropName);
    return found.empty() ? nullptr : found.front();
}

TExtPropArray TBaseTable::GetExtendedPropertyList(const QString& SubPropName) const
{
    TExtPropArray result;
    for (int i = 0; i < FProperties->Count(); ++i) {
        auto* property = FProperties->ItemAs<TExtendedProperty>(i);
        // OwnerName is compared exactly, so letter case counts.
        if (property && property->OwnerName() == SubPropName) {
            result.push_back(property);
        }
    }
    return result;
}

// Takes no action at this level.
void TBaseTable::SetTableView(TPersistent*, TPersistent*) {}

bool TBaseTable::HasPK() const
{
    for (int i = 0; i < Indexes()->Count(); ++i) {
        const auto* index = Indexes()->ItemAs<TIndex>(i);
        // True as soon as any index is clustered. This reads IsClustered, where PK() below asks
        // IsPK.
        if (index && index->IsClustered) {
            return true;
        }
    }
    return false;
}

TBaseColumn* TBaseTable::GetAColumn(const QString& AColName, bool IgnoreCase) const
{
    // With IgnoreCase, the wanted name is lowered once and each column's name as it is read, so
    // "ID" finds a column "id".
    const QString wanted = IgnoreCase ? AColName.toLower() : AColName;
    for (int i = 0; i < Columns()->Count(); ++i) {
        auto* column = Columns()->ItemAs<TBaseColumn>(i);
        if (column && (IgnoreCase ? column->ColName().toLower() : column->ColName()) == wanted) {
            return column;
        }
    }
    return nullptr;
}

TIndex* TBaseTable::GetIndexFromColumn(const TBaseColumn* AColumn) const
{
    // A null column gives nullptr without scanning the indexes.
    if (!AColumn) {
        return nullptr;
    }
    for (int i = 0; i < Indexes()->Count(); ++i) {
        auto* index = Indexes()->ItemAs<TIndex>(i);
        // The first index in list order that holds a column of that name, ignoring case, is the
        // answer.
        if (index && HasColumnNamed(*index, AColumn->ColName())) {
            return index;
        }
    }
    return nullptr;
}

TIndex* TBaseTable::PK() const
{
    for (int i = 0; i < Indexes()->Count(); ++i) {
        auto* index = Indexes()->ItemAs<TIndex>(i);
        if (index && index->IsPK()) {
            return index;
        }
    }
    return nullptr;
}

TFullTextIndex* TBaseTable::GetFTI() const
{
    // Only the first full-text index is answered; with none, the result is nullptr.
    return FFullTextIndexes->Count() > 0 ? FFullTextIndexes->ItemAs<TFullTextIndex>(0) : nullptr;
}

void TBaseTable::ClearForeignKeys()
{
    FForeignKeys->Clear();
}
