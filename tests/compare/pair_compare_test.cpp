/*
 * Drives TCompareRun end to end on schemas of one class and checks each paired object's result.
 * The result is looked up by list name and object name, and its status, selection and
 * comma-terminated list of modified fields are checked. Parameterised cases pair sample classes
 * from the test registry to show which published properties are compared. Further tests cover
 * column defaults that differ only in outer parentheses, a table rebuild forced by a change to or
 * from timestamp, the cap on data type conversion warnings, and permissions held on one side only
 * under AllowPermissionsIfUserPresent.
 */
#include "compare/compare_engine.h"

#include "compare_test_classes.h"
#include "compare_test_support.h"
#include "core/class_registry.h"
#include "model/alert_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/permission.h"
#include "project/connection.h"
#include "project/options/options.h"
#include "project/project.h"

#include <gtest/gtest.h>

#include <functional>

namespace pair_compare_test {

namespace {

// Two objects of test classes, paired in both schemas' view lists.
struct TSamplePair {
    // Shown by PrintTo as the case's name in test output.
    const char* Title;
    std::function<std::unique_ptr<TBaseObject>()> MakeSource;
    std::function<std::unique_ptr<TBaseObject>()> MakeTarget;
    TObjectStatus Status;
    // Expected ModFieldsList: each differing property name followed by a comma, for example
    // "Data,"; empty when no listed field differs.
    QString ModFields;
};

// gtest calls this overload to print a parameter, so a failing case shows its title instead of raw
// bytes.
void PrintTo(const TSamplePair& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

// Wraps a filler into a factory that makes a fresh T for each call. Every object is named "P" with
// owner "dbo" before Fill runs, so the source and the target always pair by name and the lookup of
// "P" finds the result.
template <class T>
std::function<std::unique_ptr<TBaseObject>()> Make(std::function<void(T&)> Fill)
{
    return [Fill]() -> std::unique_ptr<TBaseObject> {
        auto object = std::make_unique<T>();
        object->SetName(QStringLiteral("P"));
        object->SetOwner(QStringLiteral("dbo"));
        Fill(*object);
        return object;
    };
}

// Registers the sample classes before each case so the views lists can hold them and the engine
// can walk their properties.
class ComparePairTest : public ::testing::TestWithParam<TSamplePair> {
protected:
    void SetUp() override { RegisterCompareTestClasses(); }
};

TEST_P(ComparePairTest, ComparesThePublishedPropertiesThatLineUp)
{
    const TSamplePair& c = GetParam();
    // Source and target use the same schema class, so these cases test pairing on its own.
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    dynamic_cast<TBaseSchema&>(run.Source()).Views()->Add(c.MakeSource());
    dynamic_cast<TBaseSchema&>(run.Target()).Views()->Add(c.MakeTarget());
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    TCompareResult* result = run.Result(QStringLiteral("Views"), QStringLiteral("P"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Status, c.Status);
    // A result is selected exactly when it is modified; equal pairs stay unselected.
    EXPECT_EQ(result->Selected(), c.Status == osModified);
    EXPECT_EQ(result->ModFieldsList, c.ModFields);
}

// Cases by outcome. Differing IDs still give osSame. Byte arrays differ on length or content. A
// nested object counts by name while both copies are active: two inactive ones are equal. A nested
// object present or active on one side only modifies the parent but adds no field name, because
// the difference shows as a child result. Between unrelated classes, properties of different names
// at the same position are skipped. When the target class is shorter, the walk stops at its end,
// so Extra is not compared but Alpha still is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComparePairTest,
    ::testing::Values(
        TSamplePair{"equal", Make<TSampleHolder>([](TSampleHolder&) {}), Make<TSampleHolder>([](TSampleHolder&) {}),
                    osSame, ""},
        TSamplePair{"an identity is never compared", Make<TSampleHolder>([](TSampleHolder& h) { h.SetID(1); }),
                    Make<TSampleHolder>([](TSampleHolder& h) { h.SetID(2); }), osSame, ""},
        TSamplePair{"bytes of another length",
                    Make<TSampleHolder>([](TSampleHolder& h) { h.Data = QByteArray("\x01\x02", 2); }),
                    Make<TSampleHolder>([](TSampleHolder& h) { h.Data = QByteArray("\x01", 1); }), osModified,
                    "Data,"},
        TSamplePair{"other bytes", Make<TSampleHolder>([](TSampleHolder& h) { h.Data = QByteArray("\x01", 1); }),
                    Make<TSampleHolder>([](TSampleHolder& h) { h.Data = QByteArray("\x02", 1); }), osModified,
                    "Data,"},
        TSamplePair{"equal bytes", Make<TSampleHolder>([](TSampleHolder& h) { h.Data = QByteArray("\x01", 1); }),
                    Make<TSampleHolder>([](TSampleHolder& h) { h.Data = QByteArray("\x01", 1); }), osSame, ""},
        TSamplePair{"a nested object that differs",
                    Make<TSampleHolder>([](TSampleHolder& h) { h.MakeNested(QStringLiteral("a"), true); }),
                    Make<TSampleHolder>([](TSampleHolder& h) { h.MakeNested(QStringLiteral("b"), true); }),
                    osModified, "Nested,"},
        TSamplePair{"nested objects inactive on both sides",
                    Make<TSampleHolder>([](TSampleHolder& h) { h.MakeNested(QStringLiteral("a"), false); }),
                    Make<TSampleHolder>([](TSampleHolder& h) { h.MakeNested(QStringLiteral("b"), false); }),
                    osSame, ""},
        TSamplePair{"a nested object inactive in the target",
                    Make<TSampleHolder>([](TSampleHolder& h) { h.MakeNested(QStringLiteral("a"), true); }),
                    Make<TSampleHolder>([](TSampleHolder& h) { h.MakeNested(QStringLiteral("a"), false); }),
                    osModified, ""},
        TSamplePair{"a nested object only in the source",
                    Make<TSampleHolder>([](TSampleHolder& h) { h.MakeNested(QStringLiteral("a"), true); }),
                    Make<TSampleHolder>([](TSampleHolder&) {}), osModified, ""},
        TSamplePair{"properties of other names at one place are skipped",
                    Make<TSampleAlpha>([](TSampleAlpha& a) { a.Alpha = QStringLiteral("x"); }),
                    Make<TSampleBeta>([](TSampleBeta& b) { b.Beta = QStringLiteral("y"); }), osSame, ""},
        TSamplePair{"the walk ends with the shorter target class",
                    Make<TSampleAlphaLong>([](TSampleAlphaLong& a) { a.Extra = QStringLiteral("x"); }),
                    Make<TSampleAlpha>([](TSampleAlpha&) {}), osSame, ""},
        TSamplePair{"a property of both classes still counts",
                    Make<TSampleAlphaLong>([](TSampleAlphaLong& a) { a.Alpha = QStringLiteral("x"); }),
                    Make<TSampleAlpha>([](TSampleAlpha&) {}), osModified, "Alpha,"}));

// The target's nested object is inactive, so the source's nested object has no partner. The test
// expects a child result for it, linked back to the holder's result.
TEST(ComparePairNestedTest, AOneSidedNestedObjectLeavesAOneSidedChild)
{
    RegisterCompareTestClasses();
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    auto source = std::make_unique<TSampleHolder>();
    source->SetName(QStringLiteral("P"));
    source->MakeNested(QStringLiteral("a"), true);
    auto target = std::make_unique<TSampleHolder>();
    target->SetName(QStringLiteral("P"));
    target->MakeNested(QStringLiteral("a"), false);
    dynamic_cast<TBaseSchema&>(run.Source()).Views()->Add(std::move(source));
    dynamic_cast<TBaseSchema&>(run.Target()).Views()->Add(std::move(target));
    ASSERT_TRUE(run.Run());
    TCompareResult* result = run.Result(QStringLiteral("Views"), QStringLiteral("P"));
    ASSERT_NE(result, nullptr);
    TCompareResult* child = nullptr;
    // Scans every property group, because the child's group is found by the type of its source
    // object rather than by group name.
    for (int i = 0; i < result->Properties()->Count(); ++i) {
        auto* group = result->Properties()->ItemAs<TCompareResultGroup>(i);
        for (int r = 0; r < group->Results()->Count(); ++r) {
            if (dynamic_cast<TSampleNested*>(group->Result(r)->Source())) {
                child = group->Result(r);
            }
        }
    }
    ASSERT_NE(child, nullptr);
    // osDeleted is the status these runs give an object found only in the source.
    EXPECT_EQ(child->Status, osDeleted);
    EXPECT_EQ(child->FResultParent, result);
}

// Column "a" differs only in one extra pair of outer parentheses, "((0))" against "(0)". The table
// must still come out osSame, so such wrapping is not a difference.
TEST(CompareColumnValuesTest, DefaultsWithMoreParenthesesAreEqual)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    TBaseTable* source = AddTable(run.Source(), QStringLiteral("T"), {});
    TBaseTable* target = AddTable(run.Target(), QStringLiteral("T"), {});
    AddColumn(*source, QStringLiteral("a"))->DefaultValue = QStringLiteral("((0))");
    AddColumn(*target, QStringLiteral("a"))->DefaultValue = QStringLiteral("(0)");
    AddColumn(*source, QStringLiteral("b"))->DefaultValue = QStringLiteral("((1))");
    AddColumn(*target, QStringLiteral("b"))->DefaultValue = QStringLiteral("((1))");
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    EXPECT_EQ(run.Result(QStringLiteral("Tables"), QStringLiteral("T"))->Status, osSame);
}

// Here the grouping itself changes: in the source (b+1) is multiplied by 2, in the target only 1
// is. Stripping outer parentheses cannot make the two equal, so the table is modified.
TEST(CompareColumnValuesTest, AChangedDefaultExpressionIsADifference)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    AddColumn(*AddTable(run.Source(), QStringLiteral("T"), {}), QStringLiteral("a"))->DefaultValue =
        QStringLiteral("(([b]+(1))*(2))");
    AddColumn(*AddTable(run.Target(), QStringLiteral("T"), {}), QStringLiteral("a"))->DefaultValue =
        QStringLiteral("([b]+(1)*(2))");
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    TCompareResult* table = run.Result(QStringLiteral("Tables"), QStringLiteral("T"));
    EXPECT_EQ(table->Status, osModified);
    EXPECT_TRUE(table->Selected());
}

// One column "v" typed SourceType in the source and TargetType in the target. Recreate is the
// expected value of both the column result's FForceTableRecreate and the table's MustRecreate.
struct TRecreateCase {
    const char* Title;
    const char* SchemaClass;
    const char* ConnectionClass;
    const char* SourceType;
    const char* TargetType;
    bool Recreate;
};

void PrintTo(const TRecreateCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class TableRecreateTest : public ::testing::TestWithParam<TRecreateCase> {};

TEST_P(TableRecreateTest, ATypeChangeToOrFromTimestampRebuildsASqlServerTable)
{
    const TRecreateCase& c = GetParam();
    TCompareRun run(QString::fromLatin1(c.SchemaClass), QString::fromLatin1(c.SchemaClass));
    // The connection class is set apart from the schema class, so a snapshot connection over a SQL
    // Server schema can be tested.
    run.Project().SetSourceType(QString::fromLatin1(c.ConnectionClass));
    TBaseTable* source = AddTable(run.Source(), QStringLiteral("T"), {});
    TBaseTable* target = AddTable(run.Target(), QStringLiteral("T"), {});
    AddColumn(*source, QStringLiteral("v"), QString::fromLatin1(c.SourceType));
    AddColumn(*target, QStringLiteral("v"), QString::fromLatin1(c.TargetType));
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    TCompareResult* table = run.Result(QStringLiteral("Tables"), QStringLiteral("T"));
    ASSERT_NE(table, nullptr);
    // The columns group is found by the source table's own list name rather than a literal.
    TCompareResultGroup* columns = SubGroup(*table, source->Columns()->ListName);
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->Results()->Count(), 1);
    EXPECT_EQ(columns->Result(0)->FForceTableRecreate, c.Recreate);
    EXPECT_EQ(source->MustRecreate, c.Recreate);
    // HasColDiff is expected in every case, because each case changes the column type, even when
    // no rebuild is needed.
    EXPECT_TRUE(source->HasColDiff);
}

// "TIMESTAMP" in upper case still forces a rebuild, so the type name is matched without regard to
// case. A snapshot connection rebuilds as SQL Server does, and the same type change on MySQL does
// not.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableRecreateTest,
    ::testing::Values(TRecreateCase{"to timestamp", "TSQL2019Schema", "TSQLConnection", "timestamp", "int", true},
                      TRecreateCase{"from timestamp", "TSQL2019Schema", "TSQLConnection", "int", "TIMESTAMP", true},
                      TRecreateCase{"another type", "TSQL2019Schema", "TSQLConnection", "bigint", "int", false},
                      TRecreateCase{"a SQL Server snapshot", "TSQL2019Schema", "TSnapshotConnection", "timestamp",
                                    "int", true},
                      TRecreateCase{"MySQL", "TMySQLSchema", "TMySQLConnection", "timestamp", "int", false}));

