/*
 * Writes a SQL Server data synchronization script by overriding the hooks of
 * TData_MakeScriptEngine: the header with USE, session settings, the #tmpErrors table and
 * PreScript; the disabling and re-enabling of DDL triggers; the delete, update and insert heads of
 * each table; and the error checks after each batch, wrapped up by either one transaction or
 * NOEXEC. SetProject has to run first, because it binds the options and creates a
 * TSQLScriptManager when none is adopted, which the trigger and identity steps drive through
 * ClearAllScripts and Describe. FormatValue sorts a column into a numbered family and writes each
 * value as an N'...' text, a hex binary, a bare number or a CAST for variants. Values longer than
 * LargeValuePiece are cut, and the pieces after the first are kept in FLargeData until
 * ScriptLargeValueParts appends them with UPDATE ... .WRITE on the row's key.
 */
#include "datacompare/sqlsvr_data_make_script_engine.h"

#include "core/sqlqrx_error.h"
#include "core/sql_literals.h"
#include "datacompare/dc_value_render.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/trigger.h"
#include "project/connection.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/data_script_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/project.h"
#include "script/engine/data_project_access.h"
#include "script/sqlserver/sql_script_manager.h"
#include "script/sqlserver/sql_svr_names.h"

#include <algorithm>

namespace {

// A type name or type text as the lists below hold it: lower case, no blanks.
QString TypeKey(const QString& Type)
{
    // For example, "NVarChar (MAX)" becomes "nvarchar(max)", the form the lists below use.
    QString key = Type.toLower();
    key.remove(u' ');
    return key;
}

// Whether the comma-framed Key is one of the items of List.
bool InList(QStringView List, const QString& Key)
{
    // The commas keep partial names from matching: "char" is not found inside ",nchar,". An empty
    // Key is in none of the lists.
    return List.contains(QStringLiteral(",%1,").arg(Key));
}

constexpr QStringView UnicodeTypes = u",nchar,ntext,nvarchar,xml,";
// Compared with the full type text, so the (max) forms are told apart from their sized bases.
constexpr QStringView LongTypes = u",ntext,text,nvarchar(max),varchar(max),varbinary(max),";
constexpr QStringView BinaryTypes = u",binary,image,varbinary,varbinary(max),";

bool HasNul(QStringView Text)
{
    return Text.contains(QChar(0));
}

// A literal with every CR, LF and NUL as a CHAR() call outside the quotes,
// so that no line of the script is part of a literal. Starts with a literal
// part, so the expression is a text whatever follows.
QString SplitAllLiteral(QStringView Text, bool NPrefix)
{
    // open tells whether a quote is currently open. "a" CR LF "b" with NPrefix gives
    // N'a'+CHAR(13)+CHAR(10)+N'b', and an empty text gives N''.
    const QString prefix = NPrefix ? QStringLiteral("N") : QString();
    QString result = prefix + u'\'';
    bool open = true;
    for (const QChar c : Text) {
        const char16_t code = c.unicode();
        if (code == u'\r' || code == u'\n' || code == 0) {
            if (open) {
                result += u'\'';
                open = false;
            }
            result += QStringLiteral("+CHAR(%1)").arg(static_cast<int>(code));
            continue;
        }
        if (!open) {
            result += u'+' + prefix + u'\'';
            open = true;
        }
        // A quote inside the text is doubled.
        result += c == u'\'' ? QStringLiteral("''") : QString(c);
    }
    if (open) {
        result += u'\'';
    }
    return result;
}

// T-SQL types a concatenation of non-max texts as at most 8000 bytes: a
// longer value split into parts is made a max type from its first part on.
QString WidenSplitLiteral(const QString& Literal, qsizetype Length, bool Unicode)
{
    // Length is the character count of the source text: 4000 characters stay as they are, while
    // 4001 get the max cast in front.
    if (Length <= 4000) {
        return Literal;
    }
    return (Unicode ? QStringLiteral("CAST(N'' AS nvarchar(max))+") : QStringLiteral("CAST('' AS varchar(max))+")) +
           Literal;
}

QString BytesHex(const QByteArray& Bytes)
{
    // Two upper-case hex digits per byte, without a 0x prefix.
    return QString::fromLatin1(Bytes.toHex().toUpper());
}

} // namespace

// Created by the header and read by every error check and end-of-table check.
const QString TSQLSvr_Data_MakeScriptEngine::ErrorTable = QStringLiteral("#tmpErrors");

TSQLSvr_Data_MakeScriptEngine::TSQLSvr_Data_MakeScriptEngine()
{
    // The bracket pair and null test that the engine writes for SQL Server.
    LeftBracket = QStringLiteral("[");
    RightBracket = QStringLiteral("]");
    IsNull_Stmt = QStringLiteral("IS NULL");
    LineTerm.clear();
}

TSQLSvr_Data_MakeScriptEngine::~TSQLSvr_Data_MakeScriptEngine() = default;

// ---------------------------------------------------------------------------
// Quoting

