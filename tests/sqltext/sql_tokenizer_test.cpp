#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sql_tokenizer_test {

using namespace SqlToken;
using enum TLangType;
using enum TTokenizerState;

namespace {

struct Tok {
    char16_t Kind;
    QString Text;
    bool operator==(const Tok&) const = default;
};

void PrintTo(const Tok& T, std::ostream* os)
{
    *os << int(T.Kind) << ":\"" << T.Text.toStdString() << '"';
}

struct Scanned {
    std::vector<Tok> Tokens;
    TTokenizerState EndState;
};

// A stream that claims to be smaller than it is, as one still being
// written would; the tokenizer then works with a window of that size.
class TGrowingStream : public TStringStream {
public:
    TGrowingStream(QStringView Text, qint64 ClaimedChars) : TStringStream(Text), FClaimed(ClaimedChars * 2) {}
    qint64 GetSize() const override { return FClaimed; }

private:
    qint64 FClaimed;
};

struct ScanOptions {
    TLangType Language = ltSQLSvr;
    bool QuotedIdentifier = false;
    TTokenizerState Start = tsNormal;
};

// Reads every token; on the way checks that each token starts where the one
// before ended and covers exactly its part of the text.
Scanned ScanStream(TStream& Stream, const QString& Text, const ScanOptions& Options = {})
{
    TSQLTokenizer lex;
    lex.SetLanguage(Options.Language);
    lex.SetQuotedIdentifier(Options.QuotedIdentifier);
    lex.Initialize(&Stream, Options.Start);
    Scanned result;
    qint64 position = 0;
    while (lex.NextToken() != tkEnd) {
        const QString text = lex.TokenString();
        EXPECT_EQ(lex.TokenView(), QStringView(text));
        EXPECT_EQ(lex.TokenString(), text) << "taking the view changes nothing";
        EXPECT_EQ(lex.TokenPosition(), position) << "token " << result.Tokens.size();
        EXPECT_EQ(QStringView(text), QStringView(Text).mid(position, text.size())) << "token " << result.Tokens.size();
        position += text.size();
        EXPECT_EQ(lex.SourcePosition(), position);
        EXPECT_EQ(lex.IsBufferEnd(), position == Text.size()) << "token " << result.Tokens.size();
        result.Tokens.push_back({lex.Token(), text});
        if (result.Tokens.size() > size_t(Text.size()) + 1) {
            ADD_FAILURE() << "the tokenizer does not move on";
            break;
        }
    }
    EXPECT_EQ(position, Text.size()) << "the tokens do not cover the whole text";
    result.EndState = lex.State();
    return result;
}

// The bytes of Text, from which a string stream is read through the window
// rather than in place.
QByteArray BytesOf(const QString& Text)
{
    return QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * qsizetype(sizeof(char16_t)));
}

// Reads Text both ways a string stream is read, in place and through the
// window, which must give the same tokens.
Scanned ScanAll(const QString& Text, const ScanOptions& Options = {})
{
    TStringStream inPlace(Text);
    Scanned scanned = ScanStream(inPlace, Text, Options);
    TStringStream windowed(BytesOf(Text));
    const Scanned throughWindow = ScanStream(windowed, Text, Options);
    EXPECT_EQ(scanned.Tokens, throughWindow.Tokens) << "read in place and through the window";
    EXPECT_EQ(scanned.EndState, throughWindow.EndState) << "read in place and through the window";
    return scanned;
}

struct TokenCase {
    const char* Name;
    TLangType Language;
    QString Text;
    std::vector<Tok> Expected;
    bool QuotedIdentifier = false;
    TTokenizerState EndState = tsNormal;
};

void PrintTo(const TokenCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class TokenizerCaseTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerCaseTest, GivesKindsAndTexts)
{
    const TokenCase& c = GetParam();
    const Scanned scanned = ScanAll(c.Text, {c.Language, c.QuotedIdentifier});
    EXPECT_EQ(scanned.Tokens, c.Expected);
    EXPECT_EQ(scanned.EndState, c.EndState);
}

std::string CaseName(const ::testing::TestParamInfo<TokenCase>& Info)
{
    return Info.param.Name;
}

const QString LongSep = QString(QChar(0x2028));

