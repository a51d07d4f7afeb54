/*
 * Writes MySQL data-synchronisation scripts on top of the generic data script engine. It supplies
 * backtick-quoted names, statement heads and progress lines, and a header and post-script that set
 * and then restore the session's sql_mode. Each value is sorted into a type family by
 * MySqlValueFamily, then quoted by FormatValue. Long texts and binaries are cut by QuoteLargeValue
 * into a first literal plus parts kept in FLargeData. ScriptLargeValueParts must run after that
 * value is scripted: it turns the parts into UPDATE ... CONCAT statements keyed by the row and
 * empties FLargeData. SetProject sets the source server mode used to render cells and configures
 * the MySQL script manager.
 */
#include "datacompare/mysql_data_make_script_engine.h"

#include "core/mysql_session_mode.h"
#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "core/sqlqrx_error.h"
#include "core/text_routines.h"
#include "datacompare/dc_value_render.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "project/connection.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_options.h"
#include "project/options/data_script_options.h"
#include "project/options/options.h"
#include "project/project.h"
#include "script/engine/data_project_access.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"


namespace {

// A type text as the lists below hold it: lower case, without its length
// and without blanks ("varbinary(16)" gives "varbinary").
QString TypeKey(const QString& Type)
{
    // Lower-cased before cutting. "double precision" becomes "doubleprecision" and "int unsigned"
    // becomes "intunsigned", matching how the lists are written.
    QString key = Type.toLower();
    const qsizetype paren = key.indexOf(u'(');
    if (paren >= 0) {
        key.truncate(paren);
    }
    key.remove(u' ');
    return key;
}

bool InList(QStringView List, const QString& Key)
{
    // The key is wrapped in commas so "text" does not match inside ",tinytext,". An empty key is
    // never found.
    return !Key.isEmpty() && List.contains(QStringLiteral(",%1,").arg(Key));
}

constexpr QStringView BinaryTypes = u",binary,blob,varbinary,tinyblob,mediumblob,longblob,";
constexpr QStringView LongTextTypes = u",tinytext,text,mediumtext,longtext,varchar,";

// "0x" and hex digits for a binary column: the value itself when it is
// exactly that, else the hex of its UTF-8 bytes.
QString HexLiteral(const QString& Value)
{
    // Taken as it stands only with a "0x" or "0X" prefix, hex digits after it, and an even total
    // length, so whole bytes. "0xABC" has 5 characters and is re-encoded as the hex of its UTF-8
    // bytes, "0x3078414243".
    if (Value.size() > 2 && Value.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) &&
        IsHexDigits(QStringView(Value).mid(2)) && Value.size() % 2 == 0) {
        return Value;
    }
    return QStringLiteral("0x") + QString::fromLatin1(Value.toUtf8().toHex().toUpper());
}

} // namespace

TMySQL_Data_MakeScriptEngine::TMySQL_Data_MakeScriptEngine()
{
    LeftBracket = QStringLiteral("`");
    RightBracket = QStringLiteral("`");
    LineTerm = QStringLiteral(";");
    IsNull_Stmt = QStringLiteral("IS NULL");
}

TMySQL_Data_MakeScriptEngine::~TMySQL_Data_MakeScriptEngine() = default;

TMySQLDataScriptOptions* TMySQL_Data_MakeScriptEngine::MySqlOptions() const
{
    // Null when the project's script options are not the MySQL kind; TransactionsOn is then false.
    return dynamic_cast<TMySQLDataScriptOptions*>(DataScriptOptions());
}

bool TMySQL_Data_MakeScriptEngine::TransactionsOn() const
{
    const TMySQLDataScriptOptions* options = MySqlOptions();
    return options && options->AddTransactions_toScript;
}

