/*
 * Tests TDefConvert's normalising of definition text for comparison. Configure maps a bit set of
 * test flags onto the converter's Ignore switches. Convert returns the normalised text and leaves
 * the object name it cut out in FoundObjectName and the header WITH options in WithValues.
 * CompareConvert and CompareFunctionHeader return true when two texts differ after conversion. The
 * last test feeds text longer than the tokenizer's window, so a window refill falls inside names
 * and a string.
 */
#include "sqltext/def_convert.h"

#include "sqltext/sql_tokenizer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace def_convert_test {

namespace {

// One bit per TDefConvert switch, so a case can combine any of them with |. fStrict sets
// StrictDefinitionCompare, under which the object name stays in the text.
enum Flag : unsigned {
    fCase = 1u << 0,
    fComments = 1u << 1,
    fCRLF = 1u << 2,
    fTabs = 1u << 3,
    fSpaces = 1u << 4,
    fSet = 1u << 5,
    fWith = 1u << 6,
    fWithOrder = 1u << 7,
    fBrackets = 1u << 8,
    fTop = 1u << 9,
    fStrict = 1u << 10,
};

// Assigns every switch from Flags, so calling it again on the same converter clears whatever the
// new set leaves out. The WITH-order test relies on this when it moves from fWithOrder to fWith to
// fSpaces.
void Configure(TDefConvert& Conv, unsigned Flags)
{
    Conv.IgnoreCase = Flags & fCase;
    Conv.IgnoreComments = Flags & fComments;
    Conv.IgnoreCRLF = Flags & fCRLF;
    Conv.IgnoreTabs = Flags & fTabs;
    Conv.IgnoreWhiteSpace = Flags & fSpaces;
    Conv.IgnoreSetStatements = Flags & fSet;
    Conv.IgnoreWITH = Flags & fWith;
    Conv.IgnoreWITHOrder = Flags & fWithOrder;
    Conv.IgnoreSquareBrackets = Flags & fBrackets;
    Conv.IgnoreTopBracket = Flags & fTop;
    Conv.StrictDefinitionCompare = Flags & fStrict;
}

// ObjectName and With are the FoundObjectName and WithValues expected after Convert. They are
// empty when the flags keep the name or no header WITH is cut.
struct ConvertCase {
    const char* Name;
    unsigned Flags;
    QString Def;
    QString Expected;
    QString ObjectName;
    QString With;
};

void PrintTo(const ConvertCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class ConvertTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertTest, NormalisesUnderTheFlags)
{
    TDefConvert conv;
    Configure(conv, GetParam().Flags);
    EXPECT_EQ(conv.Convert(GetParam().Def), GetParam().Expected);
    EXPECT_EQ(conv.FoundObjectName, GetParam().ObjectName);
    EXPECT_EQ(conv.WithValues, GetParam().With);
}

// Without fStrict, removing whitespace also removes the object name after the kind words and
// records it in FoundObjectName. This holds when the kind spans several words or the name sits on
// its own line. Under fWith the header options go to WithValues with their blanks, lowered under
// fCase, while a WITH in the body stays. fSet removes only the ANSI_NULLS and QUOTED_IDENTIFIER
// lines here and leaves their line ends. When TOP follows a string literal, fTop keeps its
// brackets.
INSTANTIATE_TEST_SUITE_P(Flags, ConvertTest, ::testing::Values(
    ConvertCase{"NoFlagPassesThrough", 0, "CREATE VIEW [dbo].[V] AS\r\nSELECT 1", "CREATE VIEW [dbo].[V] AS\r\nSELECT 1", "", ""},
    ConvertCase{"CaseAloneOnlyLowers", fCase, "CREATE VIEW [dbo].[V] AS\r\nSELECT 1", "create view [dbo].[v] as\r\nselect 1", "", ""},
    ConvertCase{"EmptyText", fSpaces, "", "", "", ""},
    ConvertCase{"NameOnOneLine", fSpaces | fCRLF, "CREATE VIEW dbo.V AS SELECT a FROM t", "CREATEVIEWASSELECTaFROMt", "dbo.V", ""},
    ConvertCase{"NameOnThreeLines", fSpaces | fCRLF, "CREATE VIEW\r\ndbo.V\r\nAS SELECT a FROM t", "CREATEVIEWASSELECTaFROMt", "dbo.V", ""},
    ConvertCase{"StrictKeepsTheName", fSpaces | fCRLF | fStrict, "CREATE VIEW dbo.V AS SELECT a FROM t", "CREATEVIEWdbo.VASSELECTaFROMt", "", ""},
    ConvertCase{"KindWordsOfSeveralWords", fSpaces, "CREATE XML SCHEMA COLLECTION dbo.C AS N'x'", "CREATEXMLSCHEMACOLLECTIONASN'x'", "dbo.C", ""},
    ConvertCase{"ServerAuditIsFollowedByItsName", fSpaces, "CREATE SERVER AUDIT a TO FILE", "CREATESERVERAUDITTOFILE", "a", ""},
    ConvertCase{"ServerAuditSpecification", fSpaces, "CREATE SERVER AUDIT SPECIFICATION s FOR", "CREATESERVERAUDITSPECIFICATIONFOR", "s", ""},
    ConvertCase{"BracketsGoFromQuotedNames", fBrackets | fCase, "SELECT [My Col] FROM t", "select my col from t", "", ""},
    ConvertCase{"CommentsGo", fComments, "SELECT 1 -- one\r\n/* two */FROM t", "SELECT 1 \r\nFROM t", "", ""},
    ConvertCase{"StringsLoseIgnoredBlanks", fSpaces | fCase, "SELECT 'A B'", "select'ab'", "", ""},
    ConvertCase{"TabsGo", fTabs, "SELECT\t1", "SELECT1", "", ""},
    ConvertCase{"SetOptionsVanish", fSet, "SET ANSI_NULLS ON\r\nSET QUOTED_IDENTIFIER OFF\r\nSELECT 1", "\r\n\r\nSELECT 1", "", ""},
    ConvertCase{"OtherSetStays", fSet, "SET NOCOUNT ON", "SET NOCOUNT ON", "", ""},
    ConvertCase{"WithClauseIsCutOut", fWith | fSpaces, "CREATE VIEW v WITH SCHEMABINDING AS SELECT 1", "CREATEVIEWASSELECT1", "v", " SCHEMABINDING "},
    ConvertCase{"WithExecuteAsKeepsItsAs", fWith | fSpaces, "CREATE PROC p WITH EXECUTE AS OWNER AS SELECT 1", "CREATEPROCASSELECT1", "p", " EXECUTE AS OWNER "},
    ConvertCase{"LineEndBeforeTheBodyMovesWithIt", fWith | fCase, "CREATE PROC p WITH RECOMPILE\r\nAS SELECT 1", "createproc\r\nas select 1", "p", " recompile"},
    ConvertCase{"BodyWithIsKept", fWith | fSpaces, "CREATE VIEW v AS SELECT a FROM t WITH (NOLOCK)", "CREATEVIEWASSELECTaFROMtWITH(NOLOCK)", "v", ""},
    ConvertCase{"TopBracketsGo", fTop | fSpaces, "SELECT TOP (10) a FROM t", "SELECTTOP10aFROMt", "", ""},
    ConvertCase{"TopBracketsStayAfterAString", fTop | fSpaces, "SELECT 'x', TOP (10)", "SELECT'x',TOP(10)", "", ""}));

TEST(DefConvert, ReorderedWithOptionsCompareEqualOnlyUnderIgnoreWithOrder)
{
    const QString first = "CREATE VIEW v WITH ENCRYPTION, SCHEMABINDING AS SELECT 1";
    const QString second = "CREATE VIEW v WITH SCHEMABINDING, ENCRYPTION AS SELECT 1";
    TDefConvert conv;
    Configure(conv, fWithOrder);
    // Under fWithOrder the options compare as a set: their order does not matter, but adding or
    // dropping one does.
    EXPECT_FALSE(conv.CompareConvert(first, second));
    EXPECT_TRUE(conv.CompareConvert(first, "CREATE VIEW v WITH SCHEMABINDING AS SELECT 1"));
    EXPECT_TRUE(conv.CompareConvert(first, "CREATE VIEW v WITH ENCRYPTION, VIEW_METADATA AS SELECT 1"));
    // Under fWith alone the options are cut out before comparing, so even a different option gives
    // equal texts.
    Configure(conv, fWith);
    EXPECT_FALSE(conv.CompareConvert(first, "CREATE VIEW v WITH VIEW_METADATA AS SELECT 1"));
    // With only fSpaces the options stay in the text, so their order counts.
    Configure(conv, fSpaces);
    EXPECT_TRUE(conv.CompareConvert(first, second));
}

// Two identical texts compare as equal without being converted; FoundObjectName still holding
// dbo.V from the earlier Convert shows this. Once HasOwnerMapping is set they are converted, and
// the found name becomes dbo.Other.
TEST(DefConvert, CompareConvertOfEqualTextsDoesNotNormalise)
{
    TDefConvert conv;
    Configure(conv, fSpaces);
    conv.Convert("CREATE VIEW dbo.V AS SELECT 1");
    const QString text = "CREATE VIEW dbo.Other AS SELECT 1";
    EXPECT_FALSE(conv.CompareConvert(text, text));
    EXPECT_EQ(conv.FoundObjectName, "dbo.V") << "the texts were not converted";
    conv.HasOwnerMapping = true;
    EXPECT_FALSE(conv.CompareConvert(text, text));
    EXPECT_EQ(conv.FoundObjectName, "dbo.Other");
}

TEST(DefConvert, DifferentNamesAndLayoutCompareEqual)
{
    TDefConvert conv;
    Configure(conv, fSpaces | fCRLF | fCase | fSet);
    // The SET line, the brackets, the case and the line layout are all normalised away, so these
    // compare equal. The second call differs only in the selected value.
    EXPECT_FALSE(conv.CompareConvert("SET ANSI_NULLS ON\r\nCREATE PROCEDURE dbo.P AS SELECT 1",
                                     "create procedure [dbo].[P]\r\nas\r\n  select 1"));
    EXPECT_TRUE(conv.CompareConvert("CREATE PROCEDURE dbo.P AS SELECT 1", "CREATE PROCEDURE dbo.P AS SELECT 2"));
}

// Differs is the expected CompareFunctionHeader result: true means the headers differ.
struct HeaderCase {
    const char* Name;
    QString Source;
    QString Target;
    bool Differs;
};

void PrintTo(const HeaderCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class FunctionHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(FunctionHeaderTest, ComparesReturnsUpToBegin)
{
    TDefConvert conv;
    Configure(conv, fCase | fComments | fCRLF | fTabs | fSpaces | fStrict);
    EXPECT_EQ(conv.CompareFunctionHeader(GetParam().Source, GetParam().Target), GetParam().Differs);
}

// Only the header counts, so a change in the body compares equal. A different return type, a table
// against a scalar, or headers without BEGIN whose EXTERNAL NAME differs all count as different.
INSTANTIATE_TEST_SUITE_P(Headers, FunctionHeaderTest, ::testing::Values(
    HeaderCase{"Equal", "CREATE FUNCTION f() RETURNS int AS BEGIN RETURN 1 END", "create function f() returns INT as begin return 1 end", false},
    HeaderCase{"BodyOnly", "CREATE FUNCTION f() RETURNS int AS BEGIN RETURN 1 END", "CREATE FUNCTION f() RETURNS int AS BEGIN RETURN 2 END", false},
    HeaderCase{"ReturnType", "CREATE FUNCTION f() RETURNS int AS BEGIN RETURN 1 END", "CREATE FUNCTION f() RETURNS bigint AS BEGIN RETURN 1 END", true},
    HeaderCase{"TableAndScalar", "CREATE FUNCTION f() RETURNS TABLE AS RETURN SELECT 1 a", "CREATE FUNCTION f() RETURNS int AS BEGIN RETURN 1 END", true},
    HeaderCase{"BothTables", "CREATE FUNCTION f() RETURNS TABLE AS RETURN SELECT 1 a", "CREATE FUNCTION f() RETURNS TABLE AS RETURN SELECT 2 a", false},
    HeaderCase{"NoBegin", "CREATE FUNCTION f() RETURNS int EXTERNAL NAME a.b", "CREATE FUNCTION f() RETURNS int EXTERNAL NAME a.c", true}));

// Over 0x40000 characters, so that the tokenizer refills its window in the
// middle of names and of a string.
TEST(DefConvert, TextLongerThanTheWindowNormalisesAsOne)
{
    QString def = "CREATE VIEW dbo.V AS SELECT ";
    QString expected = "createviewasselect";
    // Each column adds 10 to 14 characters. 30000 of them plus a 0x20000-character literal take
    // the text far past the window, which the ASSERT below confirms before converting.
    for (int i = 0; i < 30000; ++i) {
        def += QString("Column_%1, ").arg(i);
        // In the expected text each name is lowered and keeps its comma, but every blank goes.
        expected += QString("column_%1,").arg(i);
    }
    const QString literal(0x20000, u'x');
    def += "'" + literal + " Y' FROM T";
    // Inside the literal, the blank before Y goes and Y is lowered, as in the short
    // StringsLoseIgnoredBlanks case.
    expected += "'" + literal + "y'fromt";
    ASSERT_GT(def.size(), TSQLTokenizer::MaxWindowChars);
    TDefConvert conv;
    Configure(conv, fCase | fSpaces);
    EXPECT_EQ(conv.Convert(def), expected);
    // After the long text the converter must also be at IsEOF.
    EXPECT_TRUE(conv.IsEOF());
}

} // namespace

}  // namespace def_convert_test
