/*
 * Tests TConstraintCol::TransStr on names taken from an Oracle-class source, and checks the
 * defaults of a new key column. A registered TConstraintCol subclass acts as that Oracle source.
 * Each case picks that source or a plain one, sets its Expression, and passes a value and property
 * name through a fresh target.
 */
#include "model/constraint_col.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace constraint_col_test {

namespace {

// Q_GADGET makes this a distinct registered class, and TransStr treats a source of this class
// differently from a plain TConstraintCol.
class TOracleKeyColumn : public TConstraintCol {
    Q_GADGET
};

// OracleSource selects the subclass as source, and Expression is set on that source before the
// call.
struct KeyNameCase {
    const char* Name;
    bool OracleSource;
    QString PropName;
    QString Value;
    QString Expression;
    QString Expected;
};

void PrintTo(const KeyNameCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class KeyColumnTransStrTest : public ::testing::TestWithParam<KeyNameCase> {
protected:
    static void SetUpTestSuite() { RegisterClass<TOracleKeyColumn>(); }
};

} // namespace

TEST_P(KeyColumnTransStrTest, CleansOracleColumnNames)
{
    const KeyNameCase& c = GetParam();
    TOracleKeyColumn oracle;
    TConstraintCol plain;
    // The static_cast gives both branches of the conditional the same reference type.
    TConstraintCol& source = c.OracleSource ? static_cast<TConstraintCol&>(oracle) : plain;
    source.Expression = c.Expression;
    TConstraintCol target;
    EXPECT_EQ(target.TransStr(c.Value, c.PropName, &source, nullptr), c.Expected);
}

// Quotes are stripped only for the exact property name "ColName" from an Oracle source. An empty
// value takes its name from a plain quoted Expression, but a function expression yields no name.
INSTANTIATE_TEST_SUITE_P(
    Names, KeyColumnTransStrTest,
    ::testing::Values(
        KeyNameCase{"OracleQuotesAreRemoved", true, "ColName", "\"Order Id\"", "", "Order Id"},
        KeyNameCase{"PlainExpressionNamesAnUnnamedColumn", true, "ColName", "", "\"CODE\"", "CODE"},
        KeyNameCase{"FunctionExpressionGivesNoName", true, "ColName", "", "UPPER(\"CODE\")", ""},
        KeyNameCase{"OtherPropertiesKeepQuotes", true, "Expression", "\"X\"", "", "\"X\""},
        KeyNameCase{"PropertyNameIsCaseSensitive", true, "colname", "\"X\"", "", "\"X\""},
        KeyNameCase{"OtherSourcesKeepQuotes", false, "ColName", "\"X\"", "", "\"X\""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ConstraintCol, StartsAscendingWithoutExpression)
{
    const TConstraintCol column;
    EXPECT_EQ(column.SortDir, sdAsc);
    EXPECT_TRUE(column.Expression.isEmpty());
    EXPECT_EQ(column.ID(), -1);
    EXPECT_EQ(column.DisplayName(), column.ColName());
}

}  // namespace constraint_col_test

#include "constraint_col_test.moc"
