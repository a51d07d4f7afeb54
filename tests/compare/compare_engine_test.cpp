/*
 * Tests for TCompareEngine, which compares a source schema against a target schema and files its
 * findings into the project's result groups. Most tests build a TCompareRun from two schema class
 * names, fill its lists with helpers such as AddTable and AddNamed, run it, and then inspect
 * groups, results, alerts or the log. The tests cover the order of groups and the lists that are
 * left out, groups only one schema class supports, collation and ignored-part warnings, and abort
 * and throw paths. The rest check that objects only the target has are held back when the source
 * marks a list as incomplete, including schemas filled by a loader replaying fixture rows.
 */
#include "compare/compare_engine.h"

#include "compare_test_classes.h"
#include "compare_test_support.h"
#include "load/sqlserver/sql2005_load.h"
#include "load/sqlserver/sql_load_tables_support.h"
#include "core/class_registry.h"
#include "core/string_list.h"
#include "model/alert_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/general_definition.h"
#include "model/index.h"
#include "model/list_kind.h"
#include "model/schema.h"
#include "model/sqlserver/sql_schema.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/window_messages.h"

#include <gtest/gtest.h>

namespace compare_engine_test {

namespace {

// The check happens in the constructor itself: building with nullptr must throw ECompareError.
// Reaching FAIL means nothing was thrown, and the message is matched character for character.
TEST(CompareEngineTest, RefusesAMissingProject)
{
    try {
        TCompareEngine engine(nullptr);
        FAIL() << "an engine without a project";
    } catch (const ECompareError& e) {
        EXPECT_STREQ(e.what(), "Unexpected compare failure, the project is not defined");
    }
}

// Only the source schema is set, so the comparison has no target. CompareSchemas must return
// false, leave a non-empty error message, and add no result groups rather than a partial set.
TEST(CompareEngineTest, AMissingSchemaGivesFalseAndNoResults)
{
    TSchemaCompareProject project;
    project.SetProjectType(ptSchemaCompare);
    project.SetSourceType(QStringLiteral("TSQLConnection"));
    project.SetTargetType(QStringLiteral("TSQLConnection"));
    project.CreateOptions();
    project.SetSourceSchema(MakeSchema(QStringLiteral("TSQL2019Schema")).release(), false);
    TCompareEngine engine(&project);
    EXPECT_FALSE(engine.CompareSchemas());
    EXPECT_FALSE(engine.ErrorMsg().isEmpty());
    EXPECT_EQ(project.CompareResults()->ResultGroups()->Count(), 0);
}

// The list names of a schema class's published list properties, in the
// order reflection lists them.
QStringList PublishedListNames(const TSchema& Schema)
{
    // The list names come back in reflection order, and later tests use that order as the expected
    // order of groups.
    QStringList names;
    for (const TPropInfo& prop : Schema.ClassType().Properties()) {
        // Only class-typed properties can hold a list; scalar properties are skipped before any
        // cast is attempted.
        if (prop.Kind() != TPropKind::Class) {
            continue;
        }
        // A class property whose object is not a TBaseList fails the dynamic_cast and is left out.
        if (const auto* list = dynamic_cast<const TBaseList*>(prop.GetObject(&Schema))) {
            names.append(list->ListName);
        }
    }
    return names;
}

// Source and target both hold table T1, and only the source holds view V1, so at least the Tables
// and Views groups come out.
TEST(CompareEngineTest, GroupsFollowTheDeclarationOrderOfTheSchemaClass)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    AddTable(run.Source(), QStringLiteral("T1"), {QStringLiteral("a")});
    AddTable(run.Target(), QStringLiteral("T1"), {QStringLiteral("a")});
    AddNamed(dynamic_cast<TBaseSchema&>(run.Source()).Views(), QStringLiteral("V1"));
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();

