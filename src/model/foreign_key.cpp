/*
 * Sets up foreign keys with an owned list of referenced TConstraintCol entries, and adapts a
 * converted key to its target. SetTableView copies the naming data from an Oracle source, binds
 * the owning table and clears MySQL's RESTRICT. ForeignKeySort orders keys by name.
 */
#include "model/foreign_key.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "core/class_name_match.h"
#include "core/class_registry.h"
#include "model/constraint_col.h"
#include "core/locale_compare.h"

namespace {

TReferentialAction WithoutRestrict(TReferentialAction Action)
{
    // Every other action, including raNone, is returned unchanged.
    return Action == raRestrict ? raNone : Action;
}

} // namespace

TForeignKey::TForeignKey()
    : FReferences(std::make_unique<TBaseList>(QStringLiteral("Foreign Key References"),
                                              &TClassRegistry::ClassOf(typeid(TConstraintCol))))
{
}

TForeignKey::~TForeignKey() = default;

QString TForeignKey::NoCompareList() const
{
    return TConstraintObject::NoCompareList() + QStringLiteral(" ID, RefTableID, FKIndex, ForceTrusted, ");
}

void TForeignKey::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    const auto* source = dynamic_cast<const TForeignKey*>(OriginalObject);
    // This step runs before the null check below, so the referenced names are copied even when no
    // table is given.
    if (source && ClassNameContains(source, QLatin1StringView("ora"))) {
        RefConstraintOwner = source->RefConstraintOwner;
        RefConstraintName = source->RefConstraintName;
        // The table name and owner are taken only when the source key was bound to its referenced
        // table; otherwise they keep their present values.
        if (source->RefTable) {
            RefTableName = source->RefTable->Name();
            RefTableOwner = source->RefTable->Owner();
        }
    }
    if (!TableViewObject) {
        return;
    }
    // FKTable keeps its old value when the object is not a TBaseTable.
    if (auto* table = dynamic_cast<TBaseTable*>(TableViewObject)) {
        FKTable = table;
    }
    // This check looks at the class of OriginalObject, and it rewrites this key's own actions, not
    // the source key's.
    if (ClassNameContains(OriginalObject, QLatin1StringView("MySQL"))) {
        UpdateAction = WithoutRestrict(UpdateAction);
        DeleteAction = WithoutRestrict(DeleteAction);
    }
}

int TForeignKey::ForeignKeySort(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* a = dynamic_cast<const TForeignKey*>(Item1);
    const auto* b = dynamic_cast<const TForeignKey*>(Item2);
    return a && b ? CompareTextLocale(a->KeyName, b->KeyName) : 0;
}