INSTANTIATE_TEST_SUITE_P(Quoting, TokenizerCaseTest, ::testing::Values(
    TokenCase{"DoubledApostrophe", ltSQLSvr, "'it''s'", {{tkString, "'it''s'"}}},
    TokenCase{"DoubledBracket", ltSQLSvr, "[a]]b]", {{tkQuotedIdentifier, "[a]]b]"}}},
    TokenCase{"BracketsInOracle", ltOracle, "[a b]", {{tkQuotedIdentifier, "[a b]"}}},
    TokenCase{"BackslashEscapesInMySQL", ltMYSQL, R"('a\'b')", {{tkString, R"('a\'b')"}}},
    TokenCase{"BackslashIsPlainInSqlServer", ltSQLSvr, R"('a\'b')",
              {{tkString, R"('a\')"}, {tkIdentifier, "b"}, {tkString, "'"}}, false, tsSingleQuoteString},
    TokenCase{"DoubleQuotesAsString", ltSQLSvr, "\"a b\"", {{tkString, "\"a b\""}}},
    TokenCase{"DoubleQuotesAsIdentifier", ltSQLSvr, "\"a b\"", {{tkQuotedIdentifier, "\"a b\""}}, true},
    TokenCase{"BackQuotesInMySQL", ltMYSQL, "`a b`", {{tkQuotedIdentifier, "`a b`"}}},
    TokenCase{"BackQuotesElsewhere", ltSQLSvr, "`a b`", {{tkString, "`a b`"}}},
    TokenCase{"NationalString", ltSQLSvr, "N'abc'", {{tkNationalString, "N'abc'"}}},
    TokenCase{"HexString", ltMYSQL, "x'1F'", {{tkHexString, "x'1F'"}}},
    TokenCase{"LowerNIsAWord", ltSQLSvr, "n'abc'", {{tkIdentifier, "n"}, {tkString, "'abc'"}}},
    TokenCase{"UpperXIsAWord", ltMYSQL, "X'1F'", {{tkIdentifier, "X"}, {tkString, "'1F'"}}},
    TokenCase{"UnclosedString", ltSQLSvr, "'abc", {{tkString, "'abc"}}, false, tsSingleQuoteString},
    TokenCase{"LineSeparatorInsideString", ltSQLSvr, "'a" + LongSep + "b'", {{tkString, "'a" + LongSep + "b'"}}},
    TokenCase{"NulInsideString", ltSQLSvr, QString::fromUtf16(u"'a\0b'", 5), {{tkString, QString::fromUtf16(u"'a\0b'", 5)}}}), CaseName);

// Items closed before the end of the text, each followed by more tokens.
INSTANTIATE_TEST_SUITE_P(QuotedThenMore, TokenizerCaseTest, ::testing::Values(
    TokenCase{"Bracketed", ltSQLSvr, "[a b].x", {{tkQuotedIdentifier, "[a b]"}, {u'.', "."}, {tkIdentifier, "x"}}},
    TokenCase{"EmptyString", ltSQLSvr, "'',1", {{tkString, "''"}, {u',', ","}, {tkInteger, "1"}}},
    TokenCase{"DoubledThenMore", ltSQLSvr, "'a''b' c", {{tkString, "'a''b'"}, {tkWhiteSpace, " "}, {tkIdentifier, "c"}}},
    TokenCase{"DoubleQuotesAsString", ltSQLSvr, "\"a\" b", {{tkString, "\"a\""}, {tkWhiteSpace, " "}, {tkIdentifier, "b"}}},
    TokenCase{"DoubleQuotesAsIdentifier", ltOracle, "\"a\".b", {{tkQuotedIdentifier, "\"a\""}, {u'.', "."}, {tkIdentifier, "b"}}, true},
    TokenCase{"BackQuotesInMySQL", ltMYSQL, "`a`.b", {{tkQuotedIdentifier, "`a`"}, {u'.', "."}, {tkIdentifier, "b"}}},
    TokenCase{"BackQuotesElsewhere", ltOracle, "`a` b", {{tkString, "`a`"}, {tkWhiteSpace, " "}, {tkIdentifier, "b"}}},
    TokenCase{"EscapeInMySQL", ltMYSQL, R"('a\'b' c)", {{tkString, R"('a\'b')"}, {tkWhiteSpace, " "}, {tkIdentifier, "c"}}},
    TokenCase{"BracketKeepsItsBackslashInMySQL", ltMYSQL, R"([a\] b)", {{tkQuotedIdentifier, R"([a\])"}, {tkWhiteSpace, " "}, {tkIdentifier, "b"}}},
    TokenCase{"BackQuotedNameKeepsItsBackslashInMySQL", ltMYSQL, R"(`dir\`.b)", {{tkQuotedIdentifier, R"(`dir\`)"}, {u'.', "."}, {tkIdentifier, "b"}}},
    TokenCase{"DoubleQuotedStringEscapesInMySQL", ltMYSQL, R"("a\"b" c)", {{tkString, R"("a\"b")"}, {tkWhiteSpace, " "}, {tkIdentifier, "c"}}},
    TokenCase{"BackslashIsPlainInOracle", ltOracle, R"('a\' b)", {{tkString, R"('a\')"}, {tkWhiteSpace, " "}, {tkIdentifier, "b"}}},
    TokenCase{"NulInsideThenMore", ltSQLSvr, QString::fromUtf16(u"'a\0b' c", 7),
              {{tkString, QString::fromUtf16(u"'a\0b'", 5)}, {tkWhiteSpace, " "}, {tkIdentifier, "c"}}}), CaseName);

