/*
 * Builds pieces of the SQL Server 2005-and-later catalog loader. Option predicates read the run's
 * table options and treat missing options as "load everything". Fragment builders return SQL lines
 * that filter out, or flag, objects shipped by Microsoft, and what they return depends on
 * LoadSystemDatabases and IgnoreExtendedProperties. Worker alerts go to an alert, to the log and,
 * when a channel is set, to a queued call on the receiver's thread. LoadTableTypes describes one
 * catalog query in a TKindLoad and gives LoadKind a per-row callback. For each row, that callback
 * builds one user type entry holding its table and adds it to the schema.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/stop_load_names.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_udt.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <QDebug>
#include <QMetaObject>
#include <QObject>

namespace {

const TBaseTableOptions* TableOptionsOf(const TOptions* Options)
{
    // Null options give null table options, which the predicates below read as nothing ignored.
    return Options ? Options->GetTableOptions() : nullptr;
}

const TCustomSQLSvrTableOptions* SQLServerTableOptionsOf(const TOptions* Options)
{
    // The dynamic_cast gives null for table options that are not SQL Server's, so the SQL Server
    // flags read as off.
    return dynamic_cast<const TCustomSQLSvrTableOptions*>(TableOptionsOf(Options));
}

// The user type class of a table type on a server version.
std::unique_ptr<TSQLUDT> NewTableTypeEntry(TSQLServerVersion Version)
{
    // svAZ and svAZ12 get their Azure classes; every other version gets the 2008 class.
    switch (Version) {
    case svAZ:
        return std::make_unique<TSQLAzureUDT>();
    case svAZ12:
        return std::make_unique<TSQLAzure12UDT>();
    default:
        return std::make_unique<TSQL2008UDT>();
    }
}

bool HasMemoryOptimizedTypes(TSQLServerVersion Version)
{
    // Only these four versions read the memory-optimised flag from the row.
    return Version == sv14 || Version == sv16 || Version == sv17 || Version == sv19;
}

} // namespace

TSQL2005Load::TSQL2005Load(TBasePhysicalConnect* APhysicalConnect)
    : TSQLLoad(APhysicalConnect)
    , FSchemaSteps(DefaultSchemaSteps())
    , FDataSchemaSteps(DefaultDataSchemaSteps())
{
}

TSQL2005Load::~TSQL2005Load() = default;

bool TSQL2005Load::WantCheckConstraints() const
{
    const TBaseTableOptions* Tables = TableOptionsOf(LoadOptions());
    return !Tables || !Tables->IgnoreCheckConstraints;
}

bool TSQL2005Load::WantIndexesAndConstraints() const
{
    const TBaseTableOptions* Tables = TableOptionsOf(LoadOptions());
    // Either ignore flag turns this off, whereas WantAnyIndexesAndConstraints responds only to the
    // "all" flag.
    return !Tables || (!Tables->IgnoreIndexesAndConstraints && !Tables->IgnoreAllIndexesAndConstraints);
}

bool TSQL2005Load::WantForeignKeys() const
{
    const TBaseTableOptions* Tables = TableOptionsOf(LoadOptions());
    return !Tables || !Tables->IgnoreForeignKeys;
}

bool TSQL2005Load::WantAnyIndexesAndConstraints() const
{
    const TBaseTableOptions* Tables = TableOptionsOf(LoadOptions());
    return !Tables || !Tables->IgnoreAllIndexesAndConstraints;
}

bool TSQL2005Load::IgnoringIndexesAndConstraints() const
{
    const TBaseTableOptions* Tables = TableOptionsOf(LoadOptions());
    return Tables && Tables->IgnoreIndexesAndConstraints;
}

bool TSQL2005Load::IgnoreDataCompressionOn() const
{
    const TCustomSQLSvrTableOptions* Tables = SQLServerTableOptionsOf(LoadOptions());
    return Tables && Tables->IgnoreDataCompression;
}

bool TSQL2005Load::IgnoreFileGroupsOn() const
{
    const TCustomSQLSvrTableOptions* Tables = SQLServerTableOptionsOf(LoadOptions());
    return Tables && Tables->IgnoreFileGroups;
}

QStringList TSQL2005Load::NotShippedFilterLines(const QString& Alias)
{
    // When system databases are loaded, shipped objects stay, so no filter lines are returned.
    if (LoadSystemDatabases())
        return {};
    // Starts with "And", so the caller's query must already have an open condition.
    QStringList Lines{QStringLiteral("And CAST(Case When ") + Alias + QStringLiteral(".is_ms_shipped = 1 Then 1")};
    if (SQLSchema().IgnoreExtendedProperties) {
        Lines << QStringLiteral("Else 0 end AS bit) = 0");
    } else {
        // Besides is_ms_shipped, an object with the extended property
        // microsoft_database_tools_support also counts as shipped. With extended properties
        // ignored, only the flag counts.
        Lines << QStringLiteral("When (Select major_id From sys.extended_properties WITH (NOLOCK) Where major_id = ")
                     + Alias + QStringLiteral(".object_id And minor_id = 0 And class = 1 ");
        Lines << QStringLiteral(
            "And name = N'microsoft_database_tools_support') IS Not Null Then 1 Else 0 End AS bit) = 0");
    }
    return Lines;
}

void TSQL2005Load::AddNotShippedFilter(const QString& Alias)
{
    const QStringList Lines = NotShippedFilterLines(Alias);
    TStringList& Target = Q().SQL();
    for (const QString& Line : Lines)
        Target.Add(Line);
}

QStringList TSQL2005Load::ShortNotShippedLines(const QString& Alias, bool AfterCondition)
{
    if (LoadSystemDatabases())
        return {};
    // AfterCondition picks "And" when a condition comes before these lines, and "Where" when they
    // start the clause.
    return {(AfterCondition ? QStringLiteral("And") : QStringLiteral("Where")) + QStringLiteral(" CAST(Case When ")
                + Alias + QStringLiteral(".is_ms_shipped = 1 Then 1"),
            QStringLiteral("Else 0 end AS bit) = 0")};
}

QStringList TSQL2005Load::SystemObjectColumnLines(const QString& Alias, bool ClosingBlank)
{
    // Without system databases the column is a constant 0, so the select keeps the same columns
    // either way.
    if (!LoadSystemDatabases())
        return {QStringLiteral("CAST(0 As bit) As IsMSShipped")};
    QStringList Lines{QStringLiteral("CAST(Case When ") + Alias + QStringLiteral(".is_ms_shipped = 1 Then 1")
                      + (ClosingBlank ? QStringLiteral(" ") : QString())};
    if (SQLSchema().IgnoreExtendedProperties) {
        Lines << QStringLiteral("Else 0 End AS bit) As IsMSShipped");
    } else {
        Lines << QStringLiteral("When (Select major_id From sys.extended_properties WITH (NOLOCK) Where major_id = ")
                     + Alias + QStringLiteral(".object_id And minor_id = 0 And class = 1 ");
        Lines << QStringLiteral(
            "And name = N'microsoft_database_tools_support') IS Not Null Then 1 Else 0 End AS bit) As IsMSShipped");
    }
    return Lines;
}

void TSQL2005Load::SetMessageChannel(QObject* Receiver, std::function<void(const QString&)> Show)
{
    FMessageReceiver = Receiver;
    FShowMsg = std::move(Show);
}

void TSQL2005Load::ThreadShowMsg(const QString& Text)
{
    // A quiet or command-line run has no one to show a box to: the alert
    // and the log keep the text, and a worker never waits for a window.
    AddAlert(Text, esBad, QStringLiteral("Alert"));
    qWarning().noquote() << "Alert:" << Text;
    // Without a receiver or a function, the text stays only in the alerts and the log.
    if (!FMessageReceiver || !FShowMsg)
        return;
    // The queued call runs on the receiver's thread, and the worker does not wait for it. The
    // lambda holds its own copies of Show and Text, so it does not depend on this call's locals.
    QMetaObject::invokeMethod(
        FMessageReceiver.data(), [Show = FShowMsg, Text] { Show(Text); }, Qt::QueuedConnection);
}

bool TSQL2005Load::LoadTableTypes()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::UserDefinedType);
    // The select depends on the version: a skipped kind asks the server
    // nothing at all.
    if (SQLConnect() && SQLConnect()->IsStopLoad(Kind.Kind))
        return true;
    const TSQLServerVersion Version = ServerVersion();
    Kind.Caption = QStringLiteral("UDT Tables");
    Kind.Progress = QStringLiteral("Loading Tables");
    Kind.Select = {QStringLiteral("Select tbl.object_id, tbl.name, s.name as owner, tts.user_type_id")};
    // Azure V12 selects the flag as column 4 even though its rows never use it.
    if (Version == svAZ12 || HasMemoryOptimizedTypes(Version))
        Kind.Select << QStringLiteral(", is_memory_optimized");
    Kind.Select << QStringLiteral("From sys.table_types tts") << QStringLiteral("Inner Join sys.objects tbl")
                << QStringLiteral("On tts.type_table_object_id = tbl.object_id")
                << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)")
                << QStringLiteral("On tbl.schema_id = s.schema_id");
    Kind.NameColumn = QStringLiteral("tbl.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("user defined type");
    Kind.OrderBy = {QStringLiteral("Order By tbl.object_id")};
    Kind.FirstRow = 0;
    Kind.Cadence = 2;
    Kind.Total = 1;

    return KindSucceeded(LoadKind(Kind, [this, Version](DbQuery& Query) {
        auto Type = NewTableTypeEntry(Version);
        // Azure V12 selects the flag but its table types are never
        // memory-optimised.
        const bool IsMemory =
            HasMemoryOptimizedTypes(Version) && CheckedValue(Query, 4, false, esIgnore, QString()).toBool();
        // A NULL ID raises an esBad alert and becomes -1, and -1 then appears in the later
        // messages.
        const int ID = CheckedValue(Query, 3, -1, esBad, QStringLiteral("ID is Null for UDT")).toInt();
        Type->SetID(ID);
        const QString Owner =
            CheckedValue(Query, 2, QString(), esBad, FormatInvariant(QStringLiteral("Table Owner is Null for UDT ID %d"), ID))
                .toString();
        // A NULL name reads as the text of the numeric default, as the
        // catalog reader always gave it.
        const QString Name =
            CheckedValue(Query, 1, -1, esBad, FormatInvariant(QStringLiteral("Table Name is Null for UDT ID %d"), ID))
                .toString();
        const int TableID =
            CheckedValue(Query, 0, -1, esBad, FormatInvariant(QStringLiteral("Table ID is Null for UDT ID %d"), ID))
                .toInt();
        Type->AddTable(TableID, Name, Owner, IsMemory);
        // Counts only rows that reach this point, that is, table types actually added.
        ++FTotalUTT;
        // Ownership of the entry moves to the schema's UDT list.
        SQLSchema().UDTs()->Add(std::move(Type));
    }));
}
