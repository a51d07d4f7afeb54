#include "datacompare/oracle_data_make_script_engine.h"

#include "core/sql_literals.h"
#include "core/text_routines.h"
#include "core/sqlqrx_error.h"
#include "datacompare/dc_value_render.h"
#include "datacompare/mysql_data_make_script_engine.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/oracle/ora_name_quoting.h"
#include "project/connection.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_script_options.h"
#include "project/options/options.h"
#include "project/project.h"
#include "script/engine/data_project_access.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <vector>

namespace {

// A type as the tests below read it: lower case, without lengths and
// precisions, single blanks ("TIMESTAMP(6) WITH TIME ZONE" gives
// "timestamp with time zone").
QString TypeKey(const QString& Type)
{
    static const QRegularExpression lengths(QStringLiteral("\\([^)]*\\)"));
    QString key = Type.toLower();
    key.remove(lengths);
    return key.simplified();
}

QString ColumnType(const TDCColumn& Column)
{
    QString type = TypeKey(Column.TgtBaseType);
    if (type.isEmpty()) {
        type = TypeKey(Column.GetTgtType());
    }
    return type.isEmpty() ? QStringLiteral("varchar2") : type;
}

bool InList(QStringView List, const QString& Key)
{
    return !Key.isEmpty() && List.contains(QStringLiteral(",%1,").arg(Key));
}

// Types whose long values are held in a variable (an XMLTYPE through a CLOB).
constexpr QStringView LobTypes = u",bfile,blob,clob,long,long raw,nclob,raw,xmltype,";
constexpr QStringView BinaryTypes = u",bfile,blob,long raw,raw,";

// The hexadecimal digits of a binary value: the value itself when it is
// "0x" and digits or digits only, whole bytes; else the hex of its UTF-8
// bytes, so that no character is lost.
QString BinaryDigits(const QString& Value)
{
    const bool prefixed = Value.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive);
    const QStringView digits = prefixed ? QStringView(Value).mid(2) : QStringView(Value);
    if (!digits.isEmpty() && digits.size() % 2 == 0 && IsHexDigits(digits)) {
        return digits.toString().toUpper();
    }
    return QString::fromLatin1(Value.toUtf8().toHex().toUpper());
}

// A long value's text as it is cut into pieces: the digits of a binary one.
QString LobText(const QString& Value, const QString& Type)
{
    return InList(BinaryTypes, Type) ? BinaryDigits(Value) : Value;
}

// A REM or note line never holds a line break: the rest of a name would be
// read as statements.
QString OneLine(QString Text)
{
    for (QChar& c : Text) {
        if (c == u'\r' || c == u'\n' || c == QChar(0)) {
            c = u' ';
        }
    }
    return Text;
}

QString Quoted(const QString& Text)
{
    return QuoteSqlString(Text, true);
}

// Date and time texts as the reader renders them: "yyyy-mm-dd",
// "yyyy-mm-dd hh:mm:ss" with an optional fraction and an optional offset,
// or a time alone; a year before Christ has a minus sign.
struct TDateParts {
    QString Date;
    QString Time;
    QString Fraction;
    QString Zone;
};

std::optional<TDateParts> SplitDateTime(const QString& Value)
{
    static const QRegularExpression form(QStringLiteral(
        "^(?:(-?\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d{1,9}))?)?|(\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d{1,9}))?)"
        "(?: ?([+-]\\d{2}:\\d{2}))?$"));
    const QRegularExpressionMatch match = form.match(Value);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    TDateParts parts;
    parts.Date = match.captured(1);
    parts.Time = parts.Date.isEmpty() ? match.captured(4) : match.captured(2);
    parts.Fraction = parts.Date.isEmpty() ? match.captured(5) : match.captured(3);
    parts.Zone = match.captured(6);
    return parts;
}

// The year's format: a signed year needs the sign's (YYYY refuses it, and
// the date would be read after Christ).
QString YearMask(const TDateParts& Parts)
{
    return Parts.Date.startsWith(u'-') ? QStringLiteral("SYYYY") : QStringLiteral("YYYY");
}