void TMySQL_Data_MakeScriptEngine::SetProject(TBaseProject* Value, bool Switched)
{
    // A null project is ignored without calling the base class.
    if (!Value) {
        return;
    }
    TData_MakeScriptEngine::SetProject(Value, Switched);
    // MySQL unless the source connection's Qt class name is SQL Server's or Oracle's. The mode
    // decides how the source cells' text kinds are rendered.
    DData.ServerMode = ServerModeMySQL;
    if (const TBaseConnection* source = Value->SourceConnection()) {
        const QString type = QString::fromLatin1(source->metaObject()->className());
        if (type == u"TSQLConnection") {
            DData.ServerMode = ServerModeSQLServer;
        } else if (type == u"TOracleConnection") {
            DData.ServerMode = ServerModeOracle;
        }
    }
    // A manager is created only when none exists and there is a target schema. The settings below
    // are applied on every call.
    if (!Scripter() && FTargetSchema) {
        AdoptScripter(std::make_unique<TMySQLScriptManager>(FTargetSchema, FTargetSchema, false));
    }
    if (TScriptManager* manager = Scripter()) {
        manager->SetOptions(Value->Options());
        manager->SetMapList(Value->MapList());
        manager->BasicMode = false;
        manager->WithBrackets = true;
        manager->ScriptHintMode = hmAsPrint;
        manager->GenScriptMode = gsmDisplay;
    }
}

// ---------------------------------------------------------------------------
// Header, end and table blocks

void TMySQL_Data_MakeScriptEngine::WriteScriptHeader()
{
    TData_MakeScriptEngine::WriteScriptHeader();
    // The literals below use backslash escapes: a session that reads them
    // as plain characters would end a literal at a value's last backslash.
    // A key of 0 is written as 0 and must not take the next free number.
    FScript.Add(QStringLiteral("SET @SQLQRX_SQL_MODE = @@SESSION.sql_mode;"));
    // The saved mode is put back by WritePostScript, after the base class's post-script lines.
    FScript.Add(QStringLiteral("SET SESSION sql_mode = ") +
                MySqlModeExpression(u"@@SESSION.sql_mode", {QStringLiteral("NO_AUTO_VALUE_ON_ZERO")},
                                    {QStringLiteral("NO_BACKSLASH_ESCAPES")}) +
                u';');
    WriteSessionSettings();
    const TBaseDataScriptOptions* data = DataScriptOptions();
    // The user's pre-script follows the session settings, so it runs under the adjusted sql_mode.
    if (data && !data->PreScript.trimmed().isEmpty()) {
        FScript.Add(data->PreScript);
    }
}

void TMySQL_Data_MakeScriptEngine::WritePostScript()
{
    TData_MakeScriptEngine::WritePostScript();
    FScript.Add(QStringLiteral("SET SESSION sql_mode = @SQLQRX_SQL_MODE;"));
}

QString TMySQL_Data_MakeScriptEngine::SelectLine(const QString& Text) const
{
    // A SELECT of a quoted text, which shows the message in the client as the script runs.
    return QStringLiteral("SELECT ") + QuoteMySqlString(Text) + QLatin1Char(';');
}

QString TMySQL_Data_MakeScriptEngine::DisplayName(const TDC_Result* DR) const
{
    // Unquoted, for messages and notes. TargetName gives the backtick-quoted form used in
    // statements.
    return DR->TgtOwner.isEmpty() ? DR->TgtName : DR->TgtOwner + QLatin1Char('.') + DR->TgtName;
}

// With transactions, every delete, update and insert of the script is one
// transaction (on InnoDB tables): a run that stops at a failed statement
// ends its session without the COMMIT, and the server undoes all of it. The
// disabling and enabling steps are outside, as their DDL would commit.
void TMySQL_Data_MakeScriptEngine::BeginDataChanges()
{
    if (TransactionsOn()) {
        FScript.Add(QStringLiteral("START TRANSACTION;"));
    }
}

void TMySQL_Data_MakeScriptEngine::EndDataChanges()
{
    if (TransactionsOn()) {
        FScript.Add(QStringLiteral("COMMIT;"));
    }
}

void TMySQL_Data_MakeScriptEngine::EndTableTransaction(const QString& TableName)
{
    const TSchema* target = FTargetSchema;
    // Server and database are empty when there is no target schema.
    FScript.Add(SelectLine(QStringLiteral("Data Update of %1 on %2.%3 has completed")
                               .arg(TableName, target ? target->ServerName : QString(),
                                    target ? target->DatabaseName : QString())));
}

QString TMySQL_Data_MakeScriptEngine::TargetName(const TDC_Result* DR) const
{
    const QString name = QuoteWith(DR->TgtName, u'`');
    return DR->TgtOwner.isEmpty() ? name : QuoteWith(DR->TgtOwner, u'`') + QLatin1Char('.') + name;
}

QString TMySQL_Data_MakeScriptEngine::DeleteHead(TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(Table);
    return QStringLiteral("DELETE from ") + TargetName(DR);
}