// Twelve columns c0 to c11 each record a different original type, number0 to number11, while typed
// int in the source. Columns c0 to c9 give one individual warning each, which makes ten. Column
// c10 gives the single summary that names number10. Column c11 adds nothing, so eleven warnings of
// this kind is the limit.
TEST(ConversionWarningsTest, StopAfterElevenWarningsOfAKind)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    TBaseTable* source = AddTable(run.Source(), QStringLiteral("T"), {});
    TBaseTable* target = AddTable(run.Target(), QStringLiteral("T"), {});
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("c%1").arg(i);
        TColumn* column = AddColumn(*source, name, QStringLiteral("int"));
        column->OrgDataType = QStringLiteral("number%1").arg(i);
        AddColumn(*target, name, QStringLiteral("bigint"));
    }
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    const QStringList alerts = TCompareRun::AlertTexts(run.Source());
    EXPECT_EQ(alerts.filter(QStringLiteral("during object conversion")).size(), 10);
    EXPECT_EQ(alerts.filter(QStringLiteral("Many Data Types such as")).size(), 1);
    EXPECT_TRUE(alerts.contains(QStringLiteral("Data Type number0 was converted to int during object conversion")));
    EXPECT_TRUE(alerts.contains(QStringLiteral("Many Data Types such as number10 to int have been converted")));
}

