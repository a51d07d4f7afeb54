/*
 * Rewrites function calls that TMapParser has split into argument items so they read correctly in
 * another SQL dialect, mostly MySQL; GROUP_CONCAT goes to Oracle's LISTAGG or to STRING_AGG. Each
 * Cvt method reads its arguments from the TFuncMap and writes the finished call text into
 * CurValue. It calls AddConversionAlert when the result may not mean what the source meant. Static
 * tables map source type names, SQL Server date styles and date parts to MySQL words. A call that
 * cannot be rewritten is kept as written or given a nearest form.
 */
#include "sqltext/map_parser.h"

#include "core/sql_literals.h"
#include "sqltext/dialect_rewrites.h"
#include "sqltext/oracle_date_format.h"

#include <QRegularExpression>

// CAST and CONVERT towards MySQL. MySQL casts only to a few type words
// (SIGNED, DECIMAL, CHAR, DATE, DATETIME, TIME, BINARY, DOUBLE, JSON), so a
// column type of the source such as int or nvarchar(50) is rewritten to the
// cast word with the same meaning; SQL Server's CONVERT with a date style
// becomes DATE_FORMAT with the equivalent format.

namespace {

// KeepsSize copies the source's size onto Target, so varchar(50) becomes CHAR(50) while text stays
// CHAR. A Target with its own size, such as DECIMAL(19,4), never takes the source's size.
struct TCastRow {
    const char* Source;
    const char* Target;    // "%1" stands for the source's size
    bool KeepsSize;
};

// Rows are matched by base name without regard to case, and the first matching row wins.
constexpr TCastRow CastTypes[] = {
    {"bigint", "SIGNED", false},       {"int", "SIGNED", false},          {"integer", "SIGNED", false},
    {"smallint", "SIGNED", false},     {"tinyint", "UNSIGNED", false},    {"bit", "UNSIGNED", false},
    {"decimal", "DECIMAL", true},      {"numeric", "DECIMAL", true},      {"number", "DECIMAL", true},
    {"money", "DECIMAL(19,4)", false}, {"smallmoney", "DECIMAL(10,4)", false},
    {"float", "DOUBLE", false},        {"real", "DOUBLE", false},         {"double", "DOUBLE", false},
    {"binary_double", "DOUBLE", false}, {"binary_float", "DOUBLE", false},
    {"char", "CHAR", true},            {"varchar", "CHAR", true},         {"nchar", "CHAR", true},
    {"nvarchar", "CHAR", true},        {"varchar2", "CHAR", true},        {"nvarchar2", "CHAR", true},
    {"text", "CHAR", false},           {"ntext", "CHAR", false},          {"sysname", "CHAR(128)", false},
    {"clob", "CHAR", false},           {"nclob", "CHAR", false},          {"xml", "CHAR", false},
    {"uniqueidentifier", "CHAR(36)", false},
    {"date", "DATE", false},           {"datetime", "DATETIME", false},   {"datetime2", "DATETIME", false},
    {"smalldatetime", "DATETIME", false}, {"datetimeoffset", "DATETIME", false},
    {"timestamp", "DATETIME", false},  {"time", "TIME", false},
    {"binary", "BINARY", true},        {"varbinary", "BINARY", true},     {"image", "BINARY", false},
    {"raw", "BINARY", true},           {"blob", "BINARY", false},         {"json", "JSON", false},
    {"signed", "SIGNED", false},       {"unsigned", "UNSIGNED", false},
};

// SQL Server date styles and the MySQL format that writes the same text.
struct TStyleRow {
    int Style;
    const char* Format;
};

// Rows are looked up by style number, so style 103 writes %d/%m/%Y. Style 0 has no row and is
// handled separately by CvtConvert_ToMySQL.
constexpr TStyleRow DateStyles[] = {
    {1, "%m/%d/%y"},   {101, "%m/%d/%Y"}, {2, "%y.%m.%d"},   {102, "%Y.%m.%d"}, {3, "%d/%m/%y"},
    {103, "%d/%m/%Y"}, {4, "%d.%m.%y"},   {104, "%d.%m.%Y"}, {5, "%d-%m-%y"},   {105, "%d-%m-%Y"},
    {6, "%d %b %y"},   {106, "%d %b %Y"}, {7, "%b %d, %y"},  {107, "%b %d, %Y"}, {8, "%H:%i:%s"},
    {108, "%H:%i:%s"}, {10, "%m-%d-%y"},  {110, "%m-%d-%Y"}, {11, "%y/%m/%d"},   {111, "%Y/%m/%d"},
    {12, "%y%m%d"},    {112, "%Y%m%d"},   {20, "%Y-%m-%d %H:%i:%s"}, {120, "%Y-%m-%d %H:%i:%s"},
    {23, "%Y-%m-%d"},  {24, "%H:%i:%s"},  {126, "%Y-%m-%dT%H:%i:%s"},
};

struct TTypeText {
    QString Base;
    QString Size;   // with its parentheses, or empty
};

// Quote characters around the name are stripped, so "[nvarchar](50)" becomes "nvarchar(50)" and
// splits into base "nvarchar" and size "(50)".
TTypeText SplitType(const QString& Type)
{
    QString text = Type.trimmed();
    if (text.startsWith(QLatin1Char('[')) || text.startsWith(QLatin1Char('`')) || text.startsWith(QLatin1Char('"'))) {
        text = text.mid(1);
        text.remove(QRegularExpression(QStringLiteral("[\\]`\"]")));
    }
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0) {
        return {text.trimmed(), {}};
    }
    // A mapped type may carry its default size before the cast's own
    // (varchar(1)(20)); the last one counts.
    return {text.left(open).trimmed(), text.mid(text.lastIndexOf(QLatin1Char('('))).trimmed()};
}

