/*
 * Loads SQL Server triggers from the catalog into the schema in two passes, one for T-SQL triggers
 * and one for CLR triggers. Each pass builds its select in a TKindLoad, adding filter lines and
 * the ordering from the load options. Each row goes to a lambda that fills a trigger object and
 * attaches it to its parent table, view or database through AttachTriggerToParent, which moves a
 * TTriggerCursors counter for that owner kind. The T-SQL pass can get several rows for one
 * trigger, one per event, and folds them into one object by comparing object ids. The CLR pass
 * reads the three DML events as flag columns instead.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/sqlserver/sql_version_sets.h"
#include "load/stop_load_names.h"
#include "model/base_table.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/views.h"
#include "project/options/options.h"

#include <new>
#include <stdexcept>

namespace {

// Picks the trigger class by server version: sv9 gets the 2005 class, sv10 and sv11 the 2008
// class, svAZ the Azure class, and every other version the 2014 class.
std::unique_ptr<TSQLTrigger> NewTrigger(TSQLServerVersion Version)
{
    switch (Version) {
    case sv9:
        return std::make_unique<TSQL2005Trigger>();
    case sv10:
    case sv11:
        return std::make_unique<TSQL2008Trigger>();
    case svAZ:
        return std::make_unique<TSQLAZTrigger>();
    default:
        return std::make_unique<TSQL2014Trigger>();
    }
}

// The parent kind from the IsTable column: a trigger without a parent
// object belongs to the database.
TTriggerOwner TriggerOwnerOf(const DbField& TableTrigger)
{
    if (TableTrigger.IsNull())
        return toDB;
    return TableTrigger.AsBoolean() ? toTable : toView;
}

// A null flag reads as false, so a missing value never turns a property on.
bool ReadFlag(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return !Field.IsNull() && Field.AsBoolean();
}

// A null number reads as 0, so a null parent class is treated like 0 by the callers that test it.
int ReadNumber(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return Field.IsNull() ? 0 : Field.AsInteger();
}

// Marks the event that the row's type_desc names on Trigger; the events of
// database triggers set nothing.
void SetTriggerEvent(TSQLTrigger* Trigger, const DbQuery& Query, int Index)
{
    const DbField Event = Query.Field(Index);
    if (!Trigger || Event.IsNull())
        return;
    // Names are matched without regard to case. Continuation rows for the same trigger call this
    // again, so the flags add up: rows INSERT then UPDATE set both IsInsert and IsUpdate.
    const QString Name = Event.AsString();
    if (Name.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0)
        Trigger->IsInsert = true;
    else if (Name.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0)
        Trigger->IsUpdate = true;
    else if (Name.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0)
        Trigger->IsDelete = true;
}

// Forward positions in the table and view lists, one per loader run.
struct TTriggerCursors {
    int Tables = 0;
    int Views = 0;
    int Database = 0;

    // Returns the counter for the owner kind by reference, so the attach step advances that very
    // counter. toDB, and any value not listed, share the Database counter.
    int& For(TTriggerOwner Owner)
    {
        switch (Owner) {
        case toTable:
            return Tables;
        case toView:
            return Views;
        case toDB:
            break;
        }
        return Database;
    }
};

// Positions of the T-SQL trigger select.
enum TTriggerColumn {
    // The order must match the select columns exactly. tcShipped sits where
    // SystemObjectColumnLines is inserted, so that call is taken to add one column. The last five
    // exist only when trigger events are joined, and they are read only then.
    tcObjectID, tcName, tcParentID, tcModified, tcQuoted, tcAnsiNulls, tcDefinition, tcTableTrigger, tcShipped,
    tcParentOwner, tcParentName, tcParentClass, tcDisabled, tcInsteadOf, tcIsFirst, tcIsLast, tcGroupType,
    tcGroupTypeDesc, tcEvent
};

// Positions of the CLR trigger select.
enum TCLRTriggerColumn {
    // The same rule holds for the CLR select: ccShipped follows execute_as, where
    // SystemObjectColumnLines is inserted, and ccParentClass and ccDisabled come after it.
    ccObjectID, ccName, ccParentID, ccParentName, ccOwner, ccModified, ccInsteadOf, ccInsert, ccDelete, ccUpdate,
    ccTableTrigger, ccAssembly, ccAssemblyClass, ccAssemblyMethod, ccExecuteAs, ccShipped, ccParentClass, ccDisabled
};

} // namespace

TSQLTrigger* TSQL2005Load::AttachTriggerToParent(std::unique_ptr<TSQLTrigger> Trigger, int& Cursor)
{
    // The raw pointer is taken before the move, since Trigger is empty afterwards. It is the
    // caller's handle to the attached trigger, and a nullptr result tells the caller that
    // MapTrigger returned false.
    TSQLTrigger* Attached = Trigger.get();
    // MapTrigger gets the holder as an lvalue unique_ptr, which can only be passed by reference,
    // so the derived pointer is converted to the base holder here.
    std::unique_ptr<TTrigger> Held = std::move(Trigger);
    return MapTrigger(Held, Cursor) ? Attached : nullptr;
}

bool TSQL2005Load::LoadTriggers()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Trigger);
    // A trigger kind switched off for this connection counts as success: nothing is loaded and the
    // caller goes on.
    if (SQLConnect() && SQLConnect()->IsStopLoad(Kind.Kind))
        return true;
    const TSQLServerVersion Version = ServerVersion();
    // Versions outside 2005 get sys.trigger_events joined in. This adds five columns and can give
    // one row per event for a single trigger.
    const bool Events = InVersionSet(TVersionSet::AllBut2005, Version);
    const TBaseTableOptions* Tables = LoadOptions() ? LoadOptions()->GetTableOptions() : nullptr;
    const TBaseCompareOptions* Compare = LoadOptions() ? LoadOptions()->GetCompareOptions() : nullptr;
    const bool IgnoreReplication = Tables && Tables->IgnoreReplicationSettings;
    // Without compare options KeepOrder is false, so the order fields are reset below.
    const bool KeepOrder = Compare && !Compare->IgnoreDML_TriggerOrder;

    Kind.Caption = QStringLiteral("Triggers");
    Kind.Progress = QStringLiteral("Loading Triggers");
    Kind.Total = 1;
    Kind.Select = {QStringLiteral("Select t.object_id, t.name, t.parent_id, t.modify_date,"),
                   QStringLiteral("ISNULL(sm.uses_quoted_identifier, ssm.uses_quoted_identifier) as quoted,"),
                   QStringLiteral("ISNULL(sm.uses_ansi_nulls, ssm.uses_ansi_nulls) as ansi_nulls,"),
                   QStringLiteral("ISNULL(sm.definition, ssm.definition) as definition,"),
                   QStringLiteral("CAST(OBJECTPROPERTY(t.parent_id, N'IsTable') as bit) as TableTrigger,")};
    Kind.Select << SystemObjectColumnLines(QStringLiteral("t"), false);
    Kind.Select << QStringLiteral(", s.name as parent_owner, p.name as parent_name,")
                << QStringLiteral("t.parent_class, t.is_disabled, is_instead_of_trigger");
    if (Events)
        Kind.Select << QStringLiteral(",te.is_first, te.is_last, te.event_group_type, te.event_group_type_desc, "
                                      "te.type_desc");
    Kind.Select << QStringLiteral("From sys.triggers t WITH (NOLOCK)");
    if (Events)
        Kind.Select << QStringLiteral("Left Join sys.trigger_events te WITH (NOLOCK) ON t.object_id = te.object_id");
    Kind.Select << QStringLiteral("Left Join sys.sql_modules sm WITH (NOLOCK)")
                << QStringLiteral("On t.object_id = sm.object_id")
                << QStringLiteral("Left Join sys.system_sql_modules ssm WITH (NOLOCK)")
                << QStringLiteral("On t.object_id = ssm.object_id")
                << (LoadSystemDatabases() ? QStringLiteral("Left Join sys.all_objects p WITH (NOLOCK)")
                                          : QStringLiteral("Left Join sys.objects p WITH (NOLOCK)"))
                << QStringLiteral("On t.parent_id = p.object_id") << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)")
                << QStringLiteral("On p.schema_id = s.schema_id") << QStringLiteral("Where t.type = N'TR'");
    Kind.NameColumn = QStringLiteral("t.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("trigger");
    Kind.FilterPrefix = QStringLiteral(" AND ");
    // The extra conditions go into OrderBy ahead of the final Order By line, so they follow the
    // Where clause built in Select. Replication sync triggers are dropped by name here.
    if (IgnoreReplication)
        Kind.OrderBy << QStringLiteral(" AND t.name NOT like 'sp_MSsync%'");
    // A dynamic_cast of a null Tables gives null, so without table options this block is skipped.
    if (!LoadSystemDatabases() && dynamic_cast<const TCustomSQLSvrTableOptions*>(Tables)) {
        // Without the replication option only shipped database triggers are
        // left out: shipped table triggers are the user's to compare.
        Kind.OrderBy << (IgnoreReplication
                             ? QStringLiteral("And CAST(Case When t.is_ms_shipped = 1 Then 1")
                             : QStringLiteral("And CAST(Case When t.is_ms_shipped = 1 AND t.parent_class = 0 Then 1"))
                     << QStringLiteral("Else 0 end AS bit) = 0");
        if (IgnoreReplication)
            Kind.OrderBy << QStringLiteral("AND t.name NOT like 'MSmerge_%'");
    }
    // Instead-of triggers are dropped in SQL when the compare options ignore them.
    if (Compare && Compare->IgnoreINSTEAD_Triggers)
        Kind.OrderBy << QStringLiteral("And is_instead_of_trigger = 0");
    // Ordering by parent and then object id keeps the rows of one trigger next to each other,
    // which the PreviousID check below relies on.
    Kind.OrderBy << QStringLiteral("Order By t.parent_id, t.object_id");

    // PreviousID starts at -1 so the first row builds a trigger. Current is the last trigger
    // attached, or nullptr when its attach returned false.
    int PreviousID = -1;
    TSQLTrigger* Current = nullptr;
    TTriggerCursors Cursors;
    const TKindResult Result = LoadGroupedKind(Kind, [&](DbQuery& Query) {
        const int ID = ReadNumber(Query, tcObjectID);
        // A repeated id is a further event row of the trigger just built. It only adds that event
        // to Current and returns false; when Current is null, SetTriggerEvent does nothing.
        if (ID == PreviousID) {
            SetTriggerEvent(Current, Query, tcEvent);
            return false;
        }
        // A new id starts a trigger of the class for this server version, and the lambda returns
        // true for such a row.
        std::unique_ptr<TSQLTrigger> Trigger = NewTrigger(Version);
        Trigger->SetHasExtDef(true);
        Trigger->SetID(ID);
        PreviousID = ID;
        // The trigger's current name and a message naming the id are passed for the case of a null
        // name.
        Trigger->SetName(ReadText(Query, tcName, Trigger->Name(), esBad,
                                  FormatInvariant(QStringLiteral("Name is Null in Trigger ID %d"), ID)));
        const int ParentClass = ReadNumber(Query, tcParentClass);
        const bool HasParentOwner = !Query.Field(tcParentOwner).IsNull();
        // Only object triggers, with a parent class other than 0, take the parent's schema as
        // their owner; database triggers keep their default owner.
        if (HasParentOwner && ParentClass != 0)
            Trigger->SetOwner(Query.Field(tcParentOwner).AsString());
        ReadModifiedDate(Query, tcModified, *Trigger);
        if (!Query.Field(tcQuoted).IsNull())
            Trigger->Quoted = Query.Field(tcQuoted).AsBoolean();
        if (!Query.Field(tcAnsiNulls).IsNull())
            Trigger->AnsiNulls = Query.Field(tcAnsiNulls).AsBoolean();
        const DbField Definition = Query.Field(tcDefinition);
        const QString Text = Definition.IsNull() ? QString() : Definition.AsString();
        // An empty or null definition is taken as an encrypted trigger, which gets a placeholder
        // text in place of a body.
        Trigger->Encrypted = Text.isEmpty();
        Trigger->SetDefinition(Text.isEmpty() ? QStringLiteral("-- Trigger is encrypted") : Text);
        Trigger->ParentID = ReadNumber(Query, tcParentID);
        Trigger->TriggerOwner = TriggerOwnerOf(Query.Field(tcTableTrigger));
        Trigger->TriggerType = ttSQL;
        Trigger->SetSystemObject(ReadFlag(Query, tcShipped));
        Trigger->Enabled = !ReadFlag(Query, tcDisabled);
        // The parent's schema and name are recorded only when both are present and the trigger
        // belongs to an object.
        if (HasParentOwner && !Query.Field(tcParentName).IsNull() && ParentClass != 0) {
            Trigger->OwnerOwner = Query.Field(tcParentOwner).AsString();
            Trigger->OwnerName = Query.Field(tcParentName).AsString();
        }
        // Parent class 0, including a null value read as 0, marks a database-level DDL trigger.
        if (ParentClass == 0)
            Trigger->SetObjectType(otDDLTrigger);
        Trigger->IsInsteadOf = ReadFlag(Query, tcInsteadOf);
        // Without Events, the event and order fields keep whatever the trigger class starts them
        // with.
        if (Events) {
            SetTriggerEvent(Trigger.get(), Query, tcEvent);
            if (KeepOrder) {
                Trigger->IsFirst = ReadFlag(Query, tcIsFirst);
                Trigger->IsLast = ReadFlag(Query, tcIsLast);
                Trigger->GroupType = ReadNumber(Query, tcGroupType);
                Trigger->GroupTypeDesc = ReadText(Query, tcGroupTypeDesc, QString(), esIgnore, QString());
            } else {
                Trigger->IsFirst = false;
                Trigger->IsLast = false;
                Trigger->GroupType = 0;
            }
        }
        // The owner kind is read before the move, since Trigger is empty once it is handed over.
        const TTriggerOwner Owner = Trigger->TriggerOwner;
        Current = AttachTriggerToParent(std::move(Trigger), Cursors.For(Owner));
        return true;
    });
    return KindSucceeded(Result);
}

bool TSQL2005Load::LoadCLRTriggers()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Trigger);
    Kind.Caption = QStringLiteral("CLR Triggers");
    Kind.Progress = QStringLiteral("Loading CLR Triggers");
    Kind.Total = 1;
    // The stop check here follows the caption setup, but it still returns before any query runs.
    if (SQLConnect() && SQLConnect()->IsStopLoad(Kind.Kind))
        return true;
    // Each event flag is a bit from its own left join on sys.trigger_events: 1 when a row of that
    // event type was found, 0 when not. The inner joins on assembly_modules and assemblies keep
    // only triggers with an assembly method.
    Kind.Select = {QStringLiteral("Select t.object_id, t.name, t.parent_id, p.name as parent_name,"),
                   QStringLiteral("s.name as owner, t.modify_date, t.is_instead_of_trigger,"),
                   QStringLiteral("CAST(ISNULL(tei.object_id,0) AS bit) AS InsertTrigger,"),
                   QStringLiteral("CAST(ISNULL(ted.object_id,0) AS bit) AS DeleteTrigger,"),
                   QStringLiteral("CAST(ISNULL(teu.object_id,0) AS bit) AS UpdateTrigger,"),
                   QStringLiteral("CAST(OBJECTPROPERTY(t.parent_id, N'IsTable') as bit) as TableTrigger,"),
                   QStringLiteral("a.name as assembly, am.assembly_class, am.assembly_method,"),
                   QStringLiteral("Case When am.execute_as_principal_id = -2 Then N'OWNER'"),
                   QStringLiteral("When am.execute_as_principal_id Is Null Then N'CALLER'"),
                   QStringLiteral("When am.execute_as_principal_id = p.schema_id Then N'SELF'"),
                   QStringLiteral("Else edp.name End As execute_as,")};
    Kind.Select << SystemObjectColumnLines(QStringLiteral("t"), false);
    Kind.Select << QStringLiteral(", t.parent_class, t.is_disabled") << QStringLiteral("From sys.triggers t WITH (NOLOCK)")
                << QStringLiteral("Left Join sys.objects p WITH (NOLOCK)") << QStringLiteral("On t.parent_id = p.object_id")
                << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)") << QStringLiteral("On p.schema_id = s.schema_id")
                << QStringLiteral("Left Join sys.trigger_events tei WITH (NOLOCK)")
                << QStringLiteral("On t.object_id = tei.object_id And tei.type = 1")
                << QStringLiteral("Left Join sys.trigger_events ted WITH (NOLOCK)")
                << QStringLiteral("On t.object_id = ted.object_id And ted.type = 3")
                << QStringLiteral("Left Join sys.trigger_events teu WITH (NOLOCK)")
                << QStringLiteral("On t.object_id = teu.object_id And teu.type = 2")
                << QStringLiteral("Inner Join sys.assembly_modules am WITH (NOLOCK)")
                << QStringLiteral("On t.object_id = am.object_id")
                << QStringLiteral("Left Join sys.database_principals edp WITH (NOLOCK)")
                << QStringLiteral("On am.execute_as_principal_id = edp.principal_id")
                << QStringLiteral("Inner Join sys.assemblies a WITH (NOLOCK)")
                << QStringLiteral("On am.assembly_id = a.assembly_id") << QStringLiteral("Where t.type = N'TA'");
    Kind.NameColumn = QStringLiteral("t.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("trigger");
    Kind.FilterPrefix = QStringLiteral(" AND ");
    // The shipped-object filter for CLR triggers comes from ShortNotShippedLines, placed ahead of
    // the same parent and object ordering.
    Kind.OrderBy << ShortNotShippedLines(QStringLiteral("t"), true) << QStringLiteral("Order By t.parent_id, t.object_id");

    TTriggerCursors Cursors;
    // The plain LoadKind form is used because the events arrive as columns; the attach result is
    // not needed here.
    const TKindResult Result = LoadKind(Kind, [&](DbQuery& Query) {
        auto Trigger = std::make_unique<TSQLTrigger>();
        Trigger->SetID(ReadNumber(Query, ccObjectID));
        Trigger->SetName(ReadText(Query, ccName, Trigger->Name(), esBad,
                                  FormatInvariant(QStringLiteral("Name is Null in Trigger ID %d"), Trigger->ID())));
        if (!Query.Field(ccOwner).IsNull())
            Trigger->SetOwner(Query.Field(ccOwner).AsString());
        ReadModifiedDate(Query, ccModified, *Trigger);
        Trigger->ParentID = ReadNumber(Query, ccParentID);
        Trigger->TriggerOwner = TriggerOwnerOf(Query.Field(ccTableTrigger));
        Trigger->TriggerType = ttCLR;
        Trigger->SetSystemObject(ReadFlag(Query, ccShipped));
        Trigger->Encrypted = false;
        Trigger->Enabled = !ReadFlag(Query, ccDisabled);
        // A null TableTrigger marks a database trigger, so it gets no parent owner and name, just
        // like a trigger without a parent name or schema.
        if (!Query.Field(ccParentName).IsNull() && !Query.Field(ccOwner).IsNull()
            && !Query.Field(ccTableTrigger).IsNull()) {
            Trigger->OwnerOwner = Query.Field(ccOwner).AsString();
            Trigger->OwnerName = Query.Field(ccParentName).AsString();
        }
        // A null execute_as is reported with the trigger name, which is why the name is read
        // first.
        Trigger->ExecuteAs = ReadText(Query, ccExecuteAs, QString(), esBad,
                                      FormatInvariant(QStringLiteral("ExecuteAs is Null in %s"), Trigger->Name()));
        Trigger->IsInsteadOf = ReadFlag(Query, ccInsteadOf);
        Trigger->IsInsert = ReadFlag(Query, ccInsert);
        Trigger->IsDelete = ReadFlag(Query, ccDelete);
        Trigger->IsUpdate = ReadFlag(Query, ccUpdate);
        Trigger->Assembly = ReadText(Query, ccAssembly, QString(), esIgnore, QString());
        Trigger->AssemblyClass = ReadText(Query, ccAssemblyClass, QString(), esIgnore, QString());
        Trigger->AssemblyMethod = ReadText(Query, ccAssemblyMethod, QString(), esIgnore, QString());
        // Parent class 0, or null read as 0, marks a DDL trigger, as in the T-SQL pass.
        if (ReadNumber(Query, ccParentClass) == 0)
            Trigger->SetObjectType(otDDLTrigger);
        const TTriggerOwner Owner = Trigger->TriggerOwner;
        AttachTriggerToParent(std::move(Trigger), Cursors.For(Owner));
    });
    return KindSucceeded(Result);
}
