/*
 * Runs the engine's copy hooks against a live MariaDB test server. For each type change it creates
 * a one-row table with the old column and an empty one with the new column, then asks the engine
 * whether the types are compatible. It lets the engine write the copy expression into the new
 * column's TargetName, runs INSERT ... SELECT with it and reads the value back. A second suite
 * does the same for the fill of a new NOT NULL column, and a third checks the expression alone
 * when nullability changes. The server suites recreate old_rows and new_rows in each test under a
 * strict sql_mode and check the engine fixture's alerts.
 */
#include "script/oracle_mysql/mysql_make_script_engine.h"

#include "core/qstring_printer.h"
#include "mariadb_test_database.h"
#include "model/mysql/mysql_column.h"
#include "mysql_engine_fixture.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace mysql_copy_hooks_test {

// The copy hooks of a rebuilt MySQL table, run for real: a one-row table
// with the old column, a table with the new one, and the copy the hooks
// write between them, on the test server in strict mode. The column's name
// holds a back quote throughout.

namespace {

using sqlqrx::test::MariaDbSuite;

const QString ColumnName = QStringLiteral("c`q");
// The same name as a back-quoted identifier with its back quote doubled, used in the SQL the tests
// write themselves.
const QString QuotedColumn = QStringLiteral("`c``q`");

// What a copy does.
enum TCopyOutcome {
    Arrives,     // the value read back matches Expected
    Refused,     // the server refuses the copy: the script fails loudly
    NotCopied,   // the hooks keep the old column's rows out of the copy
};

// The engine judges only the base names, precisions and scales. OldType and NewType are used only
// to create the server tables.
struct TCopyCase {
    const char* Title;
    const char* OldType;   // as created
    const char* OldBase;
    int OldPrecision;
    int OldScale;
    const char* Value;     // an SQL literal
    const char* NewType;
    const char* NewBase;
    int NewPrecision;
    int NewScale;
    TCopyOutcome Outcome;
    const char* Expected;  // a pattern for the value read back as text (binary values in hex)
    const char* Alert;     // the header of the alert the hooks raise, or ""
};

void PrintTo(const TCopyCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class MySQLCopyOnServerTest : public MariaDbSuite, public ::testing::WithParamInterface<TCopyCase> {
protected:
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        // Strict mode makes the server refuse out-of-range values and invalid or zero dates
        // instead of adjusting them, which the Refused cases depend on.
        Exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ZERO_DATE,"
                            "NO_ZERO_IN_DATE'"));
        // Tables left from an earlier case are dropped so each case starts empty.
        Exec(QStringLiteral("DROP TABLE IF EXISTS old_rows, new_rows"));
    }

    // The value of the one row of new_rows, as text.
    QString ReadBack(bool Binary)
    {
        QSqlQuery query(Database());
        // Binary values are read as HEX so patterns compare plain hex digits; everything else is
        // cast to CHAR.
        const QString read = Binary ? QStringLiteral("HEX(%1)") : QStringLiteral("CAST(%1 AS CHAR)");
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT ") + read.arg(QuotedColumn) + QStringLiteral(" FROM new_rows")))
            << query.lastError().text().toStdString();
        // An empty table reads back as <no row> rather than as an empty string.
        return query.next() ? query.value(0).toString() : QStringLiteral("<no row>");
    }
};