INSTANTIATE_TEST_SUITE_P(Comments, TokenizerCaseTest, ::testing::Values(
    TokenCase{"LineCommentBeforeCrLf", ltSQLSvr, "--c\r\nx",
              {{tkLineComment, "--c"}, {tkLineComment, ""}, {tkWhiteSpace, "\r"}, {tkWhiteSpace, "\n"}, {tkIdentifier, "x"}}},
    TokenCase{"HyphensAtTheEnd", ltSQLSvr, "a--", {{tkIdentifier, "a"}, {tkLineComment, "--"}}, false, tsSLComment},
    TokenCase{"HyphenAlone", ltSQLSvr, "a-b", {{tkIdentifier, "a"}, {u'-', "-"}, {tkIdentifier, "b"}}},
    TokenCase{"LineCommentEndsAtLineSeparator", ltSQLSvr, "--c" + LongSep + "x",
              {{tkLineComment, "--c"}, {tkLineComment, ""}, {tkWhiteSpace, LongSep}, {tkIdentifier, "x"}}},
    TokenCase{"NestedBlockComment", ltSQLSvr, "/* a /* b */ c */x", {{tkBlockComment, "/* a /* b */ c */"}, {tkIdentifier, "x"}}},
    TokenCase{"BlockCommentWithStars", ltSQLSvr, "/***/", {{tkBlockComment, "/***/"}}},
    TokenCase{"UnclosedBlockComment", ltSQLSvr, "/* a", {{tkBlockComment, "/* a"}}, false, tsComment},
    TokenCase{"SlashAlone", ltSQLSvr, "a/b", {{tkIdentifier, "a"}, {u'/', "/"}, {tkIdentifier, "b"}}},
    TokenCase{"HashIsAWordInSqlServer", ltSQLSvr, "#tmp x", {{tkIdentifier, "#tmp"}, {tkWhiteSpace, " "}, {tkIdentifier, "x"}}},
    TokenCase{"HashCommentInMySQL", ltMYSQL, "#tmp x\ny", {{tkLineComment, "#tmp x"}, {tkWhiteSpace, "\n"}, {tkIdentifier, "y"}}},
    TokenCase{"HashCommentInOracle", ltOracle, "#c\r\n", {{tkLineComment, "#c"}, {tkWhiteSpace, "\r"}, {tkWhiteSpace, "\n"}}}), CaseName);

INSTANTIATE_TEST_SUITE_P(Numbers, TokenizerCaseTest, ::testing::Values(
    TokenCase{"HexNumber", ltSQLSvr, "0x1F", {{tkHexNumber, "0x1F"}}},
    TokenCase{"UpperHexPrefixIsAWord", ltSQLSvr, "0X1F", {{tkIdentifier, "0X1F"}}},
    TokenCase{"ExponentWithoutPointIsAWord", ltSQLSvr, "1e10", {{tkIdentifier, "1e10"}}},
    TokenCase{"ExponentAfterFraction", ltSQLSvr, "1.5e3", {{tkFloat, "1.5"}, {tkIdentifier, "e3"}}},
    TokenCase{"PointThenExponent", ltSQLSvr, "1.E+5 ", {{tkFloat, "1.E+5"}, {tkWhiteSpace, " "}}},
    TokenCase{"TrailingPoint", ltSQLSvr, "1.", {{tkFloat, "1."}}},
    TokenCase{"Integer", ltSQLSvr, "42,", {{tkInteger, "42"}, {u',', ","}}},
    TokenCase{"Money", ltSQLSvr, "$12 $x", {{tkInteger, "$12"}, {tkWhiteSpace, " "}, {tkIdentifier, "$x"}}},
    TokenCase{"LoneDollarAtTheEnd", ltSQLSvr, "a $", {{tkIdentifier, "a"}, {tkWhiteSpace, " "}, {tkIdentifier, "$"}}},
    // What follows the digits decides what they are.
    // A name character that ends the text makes no word of them.
    TokenCase{"DigitsBeforeAName", ltSQLSvr, "12abc+12$x 7_ 3#", {{tkIdentifier, "12abc"}, {u'+', "+"}, {tkIdentifier, "12$x"},
              {tkWhiteSpace, " "}, {tkIdentifier, "7_"}, {tkWhiteSpace, " "}, {tkInteger, "3"}, {tkIdentifier, "#"}}},
    TokenCase{"DigitsBeforeAWordOutsideAscii", ltSQLSvr, "7\u0416 8\u00e9)", {{tkIdentifier, "7\u0416"}, {tkWhiteSpace, " "},
              {tkIdentifier, "8\u00e9"}, {u')', ")"}}},
    TokenCase{"SuperscriptDigitsAreNumbers", ltSQLSvr, "12\u00b2 3\u00bd,", {{tkInteger, "12\u00b2"}, {tkWhiteSpace, " "},
              {tkInteger, "3\u00bd"}, {u',', ","}}},
    TokenCase{"HexAndFractionBeforePunctuation", ltSQLSvr, "0x1F)12.5)", {{tkHexNumber, "0x1F"}, {u')', ")"}, {tkFloat, "12.5"},
              {u')', ")"}}},
    TokenCase{"IntegerBeforeNul", ltSQLSvr, QString::fromUtf16(u"12\0" "3", 4), {{tkInteger, "12"}, {tkWhiteSpace, QString(QChar(0))},
              {tkInteger, "3"}}}), CaseName);