bool IsMidnight(const TDateParts& Parts)
{
    static const QRegularExpression zeros(QStringLiteral("^0*$"));
    return (Parts.Time.isEmpty() || Parts.Time == u"00:00:00") && zeros.match(Parts.Fraction).hasMatch();
}

QString DateLiteral(const QString& Value)
{
    const std::optional<TDateParts> parts = SplitDateTime(Value);
    // A DATE holds no fraction and no zone: a text with either is passed on
    // as it is, so that the server refuses it rather than losing a part.
    static const QRegularExpression zeros(QStringLiteral("^0*$"));
    if (!parts || !parts->Zone.isEmpty() || !zeros.match(parts->Fraction).hasMatch()) {
        return QStringLiteral("to_date(%1,'YYYY-MM-DD')").arg(Quoted(Value));
    }
    if (parts->Date.isEmpty()) {
        return QStringLiteral("to_date('%1','HH24:MI:SS')").arg(parts->Time);
    }
    if (IsMidnight(*parts)) {
        return QStringLiteral("to_date('%1','%2-MM-DD')").arg(parts->Date, YearMask(*parts));
    }
    return QStringLiteral("to_date('%1 %2','%3-MM-DD HH24:MI:SS')").arg(parts->Date, parts->Time, YearMask(*parts));
}

QString TimestampLiteral(const QString& Value, bool WithZone)
{
    const std::optional<TDateParts> parts = SplitDateTime(Value);
    if (WithZone) {
        if (!parts || parts->Date.isEmpty() || parts->Zone.isEmpty()) {
            return QStringLiteral("to_timestamp_tz(%1,'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM')").arg(Quoted(Value));
        }
        const QString time = parts->Time.isEmpty() ? QStringLiteral("00:00:00") : parts->Time;
        const QString fraction = parts->Fraction.isEmpty() ? QStringLiteral("0") : parts->Fraction;
        return QStringLiteral("to_timestamp_tz('%1 %2.%3 %4','%5-MM-DD HH24:MI:SS.FF TZH:TZM')")
            .arg(parts->Date, time, fraction, parts->Zone, YearMask(*parts));
    }
    if (!parts || !parts->Zone.isEmpty()) {
        return QStringLiteral("to_timestamp(%1,'YYYY-MM-DD HH24:MI:SS.FF')").arg(Quoted(Value));
    }
    if (parts->Date.isEmpty()) {
        const QString fraction = parts->Fraction.isEmpty() ? QStringLiteral("0") : parts->Fraction;
        return QStringLiteral("to_timestamp('%1.%2','HH24:MI:SS.FF')").arg(parts->Time, fraction);
    }
    if (IsMidnight(*parts)) {
        return QStringLiteral("to_timestamp('%1','%2-MM-DD')").arg(parts->Date, YearMask(*parts));
    }
    const QString fraction = parts->Fraction.isEmpty() ? QStringLiteral("0") : parts->Fraction;
    return QStringLiteral("to_timestamp('%1 %2.%3','%4-MM-DD HH24:MI:SS.FF')")
        .arg(parts->Date, parts->Time, fraction, YearMask(*parts));
}

} // namespace

TOracle_Data_MakeScriptEngine::TOracle_Data_MakeScriptEngine()
{
    LineTerm = QStringLiteral(";");
    IsNull_Stmt = QStringLiteral("IS NULL");
}

TOracle_Data_MakeScriptEngine::~TOracle_Data_MakeScriptEngine() = default;