QString TSQLSvr_Data_MakeScriptEngine::Bracketed(QStringView Name)
{
    // A name holding a line that is only GO would cut its statement in two at that batch
    // separator, so it is refused.
    if (HasBatchSeparatorRow(Name)) {
        throw ESqlqrxError(QStringLiteral("A name holds a line that is only GO; it cannot be scripted: %1")
                               .arg(SqlSvrBracketed(Name)));
    }
    return SqlSvrBracketed(Name);
}

QString TSQLSvr_Data_MakeScriptEngine::QuoteIdentifier(const QString& Name)
{
    return Bracketed(Name);
}

QString TSQLSvr_Data_MakeScriptEngine::TextLiteral(QStringView Text, bool NPrefix)
{
    // Only texts with a NUL, CR or LF are split. Any other text becomes one literal through
    // QuoteSqlServerString.
    if (HasNul(Text) || Text.contains(u'\r') || Text.contains(u'\n')) {
        return WidenSplitLiteral(SplitAllLiteral(Text, NPrefix), Text.size(), NPrefix);
    }
    return (NPrefix ? QStringLiteral("N") : QString()) + QuoteSqlServerString(Text, true);
}

QString TSQLSvr_Data_MakeScriptEngine::BinaryLiteral(const QString& Text, bool UnicodeSource)
{
    // A text that is already "0x" followed by hex digits passes unchanged; "0x" alone is converted
    // like any other text.
    if (Text.size() > 2 && Text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) &&
        IsHexDigits(QStringView(Text).mid(2))) {
        return Text;
    }
    // UTF-16 little-endian, low byte first: "A" gives 0x4100.
    if (UnicodeSource) {
        QByteArray bytes;
        for (const QChar c : Text) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
        return QStringLiteral("0x") + BytesHex(bytes);
    }
    // Otherwise UTF-8: "é" gives 0xC3A9.
    return QStringLiteral("0x") + BytesHex(Text.toUtf8());
}

// ---------------------------------------------------------------------------
// Binding and options

TSQLSvrDataScriptOptions* TSQLSvr_Data_MakeScriptEngine::SqlOptions() const
{
    // Null when the data script options are not the SQL Server ones. The callers then skip every
    // step that uses the error table.
    return dynamic_cast<TSQLSvrDataScriptOptions*>(DataScriptOptions());
}

bool TSQLSvr_Data_MakeScriptEngine::TransactionsOn() const
{
    const TSQLSvrDataScriptOptions* options = SqlOptions();
    return options && options->AddTransactions_toScript;
}

bool TSQLSvr_Data_MakeScriptEngine::KeepLineBreaks() const
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    return options && options->KeepCRorLF;
}

TSQLScriptManager* TSQLSvr_Data_MakeScriptEngine::SqlScripter() const
{
    return dynamic_cast<TSQLScriptManager*>(Scripter());
}

void TSQLSvr_Data_MakeScriptEngine::SetProject(TBaseProject* Value, bool Switched)
{
    // A null project leaves the engine unchanged.
    if (!Value) {
        return;
    }
    TData_MakeScriptEngine::SetProject(Value, Switched);
    if (const TBaseConnection* source = Value->SourceConnection()) {
        // Only MySQL and Oracle source connections change ServerMode; any other connection keeps
        // the mode already set.
        const QString type = QString::fromLatin1(source->metaObject()->className());
        if (type == u"TMySQLConnection") {
            DData.ServerMode = ServerModeMySQL;
        } else if (type == u"TOracleConnection") {
            DData.ServerMode = ServerModeOracle;
        }
    }
    // A scripter is made on the target schema only when none is adopted yet; without a target
    // schema and scripter, the steps below are skipped.
    if (!Scripter() && FTargetSchema) {
        auto manager = std::make_unique<TSQLScriptManager>(FTargetSchema, FTargetSchema, false);
        AdoptScripter(std::move(manager));
    }
    TScriptManager* manager = Scripter();
    if (!manager) {
        return;
    }
    TOptions* options = Value->Options();
    manager->SetOptions(options);
    if (options) {
        // Data script options are copied into the script options. Transactions then follow
        // AddTransactions_toScript, never as a single transaction.
        options->CopyDataScriptToScript();
        if (auto* script = dynamic_cast<TSQLSvrScriptOptions*>(options->GetScriptOptions())) {
            script->SingleTransaction = false;
            script->UseTransactions = TransactionsOn();
        }
    }
    manager->SetMapList(Value->MapList());
    manager->BasicMode = false;
    manager->ScriptHintMode = hmAsPrint;
    manager->GenScriptMode = gsmScripter;
}

// ---------------------------------------------------------------------------
// Header, preamble and postamble

