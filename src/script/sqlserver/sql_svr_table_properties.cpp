// The table-level settings SQL Server 2008 and later keep outside the
// column list (lock escalation, change tracking, the system-time period,
// stretch), and the file tables of SQL Server 2012 and later with the
// database setting they need.

#include "script/sqlserver/sql_svr_table_script.h"

#include "core/format_invariant.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/options.h"
#include "project/options/table_options.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

const TBaseTableOptions* TableOptionsOf(const TOptions* Options)
{
    return Options ? Options->GetTableOptions() : nullptr;
}

// A word the statement takes bare (a period or collation name): only
// letters, digits and underscores may stand there unquoted.
QString BareWord(const QString& Value, const char* What)
{
    bool word = !Value.isEmpty();
    for (QChar c : Value) {
        if (!(c.isLetterOrNumber() || c == u'_')) {
            word = false;
            break;
        }
    }
    if (!word || !Value[0].isLetter()) {
        throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the %s \"%s\": it is no single word"),
                                           QString::fromLatin1(What), Value)
                               .toStdString());
    }
    return Value;
}

} // namespace

// ---------------------------------------------------------------------------
// Lock escalation, change tracking, period, stretch

bool TSQLSvr2005TableScript::DescribeTableProperties(bool ForceChange)
{
    const auto* table = dynamic_cast<const TSQL2008Table*>(FScriptObject);
    const TBaseTableOptions* options = TableOptionsOf(FOptions);
    if (!table || (options && options->IgnoreLockEscalation) || GenScriptAs < 2008) {
        return true;
    }
    if (!ForceChange && table->LockEscalation != leDisable && table->LockEscalation != leAuto) {
        return true;
    }
    const QString value = table->LockEscalation == leTable     ? QStringLiteral("TABLE)")
                          : table->LockEscalation == leDisable ? QStringLiteral("DISABLE)")
                                                               : QStringLiteral("AUTO)");
    AddStr(DescribeName(1, true) + QStringLiteral(" SET (LOCK_ESCALATION = ") + value, teGO);
    return true;
}

bool TSQLSvr2005TableScript::DescribeChangeTracking(bool ForceDisable, bool ForScripting)
{
    const auto* table = dynamic_cast<const TSQL2008Table*>(FScriptObject);
    const TBaseTableOptions* options = TableOptionsOf(FOptions);
    if (!table || (options && options->IgnoreChangeTracking) || GenScriptAs < 2008) {
        return false;
    }
    QString text;
    if (ForceDisable || !table->ChangesTrack) {
        if (ForScripting) {
            text = DescribeName(1, true) + QStringLiteral(" DISABLE CHANGE_TRACKING ");
        }
    } else {
        DescribeChangeDatabaseTracking();
        text = DescribeName(1, true) + QStringLiteral(" ENABLE CHANGE_TRACKING ") +
               (table->ChangesTrackColumn ? QStringLiteral(" WITH (TRACK_COLUMNS_UPDATED = ON)")
                                          : QStringLiteral(" WITH (TRACK_COLUMNS_UPDATED = OFF)"));
    }
    if (text.isEmpty()) {
        return false;
    }
    AddStr(text, teGO);
    return true;
}

void TSQLSvr2005TableScript::DescribeChangeDatabaseTracking()
{
    const auto* target = dynamic_cast<const TSQL2008Schema*>(FTargetSchema);
    if (!target || target->ChangeTrackDB || !IsDropActionUnique(tdAlterDBChangeTrack)) {
        return;
    }
    AddAlert(esFatal, QStringLiteral("Not Supported"),
             QStringLiteral("Change Tracking required and will be enabled on the target database."), -1, QString(),
             false);
    NewScript(nullptr, nullptr, FScriptObject, nullptr, tdAlterDBChangeTrack, tdNone, false);
}