    const QStringList published = PublishedListNames(run.Source());
    const QStringList groups = run.GroupNames();
    ASSERT_GE(groups.size(), 3);
    EXPECT_EQ(groups.mid(0, 2), (QStringList{QStringLiteral("Tables"), QStringLiteral("Views")}));
    // Each group name is searched for only after the previous match, so the groups must form a
    // subsequence of the published order. With published [Tables, Views, Procedures] and groups
    // [Tables, Views], the matches are 0 and then 1. A name that is missing or out of order makes
    // indexOf return -1, which fails the greater-than check.
    qsizetype last = -1;
    for (const QString& group : groups) {
        const qsizetype at = published.indexOf(group, last + 1);
        EXPECT_GT(at, last) << group.toStdString() << " out of the class's order";
        last = at;
    }
    // T1 exists on both sides unchanged and yields osSame. V1 exists only in the source and yields
    // osDeleted.
    EXPECT_EQ(run.Result(QStringLiteral("Tables"), QStringLiteral("T1"))->Status, osSame);
    EXPECT_EQ(run.Result(QStringLiteral("Views"), QStringLiteral("V1"))->Status, osDeleted);
}

// Even an empty comparison must not turn the schema's dependency lists into result groups.
TEST(CompareEngineTest, DependencyListsNeverMakeAGroup)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    ASSERT_TRUE(run.Run());
    const QStringList groups = run.GroupNames();
    for (const TBaseList* list : {run.Source().DependencyList(), run.Source().ComplexDependencyList(),
                                  run.Source().SchemaDependList()}) {
        // Any of the three dependency lists may be null on a schema class, so only the ones that
        // exist are checked.
        if (list) {
            EXPECT_FALSE(groups.contains(list->ListName)) << list->ListName.toStdString();
        }
    }
}

// With nothing in either Views list, the group is still created and flagged Modified, yet it holds
// no results; this behaviour is pinned here.
TEST(CompareEngineTest, TwoEmptyListsGiveAModifiedGroupWithoutResults)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    ASSERT_TRUE(run.Run());
    TCompareResultGroup* views = run.Group(QStringLiteral("Views"));
    ASSERT_NE(views, nullptr);
    EXPECT_TRUE(views->Modified);
    EXPECT_EQ(views->Results()->Count(), 0);
}

// One case gives the two schema class names, the side whose newer class gets a sequence, and the
// status expected for it.
struct TNotSupportedCase {
    const char* Source;
    const char* Target;
    bool ObjectInSource;   // the newer class's list holds the object on this side
    TObjectStatus Status;
};

class NotSupportedGroupTest : public ::testing::TestWithParam<TNotSupportedCase> {};

// Seq1 goes only into the Sequences list of the newer class. The group must be flagged
// NotSupportedGroup, hold exactly one result with the expected status, and have that result
// selected.
TEST_P(NotSupportedGroupTest, ListsOnlyOneClassHasBecomeSelectedOneSidedGroups)
{
    const TNotSupportedCase& c = GetParam();
    TCompareRun run(QString::fromLatin1(c.Source), QString::fromLatin1(c.Target));
    TSchema& newer = c.ObjectInSource ? run.Source() : run.Target();
    AddNamed(dynamic_cast<TBaseSchema&>(newer).Sequences(), QStringLiteral("Seq1"));
    ASSERT_TRUE(run.Run(true)) << run.Engine().ErrorMsg().toStdString();
    // The group is found through the newer side's list name, because that side is the one holding
    // the sequence.
    const QString listName = dynamic_cast<TBaseSchema&>(newer).Sequences()->ListName;
    TCompareResultGroup* group = run.Group(listName);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->NotSupportedGroup);
    ASSERT_EQ(group->Results()->Count(), 1);
    EXPECT_EQ(group->Result(0)->Status, c.Status);
    EXPECT_TRUE(group->Result(0)->Selected());
}

// A sequence on the 2019 target against a 2005 source is osAdded; the reverse, with the sequence
// on the 2019 source, is osDeleted.
INSTANTIATE_TEST_SUITE_P(NewerClassOnEitherSide, NotSupportedGroupTest,
                         ::testing::Values(TNotSupportedCase{"TSQL2005Schema", "TSQL2019Schema", false, osAdded},
                                           TNotSupportedCase{"TSQL2019Schema", "TSQL2005Schema", true, osDeleted}));

// Both sides hold a diagram named D1, yet the group for a 2000 source is NotSupportedGroup with
// one result of osDeleted, not osSame. The two diagrams are therefore not paired.
TEST(CompareEngineTest, ASqlServer2000SourcesDiagramsAreNotSupported)
{
    TCompareRun run(QStringLiteral("TSQL2000Schema"), QStringLiteral("TSQL2005Schema"));
    auto& source = dynamic_cast<TSQLSvrBaseSchema&>(run.Source());
    AddNamed(source.Diagrams(), QStringLiteral("D1"));
    AddNamed(dynamic_cast<TSQLSvrBaseSchema&>(run.Target()).Diagrams(), QStringLiteral("D1"));
    ASSERT_TRUE(run.Run(true)) << run.Engine().ErrorMsg().toStdString();
    TCompareResultGroup* group = run.Group(source.Diagrams()->ListName);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->NotSupportedGroup);
    ASSERT_EQ(group->Results()->Count(), 1);
    EXPECT_EQ(group->Result(0)->Status, osDeleted);
}