INSTANTIATE_TEST_SUITE_P(WordsAndBlanks, TokenizerCaseTest, ::testing::Values(
    TokenCase{"SystemVariable", ltSQLSvr, "@@ROWCOUNT", {{tkSystemVariable, "@@ROWCOUNT"}}},
    TokenCase{"Variable", ltSQLSvr, "@id=1", {{tkVariable, "@id"}, {u'=', "="}, {tkInteger, "1"}}},
    TokenCase{"LoneAtAtTheEnd", ltSQLSvr, "1 @", {{tkInteger, "1"}, {tkWhiteSpace, " "}, {tkVariable, "@"}}},
    TokenCase{"EveryBlankAlone", ltSQLSvr, " \t\r\n", {{tkWhiteSpace, " "}, {tkWhiteSpace, "\t"}, {tkWhiteSpace, "\r"}, {tkWhiteSpace, "\n"}}},
    TokenCase{"NonLatinWord", ltSQLSvr, "\u0416\u0443\u043a_1 \u00e9t\u00e9",
              {{tkIdentifier, "\u0416\u0443\u043a_1"}, {tkWhiteSpace, " "}, {tkIdentifier, "\u00e9t\u00e9"}}},
    TokenCase{"Punctuation", ltSQLSvr, "(a.b);", {{u'(', "("}, {tkIdentifier, "a"}, {u'.', "."}, {tkIdentifier, "b"}, {u')', ")"}, {u';', ";"}}},
    TokenCase{"NulOutsideQuotes", ltSQLSvr, QString::fromUtf16(u"a\0b", 3), {{tkIdentifier, "a"}, {tkWhiteSpace, QString(QChar(0))}, {tkIdentifier, "b"}}},
    // Their values are token kinds: tkNone, tkString, tkQuotedIdentifier.
    TokenCase{"ControlCharactersOfKindValues", ltSQLSvr, QStringLiteral("a\u0001b\u0003\u000e'c'\u000f"),
              {{tkIdentifier, "a"}, {tkWhiteSpace, QString(QChar(1))}, {tkIdentifier, "b"}, {tkWhiteSpace, QString(QChar(3))},
               {tkWhiteSpace, QString(QChar(14))}, {tkString, "'c'"}, {u'\u000f', QString(QChar(15))}}}), CaseName);

// A word of every length up to a few runs of eight characters, followed
// by a character that ends it or by one that carries it on: each kind of
// name character at every place, characters next to letters and digits in
// value, and letters and other characters beyond ASCII.
TEST(SqlTokenizer, WordsEndWhereTheirNameCharactersEnd)
{
    const QString name = QStringLiteral("Ab_9#$@zY0cdEFgh1Xy_z9QrS");
    const struct {
        QString Next;
        bool InWord;
    } nexts[] = {
        {",", false}, {" ", false}, {"(", false}, {".", false}, {"[", false}, {"`", false}, {"{", false},
        {"/", false}, {":", false}, {"-", false}, {"\u00d7", false}, {"\uff0c", false}, {"\u2028", false},
        {"\u00e9", true}, {"\u00c0", true}, {"\uac00", true}, {"\uff21", true}, {"_", true}, {"$", true},
    };
    for (qsizetype length = 1; length <= name.size(); ++length) {
        for (const auto& next : nexts) {
            const QString word = name.left(length) + (next.InWord ? next.Next + QChar(u'z') : QString());
            for (const QString& text : {name.left(length) + next.Next + QStringLiteral("z;"), word}) {
                SCOPED_TRACE(testing::Message() << "text " << text.toStdString());
                const Scanned scanned = ScanAll(text);
                ASSERT_FALSE(scanned.Tokens.empty());
                EXPECT_EQ(scanned.Tokens[0], (Tok{tkIdentifier, word}));
                // The way a reader that takes its words in place reads them.
                TStringStream inPlace(text);
                TSQLTokenizer lex;
                lex.Initialize(&inPlace);
                lex.SetFindsKeptTexts(false);
                bool asciiWord = false;
                EXPECT_EQ(lex.NextSignificantTokenUnkept(asciiWord), tkIdentifier);
                EXPECT_EQ(lex.TokenView(), QStringView(word)) << "in place";
            }
        }
    }
}

TEST(SqlTokenizer, WithoutTextGivesEnd)
{
    TSQLTokenizer lex;
    lex.Initialize(nullptr);
    EXPECT_EQ(lex.NextToken(), tkEnd);
    TStringStream empty{QStringView()};
    lex.Initialize(&empty);
    EXPECT_EQ(lex.Token(), tkEnd);
    EXPECT_TRUE(lex.IsBufferEnd());
}

TEST(SqlTokenizer, SkipsByteOrderMark)
{
    TStringStream stream(QStringView(u"\uFEFFab c"));
    TSQLTokenizer lex;
    lex.Initialize(&stream);
    ASSERT_EQ(lex.Token(), tkIdentifier);
    EXPECT_EQ(lex.TokenString(), "ab");
    EXPECT_EQ(lex.TokenPosition(), 0);
    lex.NextToken();
    lex.NextToken();
    EXPECT_EQ(lex.TokenPosition(), 3);
}

