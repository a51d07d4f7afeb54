/*
 * Plans the removal of a table that exists only in the target schema, and gives a display name for
 * a compare result. ScriptDropTable queues everything through the collector in a fixed order:
 * first rule and default drops for the table's columns, then foreign keys in other target tables
 * that point at it, then the table's triggers, its own foreign keys and finally the table.
 */
#include "script/sqlserver/sql_planning.h"

#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "project/compare_results.h"
#include "script/script_manager.h"

// The drop of a table that only the target has.

bool TSQLSvr_MakeScriptEngine::ScriptDropTable(TCompareResult* Result)
{
    auto* table = Result ? dynamic_cast<TBaseTable*>(Result->Target()) : nullptr;
    if (!table || !Collector()) {
        return false;
    }
    // The scripter's schema-bound check runs first. Only after it are the schema-bound view items
    // in the dependent list adjusted.
    Scripter()->SchemaBoundCheck(table);
    CheckForSchemaBoundPermDrops();
    for (int i = 0; table->Columns() && i < table->Columns()->Count(); ++i) {
        auto* column = table->Columns()->ItemAs<TColumn>(i);
        if (!column) {
            continue;
        }
        if (!column->RuleName.isEmpty()) {
            Collector()->NewScript(nullptr, nullptr, column, table, tdDropRule, tdNone, false);
        }
        // A separate default drop is queued only when the default text starts with '['. Other
        // default text gets nothing here.
        if (column->DefaultValue.startsWith(QLatin1Char('['))) {
            Collector()->NewScript(nullptr, nullptr, column, table, tdDropDefault, tdNone, false);
        }
    }
    const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    // The referencing-key search gets a null table list when the target schema is not a
    // TBaseSchema.
    DropReferencingFKs(target ? target->Tables() : nullptr, table, QString(), 0, true);
    Collector()->NewDropScript(table, nullptr, tdDropAllTriggers);
    Collector()->NewDropScript(table, nullptr, tdDropAllFKs);
    Collector()->NewDropScript(table, nullptr, tdDropTable);
    // Returns false on every path, including after a full drop has been queued.
    return false;
}

// Uses the source object's display name when there is one, otherwise the target's, and an empty
// string for a null result.
QString TSQLSvr_MakeScriptEngine::ObjectNameOf(const TCompareResult* ResValue)
{
    const TBasicObject* object = ResValue ? (ResValue->Source() ? ResValue->Source() : ResValue->Target()) : nullptr;
    return object ? object->DisplayName() : QString();
}
