/*
 * Table test for StripDefaultBrackets on default texts. With the flag false it drops one outer
 * pair, so '((0))' becomes '(0)'. With it true it also unwraps bracketed numbers: '((1)+(2))'
 * becomes '1+2', yet the '(-1)' in '((5)-(-1))' keeps its brackets. Brackets inside quoted strings
 * are not counted, and unbalanced or unclosed input comes back unchanged.
 */
#include "sqltext/default_brackets.h"

#include <gtest/gtest.h>

#include <ostream>

namespace default_brackets_test {

struct BracketCase {
    QString Text;
    bool Flag;
    QString Expected;
};

void PrintTo(const BracketCase& Case, std::ostream* os)
{
    *os << '"' << Case.Text.toStdString() << "\" flag " << Case.Flag;
}

class StripDefaultBracketsTest : public ::testing::TestWithParam<BracketCase> {};

TEST_P(StripDefaultBracketsTest, StripsOuterAndNumericBrackets)
{
    EXPECT_EQ(StripDefaultBrackets(GetParam().Text, GetParam().Flag), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Expressions, StripDefaultBracketsTest, ::testing::Values(
    BracketCase{"", true, ""},
    BracketCase{"(", true, "("},
    BracketCase{"getdate()", true, "getdate()"},
    BracketCase{"((0))", false, "(0)"},
    BracketCase{"((0))", true, "0"},
    BracketCase{"((1.5))", true, "1.5"},
    BracketCase{"((-1))", true, "-1"},
    BracketCase{"(getdate())", true, "getdate()"},
    BracketCase{"((1)+(2))", true, "1+2"},
    BracketCase{"((5)-(-1))", true, "5-(-1)"},
    BracketCase{"('(1)')", true, "'(1)'"},
    BracketCase{"('it''s (2)')", true, "'it''s (2)'"},
    BracketCase{"(')')", false, "')'"},
    BracketCase{"(a)+(b)", false, "(a)+(b)"},
    BracketCase{"(1)+(2)", true, "1+2"},
    BracketCase{"((abc)", true, "((abc)"},
    BracketCase{"('unclosed)", true, "('unclosed)"}));

}  // namespace default_brackets_test
