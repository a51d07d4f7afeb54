/*
 * Checks two routines of the comparison engine against fixed cases: NormalizeValue, which rewrites
 * one property value under the engine's flags and the project's options, and ExpressionsDiffer,
 * which decides whether two expressions differ once parentheses that change nothing are set aside.
 * It also checks that RemoveRedundantParentheses returns unbalanced text as it was given. Each
 * case builds a fresh TCompareRun with the same schema name on both sides, so options set for one
 * case never reach the next. For NormalizeValue, one bit set per case both sets project options
 * before the call and chooses the boolean arguments of the call itself.
 */
#include "compare/compare_engine.h"
#include "compare/expression_parentheses.h"

#include "compare_test_support.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "project/project.h"

#include <gtest/gtest.h>

namespace value_normalise_test {

namespace {

// Which of the engine's flags a case switches on.
enum TFlag : unsigned {
    // Each flag is its own bit, so a case combines them with |, as fTabs | fSpaces does. The first
    // six become NormalizeValue's boolean arguments; the last three set project options before the
    // call.
    fCRLF = 1,
    fTabs = 2,
    fSqBracket = 4,
    fSpaces = 8,
    fNameCase = 16,
    fValueCase = 32,
    fStrTypes = 64,
    fSynonymDatabase = 128,
    fMapSalesToDbo = 256,
};

// One NormalizeValue call and its exact expected result. Property and ListTag are passed as
// Latin-1 strings, and TargetSide chooses which side the value is read for. ListTag is empty
// except in the synonym and converted-default cases.
struct TNormaliseCase {
    const char* Title;
    unsigned Flags;
    const char* Property;
    const char* ListTag;
    bool TargetSide;
    QString Value;
    QString Expected;
};

// Names the case by its title in gtest output rather than by the struct's contents.
void PrintTo(const TNormaliseCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class NormalizeValueTest : public ::testing::TestWithParam<TNormaliseCase> {};

TEST_P(NormalizeValueTest, BringsValuesToOneForm)
{
    const TNormaliseCase& c = GetParam();
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    // The project options are set before NormalizeValue runs because the cases expect the call to
    // honour them: varchar and NVARCHAR in DataType become empty only with fStrTypes.
    run.Project().Options()->GetTableOptions()->Ignore_Str_Types = c.Flags & fStrTypes;
    // The compare options are used only when the pointer is not null; the table options above are
    // used without that check.
    if (auto* compare = run.Project().Options()->GetCompareOptions()) {
        compare->IgnoreDatabaseNameInSynonyms = c.Flags & fSynonymDatabase;
    }
    // Turns the map list on and adds one item from source owner sales to target dbo. The Owner
    // cases expect dbo to come back as sales on either side, while an unmapped owner such as hr
    // stays.
    if (c.Flags & fMapSalesToDbo) {
        run.Project().MapList()->SetActive(true);
        TMapItem* item = run.Project().MapList()->Add();
        item->SetSourceName(QStringLiteral("sales"));
        item->SetTargetName(QStringLiteral("dbo"));
    }
    // The bits become booleans in the order CRLF, tabs, square brackets, spaces, name case, value
    // case.
    const QString normalised = run.Engine().NormalizeValue(
        c.Value, QString::fromLatin1(c.Property), c.TargetSide, c.Flags & fCRLF, c.Flags & fTabs,
        c.Flags & fSqBracket, c.Flags & fSpaces, c.Flags & fNameCase, c.Flags & fValueCase, nullptr,
        QString::fromLatin1(c.ListTag));
    EXPECT_EQ(normalised, c.Expected);
}

// Worked examples: fSpaces turns the CheckClause a > 0 into a>0 but keeps the blank inside the
// quoted 'a b'. fSqBracket drops the brackets in ([a]>(0)) but not in the Name [x]. With the list
// tag CvtTo2000, the DefaultValue (1.5) becomes (15).
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeValueTest,
    ::testing::Values(
        TNormaliseCase{"varchar as no type", fStrTypes, "DataType", "", false, "varchar", ""},
        TNormaliseCase{"NVARCHAR as no type", fStrTypes, "DataType", "", true, "NVARCHAR", ""},
        TNormaliseCase{"other types stay", fStrTypes, "DataType", "", false, "char", "char"},
        TNormaliseCase{"other properties stay", fStrTypes, "Collation", "", false, "varchar", "varchar"},
        TNormaliseCase{"string types without the option", 0, "DataType", "", false, "varchar", "varchar"},
        TNormaliseCase{"blanks go", fSpaces, "CheckClause", "", false, "a > 0", "a>0"},
        TNormaliseCase{"quoted blanks stay", fSpaces, "DefaultValue", "", false, "('a b')", "('a b')"},
        TNormaliseCase{"brackets go in expressions", fSqBracket, "CheckClause", "", false, "([a]>(0))",
                       "(a>(0))"},
        TNormaliseCase{"brackets stay in names", fSqBracket, "Name", "", false, "[x]", "[x]"},
        TNormaliseCase{"quoted brackets stay", fSqBracket, "DefaultValue", "", false, "('[a]')", "('[a]')"},
        TNormaliseCase{"line breaks as one blank", fCRLF, "CheckClause", "", false, "a\r\nb", "a b"},
        TNormaliseCase{"tabs as blanks", fTabs, "CheckClause", "", false, "a\tb", "a b"},
        TNormaliseCase{"tabs and blanks both go", fTabs | fSpaces, "CheckClause", "", false, "a\t b", "ab"},
        TNormaliseCase{"names fold with the name option", fNameCase, "Name", "", false, "MyTable", "mytable"},
        TNormaliseCase{"'Name,' inside 'ColName,' counts", fNameCase, "ColName", "", false, "ColA", "cola"},
        TNormaliseCase{"values keep case under the name option", fNameCase, "CheckClause", "", false, "A>0",
                       "A>0"},
        TNormaliseCase{"values fold with the value option", fValueCase, "CheckClause", "", false, "A>0", "a>0"},
        TNormaliseCase{"names keep case under the value option", fValueCase, "Name", "", false, "MyTable",
                       "MyTable"},
        TNormaliseCase{"a mapped target owner reads as its source", fMapSalesToDbo, "Owner", "", true, "dbo",
                       "sales"},
        TNormaliseCase{"the same on the source side", fMapSalesToDbo, "Owner", "", false, "dbo", "sales"},
        TNormaliseCase{"an unmapped owner stays", fMapSalesToDbo, "Owner", "", true, "hr", "hr"},
        TNormaliseCase{"synonym without its database", fSynonymDatabase, "Reference", "Synonyms", false,
                       "server.db.dbo.t", "dbo.t"},
        TNormaliseCase{"synonym of another database", fSynonymDatabase, "Reference", "Synonyms", true,
                       "otherdb.dbo.t", "dbo.t"},
        TNormaliseCase{"synonym keeps its database without the option", 0, "Reference", "Synonyms", true,
                       "otherdb.dbo.t", "otherdb.dbo.t"},
        TNormaliseCase{"full stops go in converted defaults", fSpaces, "DefaultValue", "CvtTo2000", false, "(1.5)",
                       "(15)"},
        TNormaliseCase{"an empty value", fSpaces | fNameCase, "Name", "", false, "", ""},
        // The options read definitions: a name with a blank is another name,
        // and a literal keeps its letters.
        TNormaliseCase{"blanks stay in column names", fSpaces, "ColName", "", false, "foo bar", "foo bar"},
        TNormaliseCase{"blanks stay in object names", fSpaces | fNameCase, "Name", "", false, "My Table",
                       "my table"},
        TNormaliseCase{"literals keep case under the value option", fValueCase, "DefaultValue", "", false,
                       "'FOO'", "'FOO'"},
        TNormaliseCase{"only the text outside literals folds", fValueCase, "CheckClause", "", false,
                       "UPPER(A)='Ab' AND B=\"Cd\"", "upper(a)='Ab' and b=\"Cd\""}));

// Differ is the result ExpressionsDiffer must give for Source against Target.
struct TExpressionCase {
    const char* Source;
    const char* Target;
    bool Differ;
};

class ExpressionsDifferTest : public ::testing::TestWithParam<TExpressionCase> {};

// Parentheses count as a difference when they change grouping, as in (a+b)*c against a+b*c. They
// also count when they sit inside a literal ('(a)' against 'a'), mark a call (newid() against
// newid), or keep two minus signs apart (5-(-1) against 5--1). Doubled or enclosing pairs and line
// breaks do not count.
TEST_P(ExpressionsDifferTest, ForgivesOnlyParenthesesThatChangeNothing)
{
    TCompareRun run(QStringLiteral("TSQL2019Schema"), QStringLiteral("TSQL2019Schema"));
    const TExpressionCase& c = GetParam();
    EXPECT_EQ(run.Engine().ExpressionsDiffer(QString::fromUtf8(c.Source), QString::fromUtf8(c.Target)), c.Differ)
        << c.Source << " / " << c.Target;
}

// The last two pairs are the edge cases: two empty strings do not differ, while the unbalanced (0
// against 0 does.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionsDifferTest,
    ::testing::Values(TExpressionCase{"((0))", "(0)", false}, TExpressionCase{"(1)", "(10)", true},
                      TExpressionCase{"([a]>(0))", "([a]>0)", false}, TExpressionCase{"(a+b)*c", "a+b*c", true},
                      TExpressionCase{"((a+b)*c)", "(a+b)*c", false}, TExpressionCase{"(getdate())", "getdate()", false},
                      TExpressionCase{"(newid())", "newid", true}, TExpressionCase{"f((1))", "f(1)", false},
                      TExpressionCase{"5-(-1)", "5--1", true}, TExpressionCase{"((-1))", "-1", false},
                      TExpressionCase{"('(a)')", "'a'", true}, TExpressionCase{"('a')", "'a'", false},
                      TExpressionCase{"(N'x')", "N'x'", false}, TExpressionCase{"([dbo].[f]((1)))", "[dbo].[f](1)", false},
                      TExpressionCase{"(a\r\n+1)", "(a+1)", false}, TExpressionCase{"(a)+(b)", "a+b", false},
                      TExpressionCase{"((1)+(2))*(3)", "(1+2)*3", false}, TExpressionCase{"((1)+(2))*(3)", "1+2*3", true},
                      TExpressionCase{"", "", false}, TExpressionCase{"(0", "0", true}));

// Text whose parentheses do not balance comes back unchanged. In the third case the ( inside the
// quoted literal is not counted, so the outer pair balances and is removed.
TEST(RemoveRedundantParenthesesTest, LeavesUnbalancedTextAlone)
{
    EXPECT_EQ(RemoveRedundantParentheses(u"((a)"), QStringLiteral("((a)"));
    EXPECT_EQ(RemoveRedundantParentheses(u"a)("), QStringLiteral("a)("));
    EXPECT_EQ(RemoveRedundantParentheses(u"('(' + x)"), QStringLiteral("'(' + x"));
}

} // namespace

}  // namespace value_normalise_test
