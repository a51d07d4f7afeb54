/*
 * Checks the text helpers: encoding detection from a file's first bytes, word transforms such as
 * pluralizing and case changes, splitting qualified names, trimming, line-break conversion, and
 * small parsers for positions, index class levels, column orders and numeric or hex texts. Most
 * single-input routines share the parameterized TextTransformTest, each case carrying its routine
 * as a std::function along with a name used only for printing; routines that take more arguments
 * are bound first by the lambdas above the case lists.
 */
#include "core/text_routines.h"

#include "core/qstring_printer.h"

#include <QByteArray>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace text_routines_test {

struct EncodingCase {
    QByteArray Head;
    int Encoding;
};

void PrintTo(const EncodingCase& Case, std::ostream* os)
{
    *os << Case.Head.toHex(' ').toStdString() << " -> " << Case.Encoding;
}

class DetectTextEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DetectTextEncodingTest, JudgesByMarkAndFourthByte)
{
    EXPECT_EQ(DetectTextEncoding(GetParam().Head), GetParam().Encoding);
}

// A mark of FF FE gives 2 even with nothing after it and EF BB BF gives 3; with no mark a zero
// fourth byte gives 0, while fewer than four bytes or any other head gives 1.
INSTANTIATE_TEST_SUITE_P(Heads, DetectTextEncodingTest, ::testing::Values(
    EncodingCase{QByteArray("\xFF\xFE<\0?\0", 6), 2},
    EncodingCase{QByteArray("\xFF\xFE", 2), 2},
    EncodingCase{QByteArray("\xEF\xBB\xBF<?xml"), 3},
    EncodingCase{QByteArray("<\0?\0", 4), 0},
    EncodingCase{QByteArray("<?xm"), 1},
    EncodingCase{QByteArray("\xE9t\xE9s"), 1},
    EncodingCase{QByteArray("<\0?", 3), 1},
    EncodingCase{QByteArray(), 1},
    // A lone FF or a truncated UTF-8 mark is not a mark.
    EncodingCase{QByteArray("\xFF" "abc"), 1},
    EncodingCase{QByteArray("\xEF\xBB" "ab"), 1}));

// Files as editors and older versions of the program write them.
TEST(DetectTextEncoding, JudgesFilesByTheirFirstBytes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString text = QStringLiteral("<?xml version=\"1.0\"?><Project>Caf\u00e9</Project>");
    const auto head = [&](const QString& Name, const QByteArray& Content) {
        QFile file(folder.filePath(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Content);
        file.close();
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Only the first four bytes go to the detector, as the encoding is judged from a file's
        // head.
        return DetectTextEncoding(file.read(4));
    };
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QByteArray utf16Bytes = utf16.encode(text);
    EXPECT_EQ(head("bom16.xml", QByteArray("\xFF\xFE") + utf16Bytes), 2);
    EXPECT_EQ(head("bom8.xml", QByteArray("\xEF\xBB\xBF") + text.toUtf8()), 3);
    // Without the mark, UTF-16 LE text starting with ASCII has a zero fourth byte and is judged 0.
    EXPECT_EQ(head("plain16.xml", utf16Bytes), 0);
    // Latin-1 bytes of the same text hold no zero byte, so the result is 1.
    EXPECT_EQ(head("ansi.xml", text.toLatin1()), 1);
    EXPECT_EQ(head("empty.xml", QByteArray()), 1);
}

// One text routine applied to one input.
struct TransformCase {
    const char* Routine;
    std::function<QString(const QString&)> Apply;
    QString In;
    QString Out;
};

void PrintTo(const TransformCase& Case, std::ostream* os)
{
    *os << Case.Routine << '(';
    PrintTo(Case.In, os);
    *os << ')';
}

class TextTransformTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TextTransformTest, GivesExpectedText)
{
    EXPECT_EQ(GetParam().Apply(GetParam().In), GetParam().Out);
}

