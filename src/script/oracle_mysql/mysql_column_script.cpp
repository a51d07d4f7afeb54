/*
 * Scripts a MySQL column for table creation and alteration. Describe and DescribeAsAlter join the
 * name, data type, attribute clauses and default into one column line. DescribeDefault classifies
 * the stored default as a literal value, a current-time function or an expression, and writes it
 * accordingly. In alter mode it adds a separate ALTER COLUMN SET DEFAULT statement instead of a
 * clause, and DescribeDropDefault likewise adds its own statement. The table those statements name
 * depends on DoingRecreate, which must be set before they are written.
 */
#include "script/oracle_mysql/mysql_column_script.h"

#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "core/text_routines.h"
#include "model/base_table.h"
#include "model/mysql/mysql_column.h"
#include "project/options/options.h"

#include <QRegularExpression>

namespace {

// The stored default "''" stands for the empty text.
QString DefaultText(const TMySQLColumn& Column)
{
    // Any other stored default passes through unchanged.
    return Column.DefaultValue == QLatin1StringView("''") ? QString() : Column.DefaultValue;
}

// A default that is already a complete literal stays as it is; any other
// value becomes one, so that a quote or backslash in it cannot leave it.
QString AsLiteral(const QString& Value)
{
    // Example: 'abc', already a literal, stays as it is, while abc gets QuoteMySqlString's quoted
    // form.
    return IsMySqlStringLiteral(Value) ? Value : QuoteMySqlString(Value);
}

// What a stored default is: MariaDB gives literals quoted and expressions
// bare (a function call, or an operator expression in parentheses), MySQL 8's
// expressions are loaded in parentheses; any other text is a value.
enum class TMySQLDefaultForm { Value, CurrentTime, Expression };

// Whether the parenthesis that opens Text closes at its end, outside quotes.
bool MySQLDefaultWhollyParenthesised(const QString& Text)
{
    if (!Text.startsWith(u'(') || !Text.endsWith(u')')) {
        return false;
    }
    // Nesting is counted only outside quotes; inside a quote a backslash skips the next character,
    // so an escaped quote does not end the quote.
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (!quote.isNull()) {
            if (c == u'\\') {
                ++i;
            } else if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            // The first return to depth zero decides: "(a)+(b)" closes at index 2, not at its end,
            // so it gets wrapped in another pair.
            return i == Text.size() - 1;
        }
    }
    // Unbalanced text is not treated as wholly parenthesised.
    return false;
}

TMySQLDefaultForm MySQLDefaultFormOf(const QString& Value)
{
    // The current-time words in any letter case, optionally with an empty or digits-only argument,
    // such as now() or CURRENT_TIMESTAMP(6).
    static const QRegularExpression currentTime(
        QStringLiteral(R"(^(current_timestamp|now|localtime|localtimestamp)\s*(\(\s*\d*\s*\))?$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression functionCall(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*\s*\(.*\)$)"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    // Quoted literals are tested first, so quoted text that looks like a call stays a value.
    if (IsMySqlStringLiteral(Value)) {
        return TMySQLDefaultForm::Value;
    }
    if (currentTime.match(Value).hasMatch()) {
        return TMySQLDefaultForm::CurrentTime;
    }
    // Text that starts with a parenthesis, or an identifier followed by a parenthesised tail, is
    // an expression: uuid() is one, while 0 or abc is a value.
    if (Value.startsWith(u'(') || functionCall.match(Value).hasMatch()) {
        return TMySQLDefaultForm::Expression;
    }
    return TMySQLDefaultForm::Value;
}

// An expression default in parentheses, as MySQL 8 requires and MariaDB
// accepts; the current time alone is written bare, which both take.
QString MySQLExpressionDefault(const QString& Value)
{
    return MySQLDefaultWhollyParenthesised(Value) ? Value : u'(' + Value + u')';
}

} // namespace

TMySQLColumnScript::TMySQLColumnScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject,
                                       TMapList* AMapList, TScriptManager* ScriptMgr)
    : TMySQLScript(ASchema, ATargetSchema, AScriptObject, AMapList, ScriptMgr)
{
}

