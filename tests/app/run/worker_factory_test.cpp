#include "app/run/worker_factory.h"

#include "load/sqlserver/sql2005_load.h"
#include "load/sqlserver/sql_load.h"

#include <gtest/gtest.h>

namespace worker_factory_test {

// A SQL Server version and whether its catalog needs the 2005-and-later
// loader.
struct TVersionCase {
    TSQLServerVersion Version;
    bool Needs2005Loader;
};

class SQLServerLoaderTest : public ::testing::TestWithParam<TVersionCase> {};

TEST_P(SQLServerLoaderTest, PicksTheLoaderByVersion)
{
    const std::unique_ptr<TLoad> Loader = TWorkerFactory::CreateSQLServerLoad(GetParam().Version, nullptr);
    ASSERT_NE(dynamic_cast<TSQLLoad*>(Loader.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TSQL2005Load*>(Loader.get()) != nullptr, GetParam().Needs2005Loader);
}

INSTANTIATE_TEST_SUITE_P(Versions, SQLServerLoaderTest,
    ::testing::Values(TVersionCase{svNA, false}, TVersionCase{sv7, false}, TVersionCase{sv8, false},
        TVersionCase{sv9, true}, TVersionCase{svAZ, true}, TVersionCase{sv10, true}, TVersionCase{svAZ12, true},
        TVersionCase{sv11, true}, TVersionCase{sv14, true}, TVersionCase{sv16, true}, TVersionCase{sv17, true},
        TVersionCase{sv19, true}));

} // namespace worker_factory_test