bool IsTextCast(const QString& CastType)
{
    // Every text target in CastTypes starts with CHAR, with or without a length.
    return CastType.startsWith(QLatin1String("CHAR"));
}

// The length of a CHAR(n) cast, 0 without one.
int CastLength(const QString& CastType)
{
    // This takes the first "(digits)" group, giving 30 for CHAR(30). DECIMAL(19,4) has no such
    // group, but only text casts are measured.
    static const QRegularExpression length(QStringLiteral("\\((\\d+)\\)"));
    const QRegularExpressionMatch m = length.match(CastType);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

QString MySqlCastType(const QString& Type, bool& Known)
{
    const TTypeText type = SplitType(Type);
    Known = true;
    for (const TCastRow& row : CastTypes) {
        if (type.Base.compare(QLatin1StringView(row.Source), Qt::CaseInsensitive) != 0) {
            continue;
        }
        QString target = QLatin1StringView(row.Target);
        // A "max" size is dropped, so nvarchar(max) becomes plain CHAR.
        const bool maxSize = type.Size.contains(QLatin1String("max"), Qt::CaseInsensitive);
        if (row.KeepsSize && !type.Size.isEmpty() && !maxSize) {
            target += type.Size;
        }
        return target;
    }
    // For an unknown base, Known is false and the type comes back as written, so the caller can
    // raise an alert and still emit it.
    Known = false;
    return Type.trimmed();
}

// "x AS type": the expression and the type, split at the last AS outside
// parentheses.
static bool SplitCastArgument(const QString& Argument, QString& Expression, QString& Type)
{
    int depth = 0;
    qsizetype split = -1;
    for (qsizetype i = 0; i + 1 < Argument.size(); ++i) {
        const QChar c = Argument[i];
        // Only an AS at parenthesis depth zero counts. In "CAST(a AS int) AS varchar(10)" the
        // inner one is passed over, and the type is "varchar(10)".
        depth += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
        // The two letters must stand alone: after the start, a space or ')', and before a space or
        // the end. Names such as "base" or "alias" are therefore not split.
        if (depth == 0 && (c == QLatin1Char('a') || c == QLatin1Char('A'))
            && (Argument[i + 1] == QLatin1Char('s') || Argument[i + 1] == QLatin1Char('S'))
            && (i == 0 || Argument[i - 1].isSpace() || Argument[i - 1] == QLatin1Char(')'))
            && (i + 2 >= Argument.size() || Argument[i + 2].isSpace())) {
            // The loop runs on past each match, so the last standalone AS is the one kept.
            split = i;
        }
    }
    if (split < 0) {
        return false;
    }
    Expression = Argument.left(split).trimmed();
    Type = Argument.mid(split + 2).trimmed();
    return true;
}

namespace {

// SQL Server cuts the fraction off when it casts to an integer; MySQL's
// SIGNED rounds it.
QString IntegerCast(const QString& Expression, const QString& Target)
{
    // CAST(7.9 AS int) becomes CAST(TRUNCATE(7.9, 0) AS SIGNED), giving 7 as SQL Server does.
    // Other targets are cast plainly.
    if (Target == QLatin1String("SIGNED") || Target == QLatin1String("UNSIGNED")) {
        return QStringLiteral("CAST(TRUNCATE(%1, 0) AS %2)").arg(Expression, Target);
    }
    return QStringLiteral("CAST(%1 AS %2)").arg(Expression, Target);
}

} // namespace

void TMapParser::CvtCast_ToMySQL(TFuncMapItem& CoreItem, TFuncMap& AFuncMap, bool FromSqlServer)
{
    QString expression;
    QString type;
    // More than one argument item, or no standalone AS, leaves the call as CAST of its unchanged
    // text, with no alert.
    if (AFuncMap.Count() != 1 || !SplitCastArgument(CoreItem.Value, expression, type)) {
        CurValue = QStringLiteral("CAST(") + CoreItem.Value + QLatin1Char(')');
        return;
    }
    bool known = false;
    const QString target = MySqlCastType(type, known);
    if (!known) {
        AddConversionAlert(QStringLiteral("CAST to the type %1").arg(type));
    }
    CurValue = FromSqlServer ? IntegerCast(expression, target) : QStringLiteral("CAST(%1 AS %2)").arg(expression, target);
}

void TMapParser::CvtConvert_ToMySQL(TFuncMapItem& CoreItem, TFuncMap& AFuncMap)
{
    // CONVERT needs at least the type and the value; otherwise the call is kept as it was.
    if (AFuncMap.Count() < 2) {
        CurValue = QStringLiteral("CONVERT(") + CoreItem.Value + QLatin1Char(')');
        return;
    }
    // Items keep the order of the call's arguments: type, value, style.
    const QString type = AFuncMap.GetItem(0).Value.trimmed();
    const QString value = AFuncMap.GetItem(1).Value.trimmed();
    bool known = false;
    const QString target = MySqlCastType(type, known);
    if (!known) {
        AddConversionAlert(QStringLiteral("CONVERT to the type %1").arg(type));
    }
    const QString style = AFuncMap.Count() > 2 ? AFuncMap.GetItem(2).Value.trimmed() : QString();
    // Without a style, or with a target that is not text, the value is simply cast, truncated for
    // integer targets.
    if (style.isEmpty() || !IsTextCast(target)) {
        CurValue = IntegerCast(value, target);
        return;
    }
    bool isNumber = false;
    const int styleNumber = style.toInt(&isNumber);
    for (const TStyleRow& row : DateStyles) {
        if (isNumber && row.Style == styleNumber) {
            const QString formatted =
                QStringLiteral("DATE_FORMAT(%1, '%2')").arg(value, QLatin1StringView(row.Format));
            const int length = CastLength(target);
            // CONVERT cuts the text to the length of its type.
            CurValue = length > 0 ? QStringLiteral("LEFT(%1, %2)").arg(formatted).arg(length) : formatted;
            return;
        }
    }
    // Style 0 raises no alert; any other unmatched style is reported and dropped, leaving a plain
    // cast.
    if (!(isNumber && styleNumber == 0)) {
        AddConversionAlert(QStringLiteral("CONVERT with the style %1").arg(style));
    }
    CurValue = QStringLiteral("CAST(%1 AS %2)").arg(value, target);
}

namespace {

struct TDatePartRow {
    const char* Names;   // the SQL Server spellings, comma-separated
    const char* Unit;
};

// dayofyear and weekday map to DAY because adding one of them adds days.
constexpr TDatePartRow DateParts[] = {
    {"year,yy,yyyy", "YEAR"},   {"quarter,qq,q", "QUARTER"}, {"month,mm,m", "MONTH"},
    {"dayofyear,dy,y", "DAY"},  {"day,dd,d", "DAY"},         {"week,wk,ww", "WEEK"},
    {"weekday,dw,w", "DAY"},    {"hour,hh", "HOUR"},         {"minute,mi,n", "MINUTE"},
    {"second,ss,s", "SECOND"},
};

// The MySQL unit of a SQL Server date part; empty when it has none.
QString DateUnit(const QString& Part)
{
    // Each spelling is matched whole against the lower-cased part, so "MM" becomes "mm" and gives
    // MONTH. A part found in no row answers empty.
    const QString key = Part.trimmed().toLower();
    for (const TDatePartRow& row : DateParts) {
        if (QString::fromLatin1(row.Names).split(QLatin1Char(',')).contains(key)) {
            return QString::fromLatin1(row.Unit);
        }
    }
    return {};
}

QString Argument(TFuncMap& Map, int Index)
{
    // Missing positions answer an empty string, so callers can read positions 0 to 2 without
    // checking the count first.
    return Index < Map.Count() ? Map.GetItem(Index).Value.trimmed() : QString();
}

} // namespace

void TMapParser::CvtDateAdd_ToMySQL(TFuncMapItem&, TFuncMap& AFuncMap)
{
    const QString unit = DateUnit(Argument(AFuncMap, 0));
    if (AFuncMap.Count() != 3 || unit.isEmpty()) {
        AddConversionAlert(QStringLiteral("DATEADD with the part %1").arg(Argument(AFuncMap, 0)));
        // An unknown part or a wrong argument count still yields DATE_ADD, with DAY as the unit,
        // alongside the alert.
        CurValue = QStringLiteral("DATE_ADD(%1, INTERVAL %2 DAY)").arg(Argument(AFuncMap, 2), Argument(AFuncMap, 1));
        return;
    }
    // MySQL takes the date first, so DATEADD(month, 3, d) becomes DATE_ADD(d, INTERVAL 3 MONTH).
    CurValue = QStringLiteral("DATE_ADD(%1, INTERVAL %2 %3)").arg(Argument(AFuncMap, 2), Argument(AFuncMap, 1), unit);
}

void TMapParser::CvtDateDiff_ToMySQL(TFuncMapItem&, TFuncMap& AFuncMap)
{
    const QString unit = DateUnit(Argument(AFuncMap, 0));
    const QString from = Argument(AFuncMap, 1);
    const QString to = Argument(AFuncMap, 2);
    if (unit == QLatin1String("DAY")) {
        // MySQL's DATEDIFF takes the later date first, so the two arguments are swapped.
        CurValue = QStringLiteral("DATEDIFF(%1, %2)").arg(to, from);
    } else if (unit == QLatin1String("YEAR")) {
        CurValue = QStringLiteral("(YEAR(%1) - YEAR(%2))").arg(to, from);
    } else if (unit == QLatin1String("MONTH")) {
        // Subtracting year and month numbers counts the boundaries crossed: from a December to the
        // next January gives 12 + 1 - 12 = 1.
        CurValue = QStringLiteral("((YEAR(%1) - YEAR(%2)) * 12 + MONTH(%1) - MONTH(%2))").arg(to, from);
    } else {
        // TIMESTAMPDIFF counts whole units, SQL Server the boundaries crossed.
        AddConversionAlert(QStringLiteral("DATEDIFF by %1").arg(Argument(AFuncMap, 0)));
        CurValue = QStringLiteral("TIMESTAMPDIFF(%1, %2, %3)")
                       .arg(unit.isEmpty() ? Argument(AFuncMap, 0) : unit, from, to);
    }
}

void TMapParser::CvtDatePart_ToMySQL(TFuncMapItem&, TFuncMap& AFuncMap)
{
    const QString part = Argument(AFuncMap, 0).toLower();
    const QString value = Argument(AFuncMap, 1);
    // weekday and dayofyear are tested before DateUnit, which maps both to DAY. Week, like an
    // unknown part, falls through to the alert and keeps the part as written, lower-cased.
    if (part == QLatin1String("weekday") || part == QLatin1String("dw") || part == QLatin1String("w")) {
        CurValue = QStringLiteral("DAYOFWEEK(%1)").arg(value);
    } else if (part == QLatin1String("dayofyear") || part == QLatin1String("dy") || part == QLatin1String("y")) {
        CurValue = QStringLiteral("DAYOFYEAR(%1)").arg(value);
    } else if (const QString unit = DateUnit(part); !unit.isEmpty() && unit != QLatin1String("WEEK")) {
        CurValue = QStringLiteral("EXTRACT(%1 FROM %2)").arg(unit, value);
    } else {
        AddConversionAlert(QStringLiteral("DATEPART with the part %1").arg(part));
        CurValue = QStringLiteral("EXTRACT(%1 FROM %2)").arg(part, value);
    }
}

void TMapParser::CvtIf_ToCase(TFuncMapItem&, TFuncMap& AFuncMap)
{
    // A wrong argument count is reported but the CASE is still written, with missing arguments as
    // empty text.
    if (AFuncMap.Count() != 3) {
        AddConversionAlert(QStringLiteral("IF() with %1 arguments").arg(AFuncMap.Count()));
    }
    CurValue = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
                   .arg(Argument(AFuncMap, 0), Argument(AFuncMap, 1), Argument(AFuncMap, 2));
}

void TMapParser::CvtGroupConcat(TFuncMapItem&, TFuncMap& AFuncMap, TCvtType CvtTo)
{
    // One argument text: [DISTINCT] x [ORDER BY o] [SEPARATOR 's'].
    static const QRegularExpression parts(
        QStringLiteral("^\\s*(DISTINCT\\s+)?(.*?)(?:\\s+ORDER\\s+BY\\s+(.*?))?(?:\\s+SEPARATOR\\s+('(?:[^']|'')*'))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The pattern captures DISTINCT, the value, the ORDER BY list and a quoted separator, which
    // may hold doubled quotes.
    const QRegularExpressionMatch m = parts.match(Argument(AFuncMap, 0));
    if (AFuncMap.Count() != 1 || !m.hasMatch()) {
        AddConversionAlert(QStringLiteral("GROUP_CONCAT of more than one expression"));
        CurValue = QStringLiteral("GROUP_CONCAT(%1)").arg(Argument(AFuncMap, 0));
        return;
    }
    if (!m.captured(1).isEmpty()) {
        // DISTINCT is reported and left out of the result.
        AddConversionAlert(QStringLiteral("GROUP_CONCAT(DISTINCT ...)"));
    }
    const QString value = m.captured(2).trimmed();
    const QString order = m.captured(3).trimmed();
    // Without SEPARATOR, the separator is a comma written as a quoted literal.
    const QString separator = m.captured(4).isEmpty() ? QStringLiteral("','") : m.captured(4);
    if (CvtTo == ctOracle) {
        CurValue = QStringLiteral("LISTAGG(%1, %2) WITHIN GROUP (ORDER BY %3)")
                       .arg(value, separator, order.isEmpty() ? value : order);
        return;
    }
    // For any target other than Oracle, GROUP_CONCAT(name ORDER BY id SEPARATOR ';') becomes
    // STRING_AGG(name, ';') WITHIN GROUP (ORDER BY id).
    CurValue = QStringLiteral("STRING_AGG(%1, %2)").arg(value, separator);
    if (!order.isEmpty()) {
        CurValue += QStringLiteral(" WITHIN GROUP (ORDER BY %1)").arg(order);
    }
}

namespace {

QString CallAsWritten(const QString& Name, TFuncMap& Map)
{
    // Each argument is trimmed and joined with ", ", so the spacing may differ from the source.
    QStringList arguments;
    for (int i = 0; i < Map.Count(); ++i) {
        arguments.append(Argument(Map, i));
    }
    return Name + u'(' + arguments.join(QStringLiteral(", ")) + u')';
}

// The MySQL format of an Oracle format literal; empty with Unconvertible
// naming the reason when there is none.
QString MySqlDateFormat(const QString& FormatArgument, TOraFormatUse Use, QString& Unconvertible)
{
    QString format;
    // Only a quoted literal format can be translated, and Unconvertible is set only when the
    // function returns empty.
    if (!UnquoteSqlLiteral(FormatArgument, format)) {
        Unconvertible = QStringLiteral("a format that is not a literal");
        return {};
    }
    QString converted;
    QString element;
    if (!OracleDateFormatToMySql(format, Use, converted, element)) {
        Unconvertible = QStringLiteral("the format element %1").arg(element);
        return {};
    }
    return converted;
}

} // namespace

void TMapParser::CvtToChar_ToMySQL(TFuncMapItem&, TFuncMap& AFuncMap)
{
    // Without a format, the value is simply cast to text.
    if (AFuncMap.Count() == 1) {
        CurValue = QStringLiteral("CAST(%1 AS CHAR)").arg(Argument(AFuncMap, 0));
        return;
    }
    // A date written by a format of numbers only reads the same from DATE_FORMAT.
    QString reason;
    // Only a two-argument call is translated; with more arguments the format stays empty and the
    // call is kept as written.
    const QString format =
        AFuncMap.Count() == 2 ? MySqlDateFormat(Argument(AFuncMap, 1), TOraFormatUse::Write, reason) : QString();
    if (format.isEmpty()) {
        AddConversionAlert(QStringLiteral("TO_CHAR with a format"));
        CurValue = CallAsWritten(QStringLiteral("TO_CHAR"), AFuncMap);
        return;
    }
    CurValue = QStringLiteral("DATE_FORMAT(%1, %2)").arg(Argument(AFuncMap, 0), QuoteMySqlString(format));
}

void TMapParser::CvtToDate_ToMySQL(TFuncMapItem&, TFuncMap& AFuncMap)
{
    // The reason is chosen by argument count before MySqlDateFormat may replace it. One argument
    // means the session's format, and three or more a language argument. With two, the reason
    // comes from MySqlDateFormat's failure.
    QString reason = AFuncMap.Count() == 1 ? QStringLiteral("no format: the session's date format")
                                           : QStringLiteral("a language argument");
    const QString format =
        AFuncMap.Count() == 2 ? MySqlDateFormat(Argument(AFuncMap, 1), TOraFormatUse::Parse, reason) : QString();
    if (format.isEmpty()) {
        AddConversionAlert(QStringLiteral("TO_DATE with %1").arg(reason));
        CurValue = CallAsWritten(QStringLiteral("TO_DATE"), AFuncMap);
        return;
    }
    CurValue = QStringLiteral("STR_TO_DATE(%1, %2)").arg(Argument(AFuncMap, 0), QuoteMySqlString(format));
}

void TMapParser::CvtToNumber_ToMySQL(TFuncMapItem&, TFuncMap& AFuncMap)
{
    // Any format argument is reported and dropped, and only the first argument is cast.
    if (AFuncMap.Count() != 1) {
        AddConversionAlert(QStringLiteral("TO_NUMBER with a format"));
    }
    CurValue = QStringLiteral("CAST(%1 AS DECIMAL(65,30))").arg(Argument(AFuncMap, 0));
}