const TMySQLColumn* TMySQLColumnScript::Column() const
{
    return dynamic_cast<const TMySQLColumn*>(FScriptObject);
}

bool TMySQLColumnScript::IsTextBaseType() const
{
    const TMySQLColumn* column = Column();
    // A base type containing a comma is rejected so that the comma-delimited lookup cannot match
    // across entries; "varchar" matches, "var" does not, and letter case must agree.
    if (!column || column->BaseType.contains(u',')) {
        return false;
    }
    return QStringLiteral(",char,varchar,text,").contains(u',' + column->BaseType + u',');
}

bool TMySQLColumnScript::Describe()
{
    ClearAllScript();
    if (!Column()) {
        return false;
    }
    AddStr(DescribeColName(false) + DescribeDataType(false) + DescribeAdditional(false, false) + DescribeDefault(),
           teNo);
    return true;
}

QString TMySQLColumnScript::DescribeAsAlter()
{
    if (!dynamic_cast<const TColumn*>(FScriptObject)) {
        return {};
    }
    return DescribeColName(false) + DescribeDataType(false) + DescribeAdditional(false, false) + DescribeDefault();
}

bool TMySQLColumnScript::GetDependentItems(TStringList& ADependList, bool /*IgnoreFK*/)
{
    const auto* column = dynamic_cast<const TColumn*>(FScriptObject);
    if (column && !column->DefaultValue.isEmpty()) {
        // The default text, tied to the script object, is the dependency entry. A column without a
        // default adds nothing, and the result is always true.
        ADependList.AddObject(column->DefaultValue, FScriptObject);
    }
    return true;
}

QString TMySQLColumnScript::DescribeColName(bool AsSelect)
{
    if (!Column()) {
        return {};
    }
    // Except in select form, a space follows the name to separate it from the type.
    return AsSelect ? CastColToString() : CastColToString() + u' ';
}

QString TMySQLColumnScript::CastColToString()
{
    const TMySQLColumn* column = Column();
    // The quoted name, indented by IndentSpaces.
    return QString(IndentSpaces, u' ') + QName(column ? column->ColName() : QString());
}

QString TMySQLColumnScript::DescribeDataType(bool /*ForceWithBaseType*/)
{
    const TMySQLColumn* column = Column();
    if (!column) {
        return {};
    }
    // The full data type when one is loaded, else the base type.
    return column->DataType.isEmpty() ? column->BaseType : column->DataType;
}

QString TMySQLColumnScript::DescribeAdditional(bool IgnoreNull, bool ForceAll)
{
    const TMySQLColumn* column = Column();
    if (!column) {
        return {};
    }
    const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
    // The table option IgnoreCollation drops CHARSET and COLLATE. A char, varchar or text column
    // under ForceAll writes both anyway, even when they are empty.
    const bool ignoreCollation = table && table->IgnoreCollation;
    const bool forced = IsTextBaseType() && ForceAll;
    QString result;
    if (forced || (!ignoreCollation && !column->CharSetName.isEmpty())) {
        result += QStringLiteral(" CHARSET ") + MySqlWord(column->CharSetName);
    }
    if (forced || (!ignoreCollation && !column->Collation.isEmpty())) {
        result += QStringLiteral(" COLLATE ") + MySqlWord(column->Collation);
    }
    // Generated columns stop here: DescribeGenerated writes their NULL and COMMENT clauses, and
    // AUTO_INCREMENT is never added.
    if (column->Computed) {
        return result + DescribeGenerated(IgnoreNull);
    }
    if (!IgnoreNull) {
        // Nullable with a default gives NULL and leaves the value to DescribeDefault. Nullable
        // without one gives DEFAULT NULL, or NULL DEFAULT NULL for a base type spelled exactly
        // "timestamp".
        if (!column->Nullable) {
            result += QStringLiteral(" NOT NULL");
        } else if (column->HasDefault) {
            result += QStringLiteral(" NULL");
        } else if (column->BaseType != QLatin1StringView("timestamp")) {
            result += QStringLiteral(" DEFAULT NULL");
        } else {
            result += QStringLiteral(" NULL DEFAULT NULL");
        }
    }
    if (column->Identity) {
        result += QStringLiteral(" AUTO_INCREMENT");
    }
    if (!column->Comment.isEmpty()) {
        result += QStringLiteral(" COMMENT ") + QuoteMySqlString(column->Comment);
    }
    return result;
}