void TOracle_Data_MakeScriptEngine::SetProject(TBaseProject* Value, bool Switched)
{
    if (!Value) {
        return;
    }
    TData_MakeScriptEngine::SetProject(Value, Switched);
    DData.ServerMode = ServerModeOracle;
    if (const TBaseConnection* source = Value->SourceConnection()) {
        const QString type = QString::fromLatin1(source->metaObject()->className());
        if (type == u"TSQLConnection") {
            DData.ServerMode = ServerModeSQLServer;
        } else if (type == u"TMySQLConnection") {
            DData.ServerMode = ServerModeMySQL;
        }
    }
    if (!Scripter() && FTargetSchema) {
        AdoptScripter(std::make_unique<TOracleScriptManager>(FTargetSchema, FTargetSchema, false));
    }
    if (TScriptManager* manager = Scripter()) {
        manager->SetOptions(Value->Options());
        manager->SetMapList(Value->MapList());
        manager->BasicMode = false;
        manager->WithBrackets = true;
        manager->ScriptHintMode = hmAsPrint;
        manager->GenScriptMode = gsmScripter;
    }
}

TBaseObject* TOracle_Data_MakeScriptEngine::LocateTgtObject(const TDCTable* DR)
{
    // Exactly as loaded: Oracle names differing in case are different
    // objects.
    return FindTgtObject(DR, Qt::CaseSensitive);
}

// ---------------------------------------------------------------------------
// Header, table blocks and notes

void TOracle_Data_MakeScriptEngine::WriteScriptHeader()
{
    TData_MakeScriptEngine::WriteScriptHeader();
    WriteSessionSettings();
    const TBaseDataScriptOptions* data = DataScriptOptions();
    if (data && !data->PreScript.trimmed().isEmpty()) {
        FScript.Add(data->PreScript);
    }
}

void TOracle_Data_MakeScriptEngine::WriteSessionSettings()
{
    FScript.Add(QStringLiteral("SET DEFINE OFF;"));
}

void TOracle_Data_MakeScriptEngine::RemLine(const QString& Text)
{
    FScript.Add(QStringLiteral("REM ") + OneLine(Text));
}

void TOracle_Data_MakeScriptEngine::AddNote(const QString& Text)
{
    if (TStringList* notes = DataCompareNotes(FProject)) {
        notes->Add(Text);
    }
}

void TOracle_Data_MakeScriptEngine::EndTableTransaction(const QString& TableName)
{
    const TSchema* target = FTargetSchema;
    RemLine(QStringLiteral("Data Update of %1 on %2.%3 has completed")
                .arg(TableName, target ? target->ServerName : QString(), target ? target->DatabaseName : QString()));
}

void TOracle_Data_MakeScriptEngine::BeginDataChanges()
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    if (options && options->AddTransactions_toScript) {
        FScript.Add(QStringLiteral("WHENEVER SQLERROR EXIT FAILURE ROLLBACK"));
    }
}

void TOracle_Data_MakeScriptEngine::EndDataChanges()
{
    // The client's own habit at its end (commit or not) never decides what
    // stays of the changes.
    FScript.Add(QStringLiteral("COMMIT;"));
    const TBaseDataScriptOptions* options = DataScriptOptions();
    if (options && options->AddTransactions_toScript) {
        FScript.Add(QStringLiteral("WHENEVER SQLERROR CONTINUE"));
    }
}

QString TOracle_Data_MakeScriptEngine::DisplayName(const TDC_Result* DR) const
{
    return DR->TgtName;
}

void TOracle_Data_MakeScriptEngine::BeforeDeletes(TDC_Result* DR)
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    if (!options || options->AddComments) {
        RemLine(QStringLiteral("Deleting %1 rows from %2").arg(DR->InTgtTotal).arg(DisplayName(DR)));
    }
    AddNote(QStringLiteral("%1 - %2 rows to remove.").arg(DisplayName(DR)).arg(DR->InTgtTotal));
}

void TOracle_Data_MakeScriptEngine::BeforeUpdates(TDC_Result* DR)
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    if (!options || options->AddComments) {
        RemLine(QStringLiteral("Updating %1 rows into %2").arg(DR->DiffSelTotal).arg(DisplayName(DR)));
    }
    AddNote(QStringLiteral("%1 - %2 rows to update.").arg(DisplayName(DR)).arg(DR->DiffSelTotal));
}