void TSQLSvr2005TableScript::DescribePeriod()
{
    const auto* table = dynamic_cast<const TSQL2008Table*>(FScriptObject);
    const bool versioningLevel = GenScriptAs > 2012 && GenScriptAs != 2014;
    if (!table || !versioningLevel || table->PeriodName.isEmpty() || table->PerColumnStart.isEmpty() ||
        table->PerColumnEnd.isEmpty()) {
        return;
    }
    if (FScript.Count() > 0) {
        const int last = FScript.Count() - 1;
        FScript.Put(last, FScript[last] + u',');
    }
    AddStr(FormatInvariant(QStringLiteral("%sPERIOD FOR %s (%s, %s)"), ISpaces(),
                           BareWord(table->PeriodName, "period name"), QuoteName(table->PerColumnStart),
                           QuoteName(table->PerColumnEnd)),
           teNo);
}

QString TSQLSvr2005TableScript::DescribeRemoteDataArchive()
{
    const auto* table = dynamic_cast<const TSQL2008Table*>(FScriptObject);
    if (!table || !table->Is_RDA_Enabled) {
        return {};
    }
    QString text = table->MigrationState    ? QStringLiteral("MIGRATION_STATE = PAUSED")
                   : table->MigrationDir == 2 ? QStringLiteral("MIGRATION_STATE = INBOUND")
                                              : QStringLiteral("MIGRATION_STATE = OUTBOUND");
    if (!table->FilterPredicate.isEmpty()) {
        // The predicate is an expression from the catalog and stands in the
        // statement as it is; a batch separator row inside it would split
        // the statement.
        RefuseBatchBreak(CRLF + table->FilterPredicate);
        text = QStringLiteral("FILTER_PREDICATE = ") + table->FilterPredicate + QStringLiteral(", ") + text;
    }
    return FormatInvariant(QStringLiteral("REMOTE_DATA_ARCHIVE = ON (%s)"), text);
}

bool TSQLSvr2005TableScript::DescribeStretchTableProperties(bool /*ForceChange*/)
{
    const auto* table = dynamic_cast<const TSQL2008Table*>(FScriptObject);
    if (!table || !table->Is_RDA_Enabled) {
        return true;
    }
    AddStr(DescribeName(1, true) + FormatInvariant(QStringLiteral(" SET (%s)"), DescribeRemoteDataArchive()), teGO);
    return true;
}

// ---------------------------------------------------------------------------
// File tables

bool TSQLSvr2005TableScript::DescribeFileTable()
{
    ClearAllScript();
    auto* table = dynamic_cast<TSQLFileTable*>(FScriptObject);
    if (!table) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- File Table Structure"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s table"), ObjectPrintName(table)), false);
    AddStr(DescribeName(4, true) + QStringLiteral(" AS FILETABLE"), teNo);
    DescribeFileTableOptions(table);
    if (DescribeIndexes()) {
        AddStrs(FIndexes, teNone);
    }
    if (DescribeConstraints()) {
        AddStrs(FConstraints, teNone);
    }
    DescribeFTIWithDepend();
    DescribeFKs();
    GenEmbeddedTrigger(table);
    if (ShowExtended && Want_ExtProperties()) {
        DescribeExtendedProp();
    }
    if (ShowProperties) {
        DescribePermissions();
    }
    return true;
}

