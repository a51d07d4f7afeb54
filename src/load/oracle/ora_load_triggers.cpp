// The trigger step of the Oracle loader: every trigger with its header and
// body text, attached to its table or view, or kept with the schema's
// database triggers.

#include "load/oracle/ora_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"

#include <memory>

namespace {

// Positions of the trigger select, in the order of its ten columns. trLastDdl and trObjStatus come
// from all_objects, the rest from all_triggers.
enum TriggerField {
    trName, trOwner, trLastDdl, trBaseType, trTableOwner, trTableName, trDescription, trBody, trStatus, trObjStatus
};

} // namespace

// Joins each trigger to its all_objects row for the last DDL time and the object status. The
// filter is added with AND after the fixed Where.
QStringList TOracleLoad::TriggerQueryLines() const
{
    QStringList Lines{QStringLiteral("Select trgs.trigger_name, trgs.owner,"),
        QStringLiteral("objs.last_ddl_time, trgs.base_object_type,"),
        QStringLiteral("trgs.table_owner, trgs.table_name, trgs.description,"),
        QStringLiteral("trgs.trigger_body, trgs.status, objs.status"), QStringLiteral("From sys.all_triggers trgs"),
        QStringLiteral("Inner Join sys.all_objects objs"), QStringLiteral("On trgs.owner = objs.owner"),
        QStringLiteral("And trgs.trigger_name = objs.object_name"), QStringLiteral("Where objs.object_type = 'TRIGGER'")};
    const QString Filter = OraConnect() ? OraConnect()->GetObjFilterQuery(QStringLiteral("trgs.trigger_name"),
                                              QStringLiteral("trgs.owner"), QStringLiteral("trigger"))
                                        : QString();
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" AND ") + Filter;
    Lines << QStringLiteral("Order by trgs.trigger_name, trgs.owner");
    return Lines;
}

bool TOracleLoad::LoadTriggers()
{
    return RunKindStep(StopLoadName(TStopLoadKind::Trigger), QStringLiteral("Triggers"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the triggers into"));
        DbQuery& Query = Q();
        SetLines(Query, TriggerQueryLines());
        Query.Open();
        // The total is 500, and Advance is given false, so the counter may run past the total
        // without the total growing.
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Triggers"), 500);
        while (!Query.Eof()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            auto Trigger = ReadTriggerRow(Rows);
            Query.Next();
            // A trigger whose table or view is not loaded is dropped.
            TOracleTrigger& Kept = *Trigger;
            // The reference and key are taken before MapTriggers receives Trigger, so both are at
            // hand after the call. Only when MapTriggers returns true is the trigger also listed,
            // by pointer, in the schema's triggers.
            const QString Key = Kept.DisplayName();
            if (MapTriggers(Trigger))
                Target->Triggers()->AddDictRef(Key, &Kept);
        }
        Query.Close();
        return Rows.Finish();
    });
}

// Builds a trigger from the current row. Name and owner are required; the rest may be NULL.
std::unique_ptr<TOracleTrigger> TOracleLoad::ReadTriggerRow(TOraStepRows& Rows)
{
    auto Trigger = std::make_unique<TOracleTrigger>();
    Trigger->UseOraName = true;
    Trigger->SetName(Rows.Name(trName, QString(), QStringLiteral("Trigger name is null")));
    Trigger->SetOwner(Rows.Name(trOwner, QString(), QStringLiteral("Trigger owner is null")));
    // Reads the date through Q() at trLastDdl, so Q() has to be the query that Rows reads.
    ReadModifiedDate(Q(), trLastDdl, *Trigger);
    // TABLE and VIEW triggers belong to that object. Every other base type stays with the
    // database, and SCHEMA and DATABASE triggers also count as DDL triggers.
    if (Rows.Flag(trBaseType, QStringLiteral("TABLE"))) {
        Trigger->TriggerOwner = toTable;
    } else if (Rows.Flag(trBaseType, QStringLiteral("VIEW"))) {
        Trigger->TriggerOwner = toView;
    } else {
        Trigger->TriggerOwner = toDB;
        if (Rows.Flag(trBaseType, QStringLiteral("SCHEMA")) || Rows.Flag(trBaseType, QStringLiteral("DATABASE")))
            Trigger->SetObjectType(otDDLTrigger);
    }
    Trigger->TriggerType = ttSQL;
    Trigger->OwnerOwner = Rows.Name(trTableOwner);
    Trigger->OwnerName = Rows.Name(trTableName);
    Trigger->TrigDef = Rows.Text(trDescription);
    Trigger->TrigBody = Rows.Text(trBody);
    // The definition is the description followed directly by the body, with no separator added.
    Trigger->SetDefinition(QStringLiteral("TRIGGER ") + Trigger->TrigDef + Trigger->TrigBody);
    // A NULL status counts as enabled, and a NULL object status counts as valid.
    Trigger->Enabled = Rows.IsNull(trStatus) || Rows.Flag(trStatus, QStringLiteral("ENABLED"));
    Trigger->Valid = Rows.IsNull(trObjStatus) || Rows.Flag(trObjStatus, QStringLiteral("VALID"));
    Trigger->SetHasExtDef(true);
    return Trigger;
}