// One case gives the schema classes, the collation set on each side, and whether the source's
// alerts should carry the collation warning.
struct TCollationCase {
    const char* Source;
    const char* Target;
    const char* SourceCollation;
    const char* TargetCollation;
    bool Warned;
};

class CollationWarningTest : public ::testing::TestWithParam<TCollationCase> {};

// Both collations are set before the run. The expected text puts the source collation in %1 and
// the target's in %2, and is looked up among the source schema's alert texts.
TEST_P(CollationWarningTest, WarnsOnlyForTwoSqlServer2005To2019Schemas)
{
    const TCollationCase& c = GetParam();
    TCompareRun run(QString::fromLatin1(c.Source), QString::fromLatin1(c.Target));
    run.Source().DatabaseCollation = QString::fromLatin1(c.SourceCollation);
    run.Target().DatabaseCollation = QString::fromLatin1(c.TargetCollation);
    ASSERT_TRUE(run.Run(true)) << run.Engine().ErrorMsg().toStdString();
    const QString warning = QStringLiteral("The Database Collation in Source %1 differs from Target %2")
                                .arg(QString::fromLatin1(c.SourceCollation), QString::fromLatin1(c.TargetCollation));
    EXPECT_EQ(TCompareRun::AlertTexts(run.Source()).contains(warning), c.Warned);
}

// Differing collations warn between 2005 and 2019 schemas and between two 2019 schemas. Collations
// that differ only in letter case do not warn, and a 2000 or Azure source never warns, even with
// different collations.
INSTANTIATE_TEST_SUITE_P(
    Levels, CollationWarningTest,
    ::testing::Values(TCollationCase{"TSQL2005Schema", "TSQL2019Schema", "Latin1_General_CI_AS", "SQL_Latin1", true},
                      TCollationCase{"TSQL2019Schema", "TSQL2019Schema", "Latin1_General_CI_AS", "Greek_CS", true},
                      TCollationCase{"TSQL2019Schema", "TSQL2019Schema", "Latin1_General_CI_AS",
                                     "LATIN1_GENERAL_CI_AS", false},
                      TCollationCase{"TSQL2000Schema", "TSQL2019Schema", "Latin1_General_CI_AS", "Greek_CS", false},
                      TCollationCase{"TSQLAzureSchema", "TSQL2019Schema", "Latin1_General_CI_AS", "Greek_CS",
                                     false}));

// Switches holds pointers to bool members of TBaseTableOptions, all of which are set before the
// run. Warnings is the expected sequence of alerts that start with "Ignoring".
struct TIgnoredPartsCase {
    std::vector<bool TBaseTableOptions::*> Switches;
    QStringList Warnings;
};

class IgnoredTablePartsTest : public ::testing::TestWithParam<TIgnoredPartsCase> {};

TEST_P(IgnoredTablePartsTest, AnnouncesWhatTheComparisonLeavesOut)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    // The table options come from the run's project options and must exist before any switch is
    // set through them.
    TBaseTableOptions* table = run.Project().Options()->GetTableOptions();
    ASSERT_NE(table, nullptr);
    // Each member pointer is applied to the same options object, so any combination of switches
    // can be expressed as data.
    for (bool TBaseTableOptions::*on : GetParam().Switches) {
        table->*on = true;
    }
    ASSERT_TRUE(run.Run());
    QStringList ignoring;
    // Only alerts beginning with "Ignoring" are kept, in the order they were raised. The
    // comparison is exact, so trailing spaces and order both count.
    for (const QString& text : TCompareRun::AlertTexts(run.Source())) {
        if (text.startsWith(QStringLiteral("Ignoring"))) {
            ignoring.append(text);
        }
    }
    EXPECT_EQ(ignoring, GetParam().Warnings);
}