void TOracle_Data_MakeScriptEngine::BeforeInserts(TDC_Result* DR)
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    if (!options || options->AddComments) {
        RemLine(QStringLiteral("Inserting %1 rows into %2").arg(DR->InSrcTotal).arg(DisplayName(DR)));
    }
    AddNote(QStringLiteral("%1 - %2 rows to insert.").arg(DisplayName(DR)).arg(DR->InSrcTotal));
}

// ---------------------------------------------------------------------------
// Statement heads

QString TOracle_Data_MakeScriptEngine::QuoteIdentifier(const QString& Name)
{
    return QuoteOracleName(Name);
}

QString TOracle_Data_MakeScriptEngine::TargetName(const TDC_Result* DR) const
{
    const QString name = QuoteOracleName(DR->TgtName);
    return DR->TgtOwner.isEmpty() ? name : QuoteOracleName(DR->TgtOwner) + QLatin1Char('.') + name;
}

QString TOracle_Data_MakeScriptEngine::DeleteHead(TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(Table);
    return QStringLiteral("DELETE from ") + TargetName(DR);
}

QString TOracle_Data_MakeScriptEngine::UpdateHead(TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(Table);
    return BuildLobBlock(DR) + QStringLiteral("UPDATE ") + TargetName(DR);
}

QString TOracle_Data_MakeScriptEngine::InsertHead(TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(Table);
    const QString block = BuildLobBlock(DR);
    return block + QStringLiteral("INSERT INTO %1 (%2) VALUES(").arg(TargetName(DR), InsertColumnList(DR));
}

// ---------------------------------------------------------------------------
// PL/SQL blocks of long values

