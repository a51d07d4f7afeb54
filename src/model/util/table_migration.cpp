/*
 * Writes a Laravel schema-builder migration for a table as PHP text. MakeLaravelTable writes a
 * comment header that includes MorphsComment's note, then one $table-> line per TColumn from
 * ColumnStatement, then the multi-column index lines from IndexLines. ColumnStatement gets the
 * type method from TypeStatement, which tries number types first and then OtherStatement. It then
 * appends the nullable, default and single-column key modifiers. Base types are matched by name
 * without regard to case, and a column whose type matches nothing produces no line.
 */
#include "model/util/table_migration.h"

#include "core/format_invariant.h"
#include "core/text_routines.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/index.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// Text between single quotes in PHP: only the backslash and the quote are
// special there.
QString PhpText(const QString& Text)
{
    QString escaped = Text;
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslash just added for each quote. For example, it's becomes 'it\'s'.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

bool BaseTypeIs(const TColumn& Column, std::initializer_list<const char*> Names)
{
    for (const char* name : Names) {
        if (Column.BaseType.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// The word handed to the "%s..." templates: "unsignedTiny" for an unsigned
// column's "tiny".
QString SignedWord(const TColumn& Column, const QString& Word)
{
    return Column.IsUnsigned ? QStringLiteral("unsigned") + ProperCase(Word) : Word;
}

QString DecimalStatement(const TColumn& Column, const QString& Name)
{
    const QString word = SignedWord(Column, QStringLiteral("decimal"));
    // The three cases trace as follows. Scale 2 with precision 8 gives decimal('price'). Scale 2
    // with precision 10 gives decimal('price', 10). Precision 12 with scale 4 gives
    // decimal('price', 12, 4).
    if (Column.Scale != 2) {
        return FormatInvariant(QStringLiteral("%s(%s, %d, %d)"), word, Name, Column.Precision, Column.Scale);
    }
    if (Column.Precision == 8) {
        return FormatInvariant(QStringLiteral("%s(%s)"), word, Name);
    }
    return FormatInvariant(QStringLiteral("%s(%s, %d)"), word, Name, Column.Precision);
}

// The statement of the types that only need the column's name; these are
// also the ones an "updated_at" column of such a type still gets.
std::optional<QString> TrailingTypeStatement(const TColumn& Column, const QString& Name)
{
    static const char* const Types[] = {"geometry", "geometryCollection", "json", "jsonb", "set"};
    for (const char* type : Types) {
        if (BaseTypeIs(Column, {type})) {
            // The method name is the table's own spelling, not the column's, so a base type of
            // GEOMETRYCOLLECTION gives geometryCollection('name').
            const QString statement = QLatin1String(type) + u'(' + Name;
            // set has no values in the column, so it gets a placeholder array the user must fill
            // in, for example set('tags', ['..values required..']).
            return statement + (QLatin1String(type) == QLatin1String("set") ? QStringLiteral(", ['..values required..'])")
                                                                            : QStringLiteral(")"));
        }
    }
    return std::nullopt;
}

std::optional<QString> IntegerStatement(const TColumn& Column, const QString& Name)
{
    // An identity column gets the increments method. Any other column gets the Integer method with
    // the signed or unsigned word, so an unsigned smallint that is not identity gives
    // unsignedSmallInteger('n').
    const auto sized = [&](const char* Increments, const char* Word) {
        if (Column.Identity) {
            return FormatInvariant(QStringLiteral("%s(%s)"), Increments, Name);
        }
        return FormatInvariant(QStringLiteral("%sInteger(%s)"), SignedWord(Column, QLatin1String(Word)), Name);
    };
    if (BaseTypeIs(Column, {"tinyint"})) {
        // A tinyint of raw size 1 that is not identity becomes boolean. An identity tinyint, or
        // one of another size, goes through sized.
        return Column.Identity || Column.RawSize() != 1 ? sized("tinyIncrements", "tiny")
                                                        : FormatInvariant(QStringLiteral("boolean(%s)"), Name);
    }
    if (BaseTypeIs(Column, {"smallint"})) {
        return sized("smallIncrements", "small");
    }
    if (BaseTypeIs(Column, {"integer", "int"})) {
        return Column.Identity ? FormatInvariant(QStringLiteral("increments(%s)"), Name)
                               : FormatInvariant(QStringLiteral("%s(%s)"), SignedWord(Column, QStringLiteral("integer")), Name);
    }
    if (BaseTypeIs(Column, {"mediumint"})) {
        return sized("mediumIncrements", "medium");
    }
    if (BaseTypeIs(Column, {"bigint"})) {
        return sized("bigIncrements", "big");
    }
    return std::nullopt;
}

std::optional<QString> NumberStatement(const TColumn& Column, const QString& Name)
{
    if (auto statement = IntegerStatement(Column, Name)) {
        return statement;
    }
    if (BaseTypeIs(Column, {"decimal", "money", "smallmoney", "numeric", "dec", "fixed"})) {
        return DecimalStatement(Column, Name);
    }
    // float and real pass only Precision; Scale is not written.
    if (BaseTypeIs(Column, {"float", "real"})) {
        return FormatInvariant(QStringLiteral("float(%s, %d)"), Name, Column.Precision);
    }
    if (BaseTypeIs(Column, {"double"})) {
        // Scale is written only when positive. For example, precision 15 with scale 0 gives
        // double('x', 15).
        return Column.Scale <= 0 ? FormatInvariant(QStringLiteral("double(%s, %d)"), Name, Column.Precision)
                                 : FormatInvariant(QStringLiteral("double(%s, %d, %d)"), Name, Column.Precision,
                                                   Column.Scale);
    }
    return std::nullopt;
}

std::optional<QString> OtherStatement(const TColumn& Column, const QString& Name)
{
    struct TNamedOnly {
        std::initializer_list<const char*> Types;
        const char* Method;
    };
    static const TNamedOnly NamedOnly[] = {
        {{"bit", "bool", "boolean"}, "boolean"},
        {{"binary", "blob", "varbinary"}, "binary"},
        {{"date"}, "date"},
        {{"time"}, "time"},
        {{"datetime", "datetime2"}, "dateTime"},
        {{"timestamp"}, "timestamp"},
        {{"year"}, "year"},
        {{"tinytext", "mediumtext", "longtext", "text", "ntext", "xml"}, "text"},
    };
    // A RawSize of -1 gives text(). Any other size becomes string()'s length, so 100 gives
    // string('name', 100).
    if (BaseTypeIs(Column, {"varchar", "nvarchar"})) {
        return Column.RawSize() == -1 ? FormatInvariant(QStringLiteral("text(%s)"), Name)
                                      : FormatInvariant(QStringLiteral("string(%s, %d)"), Name, Column.RawSize());
    }
    if (BaseTypeIs(Column, {"char", "nchar"})) {
        return FormatInvariant(QStringLiteral("char(%s, %d)"), Name, Column.RawSize());
    }
    if (BaseTypeIs(Column, {"enum"})) {
        return FormatInvariant(QStringLiteral("enum(%s, ['..values required..'])"), Name);
    }
    // Entries are tried in table order and the first list holding the base type wins. Types in no
    // list fall through to TrailingTypeStatement.
    for (const TNamedOnly& entry : NamedOnly) {
        if (BaseTypeIs(Column, entry.Types)) {
            return FormatInvariant(QStringLiteral("%s(%s)"), entry.Method, Name);
        }
    }
    return TrailingTypeStatement(Column, Name);
}

// The type's own statement, before the modifiers; none for a type the
// framework has no method for.
std::optional<QString> TypeStatement(const TColumn& Column)
{
    const QString name = PhpText(Column.ColName());
    if (Column.ColName().compare(QLatin1String("updated_at"), Qt::CaseInsensitive) == 0) {
        // An updated_at column gets a line only for the trailing types and none otherwise.
        // Laravel's timestamps(), written for a created_at column, adds both created_at and
        // updated_at.
        return TrailingTypeStatement(Column, name);
    }
    if (auto statement = NumberStatement(Column, name)) {
        return statement;
    }
    return OtherStatement(Column, name);
}

// A plain number, in as many parentheses as the server wrapped it in:
// (0), ((1.5)), -2. Anything else would be code once written bare.
bool IsPlainNumber(const QString& Value)
{
    static const QRegularExpression Number(QStringLiteral("^(\\(*)[+-]?\\d+(\\.\\d+)?([eE][+-]?\\d+)?(\\)*)$"));
    const QRegularExpressionMatch match = Number.match(Value.trimmed());
    // Group 1 holds the opening parentheses and group 4 the closing ones, and equal lengths keep
    // them balanced. So ((1.5)) passes, while ((1) fails and is quoted.
    return match.hasMatch() && match.capturedLength(1) == match.capturedLength(4);
}

QString NumericDefault(const QString& Value)
{
    // A plain number is written bare with its parentheses, so (0) stays (0); anything else becomes
    // a PHP string.
    return IsPlainNumber(Value) ? Value.trimmed() : PhpText(Value);
}

QString DefaultModifier(const TColumn& Column)
{
    const QString& value = Column.DefaultValue;
    if (value.isEmpty()) {
        return {};
    }
    // A one-byte tinyint is the type written as boolean, so its defaults 0 and 1 become false and
    // true. Other values follow the numeric rule.
    if (BaseTypeIs(Column, {"tinyint"}) && Column.RawSize() == 1) {
        if (value == QLatin1String("0")) {
            return QStringLiteral("->default(false)");
        }
        if (value == QLatin1String("1")) {
            return QStringLiteral("->default(true)");
        }
        return QStringLiteral("->default(") + NumericDefault(value) + u')';
    }
    static const QRegularExpression NumericType(QStringLiteral("int|doub|numer|decim|float"),
                                                QRegularExpression::CaseInsensitiveOption);
    // The pattern matches anywhere in the base type, ignoring case. So bigint matches through int,
    // while smallmoney matches nothing and gets a quoted default.
    if (Column.BaseType.contains(NumericType)) {
        return QStringLiteral("->default(") + NumericDefault(value) + u')';
    }
    return QStringLiteral("->default(") + PhpText(value) + u')';
}

QString KeyModifier(const TBaseTable& Table, const TColumn& Column)
{
    const TIndex* index = Table.GetIndexFromColumn(&Column);
    // Only a single-column key on a column that is not identity becomes a modifier. Multi-column
    // indexes are written by IndexLines instead.
    if (!index || Column.Identity || index->Columns()->Count() != 1) {
        return {};
    }
    if (index->IsPK()) {
        return QStringLiteral("->primary()");
    }
    return index->IsIdxUnique() ? QStringLiteral("->unique()") : QStringLiteral("->index()");
}

std::optional<QString> ColumnStatement(const TBaseTable& Table, const TColumn& Column)
{
    if (Column.ColName().compare(QLatin1String("created_at"), Qt::CaseInsensitive) == 0) {
        // A created_at column becomes timestamps() whatever its type, and gets no nullable,
        // default or key modifier.
        return QStringLiteral("timestamps()");
    }
    std::optional<QString> statement = TypeStatement(Column);
    if (!statement) {
        return std::nullopt;
    }
    // Modifiers are added in a fixed order: nullable, then default, then the key.
    if (Column.Nullable) {
        *statement += QStringLiteral("->nullable()");
    }
    return *statement + DefaultModifier(Column) + KeyModifier(Table, Column);
}

bool NameEndsWith(const TColumn* Column, QLatin1StringView Ending)
{
    return Column && Column->ColName().endsWith(Ending, Qt::CaseInsensitive);
}

// The comment on the first "_type" column followed by an "_id" column: the
// framework's morphs() pair that the statements do not convert. The number
// is the column's line in the migration when every column before it made one.
QString MorphsComment(const TBaseList& Columns)
{
    // The bound i + 1 < Count keeps each pair inside the list; a list of fewer than two columns
    // gives no note.
    for (int i = 0; i + 1 < Columns.Count(); ++i) {
        if (NameEndsWith(Columns.ItemAs<TColumn>(i), QLatin1String("_type")) &&
            NameEndsWith(Columns.ItemAs<TColumn>(i + 1), QLatin1String("_id"))) {
            return FormatInvariant(QStringLiteral("/* The possible Morphs columns at %d are not converted"), i + 10) +
                   LineEnd;
        }
    }
    return {};
}

QString IndexColumnList(const TIndex& Index)
{
    QStringList names;
    for (int i = 0; i < Index.Columns()->Count(); ++i) {
        const auto* column = Index.Columns()->ItemAs<TConstraintCol>(i);
        // Items that are not TConstraintCol, or whose name is empty, are left out of the array.
        if (column && !column->ColName().isEmpty()) {
            names << PhpText(column->ColName());
        }
    }
    return names.join(u',');
}

QString IndexLines(const TBaseTable& Table)
{
    QString text;
    for (int i = 0; i < Table.Indexes()->Count(); ++i) {
        const auto* index = Table.Indexes()->ItemAs<TIndex>(i);
        // These are skipped: primary keys, indexes of one column or none (KeyModifier covers
        // single columns), and indexes whose ColsAsText is empty. For example, a unique index on a
        // and b gives $table->unique(['a','b']);
        if (!index || index->IsPK() || index->Columns()->Count() <= 1 || index->ColsAsText().isEmpty()) {
            continue;
        }
        text += QStringLiteral("    $table->") + (index->IsIdxUnique() ? QStringLiteral("unique([") : QStringLiteral("index([")) +
                IndexColumnList(*index) + QStringLiteral("]);") + LineEnd;
    }
    return text;
}

} // namespace

QString MakeLaravelTable(const TBaseTable& Table)
{
    QString text = QStringLiteral("/**") + LineEnd + QStringLiteral("/* Laravel is a popular PHP framework") + LineEnd +
                   QStringLiteral("/* If you are not familiar with it then we recommend visiting https://laravel.com") +
                   LineEnd + QStringLiteral("/* This simplifies the generation of a migration using an existing table") +
                   LineEnd +
                   QStringLiteral("/* Not all data types are supported and have been converted for convenience") +
                   LineEnd;
    // The morphs note goes inside the header comment, before the line that closes it.
    text += MorphsComment(*Table.Columns());
    text += QStringLiteral("*/") + LineEnd + LineEnd;
    text += QStringLiteral("Schema::create(") + PhpText(Table.Name()) + QStringLiteral(", function(Blueprint $table) {") +
            LineEnd;
    for (int i = 0; i < Table.Columns()->Count(); ++i) {
        const auto* column = Table.Columns()->ItemAs<TColumn>(i);
        if (!column) {
            continue;
        }
        // A column whose type has no statement adds no line, so the migration simply has fewer
        // columns than the table.
        if (const std::optional<QString> statement = ColumnStatement(Table, *column)) {
            text += QStringLiteral("    $table->") + *statement + u';' + LineEnd;
        }
    }
    return text + IndexLines(Table) + QStringLiteral("});") + LineEnd;
}
