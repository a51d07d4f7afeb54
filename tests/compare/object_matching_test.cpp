/*
 * Tests how the compare engine pairs source and target objects before comparing them.
 * Parameterised tables drive three engine calls: MatchObjects on tables by owner and name, with
 * owners ignored or mapped through the project's map list; MatchSchemas on SQL Server database
 * schemas; and OwnersMatch on single owner pairs. Another test checks that the pairing order does
 * not depend on list order. Full runs check that mappings naming missing schemas are dropped for
 * the engine only, with alerts, and that a MySQL target matches names regardless of case.
 */
#include "compare/compare_engine.h"

#include "compare_test_support.h"
#include "model/alert_list.h"
#include "model/base_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "project/project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace object_matching_test {

namespace {

using TPairs = std::vector<std::pair<QString, QString>>;   // "owner.name" of source and target, "" when absent

// Reads through SortOWner and SortName; a null side, or an object that is not a TBaseObject, gives
// an empty label, which is how an absent partner shows.
QString Label(const TBasicObject* Object)
{
    const auto* named = dynamic_cast<const TBaseObject*>(Object);
    return named ? named->SortOWner() + QLatin1Char('.') + named->SortName() : QString();
}

// Keeps the order the engine produced, since the expected pairs are compared in order.
TPairs Labels(const TOrderItems& Items)
{
    TPairs pairs;
    for (const auto& item : Items) {
        pairs.emplace_back(Label(item->Source), Label(item->Target));
    }
    return pairs;
}

void AddObjects(TBaseList* List, const QStringList& OwnerDotNames)
{
    for (const QString& label : OwnerDotNames) {
        // Split at the first dot: 'dbo.A' gives owner 'dbo' and name 'A'.
        const qsizetype dot = label.indexOf(QLatin1Char('.'));
        AddNamed(List, label.mid(dot + 1), label.left(dot));
    }
}

struct TMatchCase {
    const char* Title;
    QStringList Sources;
    QStringList Targets;
    bool IgnoreOwners;
    QStringList Map;   // "source>target" entries
    TPairs Expected;
};

void PrintTo(const TMatchCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class MatchObjectsTest : public ::testing::TestWithParam<TMatchCase> {};

TEST_P(MatchObjectsTest, PairsByNameAndOwnerThroughTheMap)
{
    const TMatchCase& c = GetParam();
    // A fresh run for each case, with a SQL Server 2019 schema on both sides.
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    if (!c.Map.isEmpty()) {
        // The map is switched on only when the case has entries.
        run.Project().MapList()->SetActive(true);
        for (const QString& entry : c.Map) {
            TMapItem* item = run.Project().MapList()->Add();
            item->SetSourceName(entry.section(QLatin1Char('>'), 0, 0));
            item->SetTargetName(entry.section(QLatin1Char('>'), 1, 1));
        }
    }
    TBaseList* sources = dynamic_cast<TBaseSchema&>(run.Source()).Tables();
    TBaseList* targets = dynamic_cast<TBaseSchema&>(run.Target()).Tables();
    AddObjects(sources, c.Sources);
    AddObjects(targets, c.Targets);
    TCompareEngine& engine = run.Engine();
    // Set on the engine that MatchObjects runs on; Run would create a new engine and lose the
    // setting, so MatchObjects is called directly.
    engine.IgnoreOwners = c.IgnoreOwners;
    TOrderItems items;
    ASSERT_TRUE(engine.MatchObjects(sources, targets, items));
    EXPECT_EQ(Labels(items), c.Expected);
}

// Worked case 'an unmapped owner pairs by equal owner': hr.B finds hr.B, while sales is mapped to
// dbo, so sales.B takes dbo.B. In 'one-sided records interleave by name' the output runs A, B, C
// whichever side each comes from, and in 'first match wins' the third dbo.A target is left
// unpaired.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchObjectsTest,
    ::testing::Values(
        TMatchCase{"same name in two owners",
                   {"dbo.A", "sales.A"},
                   {"dbo.A"},
                   false,
                   {},
                   {{"dbo.A", "dbo.A"}, {"sales.A", ""}}},
        TMatchCase{"owners ignored: the first target of the name",
                   {"dbo.A"},
                   {"x.A", "y.A"},
                   true,
                   {},
                   {{"dbo.A", "x.A"}, {"", "y.A"}}},
        TMatchCase{"a mapped owner pairs only with its target owner",
                   {"sales.A"},
                   {"sales.A", "dbo.A"},
                   false,
                   {"sales>dbo"},
                   {{"sales.A", "dbo.A"}, {"", "sales.A"}}},
        TMatchCase{"an unmapped owner pairs by equal owner",
                   {"hr.B", "sales.B"},
                   {"dbo.B", "hr.B"},
                   false,
                   {"sales>dbo"},
                   {{"hr.B", "hr.B"}, {"sales.B", "dbo.B"}}},
        TMatchCase{"first match wins, each target once",
                   {"dbo.A", "dbo.A"},
                   {"dbo.A", "dbo.A", "dbo.A"},
                   false,
                   {},
                   {{"dbo.A", "dbo.A"}, {"dbo.A", "dbo.A"}, {"", "dbo.A"}}},
        TMatchCase{"one-sided records interleave by name",
                   {"dbo.C", "dbo.A"},
                   {"dbo.B", "dbo.C"},
                   false,
                   {},
                   {{"dbo.A", ""}, {"", "dbo.B"}, {"dbo.C", "dbo.C"}}},
        TMatchCase{"names differing in case do not pair",
                   {"dbo.Orders"},
                   {"dbo.orders"},
                   false,
                   {},
                   {{"dbo.Orders", ""}, {"", "dbo.orders"}}}));

TEST(MatchObjectsOrderTest, OrdersNamesAlikeWhateverTheListOrder)
{
    // Mixed case, digits, hyphens and underscores, so the order has to come from a rule and not
    // from insertion.
    const QStringList names{"a_b", "a-b", "A1", "a10", "a2", "B", "b_1", "Zeta", "alpha", "Alpha2", "x-1", "x_1"};
    QStringList first;
    // A fixed seed makes the five shuffles the same on every test run.
    std::mt19937 shuffle(7);
    for (int round = 0; round < 5; ++round) {
        QStringList shuffled = names;
        std::shuffle(shuffled.begin(), shuffled.end(), shuffle);
        TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
        TBaseList* sources = dynamic_cast<TBaseSchema&>(run.Source()).Tables();
        TBaseList* targets = dynamic_cast<TBaseSchema&>(run.Target()).Tables();
        for (const QString& name : shuffled) {
            AddNamed(sources, name);
        }
        // One target gives one paired item; the rest are source-only, so the order covers both
        // kinds of item.
        AddNamed(targets, QStringLiteral("b_1"));
        TOrderItems items;
        ASSERT_TRUE(run.Engine().MatchObjects(sources, targets, items));
        QStringList order;
        for (const auto& item : items) {
            order.append(dynamic_cast<TBaseObject*>(item->Key())->Name());
        }
        if (round == 0) {
            first = order;
            // By raw code unit value, 'B' and 'Zeta' would come before 'alpha'; these checks
            // require alpha before B before Zeta instead.
            EXPECT_LT(order.indexOf(QStringLiteral("alpha")), order.indexOf(QStringLiteral("B")));
            EXPECT_LT(order.indexOf(QStringLiteral("B")), order.indexOf(QStringLiteral("Zeta")));
        } else {
            // Each later shuffle must give round 0's order exactly.
            EXPECT_EQ(order, first);
        }
    }
}

struct TSchemaMatchCase {
    const char* Title;
    QStringList Sources;
    QStringList Targets;
    QStringList Map;
    TPairs Expected;
};

void PrintTo(const TSchemaMatchCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class MatchSchemasTest : public ::testing::TestWithParam<TSchemaMatchCase> {};

// Schemas are added with an empty owner, so each label reads '.name'.
TEST_P(MatchSchemasTest, PairsDatabaseSchemasByTheirMappedNames)
{
    const TSchemaMatchCase& c = GetParam();
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    TBaseList* sources = dynamic_cast<TSQLSvrSchema&>(run.Source()).Schemas();
    TBaseList* targets = dynamic_cast<TSQLSvrSchema&>(run.Target()).Schemas();
    if (!c.Map.isEmpty()) {
        run.Project().MapList()->SetActive(true);
        for (const QString& entry : c.Map) {
            TMapItem* item = run.Project().MapList()->Add();
            item->SetSourceName(entry.section(QLatin1Char('>'), 0, 0));
            item->SetTargetName(entry.section(QLatin1Char('>'), 1, 1));
        }
    }
    for (const QString& name : c.Sources) {
        AddNamed(sources, name, QString());
    }
    for (const QString& name : c.Targets) {
        AddNamed(targets, name, QString());
    }
    TOrderItems items;
    ASSERT_TRUE(run.Engine().MatchSchemas(sources, targets, items));
    EXPECT_EQ(Labels(items), c.Expected);
}

// In 'a mapped schema pairs only with its target', A is mapped to B, so the target's own A is left
// unpaired although the names are equal; the unmapped C in the next case still pairs by name.
INSTANTIATE_TEST_SUITE_P(Cases, MatchSchemasTest,
                         ::testing::Values(TSchemaMatchCase{"a mapped schema pairs only with its target",
                                                            {"A"},
                                                            {"A", "B"},
                                                            {"A>B"},
                                                            {{".A", ".B"}, {"", ".A"}}},
                                           TSchemaMatchCase{"an unmapped schema pairs by its own name",
                                                            {"A", "C"},
                                                            {"C", "B"},
                                                            {"A>B"},
                                                            {{".A", ".B"}, {".C", ".C"}}},
                                           TSchemaMatchCase{"without a map by name",
                                                            {"A", "C"},
                                                            {"C", "B"},
                                                            {},
                                                            {{".A", ""}, {"", ".B"}, {".C", ".C"}}}));

struct TOwnersCase {
    const char* Source;
    const char* Target;
    bool IgnoreCase;
    bool Match;
};

class OwnersMatchTest : public ::testing::TestWithParam<TOwnersCase> {};

// The map here is a local list passed straight to OwnersMatch; the project's map plays no part.
TEST_P(OwnersMatchTest, AMappedOwnerMatchesOnlyItsTarget)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    TMapList map;
    map.SetActive(true);
    TMapItem* item = map.Add();
    item->SetSourceName(QStringLiteral("Sales"));
    item->SetTargetName(QStringLiteral("DBO"));
    const TOwnersCase& c = GetParam();
    EXPECT_EQ(run.Engine().OwnersMatch(QString::fromLatin1(c.Source), QString::fromLatin1(c.Target), &map,
                                       c.IgnoreCase),
              c.Match);
}

// With Sales mapped to DBO, Sales matches DBO but not Sales itself; unmapped hr matches only an
// equal owner, and case counts only when IgnoreCase is false, both for the mapping and for plain
// names.
INSTANTIATE_TEST_SUITE_P(Cases, OwnersMatchTest,
                         ::testing::Values(TOwnersCase{"Sales", "DBO", false, true},
                                           TOwnersCase{"Sales", "Sales", false, false},
                                           TOwnersCase{"sales", "dbo", true, true},
                                           TOwnersCase{"sales", "dbo", false, false},
                                           TOwnersCase{"hr", "hr", false, true},
                                           TOwnersCase{"hr", "HR", false, false},
                                           TOwnersCase{"hr", "HR", true, true}));

TEST(ValidateMappingTest, IgnoresEntriesOfMissingOwnersForThisComparisonOnly)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    AddNamed(dynamic_cast<TSQLSvrSchema&>(run.Source()).Schemas(), QStringLiteral("sales"), QString());
    AddNamed(dynamic_cast<TSQLSvrSchema&>(run.Target()).Schemas(), QStringLiteral("dbo"), QString());
    TMapList* map = run.Project().MapList();
    map->SetActive(true);
    // Three entries: 'gone' is in no source schema, 'sales>dbo' names schemas on both sides, and
    // 'sales>lost' names no target schema.
    for (const auto& [from, to] : {std::pair{"gone", "dbo"}, std::pair{"sales", "dbo"}, std::pair{"sales", "lost"}}) {
        TMapItem* item = map->Add();
        item->SetSourceName(QString::fromLatin1(from));
        item->SetTargetName(QString::fromLatin1(to));
    }
    // T lies in sales on the source and in dbo on the target, so it can pair only through the
    // surviving entry.
    AddTable(run.Source(), QStringLiteral("T"), {QStringLiteral("a")}, QStringLiteral("sales"));
    AddTable(run.Target(), QStringLiteral("T"), {QStringLiteral("a")}, QStringLiteral("dbo"));
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();