// Order follows the engine, not the switch list: the first case sets Bindings before Defaults, yet
// Defaults is expected first. In the third case, with IgnoreIndexAndConstraintNames also on, the
// only expected line is the names warning, with no Defaults line.
INSTANTIATE_TEST_SUITE_P(
    Switches, IgnoredTablePartsTest,
    ::testing::Values(
        TIgnoredPartsCase{{&TBaseTableOptions::IgnoreBindings, &TBaseTableOptions::IgnoreDefaults},
                          {QStringLiteral("Ignoring Defaults "), QStringLiteral("Ignoring Bindings ")}},
        TIgnoredPartsCase{{&TBaseTableOptions::IgnoreForeignKeys, &TBaseTableOptions::IgnoreCheckConstraints,
                           &TBaseTableOptions::IgnoreIndexesAndConstraints,
                           &TBaseTableOptions::IgnoreAllIndexesAndConstraints},
                          {QStringLiteral("Ignoring All Index and Constraints "),
                           QStringLiteral("Ignoring Index and Constraints "),
                           QStringLiteral("Ignoring Check Constraints "), QStringLiteral("Ignoring Foreign Keys ")}},
        TIgnoredPartsCase{{&TBaseTableOptions::IgnoreDefaults, &TBaseTableOptions::IgnoreIndexAndConstraintNames},
                          {QStringLiteral("Ignoring Index and Constraint Names, any associated Extended "
                                          "Properties may not script correctly")}}));

// Tables X and Y both differ, because the source column a comes from AddTable and the target
// column a is added as bigint. Only one "from Source" line is expected, naming X, so each list
// logs just its first modified pair.
TEST(CompareEngineTest, LogsTheFirstModifiedPairOfAList)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    run.Project().Options()->GetCompareOptions()->LogResults = true;
    AddTable(run.Source(), QStringLiteral("X"), {QStringLiteral("a")}, QString());
    AddColumn(*AddTable(run.Target(), QStringLiteral("X"), {}, QString()), QStringLiteral("a"),
              QStringLiteral("bigint"));
    AddTable(run.Source(), QStringLiteral("Y"), {QStringLiteral("a")}, QString());
    AddColumn(*AddTable(run.Target(), QStringLiteral("Y"), {}, QString()), QStringLiteral("a"),
              QStringLiteral("bigint"));
    ASSERT_TRUE(run.Run());
    // With LogResults on, the results must own a log, and only its pairing lines, which start with
    // "from Source", are compared.
    const TStringList* log = run.Project().CompareResults()->LogFile();
    ASSERT_NE(log, nullptr);
    QStringList listLines;
    for (int i = 0; i < log->Count(); ++i) {
        if (log->Strings(i).startsWith(QStringLiteral("from Source"))) {
            listLines.append(log->Strings(i));
        }
    }
    EXPECT_EQ(listLines,
              QStringList{QStringLiteral("from Source Tables from Target Tables Src Item: X Tgt Item: X: { - }")});
}

// Without LogResults the log stays nullptr, even though table X differs between the two sides.
TEST(CompareEngineTest, WritesNoLogWithoutTheOption)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    AddTable(run.Source(), QStringLiteral("X"), {QStringLiteral("a")});
    AddTable(run.Target(), QStringLiteral("X"), {QStringLiteral("b")});
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.Project().CompareResults()->LogFile(), nullptr);
}

// AppClosing is reset both before and after each test, so a test that sets it during a run cannot
// leak into the next test.
class CompareEngineRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry must know the sample classes before ChangeStoreClass can look up
        // TSampleHolder.
        RegisterCompareTestClasses();
        AppClosing = false;
    }
    void TearDown() override { AppClosing = false; }

    // A holder named H in both schemas' view lists.
    std::pair<TSampleHolder*, TSampleHolder*> AddHolders(TCompareRun& Run)
    {
        // Both Views lists are switched to store TSampleHolder, so AddNamed creates holders whose
        // reader behaviour each test can script. Each returned pointer is nullptr if the created
        // item is not a TSampleHolder.
        TBaseList* sourceViews = dynamic_cast<TBaseSchema&>(Run.Source()).Views();
        TBaseList* targetViews = dynamic_cast<TBaseSchema&>(Run.Target()).Views();
        sourceViews->ChangeStoreClass(&TClassRegistry::ClassOf(typeid(TSampleHolder)));
        targetViews->ChangeStoreClass(&TClassRegistry::ClassOf(typeid(TSampleHolder)));
        return {dynamic_cast<TSampleHolder*>(AddNamed(sourceViews, QStringLiteral("H"))),
                dynamic_cast<TSampleHolder*>(AddNamed(targetViews, QStringLiteral("H")))};
    }
};