// These lambdas bind the extra arguments so Pluralize, LowerCaseIf and LastNamePart fit the
// one-argument Apply slot.
const auto Plural2 = [](const QString& s) { return Pluralize(s, 2); };
const auto Plural1 = [](const QString& s) { return Pluralize(s, 1); };
const auto Plural0 = [](const QString& s) { return Pluralize(s, 0); };
const auto Lower = [](const QString& s) { return LowerCaseIf(s, true); };
const auto NoLower = [](const QString& s) { return LowerCaseIf(s, false); };
const auto Brackets = [](const QString& s) { return LastNamePart(s, TCharSet(u"[]")); };

// A trailing y becomes ies for a count of 2 whatever the word's case (KEY gives KEies), while
// counts 1 and 0 leave the word as it is. LowerCaseIf lowers only ASCII letters, leaving the
// accented capital, and ProperCase starts a new word only after a space, not after a tab, keeping
// doubled spaces.
INSTANTIATE_TEST_SUITE_P(Words, TextTransformTest, ::testing::Values(
    TransformCase{"Pluralize2", Plural2, "Property", "Properties"},
    TransformCase{"Pluralize2", Plural2, "KEY", "KEies"},
    TransformCase{"Pluralize2", Plural2, "Table", "Tables"},
    TransformCase{"Pluralize2", Plural2, "", ""},
    TransformCase{"Pluralize1", Plural1, "Property", "Property"},
    TransformCase{"Pluralize0", Plural0, "Key", "Key"},
    TransformCase{"LowerCaseIf", Lower, QStringLiteral("AbC\u00C4"), QStringLiteral("abc\u00C4")},
    TransformCase{"LowerCaseIf", NoLower, "AbC", "AbC"},
    TransformCase{"ProperCase", ProperCase, "hELLO big  WORLD", "Hello Big  World"},
    TransformCase{"ProperCase", ProperCase, "a\tb", "A\tb"}));

// LastTwoNameParts keeps the last two dot-separated parts and returns the text whole when it has
// fewer, or when it starts with a dot. LastNamePart drops the given bracket characters from the
// last part. TextBeforeParenthesis trims blanks and line breaks from the text before the
// parenthesis and returns the input unchanged when there is none.
INSTANTIATE_TEST_SUITE_P(NameParts, TextTransformTest, ::testing::Values(
    TransformCase{"LastTwoNameParts", LastTwoNameParts, "a.b.c", "b.c"},
    TransformCase{"LastTwoNameParts", LastTwoNameParts, "srv.db.dbo.T", "dbo.T"},
    TransformCase{"LastTwoNameParts", LastTwoNameParts, "a.b", "a.b"},
    TransformCase{"LastTwoNameParts", LastTwoNameParts, "abc", "abc"},
    TransformCase{"LastTwoNameParts", LastTwoNameParts, ".b.c", ".b.c"},
    TransformCase{"LastTwoNameParts", LastTwoNameParts, "", ""},
    TransformCase{"LastNamePart", Brackets, "[dbo].[T1]", "T1"},
    TransformCase{"LastNamePart", Brackets, "[T1]", "T1"},
    TransformCase{"TextBeforeParenthesis", TextBeforeParenthesis, " varchar (20)", "varchar"},
    TransformCase{"TextBeforeParenthesis", TextBeforeParenthesis, "\tint\r\n(", "int"},
    TransformCase{"TextBeforeParenthesis", TextBeforeParenthesis, " int ", " int "}));