QString TMySQL_Data_MakeScriptEngine::UpdateHead(TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(Table);
    return QStringLiteral("UPDATE ") + TargetName(DR);
}

QString TMySQL_Data_MakeScriptEngine::InsertHead(TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(Table);
    // Ends at "VALUES(": the caller appends the values and the closing parenthesis.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES(").arg(TargetName(DR), InsertColumnList(DR));
}

void TMySQL_Data_MakeScriptEngine::BeforeDeletes(TDC_Result* DR)
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    // Comments are written when there are no options at all. Notes are added whenever the project
    // has a notes list, whatever the options say.
    if (!options || options->AddComments) {
        FScript.Add(SelectLine(QStringLiteral("Deleting %1 rows from %2").arg(DR->InTgtTotal).arg(DisplayName(DR))));
    }
    if (TStringList* notes = DataCompareNotes(FProject)) {
        notes->Add(QStringLiteral("%1 - %2 rows to remove.").arg(DisplayName(DR)).arg(DR->InTgtTotal));
    }
}

void TMySQL_Data_MakeScriptEngine::BeforeUpdates(TDC_Result* DR)
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    if (!options || options->AddComments) {
        FScript.Add(SelectLine(QStringLiteral("Updating %1 rows into %2").arg(DR->DiffSelTotal).arg(DisplayName(DR))));
    }
    if (TStringList* notes = DataCompareNotes(FProject)) {
        notes->Add(QStringLiteral("%1 - %2 rows to update.").arg(DisplayName(DR)).arg(DR->DiffSelTotal));
    }
}

void TMySQL_Data_MakeScriptEngine::BeforeInserts(TDC_Result* DR)
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    if (!options || options->AddComments) {
        FScript.Add(SelectLine(QStringLiteral("Inserting %1 rows into %2").arg(DR->InSrcTotal).arg(DisplayName(DR))));
    }
    if (TStringList* notes = DataCompareNotes(FProject)) {
        notes->Add(QStringLiteral("%1 - %2 rows to insert.").arg(DisplayName(DR)).arg(DR->InSrcTotal));
    }
}

// ---------------------------------------------------------------------------
// Values

int TMySQL_Data_MakeScriptEngine::MySqlValueFamily(const TDCColumn& Column, bool Clr) const
{
    const TBaseDataCompareOptions* compare =
        IsDataProject() && FProject->Options() ? FProject->Options()->GetDataCompareOptions() : nullptr;
    // CLR columns converted to binary are treated as binary before their type is looked at.
    if (Clr && compare && compare->ConvertCLRDataTypes_ToBinary) {
        return 6;
    }
    const QString base = TypeKey(Column.TgtBaseType);
    const QString type = TypeKey(Column.GetTgtType());
    // The base type is preferred over the declared type. A declared type containing '.' is looked
    // at only through its base type.
    QString t = base.isEmpty() ? type : base;
    if (!Column.GetTgtType().isEmpty()) {
        if (Column.GetTgtType().contains(u'.')) {
            t = base;
        } else if (InList(BinaryTypes, type)) {
            return 6;
        } else if (InList(LongTextTypes, type)) {
            return 4;
        }
    }
    if (t.isEmpty()) {
        // With neither type known, the value is quoted as text.
        t = QStringLiteral("varchar");
    }
    if (InList(u",char,varchar,tinytext,text,mediumtext,longtext,enum,set,", t)) {
        return 1;
    }
    if (InList(u",decimal,dec,float,numeric,num,fixed,double,doubleprecision,real,", t)) {
        return 8;
    }
    if (InList(u",datetime,date,time,timestamp,year,", t)) {
        return 9;
    }
    if (InList(u",bit,tinyint,bool,boolean,", t)) {
        return 10;
    }
    if (InList(BinaryTypes, t)) {
        return 6;
    }
    return 0;
}