void TSQLSvr2005TableScript::DescribeFileTableOptions(TSQLFileTable* Table)
{
    if (!Table || TargetIsAzure()) {
        return;
    }
    const TBaseTableOptions* options = TableOptionsOf(FOptions);
    const bool ignoreGroups = options && options->IgnoreFileGroups;
    if (!ignoreGroups && !Table->FileGroup().isEmpty()) {
        QString text;
        if (!Table->PartitionCol.isEmpty()) {
            text = FormatInvariant(QStringLiteral("ON %s (%s) "), QuoteName(Table->FileGroup()),
                                   QuoteName(Table->PartitionCol));
        } else {
            text = FormatInvariant(QStringLiteral("ON %s "), QuoteName(Table->FileGroup()));
            if (!Table->TextFileGroup().isEmpty() && HasTextImageColumns(*Table) && GenScriptAs != 2006) {
                text += FormatInvariant(QStringLiteral("TEXTIMAGE_ON %s "), QuoteName(Table->TextFileGroup()));
            }
        }
        AddStr(text, teNo);
    }
    if (!ignoreGroups && GenScriptAs >= 2008 && !Table->Filestream.isEmpty()) {
        AddStr(FormatInvariant(QStringLiteral("FILESTREAM_ON %s "), QuoteName(Table->Filestream)), teNo);
    }
    // The directory is a value: quoted as a literal. The server names the
    // directory after the table when it is left out, and takes the
    // database's collation for the file names when none is loaded.
    QStringList items;
    if (!Table->Directory.isEmpty()) {
        items << FormatInvariant(QStringLiteral("%sFILETABLE_DIRECTORY = %s"), ISpaces(), Literal(Table->Directory));
    }
    items << FormatInvariant(QStringLiteral("%sFILETABLE_COLLATE_FILENAME = %s"), ISpaces(),
                             Table->FTCollation.isEmpty() ? QStringLiteral("database_default")
                                                          : BareWord(Table->FTCollation, "collation"));
    const QString optionText = items.join(u',' + CRLF);
    const QString compression =
        options && options->IgnoreDataCompression ? QString() : DescribeDataCompression(Table);
    if (compression.isEmpty()) {
        AddStr(FormatInvariant(QStringLiteral("WITH (%s%s%s)"), CRLF, optionText, CRLF), teGO);
    } else {
        AddStr(QStringLiteral("WITH (") + CRLF + optionText + u',' + CRLF + compression + u')', teGO);
    }
}

bool TSQLSvr2005TableScript::DescribeFileTableStream(TBasicObject* SrcSchema, TBasicObject* TgtSchema)
{
    const auto* source = dynamic_cast<const TSQL2012Schema*>(SrcSchema);
    const auto* target = dynamic_cast<const TSchema*>(TgtSchema);
    if (!FScriptObject || !source || !target) {
        return false;
    }
    const QString database =
        target->DatabaseName.isEmpty() ? QStringLiteral("(current)") : target->DatabaseName;
    // ROLLBACK IMMEDIATE ends the open work of every other connection to
    // the database; whoever runs the script must know before it does.
    AddAlert(esWarning, QStringLiteral("Rollback Immediate"),
             FormatInvariant(QStringLiteral("Enabling file tables alters database %s WITH ROLLBACK IMMEDIATE: the "
                                            "open transactions of every other connection to it are rolled back."),
                             database),
             -1, database, false);
    if (ShowHints) {
        AddStr(QStringLiteral("-- Alter Database to Support File Table"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Alter Database %s to Support File Tables"), database), true);
    AddStr(Describe_AlterDatabase(), teNo);
    const QString access = source->FileTablesState == 1   ? QStringLiteral("READ_ONLY")
                           : source->FileTablesState == 2 ? QStringLiteral("FULL")
                                                          : QStringLiteral("OFF");
    AddStr(FormatInvariant(QStringLiteral("  SET FILESTREAM( NON_TRANSACTED_ACCESS = %s, "), access), teNo);
    AddStr(FormatInvariant(QStringLiteral("                  DIRECTORY_NAME        = %s) "),
                           Literal(source->FileTablesDIR)),
           teNo);
    AddStr(QStringLiteral("  WITH ROLLBACK IMMEDIATE;"), teGO);
    return true;
}

// ---------------------------------------------------------------------------
// The file table script class

bool TSQLSvrFileTableScript::Describe()
{
    ClearAllScript();
    if (!dynamic_cast<TSQLFileTable*>(FScriptObject)) {
        return false;
    }
    return DescribeFileTable();
}

QString TSQLSvrFileTableScript::DescribeName(int Style, bool WantIfThenTest)
{
    if (Style == 5) {
        return {};
    }
    return TSQLSvr2008TableScript::DescribeName(Style, WantIfThenTest);
}