void TSQLSvr_Data_MakeScriptEngine::WriteScriptHeader()
{
    TData_MakeScriptEngine::WriteScriptHeader();
    const TSQLSvrDataScriptOptions* options = SqlOptions();
    if (options && options->AddUseDatabase_toScript && FTargetSchema) {
        // Bracketed throws if the database name holds a GO line.
        FScript.Add(QStringLiteral("USE ") + Bracketed(FTargetSchema->DatabaseName));
        FScript.Add(QStringLiteral("GO"));
    }
    WriteSessionSettings();
    // The error table is created whenever SQL Server options exist, because the checks read it.
    // Dropping it first lets a rerun start with no recorded errors.
    if (options) {
        FScript.Add(QStringLiteral("IF OBJECT_ID(N'tempdb..%1') IS NOT NULL").arg(ErrorTable));
        FScript.Add(QStringLiteral("   DROP TABLE %1").arg(ErrorTable));
        FScript.Add(QStringLiteral("GO"));
        FScript.Add(QStringLiteral("CREATE TABLE %1 (Error int)").arg(ErrorTable));
        FScript.Add(QStringLiteral("GO"));
    }
    const TBaseDataScriptOptions* data = DataScriptOptions();
    // PreScript is added verbatim after the settings; a blank or all-whitespace PreScript is left
    // out.
    if (data && !data->PreScript.trimmed().isEmpty()) {
        FScript.Add(data->PreScript);
    }
}

void TSQLSvr_Data_MakeScriptEngine::WriteSessionSettings()
{
    // The error checks rely on XACT_ABORT: a failed statement ends the open transaction, which
    // shows as @@TRANCOUNT = 0.
    FScript.Add(QStringLiteral("SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, "
                               "CONCAT_NULL_YIELDS_NULL, XACT_ABORT, NOCOUNT ON"));
    FScript.Add(QStringLiteral("GO"));
    FScript.Add(QStringLiteral("SET DATEFORMAT YMD"));
    FScript.Add(QStringLiteral("GO"));
    FScript.Add(QStringLiteral("SET NUMERIC_ROUNDABORT OFF"));
    FScript.Add(QStringLiteral("GO"));
}

void TSQLSvr_Data_MakeScriptEngine::WriteScriptPreamble()
{
    const TSQLSvrDataScriptOptions* options = SqlOptions();
    TSQLScriptManager* manager = SqlScripter();
    // Runs only when DisableDataDDLTriggers is set and a SQL Server scripter exists.
    if (!options || !options->DisableDataDDLTriggers || !manager) {
        return;
    }
    // The scripts are cleared before and after, so output of other steps neither gets in here nor
    // stays behind.
    manager->ClearAllScripts();
    manager->Describe(nullptr, tdStopDDLTrigger);
    FScript.AddStrings(manager->PreTransScript());
    manager->ClearAllScripts();
}

void TSQLSvr_Data_MakeScriptEngine::WriteScriptPostamble()
{
    const TSQLSvrDataScriptOptions* options = SqlOptions();
    TSQLScriptManager* manager = SqlScripter();
    const TBaseSchema* schema = DataScriptSchema(FProject, false);
    // Also needs a schema with a DDL trigger list; otherwise nothing is re-enabled.
    if (!options || !options->DisableDataDDLTriggers || !manager || !schema || !schema->DDLTriggers()) {
        return;
    }
    // The start of the script disabled every DDL trigger; only those that
    // were enabled before are enabled again.
    manager->ClearAllScripts();
    for (int i = 0; i < schema->DDLTriggers()->Count(); ++i) {
        auto* trigger = schema->DDLTriggers()->ItemAs<TTrigger>(i);
        if (trigger && trigger->Enabled) {
            manager->Describe(trigger, tdStartDDLTrigger);
        }
    }
    FScript.AddStrings(manager->PostTransScript());
    manager->ClearAllScripts();
}

// ---------------------------------------------------------------------------
// Table blocks

QString TSQLSvr_Data_MakeScriptEngine::PrintLine(const QString& Text) const
{
    // Goes through TextLiteral, so a CR or LF in the message cannot break the PRINT line.
    return QStringLiteral("PRINT ") + TextLiteral(Text, true);
}

QString TSQLSvr_Data_MakeScriptEngine::UpdateNameText() const
{
    const TSchema* target = FTargetSchema;
    // "server.database" of the target, or empty when there is none.
    return target ? target->ServerName + QLatin1Char('.') + target->DatabaseName : QString();
}

// With transactions, the data changes of the whole script are one
// transaction: a failed batch rolls it back and records the error, the later
// batches run in a new transaction that the end rolls back as well, so the
// target is left as it was. Without them, the errors of each table are
// counted on their own, and StopOnErrors of them skip the rest of the data
// changes (NOEXEC) up to the end, where the enabling steps run again.
void TSQLSvr_Data_MakeScriptEngine::BeginDataChanges()
{
    if (!SqlOptions()) {
        return;
    }
    // The script's one transaction opens here, and only with transactions on.
    if (TransactionsOn()) {
        FScript.Add(QStringLiteral("BEGIN TRANSACTION"));
        FScript.Add(QStringLiteral("GO"));
    }
}