TEST_P(MySQLCopyOnServerTest, CopiesTheValueOrSaysWhy)
{
    const TCopyCase& c = GetParam();
    TMySQLEngineFixture plan;
    TMySQLColumn oldColumn;
    oldColumn.SetColName(ColumnName);
    oldColumn.BaseType = QString::fromLatin1(c.OldBase);
    oldColumn.Precision = c.OldPrecision;
    oldColumn.Scale = c.OldScale;
    TMySQLColumn newColumn;
    newColumn.SetColName(ColumnName);
    newColumn.BaseType = QString::fromLatin1(c.NewBase);
    newColumn.Precision = c.NewPrecision;
    newColumn.Scale = c.NewScale;

    Exec(QStringLiteral("CREATE TABLE old_rows (%1 %2)").arg(QuotedColumn, QString::fromLatin1(c.OldType)));
    Exec(QStringLiteral("INSERT INTO old_rows VALUES (%1)").arg(QString::fromLatin1(c.Value)));
    Exec(QStringLiteral("CREATE TABLE new_rows (%1 %2)").arg(QuotedColumn, QString::fromLatin1(c.NewType)));

    const bool compatible = plan.Engine().ColTypesCompatible(&newColumn, &oldColumn);
    // Only NotCopied cases expect incompatible types. For those the test stops here, so neither
    // the copy nor the alerts are checked.
    ASSERT_EQ(compatible, c.Outcome != NotCopied);
    if (!compatible) {
        return;
    }
    // The expression lands in newColumn.TargetName, which the INSERT puts after SELECT.
    plan.Engine().SetCopyExpression(&newColumn, &oldColumn);
    QSqlQuery copy(Database());
    const bool copied = copy.exec(QStringLiteral("INSERT INTO new_rows (%1) SELECT %2 FROM old_rows")
                                      .arg(QuotedColumn, newColumn.TargetName));
    if (c.Outcome == Refused) {
        // What arrived is read back only to show it in the failure message.
        EXPECT_FALSE(copied) << "copied: " << ReadBack(false).toStdString();
    } else {
        ASSERT_TRUE(copied) << copy.lastError().text().toStdString() << " in " << newColumn.TargetName.toStdString();
        // New base types containing bin or blob, such as binary, varbinary and blob, are read in
        // hex.
        const bool binary = QString::fromLatin1(c.NewBase).contains(QLatin1String("bin")) ||
                            QString::fromLatin1(c.NewBase).contains(QLatin1String("blob"));
        const QString value = ReadBack(binary);
        EXPECT_TRUE(QRegularExpression(QLatin1Char('^') + QString::fromLatin1(c.Expected) + QLatin1Char('$'))
                        .match(value)
                        .hasMatch())
            << value.toStdString();
    }
    const QStringList alerts = plan.Alerts();
    // An empty Alert header means no alert may be raised. Otherwise there must be exactly one,
    // fatal, starting with the header and naming the column in double quotes, back quote kept.
    if (*c.Alert) {
        ASSERT_EQ(alerts.size(), 1) << alerts.join(u'\n').toStdString();
        EXPECT_TRUE(alerts.front().startsWith(QStringLiteral("esFatal ") + QString::fromLatin1(c.Alert)))
            << alerts.front().toStdString();
        EXPECT_TRUE(alerts.front().contains(QStringLiteral("\"c`q\""))) << alerts.front().toStdString();
    } else {
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
    }
}