TEST(SqlTokenizer, ContinuesAnItemItWasStartedIn)
{
    EXPECT_EQ(ScanAll("a */ b", {.Start = tsComment}).Tokens,
              (std::vector<Tok>{{tkBlockComment, "a */"}, {tkWhiteSpace, " "}, {tkIdentifier, "b"}}));
    EXPECT_EQ(ScanAll("c' d", {.Start = tsSingleQuoteString}).Tokens,
              (std::vector<Tok>{{tkString, "c'"}, {tkWhiteSpace, " "}, {tkIdentifier, "d"}}));
    EXPECT_EQ(ScanAll("rest\nx", {.Start = tsSLComment}).Tokens,
              (std::vector<Tok>{{tkLineComment, "rest"}, {tkWhiteSpace, "\n"}, {tkIdentifier, "x"}}));
}

TEST(SqlTokenizer, TokenSymbolIsComparesWordsIgnoringCase)
{
    TStringStream stream(QStringView(u"Select [select] selects"));
    TSQLTokenizer lex;
    lex.Initialize(&stream);
    lex.NextToken();
    EXPECT_TRUE(lex.TokenSymbolIs(u"SELECT"));
    EXPECT_FALSE(lex.TokenSymbolIs(u"SELEC"));
    lex.NextToken();
    lex.NextToken();
    EXPECT_FALSE(lex.TokenSymbolIs(u"[select]")) << "a quoted name is no symbol";
    lex.NextToken();
    lex.NextToken();
    EXPECT_FALSE(lex.TokenSymbolIs(u"select"));
}

TEST(SqlTokenizer, TagOfARecurringTextComesBackForItsOwnerOnly)
{
    TStringStream stream(QStringView(
        u"tagged_name_x 'text' tagged_name_x 'text' tagged_name_x 'text' tagged_name_x 'text' tagged_name_x"));
    TSQLTokenizer lex;
    lex.Initialize(&stream);
    const int owner = 0;
    const int other = 0;
    bool readBack = false;
    while (lex.NextToken() != SqlToken::tkEnd) {
        quint32 tag = 0;
        lex.TokenString();
        if (lex.Token() == SqlToken::tkString) {
            lex.SetTokenTag(&owner, 3);
            EXPECT_FALSE(lex.TokenTag(&owner, tag)) << "a literal's text is the user's own, never kept";
        } else if (lex.Token() == SqlToken::tkIdentifier) {
            EXPECT_FALSE(lex.TokenTag(&other, tag));
            if (lex.TokenTag(&owner, tag)) {
                EXPECT_EQ(tag, 7u);
                readBack = true;
            }
            lex.SetTokenTag(&owner, 7);
        }
    }
    EXPECT_TRUE(readBack) << "a name met four times is kept, and its tag with it";
}

// A text is kept at its fourth meeting in a row at its place, so that the
// names a script mentions only a few times are not kept; another text met
// at that place in between starts the count anew.
TEST(SqlTokenizer, ATextIsKeptFromItsFourthMeetingInARow)
{
    // Two names of one length whose characters differ only where their
    // place is not worked out from, so that they share one; new ones at
    // each run, as the thread's kept texts outlive a test.
    static int run = 0;
    const QString suffix = QString(QChar(u'a' + run / 26 % 26)) + QChar(u'a' + run % 26);
    ++run;
    const QString name = "ka" + suffix + "xa" + "nkmn" + "pq" + "kmnk";
    const QString other = "ka" + suffix + "xb" + "nkmn" + "pq" + "kmnk";
    struct Meeting {
        bool Other;
        bool Kept;
    };
    const std::vector<Meeting> meetings = {
        {false, false}, {false, false}, {false, false}, {true, false}, {false, false},
        {false, false}, {false, false}, {false, true},  {false, true},
    };
    QString source;
    for (const Meeting& meeting : meetings) {
        source += (meeting.Other ? other : name) + u' ';
    }
    TStringStream stream(source);
    TSQLTokenizer lex;
    lex.Initialize(&stream);
    const int owner = 0;
    for (size_t i = 0; i < meetings.size(); ++i) {
        ASSERT_EQ(lex.NextSignificantToken(), tkIdentifier);
        ASSERT_EQ(lex.TokenString(), meetings[i].Other ? other : name);
        // A tag stays with a kept text only.
        lex.SetTokenTag(&owner, 5);
        quint32 tag = 0;
        EXPECT_EQ(lex.TokenTag(&owner, tag), meetings[i].Kept) << "meeting " << i + 1;
    }
}

// A thread's tokenizers share its table of kept texts: another one taking
// the slot of a token's text over leaves that token its own text, and the
// tag attached there is then no longer the token's.
TEST(SqlTokenizer, AnotherTokenizerOfTheThreadLeavesATokenItsTextAndTag)
{
    const int owner = 0;
    TStringStream firstStream(QStringView(u"kept_name kept_name kept_name kept_name;"));
    TSQLTokenizer first;
    first.Initialize(&firstStream);
    for (int meeting = 1; meeting < 4; ++meeting) {
        first.NextSignificantToken();
        first.TokenString();
    }
    ASSERT_EQ(first.NextSignificantToken(), tkIdentifier);
    ASSERT_EQ(first.TokenString(), "kept_name");
    first.SetTokenTag(&owner, 7);
    quint32 tag = 0;
    ASSERT_TRUE(first.TokenTag(&owner, tag)) << "a name met four times is kept";

    // Names of every length and letter, each met four times so that it is
    // kept, take every slot over and are tagged by the same owner.
    QString others;
    quint32 seed = 1;
    for (int i = 0; i < 40000; ++i) {
        QString name;
        for (int length = 1 + i % 20; length > 0; --length) {
            seed = seed * 1103515245u + 12345u;
            name += QChar(u'a' + (seed >> 16) % 26);
        }
        for (int meeting = 0; meeting < 4; ++meeting) {
            others += name + u' ';
        }
    }
    TStringStream otherStream(others);
    TSQLTokenizer other;
    other.Initialize(&otherStream);
    while (other.NextSignificantToken() != tkEnd) {
        other.TokenString();
        other.SetTokenTag(&owner, 99);
    }

    EXPECT_EQ(first.TokenString(), "kept_name");
    if (first.TokenTag(&owner, tag)) {
        EXPECT_EQ(tag, 7u);
    }
}

