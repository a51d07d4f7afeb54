#include "script/engine/make_script_lookups.h"

#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/dependency.h"
#include "model/foreign_key.h"
#include "model/routines.h"
#include "model/views.h"
#include "project/compare_results.h"
#include "script/script_manager.h"

// The steps of the objects that hang on what a run drops or rebuilds: the
// views and keys that refer to a table, the computed columns and defaults
// that call a function, and the permissions of a changed object.

void TMakeScriptEngine::ListTargetDependants(const TBaseObject* Obj, TStringList* List, bool WithNames)
{
    if (!Obj || !List) {
        return;
    }
    Guarded(QStringLiteral("Listing the dependants"), Obj->DisplayName(), [&] {
        List->Clear();
        for (const TDependency* dependency : Lookups().TargetByReferenced.value(Obj->ID())) {
            if (WithNames) {
                // The record carries the identifier along with the name.
                List->AddObject(dependency->ReferencingName, const_cast<TDependency*>(dependency));
            } else {
                List->Add(dependency->RefingAsStr());
            }
        }
    });
}

bool TMakeScriptEngine::DependViews(const TBaseObject* TargetObject, TBaseList* ViewList)
{
    if (!ViewList) {
        return false;
    }
    bool found = false;
    Guarded(QStringLiteral("Listing the dependent views"), TargetObject ? TargetObject->DisplayName() : QString(),
            [&] {
                ViewList->Clear();
                TStringList dependants;
                ListTargetDependants(TargetObject, &dependants, false);
                for (int i = 0; i < dependants.Count(); ++i) {
                    bool isNumber = false;
                    const int id = dependants.Strings(i).toInt(&isNumber);
                    if (TBaseView* view = isNumber ? Lookups().TargetViewsByID.value(id, nullptr) : nullptr) {
                        ViewList->AddRef(view);
                        found = true;
                    }
                }
            });
    return found;
}

void TMakeScriptEngine::DropDependViews(TBaseObject* ATable)
{
    if (!ATable || !Collector()) {
        return;
    }
    Guarded(QStringLiteral("Dropping the dependent views"), ATable->DisplayName(), [&] {
        TBaseList views(QStringLiteral("internal"), nullptr, false);
        DependViews(ATable, &views);
        for (int i = 0; i < views.Count(); ++i) {
            auto* view = views.ItemAs<TBaseView>(i);
            const TMakeItem* item = FindMakeItem(view, otView, false);
            if (!view || !item) {
                continue;
            }
            auto* sourceView = item->Result ? dynamic_cast<TBaseView*>(item->Result->Source()) : nullptr;
            if (item->Status == osAdded) {
                Collector()->NewScript(nullptr, nullptr, view, nullptr, tdDropTmpView, tdNone, true);
            } else if (sourceView) {
                Collector()->NewScript(sourceView, nullptr, view, nullptr, tdDropTmpView, tdCreateView, false);
            } else if (item->Status != osModified) {
                // The view comes back as the target defines it.
                Collector()->NewScript(nullptr, nullptr, view, nullptr, tdDropTmpView, tdCreateView, true);
            }
        }
    });
}

// ---------------------------------------------------------------------------
// Computed columns and defaults that call a function

namespace {

// Whether a column expression calls Function: its name followed by "(",
// once closing brackets are removed, so that "[dbo].[f](" counts.
bool CallsFunction(const QString& Expression, const QString& Function)
{
    if (Expression.isEmpty()) {
        return false;
    }
    QString text = Expression;
    text.remove(QLatin1Char(']'));
    return text.contains(Function + QLatin1Char('('));
}

} // namespace