// decimal(10,4) 123.4567 into decimal(5,2) arrives rounded to 123.46 with a precision alert, while
// 12345.6789 needs five integer digits against three and is refused. 16777217 into float must come
// back as a different number, since float cannot hold it exactly. varbinary 0x4142 into binary(4)
// is padded to 41420000. Datetime 1000-01-01 is below the timestamp range. Integer into varchar,
// date into int and blob into text are judged incompatible.
INSTANTIATE_TEST_SUITE_P(
    TypeFamilies, MySQLCopyOnServerTest,
    ::testing::Values(
        // Integers.
        TCopyCase{"tinyint widened", "tinyint", "tinyint", 3, 0, "7", "bigint", "bigint", 19, 0, Arrives, "7", ""},
        TCopyCase{"bigint narrowed out of range", "bigint", "bigint", 19, 0, "300", "tinyint", "tinyint", 3, 0,
                  Refused, "", ""},
        TCopyCase{"bit into int", "bit(8)", "bit", 8, -1, "b'101'", "int", "int", 10, 0, Arrives, "5", ""},
        TCopyCase{"int into decimal", "int", "int", 10, 0, "7", "decimal(5,2)", "decimal", 5, 2, Arrives, "7\\.00",
                  ""},
        TCopyCase{"decimal into int loses the fraction", "decimal(10,4)", "decimal", 10, 4, "12.5", "int", "int", 10,
                  0, Arrives, "13", "Change of precision"},
        // Decimals.
        TCopyCase{"decimal narrowed", "decimal(10,4)", "decimal", 10, 4, "123.4567", "decimal(5,2)", "decimal", 5, 2,
                  Arrives, "123\\.46", "Change of precision"},
        TCopyCase{"decimal narrowed out of range", "decimal(10,4)", "decimal", 10, 4, "12345.6789", "decimal(5,2)",
                  "decimal", 5, 2, Refused, "", "Change of precision"},
        TCopyCase{"decimal widened", "decimal(5,2)", "decimal", 5, 2, "123.45", "numeric(10,4)", "numeric", 10, 4,
                  Arrives, "123\\.4500", ""},
        // Floating types.
        TCopyCase{"float into double", "float", "float", 12, -1, "1.5", "double", "double", 22, -1, Arrives, "1\\.5",
                  ""},
        TCopyCase{"double into decimal", "double", "double", 22, -1, "1.005", "decimal(5,2)", "decimal", 5, 2,
                  Arrives, "1\\.0[01]", "Change of precision"},
        TCopyCase{"int into float", "int", "int", 10, 0, "16777217", "float", "float", 12, -1, Arrives,
                  "(?!16777217$)\\d+", "Change of precision"},
        TCopyCase{"bigint into double", "bigint", "bigint", 19, 0, "9007199254740993", "double", "double", 22, -1,
                  Arrives, ".*", "Change of precision"},
        TCopyCase{"smallint into float", "smallint", "smallint", 5, 0, "-32768", "float", "float", 12, -1, Arrives,
                  "-32768", ""},
        TCopyCase{"decimal into double", "decimal(30,10)", "decimal", 30, 10, "12345678901234567890.1234567891",
                  "double", "double", 22, -1, Arrives, ".*", "Change of precision"},
        // Dates and times.
        TCopyCase{"date into datetime", "date", "date", -1, -1, "'2024-02-29'", "datetime", "datetime", -1, -1,
                  Arrives, "2024-02-29 00:00:00", ""},
        TCopyCase{"datetime into date loses the time", "datetime", "datetime", -1, -1, "'2024-02-29 13:45:10'",
                  "date", "date", -1, -1, Arrives, "2024-02-29", "Change of type"},
        TCopyCase{"timestamp into datetime", "timestamp", "timestamp", -1, -1, "'2024-02-29 13:45:10'", "datetime",
                  "datetime", -1, -1, Arrives, "2024-02-29 13:45:10", ""},
        TCopyCase{"datetime out of the timestamp range", "datetime", "datetime", -1, -1, "'1000-01-01 00:00:00'",
                  "timestamp", "timestamp", -1, -1, Refused, "", ""},
        TCopyCase{"time into time", "time", "time", -1, -1, "'838:59:59'", "time", "time", -1, -1, Arrives,
                  "838:59:59", ""},
        TCopyCase{"time into datetime takes a date", "time", "time", -1, -1, "'13:45:10'", "datetime", "datetime", -1,
                  -1, Arrives, "\\d{4}-\\d\\d-\\d\\d 13:45:10", "Change of type"},
        TCopyCase{"year into date", "year", "year", -1, -1, "2024", "date", "date", -1, -1, Refused, "",
                  "Change of type"},
        TCopyCase{"year into year", "year", "year", -1, -1, "2024", "year", "year", -1, -1, Arrives, "2024", ""},
        // Binary types.
        TCopyCase{"varbinary into blob", "varbinary(10)", "varbinary", -1, -1, "0x4142", "blob", "blob", -1, -1,
                  Arrives, "4142", ""},
        TCopyCase{"varbinary into binary is padded", "varbinary(10)", "varbinary", -1, -1, "0x4142", "binary(4)",
                  "binary", -1, -1, Arrives, "41420000", "Change of type"},
        TCopyCase{"blob too long for binary", "blob", "blob", -1, -1, "0x41424344", "binary(2)", "binary", -1, -1,
                  Refused, "", "Change of type"},
        // Characters and text.
        TCopyCase{"varchar into text", "varchar(10)", "varchar", -1, -1, "'abc'", "text", "text", -1, -1, Arrives,
                  "abc", ""},
        TCopyCase{"text too long for varchar", "text", "text", -1, -1, "'abcdef'", "varchar(3)", "varchar", -1, -1,
                  Refused, "", ""},
        TCopyCase{"varchar into char drops trailing blanks", "varchar(5)", "varchar", -1, -1, "'ab '", "char(5)",
                  "char", -1, -1, Arrives, "ab", "Change of type"},
        // ENUM and SET.
        TCopyCase{"varchar into enum", "varchar(10)", "varchar", -1, -1, "'abc'", "enum('abc','x')", "enum", -1, -1,
                  Arrives, "abc", ""},
        TCopyCase{"varchar not among the enum's values", "varchar(10)", "varchar", -1, -1, "'zzz'",
                  "enum('abc','x')", "enum", -1, -1, Refused, "", ""},
        TCopyCase{"set into varchar", "set('a','b')", "set", -1, -1, "'a,b'", "varchar(10)", "varchar", -1, -1,
                  Arrives, "a,b", ""},
        // Across families.
        TCopyCase{"int into varchar", "int", "int", 10, 0, "7", "varchar(10)", "varchar", -1, -1, NotCopied, "", ""},
        TCopyCase{"date into int", "date", "date", -1, -1, "'2024-02-29'", "int", "int", 10, 0, NotCopied, "", ""},
        TCopyCase{"blob into text", "blob", "blob", -1, -1, "0x41", "text", "text", -1, -1, NotCopied, "", ""}));