void TSQLSvr_Data_MakeScriptEngine::EndDataChanges()
{
    if (!SqlOptions()) {
        return;
    }
    const QString name = UpdateNameText();
    if (!TransactionsOn()) {
        // After a stop, NOEXEC OFF lets the postamble and later batches run again.
        if (StopAfterErrors() > 0) {
            FScript.Add(QStringLiteral("SET NOEXEC OFF"));
            FScript.Add(QStringLiteral("GO"));
        }
        return;
    }
    // Rolls back when any error was recorded or the transaction has already ended; otherwise
    // commits.
    FScript.Add(QStringLiteral("IF (@@TRANCOUNT = 0 OR EXISTS (SELECT 1 FROM %1))").arg(ErrorTable));
    FScript.Add(QStringLiteral("BEGIN"));
    FScript.Add(QStringLiteral("   IF (@@TRANCOUNT > 0)"));
    FScript.Add(QStringLiteral("      ROLLBACK TRANSACTION"));
    FScript.Add(QStringLiteral("   ") +
                PrintLine(QStringLiteral("Data Update of %1 failed: none of its changes were made").arg(name)));
    FScript.Add(QStringLiteral("END ELSE"));
    FScript.Add(QStringLiteral("BEGIN"));
    FScript.Add(QStringLiteral("   COMMIT TRANSACTION"));
    FScript.Add(QStringLiteral("   ") + PrintLine(QStringLiteral("Data Update of %1 committed").arg(name)));
    FScript.Add(QStringLiteral("END"));
    FScript.Add(QStringLiteral("GO"));
}

int TSQLSvr_Data_MakeScriptEngine::StopAfterErrors() const
{
    const TSQLSvrDataScriptOptions* options = SqlOptions();
    // A negative StopOnErrors counts as 0, which never stops.
    return options ? std::max(options->StopOnErrors, 0) : 0;
}

void TSQLSvr_Data_MakeScriptEngine::WriteErrorCheck(TStringList& List)
{
    if (!SqlOptions()) {
        return;
    }
    if (TransactionsOn()) {
        // A failed batch has ended the block's transaction (XACT_ABORT):
        // a new one keeps the later statements undone until the block's end.
        List.Add(QStringLiteral("IF (@@ERROR <> 0 OR @@TRANCOUNT = 0)"));
        List.Add(QStringLiteral("BEGIN"));
        List.Add(QStringLiteral("   IF (@@TRANCOUNT > 0)"));
        List.Add(QStringLiteral("      ROLLBACK TRANSACTION"));
        List.Add(QStringLiteral("   INSERT INTO %1 (Error) VALUES (1)").arg(ErrorTable));
        List.Add(QStringLiteral("   BEGIN TRANSACTION"));
        List.Add(QStringLiteral("END"));
    } else {
        // Without transactions the error is only recorded.
        List.Add(QStringLiteral("IF (@@ERROR <> 0)"));
        List.Add(QStringLiteral("   INSERT INTO %1 (Error) VALUES (1)").arg(ErrorTable));
        if (const int stopAfter = StopAfterErrors(); stopAfter > 0) {
            // Example: with StopOnErrors 3, the third recorded error prints the message and sets
            // NOEXEC ON. Later batches are then only compiled until EndDataChanges turns it off.
            List.Add(QStringLiteral("IF ((SELECT COUNT(*) FROM %1) >= %2)").arg(ErrorTable).arg(stopAfter));
            List.Add(QStringLiteral("BEGIN"));
            List.Add(QStringLiteral("   ") +
                     PrintLine(QStringLiteral("Stopped after %1 errors: the remaining data changes are not made")
                                   .arg(stopAfter)));
            List.Add(QStringLiteral("   SET NOEXEC ON"));
            List.Add(QStringLiteral("END"));
        }
    }
    // The check is closed as a batch of its own.
    List.Add(QStringLiteral("GO"));
}

void TSQLSvr_Data_MakeScriptEngine::EndTableTransaction(const QString& TableName)
{
    Q_UNUSED(TableName);
    const QString name = UpdateNameText();
    // Without SQL Server options there is no error table, so only a completion message is written.
    if (!SqlOptions()) {
        FScript.Add(PrintLine(QStringLiteral("Data Update of %1 complete").arg(name)));
        FScript.Add(QStringLiteral("GO"));
        return;
    }
    // The script's one transaction ends at the end of the data changes; a
    // table's errors are reported here and, without transactions, forgotten
    // so that the next table is judged, and stopped, by its own.
    const bool transactions = TransactionsOn();
    if (transactions) {
        // Whatever failed since the last check: recorded, and the rest runs
        // in a transaction again.
        WriteErrorCheck(FScript);
    }
    // The rows recorded in the error table decide whether the table is reported as failed or
    // successful.
    FScript.Add(transactions ? QStringLiteral("IF (EXISTS (SELECT 1 FROM %1))").arg(ErrorTable)
                             : QStringLiteral("IF (@@ERROR <> 0 OR EXISTS (SELECT 1 FROM %1))").arg(ErrorTable));
    FScript.Add(QStringLiteral("   ") + PrintLine(QStringLiteral("Data Update of %1 failed").arg(name)));
    FScript.Add(QStringLiteral("ELSE"));
    FScript.Add(QStringLiteral("   ") + PrintLine(QStringLiteral("Data Update of %1 was successful").arg(name)));
    if (!transactions) {
        // Without transactions the table's errors are cleared. With them they stay, so
        // EndDataChanges rolls back the whole script.
        FScript.Add(QStringLiteral("DELETE FROM %1").arg(ErrorTable));
    }
    FScript.Add(QStringLiteral("GO"));
}