// The source holder sets the closing flag while it is being compared. The run must return false,
// keep no result groups, and leave neither holder marked IsComparing.
TEST_F(CompareEngineRunTest, ClosingTheApplicationMidWalkEndsWithFalse)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    AddTable(run.Source(), QStringLiteral("T1"), {QStringLiteral("a")});
    AddTable(run.Target(), QStringLiteral("T1"), {QStringLiteral("a")});
    auto [source, target] = AddHolders(run);
    source->ClosesApp = true;
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Project().CompareResults()->ResultGroups()->Count(), 0);
    EXPECT_FALSE(source->IsComparing);
    EXPECT_FALSE(target->IsComparing);
}

// The source holder's reader throws, and its message becomes ErrorMsg. SawComparing shows the flag
// was set while reading, and both flags must be cleared again afterwards, with no groups left
// behind.
TEST_F(CompareEngineRunTest, AReaderThatThrowsFailsTheComparisonAndClearsTheComparingFlags)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    auto [source, target] = AddHolders(run);
    source->Throws = true;
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Engine().ErrorMsg(), QStringLiteral("the reader failed"));
    EXPECT_TRUE(source->SawComparing);
    EXPECT_FALSE(source->IsComparing);
    EXPECT_FALSE(target->IsComparing);
    EXPECT_EQ(run.Project().CompareResults()->ResultGroups()->Count(), 0);
}

// Views is marked incomplete through its list object and Permissions through its kind. Objects
// only the target has in those lists are osAdded but not selected and flagged FromIncompleteList.
// A source-only view, and a target-only procedure in a complete list, stay selected.
TEST(IncompleteSourceListTest, TargetOnlyObjectsOfAnIncompleteListAreHeldBackWithOneWarningEach)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    auto& source = dynamic_cast<TBaseSchema&>(run.Source());
    auto& target = dynamic_cast<TBaseSchema&>(run.Target());
    source.MarkListIncomplete(*source.Views());
    source.MarkListIncomplete(lkPermissions);
    AddNamed(source.Views(), QStringLiteral("V1"));
    AddNamed(target.Views(), QStringLiteral("V1"));
    AddNamed(source.Views(), QStringLiteral("VSourceOnly"));
    AddNamed(target.Views(), QStringLiteral("VTargetOnly1"));
    AddNamed(target.Views(), QStringLiteral("VTargetOnly2"));
    AddNamed(target.Procedures(), QStringLiteral("PTargetOnly"));
    // Items(0) is the target's V1, since it was the first view added there; both permissions go
    // onto that view.
    auto* targetView = dynamic_cast<TGeneralDefinition*>(target.Views()->Items(0));
    AddPermission(targetView->Permissions(), QStringLiteral("bob"));
    AddPermission(targetView->Permissions(), QStringLiteral("carol"));
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();

    const QString views = source.Views()->ListName;
    for (const char* name : {"VTargetOnly1", "VTargetOnly2"}) {
        TCompareResult* result = run.Result(views, QString::fromLatin1(name));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->Status, osAdded);
        EXPECT_FALSE(result->Selected());
        EXPECT_TRUE(result->FromIncompleteList);
    }
    EXPECT_TRUE(run.Result(views, QStringLiteral("VSourceOnly"))->Selected());
    TCompareResult* procedure = run.Result(target.Procedures()->ListName, QStringLiteral("PTargetOnly"));
    EXPECT_TRUE(procedure->Selected());
    EXPECT_FALSE(procedure->FromIncompleteList);

    // Both permissions exist only on the target's V1, and the Permissions kind is marked
    // incomplete, so both are held back as well.
    TCompareResultGroup* permissions = SubGroup(*run.Result(views, QStringLiteral("V1")), QStringLiteral("Permissions"));
    ASSERT_NE(permissions, nullptr);
    ASSERT_EQ(permissions->Results()->Count(), 2);
    for (int i = 0; i < permissions->Results()->Count(); ++i) {
        EXPECT_EQ(permissions->Result(i)->Status, osAdded);
        EXPECT_FALSE(permissions->Result(i)->Selected());
        EXPECT_TRUE(permissions->Result(i)->FromIncompleteList);
    }
    QStringList warnings;
    for (const QString& text : TCompareRun::AlertTexts(run.Source())) {
        if (text.contains(QStringLiteral("could not be read completely"))) {
            warnings.append(text);
        }
    }
    // Two warnings are expected, one for each incomplete list that had something held back, not
    // one for each held-back object.
    EXPECT_EQ(warnings.size(), 2) << warnings.join(QLatin1Char('|')).toStdString();
}