// ---------------------------------------------------------------------------
// The fill of a new NOT NULL column

struct TFillCase {
    const char* Title;
    const char* Type;   // as created
    const char* Base;
    bool Filled;        // false: the column is left out of the copy
    bool Hex;           // the value is read back in hex
    const char* Expected;   // a pattern for the value read back
};

void PrintTo(const TFillCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class MySQLFillOnServerTest : public MariaDbSuite, public ::testing::WithParamInterface<TFillCase> {
protected:
    // The same strict session and clean tables as the copy suite, so the fill must be a value the
    // new column's type accepts.
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        Exec(QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ZERO_DATE,"
                            "NO_ZERO_IN_DATE'"));
        Exec(QStringLiteral("DROP TABLE IF EXISTS old_rows, new_rows"));
    }
};

TEST_P(MySQLFillOnServerTest, FillValueIsTakenByTheNewColumn)
{
    const TFillCase& c = GetParam();
    TMySQLEngineFixture plan;
    TMySQLColumn column;
    column.SetColName(ColumnName);
    column.BaseType = QString::fromLatin1(c.Base);
    // SetNotNullFill reports whether it found a fill and writes it into TargetName. When it
    // declines, TargetName must stay empty and the server is not used.
    const bool filled = plan.Engine().SetNotNullFill(&column);
    ASSERT_EQ(filled, c.Filled) << column.TargetName.toStdString();
    if (!filled) {
        EXPECT_TRUE(column.TargetName.isEmpty());
        return;
    }
    Exec(QStringLiteral("CREATE TABLE old_rows (k INT)"));
    Exec(QStringLiteral("INSERT INTO old_rows VALUES (1)"));
    // The new column is NOT NULL without a default, so the one copied row holds the fill itself.
    Exec(QStringLiteral("CREATE TABLE new_rows (k INT, %1 %2 NOT NULL)")
             .arg(QuotedColumn, QString::fromLatin1(c.Type)));
    Exec(QStringLiteral("INSERT INTO new_rows (k, %1) SELECT k, %2 FROM old_rows")
             .arg(QuotedColumn, column.TargetName));
    QSqlQuery query(Database());
    // Both text and hex are read, and Hex picks which one the pattern checks.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT CAST(%1 AS CHAR), HEX(%1) FROM new_rows").arg(QuotedColumn)));
    ASSERT_TRUE(query.next());
    const QString value = query.value(c.Hex ? 1 : 0).toString();
    EXPECT_TRUE(QRegularExpression(QLatin1Char('^') + QString::fromLatin1(c.Expected) + QLatin1Char('$'))
                    .match(value)
                    .hasMatch())
        << value.toStdString();
}