void TSQLSvr_Data_MakeScriptEngine::IdentityInsertOn(TDC_Result* DR)
{
    TDCTable* table = MappingOf(DR);
    if (!table) {
        FScript.Add(QStringLiteral("-- ERROR: Cannot locate mapped table during set identity for index %1")
                        .arg(DR ? DR->MappedTableIndex : -1));
        return;
    }
    // Skipped when the switch is already on, or when the table has no rows to insert or update;
    // deletes alone do not need it.
    if (table->fIdentInsIsON || (DR->DiffSelTotal == 0 && DR->InSrcTotal == 0)) {
        return;
    }
    bool identity = false;
    // Set if any mapped column is an identity column in the target.
    for (int i = 0; i < table->MappedCols()->Count(); ++i) {
        identity = identity || table->MappedCols()->GetItem(i)->fIsTgtIdentity;
    }
    TSQLScriptManager* manager = SqlScripter();
    if (!identity || !manager) {
        return;
    }
    try {
        manager->ClearAllScripts();
        // The switch goes into FPreScript, ahead of the table's rows. fIdentInsIsON is set only
        // once the describing has succeeded.
        manager->Describe_DataCompare_Identity(table->TgtOwner, table->TgtTable, true);
        FPreScript.AddStrings(manager->Script());
        manager->ClearAllScripts();
        table->fIdentInsIsON = true;
        // The switch is a batch of its own that may fail.
        WriteErrorCheck(FPreScript);
    } catch (const std::exception& error) {
        // The failure is recorded, not rethrown. fIdentInsIsON stays false, so IdentityInsertOff
        // writes nothing for this table.
        AddFailure(QStringLiteral("Cannot describe the set identity script for %1: %2")
                       .arg(DR->DisplayTarget(), QString::fromUtf8(error.what())));
    }
}

void TSQLSvr_Data_MakeScriptEngine::IdentityInsertOff(TDC_Result* DR)
{
    TDCTable* table = MappingOf(DR);
    TSQLScriptManager* manager = SqlScripter();
    // Runs only after IdentityInsertOn has turned the switch on.
    if (!table || !table->fIdentInsIsON || !manager) {
        return;
    }
    try {
        manager->ClearAllScripts();
        manager->Describe_DataCompare_Identity(table->TgtOwner, table->TgtTable, false);
        FPostScript.AddStrings(manager->Script());
        manager->ClearAllScripts();
        WriteErrorCheck(FPostScript);
    } catch (const std::exception& error) {
        AddFailure(QStringLiteral("Cannot describe the set identity script for %1: %2")
                       .arg(DR->DisplayTarget(), QString::fromUtf8(error.what())));
    }
    // Cleared even when describing the switch fails, so the next table starts with it off.
    table->fIdentInsIsON = false;
}

QString TSQLSvr_Data_MakeScriptEngine::TargetName(const TDC_Result* DR) const
{
    // Owner and name are bracketed one by one, and each throws on a GO line.
    return Bracketed(DR->TgtOwner) + QLatin1Char('.') + Bracketed(DR->TgtName);
}

QString TSQLSvr_Data_MakeScriptEngine::DeleteHead(TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(Table);
    return QStringLiteral("DELETE from ") + TargetName(DR);
}

QString TSQLSvr_Data_MakeScriptEngine::UpdateHead(TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(Table);
    return QStringLiteral("UPDATE ") + TargetName(DR);
}

QString TSQLSvr_Data_MakeScriptEngine::InsertHead(TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(Table);
    // Raises for a column name that cannot be written, before the list is
    // built: a list without it would insert the values into other columns.
    for (const TDataScriptColumn& column : FTable.Columns) {
        if (column.Scriptable) {
            Bracketed(column.TgtCol);
        }
    }
    // The statement is left open after "VALUES(" for the caller to add the values.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES(").arg(TargetName(DR), InsertColumnList(DR));
}

void TSQLSvr_Data_MakeScriptEngine::BeforeDeletes(TDC_Result* DR)
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    // The progress line is printed when there are no options or AddComments is set; the note goes
    // to the project's data compare notes when they exist.
    if (!options || options->AddComments) {
        FScript.Add(PrintLine(
            QStringLiteral("Deleting %1 rows from %2.%3").arg(DR->InTgtTotal).arg(DR->TgtOwner, DR->TgtName)));
        FScript.Add(QStringLiteral("GO"));
    }
    if (TStringList* notes = DataCompareNotes(FProject)) {
        notes->Add(QStringLiteral("%1.%2 - %3 rows to remove.").arg(DR->TgtOwner, DR->TgtName).arg(DR->InTgtTotal));
    }
}

void TSQLSvr_Data_MakeScriptEngine::BeforeUpdates(TDC_Result* DR)
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    if (!options || options->AddComments) {
        FScript.Add(PrintLine(
            QStringLiteral("Updating %1 rows into %2.%3").arg(DR->DiffSelTotal).arg(DR->TgtOwner, DR->TgtName)));
        FScript.Add(QStringLiteral("GO"));
    }
    if (TStringList* notes = DataCompareNotes(FProject)) {
        notes->Add(QStringLiteral("%1.%2 - %3 rows to update.").arg(DR->TgtOwner, DR->TgtName).arg(DR->DiffSelTotal));
    }
}

