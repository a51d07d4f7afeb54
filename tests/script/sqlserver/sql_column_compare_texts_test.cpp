/*
 * Checks that DescribeColumnCompareTexts gives the same data-type and select texts for a column as
 * the script manager's Describe gives for tdDataType, tdSelectColumn and tdRawSelectColumn. Each
 * parameter is a column kind, shaped by an optional callback. Each kind is run under a plain name
 * and under every hostile name not marked Refused. The test also checks that the call leaves the
 * manager's WithBrackets setting as it found it.
 */
#include "script/sqlserver/sql_column_compare_texts.h"

#include "core/qstring_printer.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "script/script_steps.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "sql_script_harness.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_column_compare_texts_test {

namespace {

// A column of each kind whose type or select form is written its own way.
struct TColumnCase {
    const char* Label;
    QString DataType;
    QString BaseType;
    std::function<void(TSQL2016Column&)> Shape;
};

// Shape is left empty where a kind needs only its types; ReadAsText has no base type, and MaxSized
// uses a raw size of -1.
const TColumnCase ColumnCases[] = {
    {"Plain", "int", "int", {}},
    {"Sized", "nvarchar", "nvarchar", [](TSQL2016Column& C) { C.SetRawSize(40); }},
    {"MaxSized", "varbinary", "varbinary", [](TSQL2016Column& C) { C.SetRawSize(-1); }},
    {"Scaled", "datetime2", "datetime2", [](TSQL2016Column& C) { C.Scale = 3; }},
    {"ReadAsText", "geography", "", {}},
    {"UserType", "Phone", "varchar", [](TSQL2016Column& C) { C.UDTOwner = QStringLiteral("sales"); }},
    {"Computed", "int", "int",
     [](TSQL2016Column& C) {
         C.Computed = true;
         C.ComputedValue = QStringLiteral("[a]+1");
     }},
    {"ColumnSet", "xml", "xml", [](TSQL2016Column& C) { C.IsColumnSet = true; }},
};

class ColumnCompareTextsTest : public ::testing::TestWithParam<TColumnCase> {};

} // namespace

// The texts of one column script are those Describe gives for the type with
// the manager's quoting and for the select forms with brackets, under both
// quoting settings, for ordinary names and for names that try to leave their
// quoting.
TEST_P(ColumnCompareTextsTest, AreTheTextsDescribeGives)
{
    RegisterSqlSvrScriptClasses();
    TSqlScriptFixture fixture;
    TSQLScriptManager manager(fixture.Schema(2016, QStringLiteral("Src")), nullptr, true);
    manager.SetOptions(&fixture.Options());
    auto* table = fixture.Object<TSQL2016Table>(QStringLiteral("dbo"), QStringLiteral("T"), otTable);
    QStringList names{QStringLiteral("Name")};
    // Refused names are skipped; the rest join the plain name.
    for (const THostileName& hostile : HostileNames()) {
        if (!hostile.Refused) {
            names << hostile.Name;
        }
    }
    for (const QString& name : names) {
        auto column = std::make_unique<TSQL2016Column>();
        column->SetColName(name);
        column->DataType = GetParam().DataType;
        column->BaseType = GetParam().BaseType;
        column->InTable = table;
        if (GetParam().Shape) {
            GetParam().Shape(*column);
        }
        // The expected select forms are always taken with brackets on, and WithBrackets is then
        // put back to the case's setting. So the type text follows the setting, while the select
        // texts must be bracketed either way.
        for (const bool brackets : {false, true}) {
            manager.WithBrackets = brackets;
            const QString type = manager.Describe(column.get(), tdDataType);
            manager.WithBrackets = true;
            const QString select = manager.Describe(column.get(), tdSelectColumn);
            const QString raw = manager.Describe(column.get(), tdRawSelectColumn);
            manager.WithBrackets = brackets;
            // TSelectForm::None asks for the type alone, so Select must come back empty.
            const TColumnCompareTexts none = DescribeColumnCompareTexts(manager, column.get(), TSelectForm::None);
            EXPECT_EQ(none.DataType, type) << name.toStdString() << brackets;
            EXPECT_TRUE(none.Select.isEmpty()) << name.toStdString() << brackets;
            const TColumnCompareTexts quoted = DescribeColumnCompareTexts(manager, column.get(), TSelectForm::Select);
            EXPECT_EQ(quoted.DataType, type) << name.toStdString() << brackets;
            EXPECT_EQ(quoted.Select, select) << name.toStdString() << brackets;
            EXPECT_EQ(DescribeColumnCompareTexts(manager, column.get(), TSelectForm::RawSelect).Select, raw)
                << name.toStdString() << brackets;
            // The function must restore WithBrackets itself; if the setting leaked, it would also
            // taint the expected texts of the next pass.
            EXPECT_EQ(manager.WithBrackets, brackets) << name.toStdString();
        }
    }
}

// The label becomes the parameter suffix of the test name, e.g.
// Kinds/ColumnCompareTextsTest.AreTheTextsDescribeGives/Sized.
INSTANTIATE_TEST_SUITE_P(Kinds, ColumnCompareTextsTest, ::testing::ValuesIn(ColumnCases),
                         [](const ::testing::TestParamInfo<TColumnCase>& Info) {
                             return std::string(Info.param.Label);
                         });

} // namespace sql_column_compare_texts_test