QString TOracle_Data_MakeScriptEngine::BuildLobBlock(TDC_Result* DR)
{
    Q_UNUSED(DR);
    FLargeData.Clear();
    DeclareFieldVariables.Clear();
    FLargeFields.Clear();
    FLobVariables.clear();
    const TDCRecord& record = DData.DRecord;
    const int fields = static_cast<int>(record.size());
    for (const TDataScriptColumn& column : FTable.Columns) {
        if (!column.Scriptable || !column.Column) {
            continue;
        }
        if (column.Value < 0 || column.Value >= fields) {
            break;
        }
        const TDCText& field = record[static_cast<std::size_t>(column.Value)];
        if (field.Code == DisplayNull || field.Code == DisplayNullDiffers) {
            continue;
        }
        const QString type = ColumnType(*column.Column);
        if (!InList(LobTypes, type) || LobText(field.Text, type).size() <= LobPiece) {
            continue;
        }
        const QString variable = DeclareLobVariable(*column.Column, type, field.Text);
        AssignLobPieces(variable, field.Text, type);
    }
    if (FLobVariables.empty()) {
        FLargeData.Clear();
        return {};
    }
    QStringList lines{QStringLiteral("DECLARE")};
    for (int i = 0; i < DeclareFieldVariables.Count(); ++i) {
        lines.append(DeclareFieldVariables[i]);
    }
    lines.append(QStringLiteral("BEGIN"));
    for (int i = 0; i < FLargeData.Count(); ++i) {
        lines.append(FLargeData[i]);
    }
    FLargeData.Clear();
    AddOnText = QStringLiteral("\r\nEND;\r\n/");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString TOracle_Data_MakeScriptEngine::DeclareLobVariable(const TDCColumn& Column, const QString& Type,
                                                          const QString& Value)
{
    // Numbered within the statement: a name made of the column's would be
    // cut at Oracle's identifier limit, and two long names alike in their
    // first characters would share one variable.
    const QString name = QStringLiteral("zarvoLob%1").arg(FLobVariables.size() + 1);
    QString kind = QStringLiteral("BLOB");
    if (Type == u"clob" || Type == u"xmltype") {
        kind = QStringLiteral("CLOB");
    } else if (Type == u"nclob") {
        kind = QStringLiteral("NCLOB");
    } else if (Type == u"long") {
        // A LONG takes no LOB; a PL/SQL VARCHAR2 holds up to its limit.
        if (Value.toUtf8().size() > LongVariableBytes) {
            throw ESqlqrxError(QStringLiteral("the LONG value of %1 has more than %2 bytes and cannot be scripted")
                                   .arg(Column.TgtCol)
                                   .arg(LongVariableBytes));
        }
        kind = QStringLiteral("VARCHAR2(%1)").arg(LongVariableBytes);
    }
    DeclareFieldVariables.Add(QStringLiteral("  %1 %2;").arg(name, kind));
    FLargeFields.Add(Column.TgtCol);
    FLobVariables.push_back({Column.TgtCol, Value, name});
    return name;
}

void TOracle_Data_MakeScriptEngine::AssignLobPieces(const QString& Variable, QString Value, const QString& Type)
{
    const bool binary = InList(BinaryTypes, Type);
    if (binary) {
        Value = BinaryDigits(Value);
    }
    bool first = true;
    while (!Value.isEmpty()) {
        QString piece = CutChunk(Value, LobPiece);
        // Never between the halves of a surrogate pair.
        if (piece.back().isHighSurrogate() && !Value.isEmpty()) {
            piece += Value.front();
            Value.remove(0, 1);
        }
        const QString expression =
            binary ? QStringLiteral("hextoraw('%1')").arg(piece) : QuoteOracleValue(piece, false);
        if (first) {
            FLargeData.Add(QStringLiteral("  %1 := %2;").arg(Variable, expression));
        } else if (Type == u"long") {
            FLargeData.Add(QStringLiteral("  %1 := %1 || %2;").arg(Variable, expression));
        } else {
            FLargeData.Add(QStringLiteral("  dbms_lob.append(%1, %2);").arg(Variable, expression));
        }
        first = false;
    }
}

const QString* TOracle_Data_MakeScriptEngine::HeldIn(const TDCColumn& Column, const QString& Value) const
{
    for (const TLobVariable& variable : FLobVariables) {
        if (variable.Column == Column.TgtCol && variable.Value == Value) {
            return &variable.Name;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Literals

QString TOracle_Data_MakeScriptEngine::QuoteOracleValue(const QString& Text, bool Unistr)
{
    // CR LF pairs leave the quotes too: a line of a value could otherwise
    // end the statement or be read as a client command ("/", ".", "#").
    QStringList parts;
    for (const QString& part : Text.split(QStringLiteral("\r\n"))) {
        QString literal = QuoteOracleLiteral(QuoteSqlString(part, false), u"||", Unistr);
        if (!literal.startsWith(QStringLiteral("unistr("), Qt::CaseInsensitive)) {
            literal = QLatin1Char('\'') + literal + QLatin1Char('\'');
        }
        parts.append(literal);
    }
    return parts.join(QStringLiteral("||CHR(13)||CHR(10)||"));
}

QString TOracle_Data_MakeScriptEngine::QuoteOracleText(const QString& Value, const QString& Type)
{
    if (InList(BinaryTypes, Type)) {
        const QString digits = BinaryDigits(Value);
        if (digits.size() > LobPiece) {
            throw ESqlqrxError(QStringLiteral("a binary value of %1 digits is not held in a variable").arg(digits.size()));
        }
        return QStringLiteral("hextoraw('%1')").arg(digits);
    }
    if (InList(LobTypes, Type) && Value.size() > LobPiece) {
        throw ESqlqrxError(QStringLiteral("a value of %1 characters is not held in a variable").arg(Value.size()));
    }
    if (Value.size() <= TextPiece) {
        return QuoteOracleValue(Value, true);
    }
    // Literals the server accepts, joined; the lines break between them.
    QStringList pieces;
    QString rest = Value;
    while (!rest.isEmpty()) {
        QString piece = CutChunk(rest, TextPiece);
        // Never between the halves of a surrogate pair.
        if (piece.back().isHighSurrogate() && !rest.isEmpty()) {
            piece += rest.front();
            rest.remove(0, 1);
        }
        pieces.append(QuoteOracleValue(piece, true));
    }
    return pieces.join(QStringLiteral("||"));
}

QString TOracle_Data_MakeScriptEngine::FileLine(const QString& Line) const
{
    if (Line.size() <= ClientLineLimit || Line.startsWith(QStringLiteral("--")) ||
        Line.startsWith(QStringLiteral("REM"), Qt::CaseInsensitive)) {
        return Line;
    }
    // Breaks go after a comma or a "||" outside quoted text and names,
    // where a line end is only white space to the server.
    std::vector<qsizetype> breaks;
    qsizetype lineStart = 0;
    qsizetype lastBreak = -1;
    QChar quote;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const QChar c = Line[i];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u',') {
            lastBreak = i + 1;
        } else if (c == u'|' && i + 1 < Line.size() && Line[i + 1] == u'|') {
            lastBreak = i + 2;
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            lineStart = i + 1;
            lastBreak = -1;
        }
        if (i + 1 - lineStart > ClientLineLimit && lastBreak > lineStart && lastBreak < Line.size()) {
            breaks.push_back(lastBreak);
            lineStart = lastBreak;
            lastBreak = -1;
        }
    }
    QString result;
    result.reserve(Line.size() + 2 * static_cast<qsizetype>(breaks.size()));
    qsizetype from = 0;
    for (const qsizetype at : breaks) {
        result += QStringView(Line).mid(from, at - from);
        result += QStringLiteral("\r\n");
        from = at;
    }
    result += QStringView(Line).mid(from);
    return result;
}

QString TOracle_Data_MakeScriptEngine::FormatValue(const QString& Value, const TDCColumn& Column, bool Quote,
                                                   bool Clr, int Code)
{
    // The literal is the same in every context: nothing the framework
    // writes nests it in another quoted text.
    Q_UNUSED(Quote);
    Q_UNUSED(Clr);
    Q_UNUSED(Code);
    const QString type = ColumnType(Column);
    if (InList(LobTypes, type)) {
        if (const QString* variable = HeldIn(Column, Value)) {
            return type == u"xmltype" ? QStringLiteral("XMLTYPE(%1)").arg(*variable) : *variable;
        }
    }
    if (InList(BinaryTypes, type)) {
        return Value.isEmpty() ? QStringLiteral("''") : QuoteOracleText(Value, type);
    }
    if (type == u"date" || type == u"datetime") {
        return DateLiteral(Value);
    }
    if (type.startsWith(QStringLiteral("interval"))) {
        return Quoted(Value);
    }
    if (type.startsWith(QStringLiteral("timestamp"))) {
        // The base type may be "timestamp" alone: the zone is in the type.
        const QString full = TypeKey(Column.GetTgtType()) + QLatin1Char(',');
        return TimestampLiteral(Value, full.contains(QStringLiteral("with time zone,")) &&
                                           !full.contains(QStringLiteral("local")));
    }
    if (type == u"xmltype") {
        return QStringLiteral("XMLTYPE(%1)").arg(QuoteOracleText(Value, type));
    }
    if (InList(u",clob,nclob,long,char,nchar,nvarchar2,varchar,varchar2,", type)) {
        return QuoteOracleText(Value, type);
    }
    if (InList(u",number,binary_float,binary_double,", type)) {
        QString number = Value;
        const qsizetype comma = number.indexOf(u',');
        if (comma >= 0) {
            number[comma] = u'.';
        }
        if (IsNumberLiteral(number)) {
            return number;
        }
        return QuoteOracleValue(Value, true);
    }
    // Integers, floats and unknown types: a number literal stands bare,
    // anything else is a text the server converts or refuses.
    return IsNumberLiteral(Value) ? Value : QuoteOracleValue(Value, true);
}

QString TOracle_Data_MakeScriptEngine::ScriptText()
{
    return FScript.Text();
}