QString TMySQLColumnScript::DescribeGenerated(bool IgnoreNull) const
{
    // Relies on Column() being non-null, which DescribeAdditional has checked before calling.
    const TMySQLColumn* column = Column();
    // A generated column takes no default, and MariaDB no NULL clause: only
    // a NOT NULL (MySQL) is written.
    QString result = QStringLiteral(" AS (") + column->ComputedValue + QStringLiteral(") ") + column->GeneratedStorage();
    if (!IgnoreNull && !column->Nullable) {
        result += QStringLiteral(" NOT NULL");
    }
    if (!column->Comment.isEmpty()) {
        result += QStringLiteral(" COMMENT ") + QuoteMySqlString(column->Comment);
    }
    return result;
}

QString TMySQLColumnScript::DefaultTableName() const
{
    const TMySQLColumn* column = Column();
    // The column's own table is named only when the column has a default, belongs to a table and
    // no recreate is under way; otherwise the bracketed TempTableName is used.
    if (column && column->HasDefault && column->InTable && !DoingRecreate) {
        return BracketName(column->InTable->Name());
    }
    return BracketName(TempTableName);
}

QString TMySQLColumnScript::DescribeDefault()
{
    const TMySQLColumn* column = Column();
    if (!column) {
        return {};
    }
    // Generated columns get no default at all.
    if (column->Computed) {
        return {};
    }
    // Extra is written after the default unless it is empty or exactly auto_increment;
    // AUTO_INCREMENT comes from Identity in DescribeAdditional instead.
    const bool extraWritten = !column->Extra.isEmpty() && column->Extra != QLatin1StringView("auto_increment");
    if (!column->HasDefault) {
        // Without a default, only Extra is returned, with a leading space.
        return extraWritten ? u' ' + column->Extra : QString();
    }
    const QString value = DefaultText(*column);
    const TMySQLDefaultForm form = MySQLDefaultFormOf(value);
    // The default statement written here leaves Extra out.
    if (AsAlter) {
        // SET DEFAULT takes the value alone: an ON UPDATE clause there is a
        // syntax error, and it stays with the column's definition.
        const QString head = QStringLiteral("ALTER TABLE ") + DefaultTableName() + QStringLiteral(" ALTER COLUMN ") +
                             QName(column->ColName()) + QStringLiteral(" SET DEFAULT ");
        // A function is the function, not the text of its name.
        AddStr(head + (form == TMySQLDefaultForm::CurrentTime  ? value
                       : form == TMySQLDefaultForm::Expression ? MySQLExpressionDefault(value)
                                                               : AsLiteral(value)),
               teSemi);
        return {};
    }
    QString result;
    if (form == TMySQLDefaultForm::CurrentTime) {
        result = QStringLiteral(" DEFAULT ") + value;
    } else if (form == TMySQLDefaultForm::Expression) {
        result = QStringLiteral(" DEFAULT ") + MySQLExpressionDefault(value);
    } else if (column->BaseType.toLower().contains(QLatin1StringView("char"))) {
        result = QStringLiteral(" DEFAULT ") + AsLiteral(value);
    } else {
        result = QStringLiteral(" DEFAULT ") + value;
    }
    if (extraWritten) {
        result += u' ' + column->Extra;
    }
    return result;
}

QString TMySQLColumnScript::DescribeDropDefault()
{
    const TMySQLColumn* column = Column();
    // Nothing is added when the column has no default.
    if (column && column->HasDefault) {
        AddStr(QStringLiteral("ALTER TABLE ") + DefaultTableName() + QStringLiteral(" ALTER COLUMN ") +
                   QName(column->ColName()) + QStringLiteral(" DROP DEFAULT"),
               teSemi);
    }
    return {};
}
