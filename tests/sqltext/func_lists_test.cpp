/*
 * Tests the function-name translation lists that each Load function writes into a TFuncMap, one
 * list per pair of SQL dialects. One suite checks that each loader replaces what the map held with
 * entries all tagged with the source dialect, in an exact count. Another looks up chosen names
 * with BuildFuncMap and checks the replacement text. A last test checks that a lookup only
 * succeeds under the dialect of the list.
 */
#include "sqltext/func_lists.h"

#include <gtest/gtest.h>

#include <ostream>

namespace func_lists_test {

namespace {

// Ties a loader to the dialect every entry it adds must carry and the number of entries it must
// leave; Name labels the generated test.
struct ListCase {
    const char* Name;
    void (*Load)(TFuncMap&);
    TLangType Lang;
    int Count;
};

// Lets gtest print a failing case by its name.
void PrintTo(const ListCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class FuncListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(FuncListTest, ReplacesTheMapWithOneDialectsList)
{
    TFuncMap map;
    // The "stale" entry uses the same dialect as the list, so a loader that appended would give
    // Count plus one and leave "stale" in the map.
    map.AddMap(QStringLiteral("stale"), QStringLiteral("x"), GetParam().Lang, 0, {}, true);
    GetParam().Load(map);
    // ASSERT ends the test on a wrong count before the loop checks each entry.
    ASSERT_EQ(map.Count(), GetParam().Count);
    for (int i = 0; i < map.Count(); ++i) {
        // Streaming CvtFrom names the offending entry in the failure message.
        EXPECT_EQ(map.GetItem(i).Lang, GetParam().Lang) << map.GetItem(i).CvtFrom.toStdString();
        EXPECT_NE(map.GetItem(i).CvtFrom, "stale");
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, FuncListTest, ::testing::Values(
    ListCase{"MySqlToSqlServer", LoadMySqlToSqlServerFuncs, TLangType::ltMYSQL, 38},
    ListCase{"MySqlToOracle", LoadMySqlToOracleFuncs, TLangType::ltOracle, 1},
    ListCase{"OracleToSqlServer", LoadOracleToSqlServerFuncs, TLangType::ltOracle, 37},
    ListCase{"OracleToMySql", LoadOracleToMySqlFuncs, TLangType::ltOracle, 11},
    ListCase{"SqlServerToMySql", LoadSqlServerToMySqlFuncs, TLangType::ltSQLSvr, 24},
    ListCase{"SqlServerToOracle", LoadSqlServerToOracleFuncs, TLangType::ltSQLSvr, 27}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct RenameCase {
    void (*Load)(TFuncMap&);
    TLangType Lang;
    QString Name;
    QString Becomes;
};

void PrintTo(const RenameCase& Case, std::ostream* os)
{
    *os << Case.Name.toStdString();
}

class UnsafeRenameTest : public ::testing::TestWithParam<RenameCase> {};

// Renames whose arguments differ in order or meaning are not written as a call.
TEST_P(UnsafeRenameTest, BecomesASafeEquivalent)
{
    TFuncMap map;
    GetParam().Load(map);
    TFuncMap work;
    // The test reads only the first entry that BuildFuncMap writes into work.
    ASSERT_TRUE(map.BuildFuncMap(GetParam().Name, GetParam().Lang, work));
    EXPECT_EQ(work.GetItem(0).CvtTo, GetParam().Becomes);
}

// Expected results are a different function, a fixed expression such as NOW(), or a comment saying
// there is no equivalent.
INSTANTIATE_TEST_SUITE_P(Mended, UnsafeRenameTest, ::testing::Values(
    RenameCase{LoadMySqlToSqlServerFuncs, TLangType::ltMYSQL, "insert", "STUFF"},
    RenameCase{LoadMySqlToSqlServerFuncs, TLangType::ltMYSQL, "from_unixtime", "/*from_unixtime not supported*/"},
    RenameCase{LoadMySqlToSqlServerFuncs, TLangType::ltMYSQL, "date_add", "/*date_add not supported*/"},
    RenameCase{LoadMySqlToSqlServerFuncs, TLangType::ltMYSQL, "instr", "/*instr not supported*/"},
    RenameCase{LoadSqlServerToMySqlFuncs, TLangType::ltSQLSvr, "replace", "REPLACE"},
    RenameCase{LoadSqlServerToMySqlFuncs, TLangType::ltSQLSvr, "getdate", "NOW()"},
    RenameCase{LoadSqlServerToMySqlFuncs, TLangType::ltSQLSvr, "stdev", "STDDEV_SAMP"},
    RenameCase{LoadSqlServerToOracleFuncs, TLangType::ltSQLSvr, "right", "/*right not supported*/"},
    RenameCase{LoadSqlServerToOracleFuncs, TLangType::ltSQLSvr, "DATEDIFF", "/*DATEDIFF not supported*/"},
    RenameCase{LoadOracleToSqlServerFuncs, TLangType::ltOracle, "instr", "/*instr not supported*/"},
    RenameCase{LoadOracleToMySqlFuncs, TLangType::ltOracle, "nvl", "IFNULL"}));

} // namespace

TEST(FuncLists, HexIsFoundOnlyUnderItsListsDialect)
{
    TFuncMap map;
    LoadMySqlToSqlServerFuncs(map);
    TFuncMap work;
    ASSERT_TRUE(map.BuildFuncMap(QStringLiteral("Hex"), TLangType::ltMYSQL, work));
    EXPECT_EQ(work.GetItem(0).OutputToPos, 1);
    EXPECT_TRUE(work.GetItem(0).Literal.isEmpty());
    // The same map fails under ltSQLSvr, so a lookup matches on dialect as well as name.
    EXPECT_FALSE(map.BuildFuncMap(QStringLiteral("hex"), TLangType::ltSQLSvr, work));
}

}  // namespace func_lists_test