    // The project's map still has all three entries; only the engine's own map list is pruned.
    ASSERT_EQ(map->Count(), 3);
    EXPECT_EQ(map->GetItem(0)->SourceName(), QStringLiteral("gone"));
    EXPECT_EQ(map->GetItem(2)->TargetName(), QStringLiteral("lost"));
    ASSERT_EQ(run.Engine().MapList()->Count(), 1);
    EXPECT_EQ(run.Engine().MapList()->GetItem(0)->SourceName(), QStringLiteral("sales"));
    // Each dropped entry leaves an alert on the schema that lacks the name.
    EXPECT_TRUE(TCompareRun::AlertTexts(run.Source())
                    .contains(QStringLiteral(
                        "The source schema no longer has \"gone\" and the associated mapping has been ignored")));
    EXPECT_TRUE(TCompareRun::AlertTexts(run.Target())
                    .contains(QStringLiteral(
                        "The target schema no longer has \"lost\" and the associated mapping has been ignored")));
    TCompareResult* table = run.Result(QStringLiteral("Tables"), QStringLiteral("T"));
    ASSERT_NE(table, nullptr);
    // Both sides present shows that the sales>dbo entry was applied.
    EXPECT_TRUE(table->Source() && table->Target());
}

TEST(ValidateMappingTest, LeavesTheMappingsOfTwoMySqlSchemasUnchecked)
{
    // Two MySQL schemas: an entry naming schemas that exist on neither side stays in the engine's
    // map and raises no alert.
    TCompareRun run(QStringLiteral("TMySQLSchema"), QStringLiteral("TMySQLSchema"),
                    QStringLiteral("TMySQLConnection"));
    TMapList* map = run.Project().MapList();
    map->SetActive(true);
    TMapItem* item = map->Add();
    item->SetSourceName(QStringLiteral("nowhere"));
    item->SetTargetName(QStringLiteral("either"));
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    EXPECT_EQ(run.Engine().MapList()->Count(), 1);
    EXPECT_TRUE(TCompareRun::AlertTexts(run.Source()).filter(QStringLiteral("no longer has")).isEmpty());
}

TEST(MatchObjectsTest, AMySqlTargetMatchesNamesWithoutRegardToCase)
{
    TCompareRun run(QStringLiteral("TMySQLSchema"), QStringLiteral("TMySQLSchema"),
                    QStringLiteral("TMySQLConnection"));
    // Case is explicitly not ignored in the options, yet the MySQL target pairs Orders with
    // orders; the SQL Server case table above leaves such names unpaired.
    run.Project().Options()->GetCompareOptions()->IgnoreObjectNameCase = false;
    AddTable(run.Source(), QStringLiteral("Orders"), {QStringLiteral("a")}, QString());
    AddTable(run.Target(), QStringLiteral("orders"), {QStringLiteral("a")}, QString());
    ASSERT_TRUE(run.Run()) << run.Engine().ErrorMsg().toStdString();
    TCompareResult* result = run.Result(QStringLiteral("Tables"), QStringLiteral("Orders"));
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->Source() && result->Target());
}

} // namespace

}  // namespace object_matching_test