// The key lists of every server family's tables, each marked incomplete by
// its kind as the loaders mark it: a key only the target has is held back,
// and the table does not differ by it. Unmarked, the same key is a change.
struct TKeyListCase {
    // Family only labels the case; the two class names choose the schema and connection, Kind
    // picks the key list, and Marked says whether the source marks that kind as incomplete.
    const char* Family;
    const char* SchemaClass;
    const char* ConnectionClass;
    TListKind Kind;
    bool Marked;
};

// GoogleTest calls this overload to print a parameter in failure messages, instead of dumping the
// struct's bytes.
void PrintTo(const TKeyListCase& Case, std::ostream* Out)
{
    *Out << Case.Family << ' ' << ListKindName(Case.Kind) << (Case.Marked ? " marked" : " complete");
}

// The table's published list of the kind, found by reflection as the
// comparison walks it; nullptr when the table has none.
TBaseList* KeyListOfKind(TBaseTable& Table, TListKind Kind)
{
    // A list counts as being of the kind when its ListName equals ListKindName(Kind), so this
    // relies on key lists being named after their kind.
    for (const TPropInfo& prop : Table.ClassType().Properties()) {
        auto* list = prop.Kind() == TPropKind::Class ? dynamic_cast<TBaseList*>(prop.GetObject(&Table)) : nullptr;
        if (list && list->ListName == QLatin1String(ListKindName(Kind))) {
            return list;
        }
    }
    return nullptr;
}

// A key of the list's own item class, named as its kind names keys.
TBasicObject* AddKey(TBaseList& List, const QString& Name)
{
    // The key is created through the list's own store class, so it has whatever concrete type that
    // table class keeps in this list.
    std::unique_ptr<TPersistent> made = List.StoreClass()->CreateInstance();
    auto* key = dynamic_cast<TBasicObject*>(made.get());
    // Index, constraint and foreign key each store their name in a different field; an item of
    // none of these types is added without a name.
    if (auto* index = dynamic_cast<TIndex*>(key)) {
        index->SetIndexName(Name);
    } else if (auto* constraint = dynamic_cast<TConstraint*>(key)) {
        constraint->ConstraintName = Name;
    } else if (auto* foreignKey = dynamic_cast<TForeignKey*>(key)) {
        foreignKey->KeyName = Name;
    }
    // The list takes ownership here. The raw pointer taken beforehand still points to the same
    // object, because moving a unique_ptr does not move what it points to.
    List.Add(std::move(made));
    return key;
}

class IncompleteKeyListTest : public ::testing::TestWithParam<TKeyListCase> {};

// Tables T match in their column A, and only the target holds key K_TARGET_ONLY. Whether the
// source kind is marked decides whether the key is held back and whether the table counts as same
// or modified.
TEST_P(IncompleteKeyListTest, HoldsBackTheTargetOnlyKeysOfAListKindTheSourceCouldNotRead)
{
    const TKeyListCase& c = GetParam();
    TCompareRun run(QString::fromLatin1(c.SchemaClass), QString::fromLatin1(c.SchemaClass),
                    QString::fromLatin1(c.ConnectionClass));
    TBaseTable* source = AddTable(run.Source(), QStringLiteral("T"), {QStringLiteral("A")}, QStringLiteral("APP"));
    TBaseTable* target = AddTable(run.Target(), QStringLiteral("T"), {QStringLiteral("A")}, QStringLiteral("APP"));
    ASSERT_NE(KeyListOfKind(*source, c.Kind), nullptr);
    TBaseList* targetKeys = KeyListOfKind(*target, c.Kind);
    ASSERT_NE(targetKeys, nullptr);
    const TBasicObject* targetOnly = AddKey(*targetKeys, QStringLiteral("K_TARGET_ONLY"));
    if (c.Marked) {
        run.Source().MarkListIncomplete(c.Kind);
    }
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();

    TCompareResult* table = run.Result(QStringLiteral("Tables"), QStringLiteral("T"));
    ASSERT_NE(table, nullptr);
    TCompareResultGroup* keys = SubGroup(*table, QString::fromLatin1(ListKindName(c.Kind)));
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->Results()->Count(), 1);
    const TCompareResult* key = keys->Result(0);
    // The single key result must be the target-only key itself, matched by pointer identity.
    EXPECT_EQ(key->Target(), targetOnly);
    EXPECT_EQ(key->Status, osAdded);
    EXPECT_EQ(key->FromIncompleteList, c.Marked);
    EXPECT_EQ(key->HeldBack(), c.Marked);
    // A held-back key does not count as a difference, so the table stays osSame; unmarked, the
    // same key makes it osModified.
    EXPECT_EQ(table->Status, c.Marked ? osSame : osModified);
    EXPECT_EQ(TCompareRun::AlertTexts(run.Source()).filter(QStringLiteral("could not be read completely")).size(),
              c.Marked ? 1 : 0);
}