// TrimBlanks strips only spaces, so the tab survives; TrimTrailingSemicolon drops trailing white
// space and one semicolon, keeping any space before it; TrimmedRight strips trailing white space
// of any kind, including no-break and em spaces, but leaves a semicolon.
INSTANTIATE_TEST_SUITE_P(Trimming, TextTransformTest, ::testing::Values(
    TransformCase{"TrimBlanks", TrimBlanks, "  a b \t ", "a b \t"},
    TransformCase{"TrimBlanks", TrimBlanks, "   ", ""},
    TransformCase{"TrimTrailingSemicolon", TrimTrailingSemicolon, "GO;;\r\n ", "GO;"},
    TransformCase{"TrimTrailingSemicolon", TrimTrailingSemicolon, "x ; ", "x "},
    TransformCase{"TrimTrailingSemicolon", TrimTrailingSemicolon, "x", "x"},
    TransformCase{"TrimmedRight", TrimmedRight, " a b \t\r\n ", " a b"},
    TransformCase{"TrimmedRight", TrimmedRight, QStringLiteral("x\u00A0\u2003"), "x"},
    TransformCase{"TrimmedRight", TrimmedRight, "x;", "x;"},
    TransformCase{"TrimmedRight", TrimmedRight, " \t ", ""}));

// NormalizeLineBreaks turns each CR, LF or CRLF into CRLF, so LF followed by CR counts as two
// breaks, and it passes a NUL through; LineFeedsToCRLF converts only bare LF and keeps a lone CR.
// InsertBeforeTrailingLineBreak inserts before a final CRLF or LF, or at the end when there is
// none.
INSTANTIATE_TEST_SUITE_P(LineBreaks, TextTransformTest, ::testing::Values(
    TransformCase{"NormalizeLineBreaks", NormalizeLineBreaks, "a\rb\nc\r\nd\n\re", "a\r\nb\r\nc\r\nd\r\n\r\ne"},
    TransformCase{"NormalizeLineBreaks", NormalizeLineBreaks, QString::fromUtf16(u"a\0\n", 3), QString::fromUtf16(u"a\0\r\n", 4)},
    TransformCase{"LineFeedsToCRLF", LineFeedsToCRLF, "a\nb\r\nc\rd", "a\r\nb\r\nc\rd"},
    TransformCase{"LineFeedsToCRLF", LineFeedsToCRLF, "\nx", "\r\nx"},
    TransformCase{"InsertBefore", [](const QString& s) { return InsertBeforeTrailingLineBreak(u"GO", s); },
                  "a\r\nb\r\n", "a\r\nbGO\r\n"},
    TransformCase{"InsertBefore", [](const QString& s) { return InsertBeforeTrailingLineBreak(u"GO", s); },
                  "a\nb\n", "a\nbGO\n"},
    TransformCase{"InsertBefore", [](const QString& s) { return InsertBeforeTrailingLineBreak(u"GO", s); },
                  "ab", "abGO"}));

TEST(TextRoutines, LastPosCountsFromOne)
{
    // Positions count from 1 and 0 means absent, so a match at the very start gives 1, the last a
    // in banana gives 6, and a case mismatch or a needle longer than the text gives 0.
    EXPECT_EQ(LastPos(u".html", u".html"), 1);
    EXPECT_EQ(LastPos(u".html", u".htmlfile"), 1);
    EXPECT_EQ(LastPos(u"a", u"banana"), 6);
    EXPECT_EQ(LastPos(u"A", u"banana"), 0);
    EXPECT_EQ(LastPos(u"long", u"lo"), 0);
}

TEST(TextRoutines, IndexOfStartsTextIgnoresCase)
{
    const QStringList items{"VARCHAR", "nvarchar(max)", "int"};
    // The first item that starts with the text, ignoring case, wins: Var matches VARCHAR at 0
    // before anything later.
    EXPECT_EQ(IndexOfStartsText(u"nvarchar", items), 1);
    EXPECT_EQ(IndexOfStartsText(u"Var", items), 0);
    EXPECT_EQ(IndexOfStartsText(u"bit", items), -1);
}

TEST(TextRoutines, RemoveCharsKeepsCharactersOutsideTheSet)
{
    EXPECT_EQ(RemoveChars(u"[a\u0100]b", TCharSet(u"[]\u0100")), QStringLiteral("a\u0100b"));
}