void TSQLSvr_Data_MakeScriptEngine::BeforeInserts(TDC_Result* DR)
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    if (!options || options->AddComments) {
        FScript.Add(PrintLine(
            QStringLiteral("Inserting %1 rows into %2.%3").arg(DR->InSrcTotal).arg(DR->TgtOwner, DR->TgtName)));
        FScript.Add(QStringLiteral("GO"));
    }
    if (TStringList* notes = DataCompareNotes(FProject)) {
        notes->Add(QStringLiteral("%1.%2 - %3 rows to insert.").arg(DR->TgtOwner, DR->TgtName).arg(DR->InSrcTotal));
    }
}

void TSQLSvr_Data_MakeScriptEngine::EndRowBlock(int RowsInBlock)
{
    // The row block's batch ends before the error check, so the check reads the state the block
    // left behind.
    FScript.Add(QStringLiteral("GO"));
    WriteErrorCheck(FScript);
    // The "sent" message is only written for a nonzero row count.
    if (RowsInBlock != 0) {
        const QString database = FTargetSchema ? FTargetSchema->DatabaseName : QString();
        FScript.Add(PrintLine(QStringLiteral("Sent %1 block of rows to %2").arg(RowsInBlock).arg(database)));
        FScript.Add(QStringLiteral("GO"));
    }
}

// ---------------------------------------------------------------------------
// Values

int TSQLSvr_Data_MakeScriptEngine::SqlServerValueFamily(const TDCColumn& Column, bool Clr) const
{
    // Returns the family number FormatValue switches on: 1 plain text, 2 nchar and nvarchar, 3
    // sql_variant, 4 and 5 long non-Unicode and Unicode, 6 binary, 7 xml, 8 numeric, 9 date and
    // time, 10 bit, 12 binary-converted CLR types, 0 anything else.
    const TBaseDataCompareOptions* compare =
        IsDataProject() && FProject->Options() ? FProject->Options()->GetDataCompareOptions() : nullptr;
    // The CLR conversion is checked first, and only for data projects whose compare options ask
    // for it.
    if (Clr && compare && compare->ConvertCLRDataTypes_ToBinary) {
        return 12;
    }
    const QString base = TypeKey(Column.TgtBaseType);
    const QString type = TypeKey(Column.GetTgtType());
    QString t = base.isEmpty() ? type : base;
    // The full type text decides binary and long types before the base type does: "varchar(max)"
    // gives 5 with an nvarchar base and 4 otherwise. A type text with a dot is left for the base
    // type.
    if (!type.isEmpty() && !type.contains(u'.')) {
        if (InList(BinaryTypes, type)) {
            return 6;
        }
        if (InList(LongTypes, type)) {
            return InList(UnicodeTypes, base) ? 5 : 4;
        }
    } else if (type.contains(u'.')) {
        t = base;
    }
    // With neither a type nor a base type, the column is taken as nvarchar, family 2.
    if (t.isEmpty()) {
        t = QStringLiteral("nvarchar");
    }
    if (InList(UnicodeTypes, t)) {
        // xml gives 7, nchar and nvarchar give 2, and ntext gives 1.
        return t == u"xml" ? 7 : (t == u"nchar" || t == u"nvarchar") ? 2 : 1;
    }
    if (InList(u",decimal,float,money,numeric,smallmoney,real,", t)) {
        return 8;
    }
    if (InList(u",geography,geometry,hierarchyid,char,varchar,uniqueidentifier,text,", t)) {
        return 1;
    }
    if (InList(u",datetime,datetime2,datetimeoffset,date,time,smalldatetime,timestamp,", t)) {
        return 9;
    }
    if (t == u"bit") {
        return 10;
    }
    if (InList(u",binary,image,varbinary,", t)) {
        return 6;
    }
    if (t == u"sql_variant") {
        return 3;
    }
    // Integers and any type not listed fall here.
    return 0;
}