// The key lists each family's tables publish (MySQL tables keep no check
// constraints).
std::vector<TKeyListCase> KeyListCases()
{
    struct TFamily {
        TKeyListCase Case;
        std::vector<TListKind> Kinds;
    };
    // SQL Server and Oracle tables use all four kinds; MySQL uses three, without check
    // constraints.
    const std::vector<TListKind> allKeys = {lkIndexes, lkConstraints, lkCheckConstraints, lkForeignKeys};
    const TFamily families[] = {{{"SqlServer", "TSQL2019Schema", "TSQLConnection", lkIndexes, false}, allKeys},
                                {{"Oracle", "TOracle12Schema", "TOracleConnection", lkIndexes, false}, allKeys},
                                {{"MySql", "TMySQLSchema", "TMySQLConnection", lkIndexes, false},
                                 {lkIndexes, lkConstraints, lkForeignKeys}}};
    std::vector<TKeyListCase> cases;
    // Every kind of every family is paired with marked and unmarked, which gives 8 + 8 + 6 = 22
    // cases.
    for (const auto& [family, kinds] : families) {
        for (const TListKind kind : kinds) {
            for (const bool marked : {true, false}) {
                cases.push_back({family.Family, family.SchemaClass, family.ConnectionClass, kind, marked});
            }
        }
    }
    return cases;
}

// Names are built from family, kind and marking, with any space removed, since GoogleTest accepts
// only letters, digits and underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(EveryFamily, IncompleteKeyListTest, ::testing::ValuesIn(KeyListCases()),
                         [](const ::testing::TestParamInfo<TKeyListCase>& Info) {
                             QString name = QString::fromLatin1(Info.param.Family) +
                                            QString::fromLatin1(ListKindName(Info.param.Kind)) +
                                            (Info.param.Marked ? QStringLiteral("Marked") : QStringLiteral("Complete"));
                             name.remove(QLatin1Char(' '));
                             return name.toStdString();
                         });

// A source whose loader could not read its CLR types: the types found only
// in the target stay out of the script.
class IncompleteLoadedSourceTest : public ReplayLoadTest {};