struct LevelCase {
    const char* ClassName;
    int Level;
};

void PrintTo(const LevelCase& Case, std::ostream* os)
{
    *os << Case.ClassName;
}

class IndexClassLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(IndexClassLevelTest, ReadsLevelFromName)
{
    EXPECT_EQ(IndexClassLevel(QString::fromLatin1(GetParam().ClassName)), GetParam().Level);
}

// Matching ignores case, and names that fit no form, the empty name included, give 2000.
INSTANTIATE_TEST_SUITE_P(Classes, IndexClassLevelTest, ::testing::Values(
    LevelCase{"TSQLIndex", 2000}, LevelCase{"TSQL2005Index", 2005}, LevelCase{"TSQL2019Index", 2019},
    LevelCase{"TSQLAZIndex", 2006}, LevelCase{"TSQLAZ12Index", 2014}, LevelCase{"tsqlaz12index", 2014},
    LevelCase{"TSQLXIndex", 2000}, LevelCase{"", 2000}));

TEST(TextRoutines, ColumnOrderPositionFindsTheDigit)
{
    EXPECT_EQ(ColumnOrderPosition(u"3012", 3), 0);
    EXPECT_EQ(ColumnOrderPosition(u"3012", 2), 3);
    // The result counts digits only, so commas do not shift it: 2 is the fourth digit of 3,0,1,2,
    // at 3.
    EXPECT_EQ(ColumnOrderPosition(u"3,0,1,2", 2), 3);
    // A digit not present gives back the number asked for, here 5.
    EXPECT_EQ(ColumnOrderPosition(u"301", 5), 5);
    EXPECT_EQ(ColumnOrderPosition(u"3012", 4), 4);
    EXPECT_EQ(ColumnOrderPosition(u"", 0), 0);
}

TEST(TextRoutines, NumericAndHexTexts)
{
    EXPECT_TRUE(IsNumericText(u"-12.5"));
    EXPECT_FALSE(IsNumericText(u""));
    // A sign and a decimal point are accepted, but an empty text or an exponent is not.
    EXPECT_FALSE(IsNumericText(u"1e5"));

    EXPECT_FALSE(IsHexText(u"", 255));
    // The 0x prefix alone passes, but only in lowercase, and a text without the prefix passes if
    // all its characters are hex digits.
    EXPECT_TRUE(IsHexText(u"0x", 255));
    EXPECT_TRUE(IsHexText(u"0x0aFF", 255));
    EXPECT_TRUE(IsHexText(u"DEAD", 255));
    EXPECT_FALSE(IsHexText(u"0X12", 255));
    EXPECT_FALSE(IsHexText(u"0x12G4", 255));
    // Only the head is examined.
    EXPECT_TRUE(IsHexText(QStringLiteral("0x") + QString(256, u'A') + QStringLiteral("zz"), 255));
    // With a limit of 255, a bad character right after 255 digits is still examined, but one after
    // 256 digits is not.
    EXPECT_FALSE(IsHexText(QStringLiteral("0x") + QString(255, u'A') + QStringLiteral("zz"), 255));
}

TEST(TextRoutines, HexDigitsAreOnlyHexadecimalDigits)
{
    for (const auto& [text, digits] :
         {std::pair{u"0123456789abcdefABCDEF", true}, std::pair{u"0", true}, std::pair{u"", false},
          std::pair{u"0x12", false}, std::pair{u"12 34", false}, std::pair{u"12G", false}, std::pair{u"1\r\n2", false},
          std::pair{u"\uFF11", false}}) {
        // Only ASCII hex digits count: an empty text, a 0x prefix, blanks, line breaks and a
        // full-width digit all fail.
        EXPECT_EQ(IsHexDigits(QStringView(text)), digits) << QString::fromUtf16(text).toStdString();
    }
}

}  // namespace text_routines_test