QString TMySQL_Data_MakeScriptEngine::FormatValue(const QString& Value, const TDCColumn& Column, bool Quote,
                                                  bool Clr, int Code)
{
    Q_UNUSED(Quote);
    Q_UNUSED(Code);
    // Family 8 has no case of its own and goes to the default.
    switch (MySqlValueFamily(Column, Clr)) {
    case 1:
    case 9:
        return QuoteMySqlString(Value);
    case 4:
        return QuoteLargeValue(Value, TypeKey(Column.TgtBaseType.isEmpty() ? Column.GetTgtType() : Column.TgtBaseType),
                               false);
    case 6:
        // An empty binary value is written as the empty string, not as a hex literal.
        if (Value.isEmpty()) {
            return QStringLiteral("''");
        }
        return QuoteLargeValue(HexLiteral(Value), TypeKey(Column.GetTgtType()), true);
    case 10:
        // Words are matched without regard to case; numbers stand bare, anything else is quoted.
        if (Value.compare(u"false", Qt::CaseInsensitive) == 0) {
            return QStringLiteral("0");
        }
        if (Value.compare(u"true", Qt::CaseInsensitive) == 0) {
            return QStringLiteral("1");
        }
        return IsNumberLiteral(Value) ? Value : QuoteMySqlString(Value);
    default:
        // Integers, decimals, floats and unknown types: a number literal
        // stands bare, anything else is a text the server converts or
        // refuses.
        return IsNumberLiteral(Value) ? Value : QuoteMySqlString(Value);
    }
}

QString TMySQL_Data_MakeScriptEngine::QuoteLargeValue(const QString& Value, const QString& Type, bool Binary)
{
    Q_UNUSED(Type);
    // Line breaks stay in the literal as \r and \n escapes: nothing is split
    // out (MySQL's "+" is numeric addition).
    if (Binary) {
        // "0x" and hex digits: parts of whole bytes.
        if (Value.size() <= LargeValuePart) {
            return Value;
        }
        const QString digits = Value.mid(2);
        // The first piece, "0x" included, is LargeValuePart characters long. With a part length of
        // 8, "0x0011223344556677" gives "0x001122", then "0x33445566" and "0x77" to append.
        const qsizetype first = LargeValuePart - 2;
        for (qsizetype at = first; at < digits.size(); at += LargeValuePart) {
            FLargeData.Add(QStringLiteral("0x") + digits.mid(at, LargeValuePart));
        }
        return QStringLiteral("0x") + digits.left(first);
    }
    if (Value.size() <= LargeValuePart) {
        return QuoteMySqlString(Value);
    }
    // Cut on the characters before escaping, so no escape pair is split;
    // never between the halves of a surrogate pair.
    QString first;
    bool isFirst = true;
    for (qsizetype at = 0; at < Value.size();) {
        qsizetype length = std::min(LargeValuePart, Value.size() - at);
        // A part that would end on a high surrogate takes one more character, so the pair stays
        // together.
        if (at + length < Value.size() && Value.at(at + length - 1).isHighSurrogate()) {
            ++length;
        }
        // Each part is quoted on its own, so each can be appended with CONCAT.
        const QString part = QuoteMySqlString(QStringView(Value).mid(at, length));
        at += length;
        if (isFirst) {
            first = part;
            isFirst = false;
        } else {
            FLargeData.Add(part);
        }
    }
    return first;
}

void TMySQL_Data_MakeScriptEngine::ScriptLargeValueParts(TDC_Result* DR, TDCTable* Table, int RecIndex,
                                                         int ColIndex)
{
    Q_UNUSED(Table);
    Q_UNUSED(RecIndex);
    const QString where = BuildKeyWhere(DR, DData.DRecord, false);
    const TDataScriptColumn& column = FTable.Columns.at(static_cast<std::size_t>(ColIndex));
    // Without a key condition an UPDATE would touch every row, so the parts are dropped and the
    // script stops with an error.
    if (where.isEmpty()) {
        FLargeData.Clear();
        throw ESqlqrxError(QStringLiteral("no key values for the rest of a long value of %1").arg(column.TgtCol));
    }
    const QString name = QuoteIdentifier(column.TgtCol);
    for (int i = 0; i < FLargeData.Count(); ++i) {
        if (!AddOnText.isEmpty()) {
            AddOnText += QStringLiteral("\r\n");
        }
        // One UPDATE per part, in order, separated by CRLF in AddOnText. Each appends its part to
        // what the column already holds, which rebuilds the value.
        AddOnText += QStringLiteral("UPDATE %1 SET %2=CONCAT(%2, %3) WHERE %4;")
                         .arg(TargetName(DR), name, FLargeData[i], where);
    }
    // Emptied so the next long value starts with no parts.
    FLargeData.Clear();
}

QString TMySQL_Data_MakeScriptEngine::ScriptText()
{
    return FScript.Text();
}