// The replayed server answers the types query with fixture rows and the CLR types query with a
// permission error, yet LoadUDTs still returns true. The loaded schema is then compared with a
// fresh TSQL2016Schema.
TEST_F(IncompleteLoadedSourceTest, TypesOnlyTheTargetHasAreNotSelectedWhenTheSourcesCLRTypesWereUnreadable)
{
    const ServerVersionText& Version = VersionText(QStringLiteral("sv16"));
    UseServerVersion(QString::fromLatin1(Version.ProductVersion), QString::fromLatin1(Version.Edition));
    const auto Goldens = ReadQueryGoldens("udt_queries.golden");
    UseFixtureText(StatementFor(Goldens.value(QStringLiteral("types")), ReadFixtureBody("types.rows")));
    UseFixtureText(StatementFor(Goldens.value(QStringLiteral("clr types")),
                                QStringLiteral("error: 42000 229 \"permission denied\"\n")));
    TSQL2005Load Loader(&Connect);
    Loader.SetSchema(std::make_unique<TSQL2016Schema>());
    ASSERT_TRUE(Loader.LoadUDTs());

    // TakeSchema moves the loaded schema out of the loader and into the run as its source.
    TCompareRun run(Loader.TakeSchema(), QStringLiteral("TSQL2016Schema"));
    auto& target = dynamic_cast<TBaseSchema&>(run.Target());
    // Phone and Point, the latter in schema geo, exist only on the target. Point is checked as
    // held back; Phone is not checked.
    AddNamed(target.UDTs(), QStringLiteral("Phone"));
    AddNamed(target.UDTs(), QStringLiteral("Point"), QStringLiteral("geo"));
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();

    const QString types = target.UDTs()->ListName;
    TCompareResult* point = run.Result(types, QStringLiteral("Point"));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->Status, osAdded);
    EXPECT_FALSE(point->Selected());
    EXPECT_TRUE(point->FromIncompleteList);
    // What the source did load is compared as usual.
    TCompareResult* amount = run.Result(types, QStringLiteral("Amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_TRUE(amount->Selected());
}

// A source whose property read broke off after the view's first property:
// the properties found only in the target stay out of the script.
TEST_F(IncompleteLoadedSourceTest, PropertiesOnlyTheTargetHasAreNotSelectedWhenTheSourcesReadBrokeOff)
{
    const ServerVersionText& Version = VersionText(QStringLiteral("sv16"));
    UseServerVersion(QString::fromLatin1(Version.ProductVersion), QString::fromLatin1(Version.Edition));
    const auto Goldens = ReadQueryGoldens("property_queries.golden");
    UseFixtureText(StatementFor(Goldens.value(QStringLiteral("property count")),
                                QStringLiteral("column: \"\" int 10 0\nrow: \"2\"\n")));
    // Four header columns plus the ten from the loop give 14 columns, matching the 14 values in
    // each row below.
    QString Rows = QStringLiteral("column: \"name\" QString 128 0\ncolumn: \"value\" QString 100 0\n"
                                  "column: \"class\" QString 3 0\ncolumn: \"object_id\" int 10 0\n");
    for (const char* Column : {"type", "name", "parent_name", "trigger_name", "event_name", "column_name",
                               "parameter_name", "index_name", "otype", "valdatatype"})
        Rows += QStringLiteral("column: \"%1\" QString 128 0\n").arg(QString::fromLatin1(Column));
    Rows += QStringLiteral(
        "row: \"MS_Description\" \"recent\" \"1\" \"201\" \"V \" \"V1\" NULL NULL NULL NULL NULL NULL \"V \" "
        "\"nvarchar\"\n"
        "row: \"Audit\" \"yes\" \"one\" \"201\" \"V \" \"V1\" NULL NULL NULL NULL NULL NULL \"V \" \"nvarchar\"\n");
    UseFixtureText(StatementFor(Goldens.value(QStringLiteral("properties")), Rows));
    auto Source = std::make_unique<TSQL2016Schema>();
    // The ID 201 matches the object_id in both rows, which lets the loader attach the properties
    // it reads to this view.
    AddNamed(Source->Views(), QStringLiteral("V1"))->SetID(201);
    TSQL2005Load Loader(&Connect);
    Loader.SetSchema(std::move(Source));
    ASSERT_TRUE(Loader.LoadExtendedProperties());

    TCompareRun run(Loader.TakeSchema(), QStringLiteral("TSQL2016Schema"));
    auto& target = dynamic_cast<TBaseSchema&>(run.Target());
    auto* targetView = dynamic_cast<TGeneralDefinition*>(AddNamed(target.Views(), QStringLiteral("V1")));
    ASSERT_NE(targetView, nullptr);
    // Audit belongs to view V1 in dbo and exists only on the target, with the same name and value
    // as the second source row that was never read.
    auto Audit = std::make_unique<TExtendedProperty>();
    Audit->SetPropName(QStringLiteral("Audit"));
    Audit->SetPropValue(QStringLiteral("yes"));
    Audit->SetOwnerName(QStringLiteral("V1"));
    Audit->SetOwnerType(QStringLiteral("View"));
    Audit->SetTypeDesc(QStringLiteral("View"));
    Audit->SetParentOwner(QStringLiteral("dbo"));
    // The pointer is kept before ownership moves into the list, so the result can later be found
    // by identity.
    const TExtendedProperty* TargetOnly = Audit.get();
    targetView->Properties()->Add(std::move(Audit));
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();

    TCompareResult* view = run.Result(target.Views()->ListName, QStringLiteral("V1"));
    ASSERT_NE(view, nullptr);
    TCompareResultGroup* properties = SubGroup(*view, QStringLiteral("Properties"));
    ASSERT_NE(properties, nullptr);
    const TCompareResult* held = nullptr;
    // The properties group may also hold results for other properties, such as the MS_Description
    // read on the source side, so the target-only property is found by pointer rather than by
    // position.
    for (int i = 0; i < properties->Results()->Count(); ++i) {
        if (properties->Result(i)->Target() == TargetOnly) {
            held = properties->Result(i);
        }
    }
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Status, osAdded);
    EXPECT_FALSE(held->Selected());
    EXPECT_TRUE(held->FromIncompleteList);
}

} // namespace

}  // namespace compare_engine_test