TEST(PermissionsIfUserPresentTest, APermissionOnOneSideOnlyShowsAsEqual)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    // With this option, a permission held only by the source is shown as equal instead of as a
    // difference.
    run.Project().Options()->GetCompareOptions()->AllowPermissionsIfUserPresent = true;
    auto* source = AddTable(run.Source(), QStringLiteral("T"), {QStringLiteral("a")});
    AddTable(run.Target(), QStringLiteral("T"), {QStringLiteral("a")});
    TBaseList* permissions = nullptr;
    // Permissions is found by its published property name. If the class publishes no such
    // property, permissions stays null and the assert below stops the test.
    for (const TPropInfo& prop : source->ClassType().Properties()) {
        if (prop.Name() == u"Permissions") {
            permissions = dynamic_cast<TBaseList*>(prop.GetObject(source));
        }
    }
    ASSERT_NE(permissions, nullptr);
    AddPermission(permissions, QStringLiteral("bob"));
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    TCompareResult* table = run.Result(QStringLiteral("Tables"), QStringLiteral("T"));
    EXPECT_EQ(table->Status, osSame);
    TCompareResultGroup* group = SubGroup(*table, QStringLiteral("Permissions"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Results()->Count(), 1);
    // The permission still gets its own result, but with osSame, so the table stays osSame as
    // well.
    EXPECT_EQ(group->Result(0)->Status, osSame);
}

TEST(PermissionsIfUserPresentTest, WithoutTheOptionAOneSidedPermissionIsADifference)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    run.Project().Options()->GetCompareOptions()->AllowPermissionsIfUserPresent = false;
    auto* source = AddTable(run.Source(), QStringLiteral("T"), {QStringLiteral("a")});
    AddTable(run.Target(), QStringLiteral("T"), {QStringLiteral("a")});
    for (const TPropInfo& prop : source->ClassType().Properties()) {
        if (prop.Name() == u"Permissions") {
            // Same one-sided permission as above, added straight into the list found through the
            // published property.
            AddPermission(dynamic_cast<TBaseList*>(prop.GetObject(source)), QStringLiteral("bob"));
        }
    }
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    TCompareResult* table = run.Result(QStringLiteral("Tables"), QStringLiteral("T"));
    EXPECT_EQ(table->Status, osModified);
    // The table is modified through its permissions list, which the test checks through
    // SubPropertyModified.
    EXPECT_TRUE(table->SubPropertyModified);
}

} // namespace

}  // namespace pair_compare_test