void TMakeScriptEngine::DropDependentFuncItems(TUserFunction* AFunc)
{
    if (!AFunc || !Collector()) {
        return;
    }
    Guarded(QStringLiteral("Dropping the function's dependants"), AFunc->DisplayName(), [&] {
        TStringList dependants;
        ListTargetDependants(AFunc, &dependants, false);
        for (int i = 0; i < dependants.Count(); ++i) {
            bool isNumber = false;
            const int id = dependants.Strings(i).toInt(&isNumber);
            if (!isNumber) {
                continue;
            }
            // A copy: registering may not change the schema, but the
            // index must not be walked while it could be rebuilt.
            const std::vector<TBaseTable*> tables = Lookups().TargetTablesByID.value(id);
            for (TBaseTable* table : tables) {
                RegisterFuncItems(table, AFunc);
            }
        }
    });
}

void TMakeScriptEngine::RegisterFuncItems(TBaseTable* Table, TUserFunction* AFunc)
{
    TBaseObject* found = FindSourceTable(Table);
    if (!found || !Table->Columns()) {
        return;
    }
    // A table that stays without a source counterpart is its own source.
    auto* sourceTable = found == Table ? nullptr : dynamic_cast<TBaseTable*>(found);
    // The table's own step decides the fate of a column the source table
    // lacks when it reshapes the table's columns.
    const TMakeItem* tableItem = FindMakeItem(Table, otTable, false);
    const bool columnsReplanned =
        sourceTable && tableItem && tableItem->Result && tableItem->Status != osSame &&
        (tableItem->Recreate || tableItem->Status == osAdded || tableItem->Result->ColumnModified ||
         tableItem->Result->FForceTableRecreate);
    const QString function = AFunc->Name();
    for (int c = 0; c < Table->Columns()->Count(); ++c) {
        auto* column = Table->Columns()->ItemAs<TColumn>(c);
        if (!column) {
            continue;
        }
        TColumn* sourceColumn = sourceTable ? FindCol(column, sourceTable) : nullptr;
        // Without a source column the column is put back from the target's
        // own definition once the function exists again, unless the
        // table's step removes it anyway.
        const bool fromTarget = !sourceColumn && !columnsReplanned;
        if (CallsFunction(column->ComputedValue, function)) {
            DropDependViews(Table);
            if (fromTarget) {
                DropColumnDependants(column, column, Table, Table, false, false, true, false, false, false, false,
                                     true);
            } else {
                DropColumnDependants(column, sourceColumn, sourceTable, Table, false, false, true, false, false,
                                     false, false, true);
            }
            if (sourceColumn) {
                Collector()->NewScript(sourceColumn, sourceTable, column, Table, tdDropComputedColumn,
                                       tdCreateColumn, false);
                Collector()->NewScript(sourceColumn, sourceTable, nullptr, Table, tdNone, tdUpdateTableCreates,
                                       false);
            } else {
                Collector()->NewScript(nullptr, nullptr, column, Table, tdDropComputedColumn,
                                       fromTarget ? tdCreateColumn : tdNone, true);
                Collector()->NewScript(nullptr, nullptr, nullptr, Table, tdNone, tdUpdateTableCreates, true);
            }
        }
        if (CallsFunction(column->DefaultValue, function)) {
            DropDependViews(Table);
            if (sourceColumn) {
                Collector()->NewScript(sourceColumn, sourceTable, column, Table, tdDropDefault, tdCreateDefault,
                                       false);
            } else {
                Collector()->NewScript(nullptr, nullptr, column, Table, tdDropDefault,
                                       fromTarget ? tdCreateDefault : tdNone, true);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Foreign keys

void TMakeScriptEngine::DropReferencingFKs(TBaseList* Tables, TBaseObject* Table, const QString& Name, int Mode,
                                           bool DropOnly)
{
    if (!Tables || !Table || !Collector()) {
        return;
    }
    Guarded(QStringLiteral("Dropping the referencing keys"), Table->DisplayName(), [&] {
        const bool fold = IgnoreObjectNameCase();
        const auto folded = [fold](const QString& Text) { return fold ? Text.toLower() : Text; };
        const QString name = folded(Name);
        const auto* sourceSchema = dynamic_cast<const TBaseSchema*>(FSourceSchema);
        const bool sourceSide = sourceSchema && Tables == sourceSchema->Tables();
        for (int t = 0; t < Tables->Count(); ++t) {
            auto* table = Tables->ItemAs<TBaseTable>(t);
            for (int k = 0; table && table->ForeignKeys() && k < table->ForeignKeys()->Count(); ++k) {
                auto* key = table->ForeignKeys()->ItemAs<TForeignKey>(k);
                if (!key || !ForeignKeyRefersTo(key, Table, true)) {
                    continue;
                }
                int times = 0;
                if (Mode == 0) {
                    times = 1;
                } else if (Mode == 1) {
                    times = folded(key->FKIndex) == name ? 1 : 0;
                } else if (Mode == 2) {
                    for (int r = 0; key->References() && r < key->References()->Count(); ++r) {
                        const auto* reference = key->References()->ItemAs<TBaseColumn>(r);
                        times += reference && folded(reference->ColName()) == name ? 1 : 0;
                    }
                }
                for (int n = 0; n < times; ++n) {
                    TDescription drop = tdDropRefFK;
                    if (sourceSide && !Lookups().TargetForeignKeyNames.contains(key->DisplayName())) {
                        drop = tdNone;
                    }
                    // The key's source counterpart, when its table stays.
                    TBaseObject* counterpart = table;
                    bool counterpartIsSource = sourceSide;
                    if (!sourceSide) {
                        TBaseObject* found = FindSourceTable(table);
                        counterpart = found ? found : table;
                        counterpartIsSource = found && found != table;
                    }
                    TForeignKey* sourceKey = nullptr;
                    auto* sourceParent = dynamic_cast<TBaseTable*>(counterpart);
                    if (sourceParent && IsNotDropped(sourceParent, otTable, counterpartIsSource)) {
                        for (int s = 0; sourceParent->ForeignKeys() && s < sourceParent->ForeignKeys()->Count();
                             ++s) {
                            auto* candidate = sourceParent->ForeignKeys()->ItemAs<TForeignKey>(s);
                            if (candidate && folded(candidate->KeyName) == folded(key->KeyName)) {
                                sourceKey = candidate;
                                break;
                            }
                        }
                    }
                    const TDescription create = DropOnly ? tdNone : tdCreateRefFK;
                    if (Mode == 0) {
                        if (sourceKey) {
                            Collector()->NewScript(sourceKey, sourceParent, key, table, drop, create, false);
                        } else {
                            Collector()->NewScript(nullptr, nullptr, key, table, drop, tdNone, true);
                        }
                    } else {
                        Collector()->NewScript(sourceKey, sourceKey ? sourceParent : nullptr, key, table, drop,
                                               sourceKey ? create : tdNone, false);
                    }
                }
            }
        }
    });
}

void TMakeScriptEngine::RecreateReferencingFKs(TBaseObject* Table)
{
    const auto* sourceSchema = dynamic_cast<const TBaseSchema*>(FSourceSchema);
    if (!dynamic_cast<TBaseTable*>(Table) || !sourceSchema || !sourceSchema->Tables() || !Collector()) {
        return;
    }
    const TBaseList* tables = sourceSchema->Tables();
    for (int t = 0; t < tables->Count(); ++t) {
        auto* table = tables->ItemAs<TBaseTable>(t);
        for (int k = 0; table && table->ForeignKeys() && k < table->ForeignKeys()->Count(); ++k) {
            auto* key = table->ForeignKeys()->ItemAs<TForeignKey>(k);
            if (key && ForeignKeyRefersTo(key, Table, true) && !ForeignKeyRefersTo(key, Table, false) &&
                IsNotDropped(table, otTable, true)) {
                Collector()->NewScript(key, table, key, table, tdNone, tdCreateRefFK, false);
            }
        }
    }
}

void TMakeScriptEngine::DropColumnDependants(TColumn* Column, TColumn* SourceColumn, TBaseObject* SourceTable,
                                             TBaseObject* TargetTable, bool AllItems, bool DropOnly,
                                             bool CreateIndexes, bool KeepBindings, bool SkipConstraints,
                                             bool KeepPK, bool Reserved, bool RecreateComputed)
{
    Q_UNUSED(CreateIndexes);
    Q_UNUSED(KeepBindings);
    Q_UNUSED(KeepPK);
    Q_UNUSED(Reserved);
    Q_UNUSED(RecreateComputed);
    if (!Column) {
        return;
    }
    TBaseTable* table = Column->InTable ? Column->InTable : dynamic_cast<TBaseTable*>(TargetTable);
    const bool fold = IgnoreObjectNameCase();
    const auto folded = [fold](const QString& Text) { return fold ? Text.toLower() : Text; };
    const QString columnName = folded(Column->ColName());
    if (!DropOnly && (!SourceColumn || !SourceTable)) {
        if (!SourceTable && table) {
            SourceTable = Lookups().SourceTablesByDisplay.value(folded(table->DisplayName()), nullptr);
        }
        const auto* source = dynamic_cast<const TBaseTable*>(SourceTable);
        for (int c = 0; !SourceColumn && source && source->Columns() && c < source->Columns()->Count(); ++c) {
            // The last column of the name.
            auto* candidate = source->Columns()->ItemAs<TColumn>(source->Columns()->Count() - 1 - c);
            if (candidate && folded(candidate->ColName()) == columnName) {
                SourceColumn = candidate;
            }
        }
    }
    if (!SourceColumn) {
        DropOnly = true;
    }
    for (int k = 0; table && table->ForeignKeys() && k < table->ForeignKeys()->Count(); ++k) {
        auto* key = table->ForeignKeys()->ItemAs<TForeignKey>(k);
        for (int c = 0; key && key->Columns() && c < key->Columns()->Count(); ++c) {
            const auto* entry = key->Columns()->ItemAs<TBaseColumn>(c);
            if (!AllItems && (!entry || folded(entry->ColName()) != columnName)) {
                continue;
            }
            if (DropOnly) {
                Collector()->NewScript(nullptr, SourceTable, key, TargetTable, tdDropRefFK, tdNone, false);
            } else {
                Collector()->NewScript(FindForeignKey(key, SourceTable), SourceTable, key, TargetTable, tdDropRefFK,
                                       tdCreateRefFK, false);
            }
        }
    }
    if (!SkipConstraints) {
        DropColumnConstraints(Column, table, SourceTable, DropOnly, true);
        if (TargetTable) {
            Collector()->SchemaBoundCheck(TargetTable);
            CheckForSchemaBoundPermDrops();
        }
    }
}

// ---------------------------------------------------------------------------
// Permissions

bool TMakeScriptEngine::CheckAndScriptForPermissionChanges(TCompareResult* ResValue)
{
    if (!ResValue || !ResValue->Properties() || !Collector()) {
        return true;
    }
    auto* source = dynamic_cast<TBaseObject*>(ResValue->Source());
    auto* target = dynamic_cast<TBaseObject*>(ResValue->Target());
    const TBaseList* groups = ResValue->Properties();
    for (int g = 0; g < groups->Count(); ++g) {
        const auto* group = groups->ItemAs<TCompareResultGroup>(g);
        if (!group || group->ObjectType != QLatin1String("Permissions") || !group->Results()) {
            continue;
        }
        for (int p = 0; p < group->Results()->Count(); ++p) {
            const TCompareResult* permission = group->Result(p);
            if (!permission) {
                continue;
            }
            switch (permission->Status) {
            case osAdded:
                Collector()->NewScript(ResValue->Source(), nullptr, permission->Target(), target, tdDropPerm, tdNone,
                                       false);
                break;
            case osModified:
                Collector()->NewScript(permission->Source(), source, permission->Target(), target, tdNone,
                                       tdAlterPerm, false);
                break;
            case osDeleted:
                Collector()->NewScript(permission->Source(), source, ResValue->Target(), nullptr, tdNone,
                                       tdCreatePerm, false);
                break;
            default:
                break;
            }
        }
    }
    return true;
}