QString TSQLSvr_Data_MakeScriptEngine::FormatValue(const QString& Value, const TDCColumn& Column, bool Quote,
                                                   bool Clr, int Code)
{
    // Quote would enclose the literal once more for dynamic SQL; the
    // framework doubles a dynamic statement's quotes itself, once.
    Q_UNUSED(Quote);
    const QString base = TypeKey(Column.TgtBaseType);
    // The base type is preferred; the full type text is used only when the base is empty.
    const QString longKey = base.isEmpty() ? TypeKey(Column.GetTgtType()) : base;
    // Every text is written N'...': a plain literal passes the script's own
    // code page, which turns characters outside it into '?', so a row would
    // be written wrong and a key predicate would match nothing. The server
    // converts the Unicode literal to the column's type itself.
    switch (SqlServerValueFamily(Column, Clr)) {
    case 1:
    case 2:
    case 7:
        return QuoteTextValue(Value, false, false, true);
    case 9:
        return QuoteTextValue(Value, false, false, false);   // date and time texts are plain digits
    case 3:
        // Code is the variant code that chooses the CAST.
        return VariantLiteral(Value, Code);
    case 4:
        return QuoteLargeValue(Value, longKey, false);
    case 5:
        // A non-n key is replaced by nvarchar(max), so the value is written with a Unicode long
        // type.
        return QuoteLargeValue(Value, longKey.startsWith(u'n') ? longKey : QStringLiteral("nvarchar(max)"), false);
    case 6:
    case 12:
        // An empty binary value is the empty literal 0x.
        if (Value.isEmpty()) {
            return QStringLiteral("0x");
        }
        // The source's Unicode flag decides whether text bytes are taken as UTF-16 or UTF-8.
        return QuoteLargeValue(BinaryLiteral(Value, Column.FIsSrcUnicode), TypeKey(Column.GetTgtType()), true);
    case 10:
        // The words false and true become 0 and 1; numbers stand bare, and anything else is left
        // for the server to convert.
        if (Value.compare(u"false", Qt::CaseInsensitive) == 0) {
            return QStringLiteral("0");
        }
        if (Value.compare(u"true", Qt::CaseInsensitive) == 0) {
            return QStringLiteral("1");
        }
        return IsNumberLiteral(Value) ? Value : TextLiteral(Value, true);
    default:
        // Integers, decimals, floats and unknown types: a number literal
        // stands bare, anything else is a text the server converts or
        // refuses.
        return IsNumberLiteral(Value) ? Value : TextLiteral(Value, true);
    }
}

QString TSQLSvr_Data_MakeScriptEngine::VariantLiteral(const QString& Value, int Code) const
{
    const int t = VariantSubtypeOf(Code);
    const qsizetype n = Value.size();
    // The text form is the fallback for each subtype and for any value that is not a number: "abc"
    // gives NVarChar(3), an empty value NVarChar(1) and over 4000 characters max.
    const QString text = QStringLiteral("CAST(%1 as NVarChar(%2))")
                             .arg(TextLiteral(Value, true),
                                  n > 4000 ? QStringLiteral("max") : QString::number(std::max<qsizetype>(n, 1)));
    const bool number = IsNumberLiteral(Value);
    switch (t) {
    case 2:
    case 16:
    case 17:
        return number ? QStringLiteral("CAST(%1 as smallint)").arg(Value) : text;
    case 3:
        return number ? QStringLiteral("CAST(%1 as int)").arg(Value) : text;
    case 4: {
        if (!number) {
            return text;
        }
        const qsizetype dot = Value.indexOf(u'.');
        // The scale is the count of digits after the dot: "12.345" gives numeric(15, 3), and "5"
        // gives 0.
        const qsizetype decimals = n >= 2 && dot >= 0 ? n - (dot + 1) : 0;
        return QStringLiteral("CAST(%1 as numeric(15, %2))").arg(Value).arg(decimals);
    }
    case 5:
        return number ? QStringLiteral("CAST(%1 as float)").arg(Value) : text;
    case 6:
        return number ? QStringLiteral("CAST(%1 as money)").arg(Value) : text;
    case 7:
        // The date text is written without the N prefix, even when it is not a number.
        return QStringLiteral("CAST(%1 as DateTime)").arg(TextLiteral(Value, false));
    case 9: {
        const QString hex = BinaryLiteral(Value, false);
        // The length given is the size of the hex text, 0x included: "0x4142" gives VarBinary(6).
        return QStringLiteral("CAST(%1 as VarBinary(%2))").arg(hex).arg(std::max<qsizetype>(hex.size(), 1));
    }
    case 11:
        // Only true, in any case, and "1" give 1; every other value gives 0.
        return Value.compare(u"true", Qt::CaseInsensitive) == 0 || Value == u"1" ? QStringLiteral("CAST(1 as bit)")
                                                                                 : QStringLiteral("CAST(0 as bit)");
    case 19:
    case 20:
    case 21:
        // Subtypes 19 to 21 all become BigInt.
        return number ? QStringLiteral("CAST(%1 as BigInt)").arg(Value) : text;
    default:
        return text;
    }
}

QString TSQLSvr_Data_MakeScriptEngine::QuoteTextValue(const QString& Text, bool NoSplit, bool Binary, bool Unicode)
{
    if (Binary) {
        return Text;   // hex digits, checked by BinaryLiteral
    }
    // A NUL or a GO line always forces the split form and sets DoAsExec, whatever NoSplit says.
    if (HasNul(Text) || HasBatchSeparatorRow(Text)) {
        DoAsExec = true;
        return WidenSplitLiteral(SplitAllLiteral(Text, Unicode), Text.size(), Unicode);
    }
    const QString prefix = Unicode ? QStringLiteral("N") : QString();
    // Line breaks are split out only when KeepLineBreaks is set. A split literal sets DoAsExec and
    // gets the max cast when it is longer than 4000 characters.
    if (!NoSplit && KeepLineBreaks()) {
        bool split = false;
        const QString literal = QuoteSqlLiteralSplitLineBreaks(Text, true, Unicode, u"+", split);
        if (split) {
            DoAsExec = true;
            return WidenSplitLiteral(prefix + literal, Text.size(), Unicode);
        }
        return prefix + literal;
    }
    // Otherwise one literal that keeps any line breaks inside it.
    return prefix + QuoteSqlServerString(Text, true);
}

