/*
 * Tests how the script engine maps a source table's columns onto a target table being recreated,
 * and which steps a full rebuild registers. Each test builds tables named T through
 * TEngineFixture, runs MapRecreateTable or ScriptReCreateTable on the fixture's TTestEngine, and
 * then checks three things. These are the copies the engine's hook recorded, the Keep and
 * TargetName each source column was left with, and the alerts and steps the fixture collected. The
 * mapping cases are table driven through TMappingCase.
 */
#include "script/engine/make_script_engine.h"

#include "core/qstring_printer.h"
#include "engine_test_support.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/foreign_key.h"
#include "project/options/options.h"
#include "project/options/table_options.h"

#include <gtest/gtest.h>

namespace table_recreate_test {

namespace {

// ---------------------------------------------------------------------------
// Which old column feeds which new one

// The new columns as "name+" (receives data or a fill value) or "name-"
// (left to its nullability, default or identity), with the name or value
// it is fed from in brackets when there is one.
QStringList NewColumns(const TBaseTable& Table)
{
    // Reads back what MapRecreateTable left on each source column, in column order. For example,
    // Keep true with TargetName "0" gives "x+(0)", and Keep false with an empty TargetName gives
    // "x-".
    QStringList states;
    for (int i = 0; i < Table.Columns()->Count(); ++i) {
        const auto* column = Table.Columns()->ItemAs<TColumn>(i);
        // The brackets appear only when TargetName is non-empty, so a kept column copied under its
        // own name prints as plain "a+".
        states << column->ColName() + (column->Keep ? QStringLiteral("+") : QStringLiteral("-")) +
                      (column->TargetName.isEmpty() ? QString() : QStringLiteral("(") + column->TargetName + ")");
    }
    return states;
}

// Template for the drop alert, filled per case with the dropped target column's name. For example,
// Dropping.arg("b") names column "b", and the quoted-name case expects the same text without the
// extra quotes.
const QString Dropping = QStringLiteral("esBad Change of Name: Recreating dbo.T, DROPPING COLUMN \"%1\" and data may "
                                        "be lost. [drop]");
// Expected at most once per mapping: the case with two such columns, x and y, still lists it a
// single time.
const QString NoDefault = QStringLiteral("esWarning No default value: Recreating dbo.T, one or more columns is NOT "
                                         "NULL with no default value. To assist with scripting a default value has "
                                         "been created.");

// One mapping scenario: the specs are handed to the fixture's TypedColumn in order, and the other
// lists hold the expected results, compared as whole ordered lists.
struct TMappingCase {
    const char* Title;
    QStringList NewSpecs;      // the source table's columns
    QStringList OldSpecs;      // the target table's columns
    QStringList Copies;        // "new<-old", as the copy hook saw them
    // The expected output of NewColumns for the source table after mapping.
    QStringList NewStates;
    // The expected alerts in the order they are raised; a case can expect the drop alert followed
    // by NoDefault.
    QStringList Alerts;
    bool ConfirmRename = false;   // alpha was renamed zulu by the planning
    // The types the engine's compatibility hook accepts. The last case passes an empty list so
    // that no column type matches and nothing is copied.
    QStringList Compatible = {"varchar", "decimal"};
};

// Lets gtest name a failing parameter by its title alone rather than dumping the struct.
void PrintTo(const TMappingCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class MapRecreateTableTest : public ::testing::TestWithParam<TMappingCase> {};

// Each case checks that only columns the engine judges compatible are copied, and that every lost
// target column produces an alert.
TEST_P(MapRecreateTableTest, CopiesOnlyWhatFitsAndAnnouncesEveryLoss)
{
    const TMappingCase& c = GetParam();
    TEngineFixture run;
    TBaseTable* source = run.Table(run.Source(), "T", 101);
    TBaseTable* target = run.Table(run.Target(), "T", 201);
    for (const QString& spec : c.NewSpecs) {
        run.TypedColumn(*source, spec);
    }
    for (const QString& spec : c.OldSpecs) {
        run.TypedColumn(*target, spec);
    }
    // Marks zulu in the source and alpha in the target as schema-mapped, with each ReverseName
    // pointing at the other. Only cases that define both columns set this flag, because the
    // lookups return the columns unchecked. Without it, the same zulu/alpha pair maps to a fill
    // value or a nullable column plus a drop alert.
    if (c.ConfirmRename) {
        auto* renamed = static_cast<TColumn*>(source->GetAColumn(QStringLiteral("zulu"), false));
        auto* old = static_cast<TColumn*>(target->GetAColumn(QStringLiteral("alpha"), false));
        renamed->IsSchemaMapped = old->IsSchemaMapped = true;
        renamed->ReverseName = old->ColName();
        old->ReverseName = renamed->ColName();
    }
    TTestEngine& engine = run.Engine();
    // Set before mapping, because the engine consults it for each aligned pair.
    engine.CompatibleTypes = c.Compatible;
    // With this on, a NOT NULL new column without a default or identity is kept with fill value 0,
    // as in "x+(0)", and raises NoDefault.
    engine.FillNotNull = true;
    engine.MapRecreateTable(source, target);
    EXPECT_EQ(engine.Copies, c.Copies);
    EXPECT_EQ(NewColumns(*source), c.NewStates);
    EXPECT_EQ(run.Alerts(), c.Alerts);
    // Mapping alone registers no script steps; only ScriptReCreateTable does.
    EXPECT_TRUE(run.Steps().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Columns, MapRecreateTableTest,
    ::testing::Values(
        TMappingCase{"the same columns", {"a varchar", "b decimal 10,2"}, {"a varchar", "b decimal 10,2"},
                     {"a<-a", "b<-b"}, {"a+", "b+"}, {}},
        TMappingCase{"a new nullable column in the middle",
                     {"a varchar", "x varchar null", "b varchar"},
                     {"a varchar", "b varchar"},
                     {"a<-a", "b<-b"},
                     {"a+", "x-", "b+"},
                     {}},
        TMappingCase{"new columns with a default or identity keep it",
                     {"a varchar", "d varchar default", "i varchar identity"},
                     {"a varchar"},
                     {"a<-a"},
                     {"a+", "d-", "i-"},
                     {}},
        TMappingCase{"two new NOT NULL columns without default get one warning",
                     {"a varchar", "x varchar", "y varchar"},
                     {"a varchar"},
                     {"a<-a"},
                     {"a+", "x+(0)", "y+(0)"},
                     {NoDefault}},
        TMappingCase{"an old column dropped", {"a varchar"}, {"a varchar", "b varchar"}, {"a<-a"}, {"a+"},
                     {Dropping.arg("b")}},
        TMappingCase{"an old column whose name carries its quotes dropped", {"a varchar"},
                     {"a varchar", "\"b\" varchar"}, {"a<-a"}, {"a+"}, {Dropping.arg("b")}},
        TMappingCase{"an old computed column dropped", {"a varchar"}, {"a varchar", "c varchar computed"}, {"a<-a"},
                     {"a+"}, {}},
        TMappingCase{"a similar name at the same place copies nothing without a confirmed rename",
                     {"Names varchar"},
                     {"Name varchar"},
                     {},
                     {"Names+(0)"},
                     {Dropping.arg("Name"), NoDefault}},
        TMappingCase{"a name that starts as the old one copies nothing",
                     {"CodeVersion varchar null"},
                     {"Code varchar"},
                     {},
                     {"CodeVersion-"},
                     {Dropping.arg("Code")}},
        TMappingCase{"an unrelated name at the same place copies nothing",
                     {"zulu varchar"},
                     {"alpha varchar"},
                     {},
                     {"zulu+(0)"},
                     {Dropping.arg("alpha"), NoDefault}},
        TMappingCase{"an unrelated nullable name at the same place copies nothing",
                     {"zulu varchar null"},
                     {"alpha varchar"},
                     {},
                     {"zulu-"},
                     {Dropping.arg("alpha")}},
        TMappingCase{"a rename the planning confirmed",
                     {"zulu varchar"},
                     {"alpha varchar"},
                     {"zulu<-alpha"},
                     {"zulu+([alpha])"},
                     {"esBad Change of name: Recreating dbo.T, importing data from target column \"alpha\" with "
                      "different name to source \"zulu\""},
                     true},
        TMappingCase{"a confirmed rename that moved",
                     {"a varchar", "zulu varchar"},
                     {"alpha varchar", "a varchar"},
                     {"a<-a", "zulu<-alpha"},
                     {"a+", "zulu+([alpha])"},
                     {"esBad Change of name: Recreating dbo.T, importing data from target column \"alpha\" with "
                      "different name to source \"zulu\""},
                     true},
        TMappingCase{"a narrower column of the same name",
                     {"a varchar 20 null"},
                     {"a varchar 50"},
                     {},
                     {"a-"},
                     {"esBad Change of Name: Recreating dbo.T will truncate data for column \"a\". Data cannot be "
                      "transferred from target. [drop]"}},
        TMappingCase{"a wider column of the same name", {"a varchar 50"}, {"a varchar 20"}, {"a<-a"}, {"a+"}, {}},
        TMappingCase{"a lower precision under another name",
                     {"amount decimal 8,2 null"},
                     {"price decimal 10,4"},
                     {},
                     {"amount-"},
                     {Dropping.arg("price")}},
        TMappingCase{"a new timestamp column where another column stood",
                     {"ts timestamp null"},
                     {"b varchar"},
                     {},
                     {"ts-"},
                     {"esBad Change of Name: Recreating dbo.T, DROPPING original Timestamp column \"b\" and data "
                      "may be lost. [drop]"}},
        TMappingCase{"a column that becomes computed loses its rows",
                     {"a varchar computed"},
                     {"a varchar"},
                     {},
                     {"a-"},
                     {Dropping.arg("a")}},
        TMappingCase{"hooks that accept no type copy nothing",
                     {"a varchar null"},
                     {"a varchar"},
                     {},
                     {"a-"},
                     {"esBad Change of type: Recreating dbo.T, \"a\" data type does not match aligned target column "
                      "type or size and target data cannot be transferred.",
                      Dropping.arg("a")},
                     false,
                     {}}));

// By default an identity column is left as "i-". With IgnoreIdentitySettings on, the same column
// is treated like any NOT NULL column and gets the fill value, "i+(0)".
TEST(MapRecreateTableTest, AnIdentityColumnGetsAFillValueWhenIdentitySettingsAreIgnored)
{
    TEngineFixture run;
    // Must be set before mapping, since the engine reads the project's table options during
    // MapRecreateTable.
    run.Project().Options()->GetTableOptions()->IgnoreIdentitySettings = true;
    TBaseTable* source = run.Table(run.Source(), "T", 101);
    TBaseTable* target = run.Table(run.Target(), "T", 201);
    run.TypedColumn(*source, "a varchar");
    run.TypedColumn(*source, "i varchar identity");
    run.TypedColumn(*target, "a varchar");
    run.Engine().CompatibleTypes = {"varchar"};
    run.Engine().FillNotNull = true;
    run.Engine().MapRecreateTable(source, target);
    EXPECT_EQ(NewColumns(*source), (QStringList{"a+", "i+(0)"}));
}

// ---------------------------------------------------------------------------
// The steps of a rebuild

TEST(ScriptReCreateTableTest, RegistersTheDependantsTheRebuildAndTheReferencingKeys)
{
    TEngineFixture run;
    // The columns built from a plain name list are copied here with only int accepted, giving
    // "id<-id" and "v<-v".
    TBaseTable* source = run.Table(run.Source(), "T", 101, {"id", "v"});
    TBaseTable* target = run.Table(run.Target(), "T", 201, {"id", "v"});
    TBaseTable* referencing = run.Table(run.Target(), "R", 202, {"id"});
    TBaseTable* sourceReferencing = run.Table(run.Source(), "R", 102, {"id"});
    // FK_R_T exists on both sides, while FK_T_R, from T to R, exists only in the target.
    run.ForeignKey(*referencing, "FK_R_T", *target);
    run.ForeignKey(*sourceReferencing, "FK_R_T", *source);
    run.ForeignKey(*target, "FK_T_R", *referencing);
    // Only T is modified. R is recorded as unchanged, so its key to T must be dropped and
    // recreated around the rebuild rather than scripted as a change of R.
    TCompareResult* table = run.Result(osModified, source, target);
    run.Record(table, otTable);
    run.Record(run.Result(osSame, sourceReferencing, referencing), otTable);
    // Prepare runs after both results are recorded, so the rebuild can find the recorded
    // referencing table.
    run.Prepare();
    run.Engine().CompatibleTypes = {"int"};
    run.Engine().ScriptReCreateTable(table, tdRecreateTable);
    // The expected order is: the dependant pair for FK_R_T; FK_T_R dropped only, since the source
    // has no such key; the rebuild of dbo.T; and FK_R_T created again after it.
    EXPECT_EQ(run.Steps(), (QStringList{"tdDropRefFK FK_R_T + tdCreateRefFK FK_R_T", "tdDropRefFK FK_T_R",
                                        "tdRecreateTable dbo.T", "tdCreateRefFK FK_R_T"}));
    // A single warning announces the recreation, with no drop alerts, because every column maps.
    EXPECT_EQ(run.Alerts(), (QStringList{"esWarning : The Target Table dbo.T will be recreated and any data is copied "
                                         "to the new table"}));
    EXPECT_EQ(run.Engine().Copies, (QStringList{"id<-id", "v<-v"}));
}

// A target table with no columns leaves the rebuild with nothing to do, so it registers no step
// and raises no alert.
TEST(ScriptReCreateTableTest, ATargetTableWithoutColumnsRegistersNothing)
{
    TEngineFixture run;
    TBaseTable* source = run.Table(run.Source(), "T", 101, {"id"});
    TBaseTable* target = run.Table(run.Target(), "T", 201);
    TCompareResult* table = run.Result(osModified, source, target);
    run.Engine().ScriptReCreateTable(table, tdRecreateTable);
    EXPECT_TRUE(run.Steps().isEmpty());
    EXPECT_TRUE(run.Alerts().isEmpty());
}

// The description passed in is the one registered: tdRecreateTableNoEnc yields a single step under
// that name and no key steps.
TEST(ScriptReCreateTableTest, TheStepWithoutEncryptionTakesTheDropHalf)
{
    TEngineFixture run;
    TBaseTable* source = run.Table(run.Source(), "T", 101, {"id"});
    TBaseTable* target = run.Table(run.Target(), "T", 201, {"id"});
    TCompareResult* table = run.Result(osModified, source, target);
    run.Engine().ScriptReCreateTable(table, tdRecreateTableNoEnc);
    EXPECT_EQ(run.Steps(), (QStringList{"tdRecreateTableNoEnc dbo.T"}));
}

} // namespace

}  // namespace table_recreate_test
