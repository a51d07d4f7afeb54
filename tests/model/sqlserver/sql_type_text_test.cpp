/*
 * Checks IsSQLType against a fixed list of three names. A match needs the whole name, in any
 * letter case. Prefixes, longer names, trailing spaces, empty text and names outside the list all
 * fail.
 */
#include "model/sqlserver/sql_type_text.h"

#include <gtest/gtest.h>

namespace sql_type_text_test {

namespace {

struct TypeCase {
    const char* Type;
    bool Matches;
};

class SQLTypeNameTest : public ::testing::TestWithParam<TypeCase> {};

} // namespace

TEST_P(SQLTypeNameTest, MatchesANameOfTheListInAnyCaseAndNothingLongerOrShorter)
{
    using L = QLatin1StringView;
    const TypeCase& c = GetParam();
    // "datetime" fails although "datetime2" is listed, and "times" fails although "time" is
    // listed, so neither direction of prefix counts as a match.
    EXPECT_EQ(IsSQLType(QString::fromUtf8(c.Type), {L("decimal"), L("time"), L("datetime2")}), c.Matches) << c.Type;
}

INSTANTIATE_TEST_SUITE_P(Names, SQLTypeNameTest,
                         ::testing::Values(TypeCase{"decimal", true}, TypeCase{"DECIMAL", true},
                                           TypeCase{"Time", true}, TypeCase{"datetime2", true},
                                           TypeCase{"datetime", false}, TypeCase{"times", false},
                                           TypeCase{"tim", false}, TypeCase{"decimal ", false},
                                           TypeCase{"", false}, TypeCase{"numeric", false}));

} // namespace sql_type_text_test