QString TSQLSvr_Data_MakeScriptEngine::QuoteLargeValue(const QString& Value, const QString& TypeKeyText, bool Binary)
{
    const QString key = TypeKey(TypeKeyText);
    // Every text piece is N'...', as every other text value.
    const bool unicode = !Binary;
    // Pieces apply only when the key is found in the long-type list and not in
    // ",text,ntext,image,". A value of at most LargeValuePiece characters is written whole.
    const bool pieces = !key.isEmpty() && QStringView(u",ntext,text,nvarchar(max),varchar(max),varbinary(max),,image,")
                                              .contains(key) &&
                        !QStringView(u",text,ntext,image,").contains(key);
    if (!pieces || Value.size() <= LargeValuePiece) {
        return QuoteTextValue(Value, false, Binary, unicode);
    }
    // Binary values are cut after their "0x" so that every piece holds
    // whole bytes; a text piece never ends between a backslash and its line
    // break, a CR and its LF, or the halves of a surrogate pair.
    QString rest = Binary ? Value.mid(2) : Value;
    // The length can grow past LargeValuePiece when a cut is pushed forward, and the grown length
    // applies to every later piece.
    qsizetype length = LargeValuePiece;
    QString first;
    bool isFirst = true;
    while (!rest.isEmpty()) {
        // The first binary piece is 2 shorter, so with its 0x it still fits the length.
        qsizetype cut = std::min(length - (isFirst && Binary ? 2 : 0), rest.size());
        while (cut < rest.size()) {
            const QChar last = rest.at(cut - 1);
            // A text cut moves one character further while the piece ends in CR, LF, a backslash
            // or a high surrogate. Binary cuts never move.
            if (Binary || !(last == u'\r' || last == u'\n' || last == u'\\' || last.isHighSurrogate())) {
                break;
            }
            ++cut;
            length = std::max(length, cut);
        }
        const QString piece = rest.left(cut);
        rest.remove(0, cut);
        if (isFirst) {
            // The first piece becomes the value in the statement itself; NoSplit keeps it from
            // being split again on line breaks.
            first = Binary ? QStringLiteral("0x") + piece : QuoteTextValue(piece, true, false, unicode);
            isFirst = false;
        } else {
            // Later pieces wait in FLargeData in order until ScriptLargeValueParts writes them.
            FLargeData.Add(Binary ? QStringLiteral("0x") + piece : QuoteTextValue(piece, true, false, unicode));
        }
    }
    return first;
}

int TSQLSvr_Data_MakeScriptEngine::LargeValueKind(const TDCColumn& Column, int Code) const
{
    const QString base = TypeKey(Column.TgtBaseType);
    if (base == u"sql_variant") {
        // A variant maps to 2 for the binary subtype 9 and to 1 otherwise. text, ntext and image
        // give 4, other Unicode types give 1, char-like types give 0, binaries give 2 and anything
        // else gives 3.
        return VariantSubtypeOf(Code) == 9 ? 2 : 1;
    }
    if (InList(u",text,ntext,image,", base)) {
        return 4;
    }
    if (InList(UnicodeTypes, base)) {
        return 1;
    }
    if (InList(u",char,varchar,uniqueidentifier,text,", base)) {
        return 0;
    }
    if (InList(u",binary,image,varbinary,", base)) {
        return 2;
    }
    return 3;
}

void TSQLSvr_Data_MakeScriptEngine::ScriptLargeValueParts(TDC_Result* DR, TDCTable* Table, int RecIndex,
                                                          int ColIndex)
{
    Q_UNUSED(Table);
    Q_UNUSED(RecIndex);
    // The pieces are whole literals already (with their N prefix or 0x).
    const QString where = BuildKeyWhere(DR, DData.DRecord, false);
    const TDataScriptColumn& column = FTable.Columns.at(static_cast<std::size_t>(ColIndex));
    // Without a key, an UPDATE would write to every row, so the pieces are dropped and the value
    // is refused.
    if (where.isEmpty()) {
        FLargeData.Clear();
        throw ESqlqrxError(QStringLiteral("no key values for the rest of a long value of %1").arg(column.TgtCol));
    }
    for (int i = 0; i < FLargeData.Count(); ++i) {
        if (!AddOnText.isEmpty()) {
            AddOnText += QStringLiteral("\r\n");
        }
        // With a NULL offset, .WRITE appends the piece to the column's current value, so the
        // pieces rebuild the value in order after the first one.
        AddOnText += QStringLiteral("UPDATE %1 SET %2.WRITE(%3,NULL,NULL) WHERE %4")
                         .arg(TargetName(DR), Bracketed(column.TgtCol), FLargeData[i], where);
    }
    // Cleared so the next long value starts with no pieces.
    FLargeData.Clear();
}