// Names of one length that differ only between the characters a text's
// place in the table is worked out from share a place: each still gets its
// own text, and the tag of its own, however they alternate.
TEST(SqlTokenizer, NamesSharingAPlaceKeepTheirOwnTextsAndTags)
{
    const QStringList names = {"nanbncdz", "nbnancdz", "ncnbnadz", "nanbnacz"};
    QString source;
    for (int round = 0; round < 3; ++round) {
        for (const QString& name : names) {
            // Four in a row, so that it is kept.
            source += name + u' ' + name + u' ' + name + u' ' + name + u' ';
        }
        for (const QString& name : names) {
            source += name + u' ';
        }
    }
    TStringStream stream(source);
    TSQLTokenizer lex;
    lex.Initialize(&stream);
    const int owner = 0;
    bool readBack = false;
    for (const QString& expected : source.split(u' ', Qt::SkipEmptyParts)) {
        ASSERT_EQ(lex.NextSignificantToken(), tkIdentifier);
        ASSERT_EQ(lex.TokenString(), expected);
        const auto own = quint32(names.indexOf(expected) + 1);
        quint32 tag = 0;
        if (lex.TokenTag(&owner, tag)) {
            EXPECT_EQ(tag, own) << expected.toStdString();
            readBack = true;
        }
        lex.SetTokenTag(&owner, own);
    }
    EXPECT_EQ(lex.NextSignificantToken(), tkEnd);
    EXPECT_TRUE(readBack) << "names met again are kept, and their tags with them";
}

// Token texts may be shared between tokens and tokenizers; each stays the
// token's own text after the source and the tokenizer are gone, and
// changing one changes no other.
TEST(SqlTokenizer, TokenTextsOutliveTheTokenizer)
{
    std::vector<QString> texts;
    {
        QString source = "SELECT [Name], name, 'it''s' FROM dbo.T WHERE x = 1; SELECT [Name] FROM dbo.T";
        TStringStream stream(source);
        TSQLTokenizer lex;
        lex.Initialize(&stream);
        while (lex.NextToken() != SqlToken::tkEnd) {
            texts.push_back(lex.TokenString());
        }
        source.fill(u'#');
    }
    QString joined;
    for (const QString& text : texts) {
        joined += text;
    }
    EXPECT_EQ(joined, "SELECT [Name], name, 'it''s' FROM dbo.T WHERE x = 1; SELECT [Name] FROM dbo.T");
    ASSERT_EQ(texts[2], "[Name]");
    QString changed = texts[2];
    changed[1] = u'X';
    EXPECT_EQ(changed, "[Xame]");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("[Name]")), 2);
}