// Numbers fill with zero and dates and times with any well-formed value. Binary types fill with
// zero bytes, two for binary(2), and text types with the empty string. enum, set, geometry and
// polygon get no fill.
INSTANTIATE_TEST_SUITE_P(
    Types, MySQLFillOnServerTest,
    ::testing::Values(TFillCase{"int", "int", "int", true, false, "0"},
                      TFillCase{"bigint", "bigint", "bigint", true, false, "0"},
                      TFillCase{"bit", "bit(1)", "bit", true, true, "0"},
                      TFillCase{"decimal", "decimal(5,2)", "decimal", true, false, "0\\.00"},
                      TFillCase{"double", "double", "double", true, false, "0"},
                      TFillCase{"date", "date", "date", true, false, "\\d{4}-\\d\\d-\\d\\d"},
                      TFillCase{"datetime", "datetime", "datetime", true, false,
                                "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"},
                      TFillCase{"timestamp", "timestamp", "timestamp", true, false,
                                "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"},
                      TFillCase{"time", "time", "time", true, false, "\\d\\d:\\d\\d:\\d\\d"},
                      TFillCase{"year", "year", "year", true, false, "\\d{4}"},
                      TFillCase{"blob", "blob", "blob", true, true, "00"},
                      TFillCase{"binary", "binary(2)", "binary", true, true, "0000"},
                      TFillCase{"varbinary", "varbinary(3)", "varbinary", true, true, "00"},
                      TFillCase{"varchar", "varchar(5)", "varchar", true, false, ""},
                      TFillCase{"text", "text", "text", true, false, ""},
                      TFillCase{"char", "char(2)", "char", true, false, ""},
                      TFillCase{"enum", "enum('a','b')", "enum", false, false, ""},
                      TFillCase{"set", "set('a','b')", "set", false, false, ""},
                      TFillCase{"geometry", "geometry", "geometry", false, false, ""},
                      TFillCase{"polygon", "polygon", "polygon", false, false, ""}));

} // namespace

namespace {

struct TNullCopyCase {
    bool OldNullable;
    bool NewNullable;
    const char* NewDefault;
    const char* Expression;
};

class MySQLNullCopyTest : public ::testing::TestWithParam<TNullCopyCase> {};

// A NULL copied into a column that became NOT NULL takes its default, not
// the server's empty value.
TEST_P(MySQLNullCopyTest, ANullTakesTheNewDefault)
{
    const TNullCopyCase& c = GetParam();
    TMySQLColumn oldColumn;
    oldColumn.SetColName(ColumnName);
    oldColumn.BaseType = QStringLiteral("int");
    oldColumn.Nullable = c.OldNullable;
    TMySQLColumn newColumn;
    newColumn.SetColName(ColumnName);
    newColumn.BaseType = QStringLiteral("int");
    newColumn.Nullable = c.NewNullable;
    newColumn.DefaultValue = QString::fromLatin1(c.NewDefault);
    // CopyExpression is called directly, with no engine or server, and its text is compared.
    EXPECT_EQ(MySQLCopy::CopyExpression(newColumn, oldColumn), QString::fromLatin1(c.Expression));
}

// Of the four cases, only a nullable column turned NOT NULL with a non-empty default is wrapped in
// COALESCE with that default. With no default, or without that change, the quoted column name
// comes back alone.
INSTANTIATE_TEST_SUITE_P(Nullability, MySQLNullCopyTest,
                         ::testing::Values(TNullCopyCase{true, false, "7", "COALESCE(`c``q`, 7)"},
                                           TNullCopyCase{true, false, "", "`c``q`"},
                                           TNullCopyCase{true, true, "7", "`c``q`"},
                                           TNullCopyCase{false, false, "7", "`c``q`"}));

} // namespace

}  // namespace mysql_copy_hooks_test