// Threads keep their texts in one pool: each thread gets the source's own
// texts back, and a name that every thread met four times is kept once,
// the same characters for all of them.
TEST(SqlTokenizer, ThreadsShareTheTextsTheyKeep)
{
    QString source;
    for (int i = 0; i < 3000; ++i) {
        const QString name = QStringLiteral("shared_name_%1").arg(i);
        source += name + u' ' + name + u' ' + name + u' ' + name + u',';
    }
    constexpr int Threads = 4;
    std::vector<std::vector<QString>> texts(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&source, &texts, t] {
            TStringStream stream(source);
            TSQLTokenizer lex;
            lex.Initialize(&stream);
            while (lex.NextToken() != SqlToken::tkEnd) {
                texts[size_t(t)].push_back(lex.TokenString());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::vector<QString>& own : texts) {
        QString joined;
        for (const QString& text : own) {
            joined += text;
        }
        ASSERT_EQ(joined, source);
    }
    // Four names, each but the last followed by a blank, then a comma: the
    // fourth name of each group is kept.
    int sharedNames = 0;
    for (size_t i = 6; i < texts[0].size(); i += 8) {
        const bool same = std::all_of(texts.begin(), texts.end(), [&](const std::vector<QString>& own) {
            return own[i].constData() == texts[0][i].constData();
        });
        sharedNames += same ? 1 : 0;
    }
    EXPECT_EQ(sharedNames, 3000);
}

TEST(SqlTokenizer, RevertToStartGivesTheTokenAgain)
{
    TStringStream stream(QStringView(u"a 'b'"));
    TSQLTokenizer lex;
    lex.Initialize(&stream);
    lex.NextToken();
    lex.NextToken();
    ASSERT_EQ(lex.NextToken(), tkString);
    lex.RevertToStart();
    EXPECT_EQ(lex.NextToken(), tkString);
    EXPECT_EQ(lex.TokenString(), "'b'");
    EXPECT_EQ(lex.TokenPosition(), 2);
    EXPECT_EQ(lex.NextToken(), tkEnd);
}

// A text of one repeated piece whose tokens cannot run into each other, so
// that the tokens of the whole are the piece's tokens repeated.
const QString Unit = QStringLiteral(
    "SELECT [a]]b],'it''s',N'x',1.5e3,0x1F,@@v FROM t--c\r\n/* p /* q */ r */#t abcdefghij ");
const QString MySQLUnit = QStringLiteral(R"(SELECT `a``b`,'x\'y','\\',1.e5 # c
)");

std::vector<Tok> Repeat(const std::vector<Tok>& Tokens, int Times)
{
    std::vector<Tok> result;
    for (int i = 0; i < Times; ++i) {
        result.insert(result.end(), Tokens.begin(), Tokens.end());
    }
    return result;
}

TEST(SqlTokenizerWindow, TokensAreNeverCutByARefill)
{
    const int times = 3;
    // Small windows, and the text shifted so that a window ends at every
    // place inside the piece; the block comment is longer than a window.
    for (const auto& [language, unit] : {std::pair{ltSQLSvr, Unit}, std::pair{ltMYSQL, MySQLUnit}}) {
        const std::vector<Tok> unitTokens = ScanAll(unit, {language}).Tokens;
        for (const qint64 window : {16, 23, 31}) {
            for (int shift = 0; shift < unit.size(); ++shift) {
                SCOPED_TRACE(testing::Message() << "window " << window << ", shift " << shift);
                const QString text = QString(shift, u' ') + unit.repeated(times);
                std::vector<Tok> expected(size_t(shift), Tok{tkWhiteSpace, " "});
                const std::vector<Tok> repeated = Repeat(unitTokens, times);
                expected.insert(expected.end(), repeated.begin(), repeated.end());
                TGrowingStream stream(text, window);
                EXPECT_EQ(ScanStream(stream, text, {language}).Tokens, expected);
            }
        }
    }
}

// The tokens NextSignificantToken gives, with their texts and positions.
std::vector<std::pair<Tok, qint64>> SignificantTokens(TStream& Stream, qsizetype TextSize, TLangType Language)
{
    TSQLTokenizer lex;
    lex.SetLanguage(Language);
    lex.Initialize(&Stream);
    std::vector<std::pair<Tok, qint64>> result;
    for (char16_t token = lex.NextSignificantToken(); token != tkEnd; token = lex.NextSignificantToken()) {
        result.push_back({{token, lex.TokenString()}, lex.TokenPosition()});
        if (result.size() > size_t(TextSize)) {
            ADD_FAILURE() << "the tokenizer does not move on";
            break;
        }
    }
    return result;
}

TEST(SqlTokenizerWindow, SignificantTokensAreTheTokensWithoutBlanksAndComments)
{
    // Blanks of every kind (a no-break space and a line separator among
    // them), comments, a lone U+0000 and U+0002, wherever a window ends.
    const QString unit = Unit + QString::fromUtf16(u"\t\u00a0x\u2028\v\f y") + QChar(0) + QChar(2) + QString::fromUtf16(u"z\u00e9t\u00e9 N'n' ");
    for (const auto& [language, piece] : {std::pair{ltSQLSvr, unit}, std::pair{ltMYSQL, MySQLUnit}}) {
        for (const qint64 window : {16, 23}) {
            for (int shift = 0; shift < piece.size(); ++shift) {
                SCOPED_TRACE(testing::Message() << "window " << window << ", shift " << shift);
                const QString text = QString(shift, u' ') + piece.repeated(2);
                std::vector<std::pair<Tok, qint64>> expected;
                qint64 position = 0;
                for (const Tok& token : ScanAll(text, {language}).Tokens) {
                    if (token.Kind != tkWhiteSpace && token.Kind != tkLineComment && token.Kind != tkBlockComment) {
                        expected.push_back({token, position});
                    }
                    position += token.Text.size();
                }
                TGrowingStream stream(text, window);
                EXPECT_EQ(SignificantTokens(stream, text.size(), language), expected);
            }
        }
    }
}

// Tokens NextSignificantToken takes its own short way, beside the tokens
// that only look like them, wherever a window ends.
struct SignificantCase {
    const char* Name;
    TLangType Language;
    QString Piece;
};

void PrintTo(const SignificantCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class SignificantTokensTest : public ::testing::TestWithParam<SignificantCase> {};

TEST_P(SignificantTokensTest, AreTheTokensWithoutBlanksAndComments)
{
    const SignificantCase& param = GetParam();
    for (const qint64 window : {16, 23}) {
        for (int shift = 0; shift < param.Piece.size(); ++shift) {
            SCOPED_TRACE(testing::Message() << "window " << window << ", shift " << shift);
            const QString text = QString(shift, u' ') + param.Piece.repeated(2);
            std::vector<std::pair<Tok, qint64>> expected;
            qint64 position = 0;
            for (const Tok& token : ScanAll(text, {param.Language}).Tokens) {
                if (token.Kind != tkWhiteSpace && token.Kind != tkLineComment && token.Kind != tkBlockComment) {
                    expected.push_back({token, position});
                }
                position += token.Text.size();
            }
            TGrowingStream stream(text, window);
            EXPECT_EQ(SignificantTokens(stream, text.size(), param.Language), expected);
            TStringStream inPlace(text);
            EXPECT_EQ(SignificantTokens(inPlace, text.size(), param.Language), expected) << "read in place";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TakenInLine, SignificantTokensTest, ::testing::Values(
    SignificantCase{"WordsStartingWithNOrX", ltSQLSvr,
                    "SELECT Name,Nx ,N, x1,xy FROM Nt WHERE x=N'n'+x'0F'+N\"q\"+x\"0E\" AND N"},
    SignificantCase{"Variables", ltSQLSvr, "SET @v=@@w+@ +@\u00e9t\u00e9+$+$1+@x$y;"},
    SignificantCase{"PunctuationAndWordsOutsideLatin1", ltSQLSvr,
                    "(a.b)*c<>d,na\u0142\u00f3g\u0142 \u0142a;"},
    SignificantCase{"MySQLQuotedNames", ltMYSQL, "SELECT `Name`,N'n',x'0F',@v,@@w FROM `t` WHERE Nx=x`"},
    SignificantCase{"Numbers", ltSQLSvr, "TOP 10 x=-12,3abc,0x1F,1.5e3,4E2,5\u00b2,6\u0416 (007)"}),
    [](const ::testing::TestParamInfo<SignificantCase>& Info) { return std::string(Info.param.Name); });

TEST(SqlTokenizer, SignificantTokenAfterRevertToStartIsTheSameToken)
{
    TStringStream stream(QStringView(u"a  /* c */ b"));
    TSQLTokenizer lex;
    lex.Initialize(&stream);
    ASSERT_EQ(lex.NextSignificantToken(), tkIdentifier);
    lex.RevertToStart();
    EXPECT_EQ(lex.NextSignificantToken(), tkIdentifier);
    EXPECT_EQ(lex.TokenString(), "a");
    EXPECT_EQ(lex.NextSignificantToken(), tkIdentifier);
    EXPECT_EQ(lex.TokenString(), "b");
    EXPECT_EQ(lex.TokenPosition(), 11);
    EXPECT_EQ(lex.NextSignificantToken(), tkEnd);
}

TEST(SqlTokenizerWindow, StringLongerThanTheWindowIsOneToken)
{
    const QString body = QString(TSQLTokenizer::MaxWindowChars + 0x10000, u'a') + "''" + QString(100, u'b');
    const QString text = "x = '" + body + "' y";
    const Scanned scanned = ScanAll(text);
    ASSERT_EQ(scanned.Tokens.size(), 7u);
    EXPECT_EQ(scanned.Tokens[4], (Tok{tkString, "'" + body + "'"}));
    EXPECT_EQ(scanned.Tokens[6], (Tok{tkIdentifier, "y"}));
}

TEST(SqlTokenizerWindow, RevertToHoldReturnsAcrossRefills)
{
    const QString text = Unit.repeated(int(2 * TSQLTokenizer::MaxWindowChars / Unit.size()));
    // Read through the window (from bytes) and in place (from the text).
    TStringStream windowed(BytesOf(text));
    TStringStream inPlace(text);
    for (TStringStream* stream : {&windowed, &inPlace}) {
        SCOPED_TRACE(stream == &inPlace ? "in place" : "through the window");
        TSQLTokenizer lex;
        lex.Initialize(stream);
        while (lex.SourcePosition() < TSQLTokenizer::MaxWindowChars + 10) {
            lex.NextToken();
        }
        lex.SetHold();
        const qint64 held = lex.SourcePosition();
        for (int i = 0; i < 1000; ++i) {
            lex.NextToken();
        }
        lex.RevertToHold();
        EXPECT_EQ(lex.SourcePosition(), held);
        lex.NextToken();
        EXPECT_EQ(lex.TokenPosition(), held);
        EXPECT_EQ(lex.TokenString(), text.mid(held, lex.TokenLength()));
        EXPECT_EQ(stream->Bytes(), QByteArrayView(BytesOf(text))) << "the stream's text is left as it was";
    }
}

// A string stream read in place from where it stands, past a byte-order
// mark, or after a seek, gives what reading it through the window gives.
TEST(SqlTokenizerWindow, InPlaceReadingStartsWhereTheStreamStands)
{
    const QString text = QString::fromUtf16(u"\uFEFFab c;");
    for (const qint64 start : {0, 2, 4}) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        TStringStream windowed(BytesOf(text));
        TStringStream inPlace(text);
        std::vector<std::pair<Tok, qint64>> tokens[2];
        for (TStringStream* stream : {&windowed, &inPlace}) {
            stream->Seek(start, TSeekOrigin::soBeginning);
            tokens[stream == &inPlace] = SignificantTokens(*stream, text.size(), ltSQLSvr);
        }
        EXPECT_EQ(tokens[1], tokens[0]);
        EXPECT_FALSE(tokens[1].empty());
    }
}

} // namespace

}  // namespace sql_tokenizer_test
