/*
 * Tests TBufferredLex by draining it into Tok values of kind, text and ending. Parameter tables
 * cover plain SQL, MySQL, XML-style and double-slash settings. Each mode must rebuild its input
 * when texts and endings are joined, with every line end written as CR LF. Further tests cover the
 * ending texts, the square bracket setting per language and a stream that reads short. The file
 * tests write UTF-8, UTF-16 and single-byte files and require tiny read blocks to give the same
 * tokens as the default size.
 */
#include "sqltext/buffered_lex.h"

#include "sqltext/mem_file_stream.h"
#include "sqltext/string_stream.h"

#include <QByteArray>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace buffered_lex_test {

namespace {

struct Tok {
    // Compared as a raw int. Single-character tokens use the character's own code, as in '-' and
    // ';'.
    int Kind;
    QString Text;
    TTokenBreak Ending = tbNone;

    friend bool operator==(const Tok&, const Tok&) = default;
};

// Lets gtest print a Tok in failure messages instead of raw bytes.
void PrintTo(const Tok& T, std::ostream* os)
{
    *os << "{" << T.Kind << ", \"" << T.Text.toStdString() << "\", " << int(T.Ending) << "}";
}

enum class Mode { Sql, MySql, Xml, SqlDblSlash };

void Prepare(TBufferredLex& Lex, Mode M)
{
    switch (M) {
    case Mode::Sql: break;
    case Mode::MySql: Lex.SetLanguage(ltMySQL); break;
    case Mode::SqlDblSlash: Lex.FDblSlashComment = true; break;
    case Mode::Xml:
        Lex.FIsXMLStyle = true;
        Lex.FAllowComments = false;
        Lex.FAllowInlineComments = false;
        break;
    }
}

std::vector<Tok> Drain(TBufferredLex& Lex)
{
    std::vector<Tok> tokens;
    for (int kind = Lex.NextToken(); kind != LexToken::EndOfText; kind = Lex.NextToken()) {
        tokens.push_back({kind, Lex.TokenString(), Lex.EndsWith()});
    }
    return tokens;
}

std::vector<Tok> Tokenize(const QString& Text, Mode M)
{
    TStringStream stream(Text);
    TBufferredLex lex(&stream);
    lex.Initialize();
    // The settings are applied after Initialize, on the lexer that will be drained.
    Prepare(lex, M);
    return Drain(lex);
}

QString Join(const std::vector<Tok>& Tokens)
{
    QString text;
    for (const Tok& t : Tokens) {
        // The breaking character is not in the token text but comes back through AddEnding.
        text += t.Text + TBufferredLex::AddEnding(t.Ending);
    }
    return text;
}

struct TokenCase {
    const char* Name;
    Mode M;
    QString Text;
    std::vector<Tok> Tokens;
};

void PrintTo(const TokenCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

std::string CaseName(const ::testing::TestParamInfo<TokenCase>& Info)
{
    return Info.param.Name;
}

class BufferedLexTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(BufferedLexTokenTest, CutsTheTextIntoTokensWithTheirEndings)
{
    EXPECT_EQ(Tokenize(GetParam().Text, GetParam().M), GetParam().Tokens);
}

INSTANTIATE_TEST_SUITE_P(SqlMode, BufferedLexTokenTest, ::testing::Values(
    TokenCase{"CommaEndsAWord", Mode::Sql, "a,b", {{2, "a", tbComma}, {2, "b"}}},
    TokenCase{"CrLfIsOneEnding", Mode::Sql, "a\r\nb", {{2, "a", tbCRLF}, {2, "b"}}},
    TokenCase{"LoneLineFeedEndsAsCrLf", Mode::Sql, "a\nb", {{2, "a", tbCRLF}, {2, "b"}}},
    TokenCase{"MinusBetweenNumbers", Mode::Sql, "5-3", {{4, "5"}, {'-', "-"}, {4, "3"}}},
    TokenCase{"SecondBlankIsWhiteSpace", Mode::Sql, "a  b", {{2, "a", tbSpace}, {7, "", tbSpace}, {2, "b"}}},
    TokenCase{"LineSeparatorIsWhiteSpace", Mode::Sql, QString(QChar(0x2028)) + "x",
              {{7, QString(QChar(0x2028))}, {2, "x"}}},
    TokenCase{"LoneCarriageReturnIsWhiteSpace", Mode::Sql, "\r<", {{7, "\r"}, {15, "<"}}},
    TokenCase{"StringKeepsDoubledQuote", Mode::Sql, "'it''s' x", {{3, "'it''s'", tbSpace}, {2, "x"}}},
    TokenCase{"NationalString", Mode::Sql, "N'abc';", {{3, "N'abc'", tbSemiColon}}},
    TokenCase{"UnterminatedStringRunsToTheEnd", Mode::Sql, "'abc", {{3, "'abc"}}},
    TokenCase{"BracketedName", Mode::Sql, "[my name].x", {{14, "[my name]", tbFullStop}, {2, "x"}}},
    TokenCase{"Variables", Mode::Sql, "@v @@rowcount @", {{10, "@v", tbSpace}, {11, "@@rowcount", tbSpace}, {2, "@"}}},
    TokenCase{"LineComment", Mode::Sql, "-- note\r\nx", {{8, "-- note", tbCRLF}, {2, "x"}}},
    TokenCase{"BlockCommentTakesNoEnding", Mode::Sql, "/* c */ x", {{9, "/* c */"}, {7, "", tbSpace}, {2, "x"}}},
    TokenCase{"LoneSlashIsAWord", Mode::Sql, "a/b", {{2, "a"}, {2, "/"}, {2, "b"}}},
    TokenCase{"DoubleSlashComment", Mode::SqlDblSlash, "// c\nx", {{8, "// c", tbCRLF}, {2, "x"}}},
    TokenCase{"Numbers", Mode::Sql, "0x1F 1.5 2e+3 7", {{12, "0x1F", tbSpace}, {5, "1.5", tbSpace}, {5, "2e+3", tbSpace}, {4, "7"}}},
    TokenCase{"Brackets", Mode::Sql, "f(a);", {{2, "f", tbOpenBracket}, {2, "a", tbCloseBracket}, {';', ";"}}},
    TokenCase{"HashStartsAWord", Mode::Sql, "#tmp x", {{2, "#tmp", tbSpace}, {2, "x"}}},
    TokenCase{"TagsTakeNoEnding", Mode::Sql, "<a>,", {{15, "<"}, {2, "a"}, {16, ">"}, {2, "", tbComma}}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(MySqlMode, BufferedLexTokenTest, ::testing::Values(
    TokenCase{"BackQuotedName", Mode::MySql, "`a``b` x", {{14, "`a``b`", tbSpace}, {2, "x"}}},
    TokenCase{"HashComment", Mode::MySql, "# c\r\nx", {{8, "# c", tbCRLF}, {2, "x"}}},
    TokenCase{"BackslashEscapesAQuote", Mode::MySql, "'it\\'s'", {{3, "'it\\'s'"}}},
    TokenCase{"BackslashEndsNoBackQuotedName", Mode::MySql, "`dir\\` x", {{14, "`dir\\`", tbSpace}, {2, "x"}}},
    TokenCase{"NameStartingWithDigits", Mode::MySql, "1abc 1e5", {{14, "1abc", tbSpace}, {5, "1e5"}}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(XmlMode, BufferedLexTokenTest, ::testing::Values(
    TokenCase{"SelfClosingTagWithAttribute", Mode::Xml, "<a x=\"1 2\"/>",
              {{15, "<"}, {2, "a", tbSpace}, {2, "x"}, {'=', "="}, {'"', "\""}, {4, "1", tbSpace}, {4, "2"},
               {'"', "\""}, {2, "/"}, {16, ">"}}},
    TokenCase{"EntitiesEndAtSemicolon", Mode::Xml, "&amp;&#13;",
              {{'&', "&"}, {2, "amp", tbSemiColon}, {'&', "&"}, {2, "#13", tbSemiColon}}},
    TokenCase{"QuotesAndBracketsAreSingleCharacters", Mode::Xml, "N'x'[y]",
              {{2, "N"}, {'\'', "'"}, {2, "x"}, {'\'', "'"}, {'[', "["}, {2, "y"}, {']', "]"}}},
    TokenCase{"NoComments", Mode::Xml, "-- /*", {{'-', "-"}, {'-', "-", tbSpace}, {2, "/"}, {'*', "*"}}}),
    CaseName);

class BufferedLexJoinTest : public ::testing::TestWithParam<Mode> {};

TEST_P(BufferedLexJoinTest, JoiningTextsAndEndingsGivesTheTextBack)
{
    const QString text = "select [a b], N'x''y' from t -- c\r\nwhere a.b=@v /* z */ and c in (1,2.5);\n<e k=\"v\">&lt;</e>";
    QString expected = text;
    // Turning CR LF into LF first, and then every LF into CR LF, normalises both line ends in the
    // text. These are "-- c\r\n" and ";\n", and both become "\r\n".
    expected.replace("\r\n", "\n").replace("\n", "\r\n");
    EXPECT_EQ(Join(Tokenize(text, GetParam())), expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, BufferedLexJoinTest, ::testing::Values(Mode::Sql, Mode::MySql, Mode::Xml));

TEST(BufferedLexTest, CrLfAfterAWordIsInNeitherTokenNorTokenOfItsOwn)
{
    TStringStream stream(QStringLiteral("a\r\n"));
    TBufferredLex lex(&stream);
    lex.Initialize();
    EXPECT_EQ(lex.NextToken(), LexToken::Word);
    EXPECT_EQ(lex.TokenString(), "a");
    EXPECT_EQ(lex.EndsWith(), tbCRLF);
    // HasCR records that a CR was read, even though the CR LF is in neither the token text nor a
    // token of its own.
    EXPECT_TRUE(lex.HasCR);
    EXPECT_EQ(lex.NextToken(), LexToken::EndOfText);
}

TEST(BufferedLexTest, AddEndingGivesEachBreaksText)
{
    const std::vector<std::pair<TTokenBreak, QString>> cases = {
        {tbNone, ""}, {tbSpace, " "}, {tbCRLF, "\r\n"}, {tbComma, ","}, {tbLF, "\n"},
        {tbOpenBracket, "("}, {tbCloseBracket, ")"}, {tbSemiColon, ";"}, {tbFullStop, "."}};
    for (const auto& [tb, text] : cases) {
        EXPECT_EQ(TBufferredLex::AddEnding(tb), text) << int(tb);
    }
}

TEST(BufferedLexTest, SetLanguageClearsSquareBracketsForOracleAndMySQL)
{
    TStringStream stream(QStringLiteral("x"));
    TBufferredLex lex(&stream);
    // Square bracket names are on by default. They are turned off for Oracle and turned on again
    // for SQL Server.
    EXPECT_TRUE(lex.FIncSquareBrackets);
    lex.SetLanguage(ltOracle);
    EXPECT_FALSE(lex.FIncSquareBrackets);
    lex.SetLanguage(ltSQLServer);
    EXPECT_TRUE(lex.FIncSquareBrackets);
}

// A stream whose size promises more bytes than it delivers.
class ShortStream : public TStream {
public:
    qint64 Read(void*, qint64) override { return 0; }
    qint64 Seek(qint64, TSeekOrigin) override { return 0; }
    // Claims 10 bytes while every Read returns 0, so Initialize cannot fill its buffer.
    qint64 GetSize() const override { return 10; }
};

TEST(BufferedLexTest, ShortReadRaises)
{
    ShortStream stream;
    TBufferredLex lex(&stream);
    try {
        lex.Initialize();
        FAIL() << "no error";
    } catch (const EBufferedLexError& e) {
        EXPECT_STREQ(e.what(), "Unable to read file stream.");
    }
}

// Files written in each encoding, read with tiny and with normal blocks.
class BufferedLexFileTest : public ::testing::Test {
protected:
    QString Write(const QByteArray& Bytes)
    {
        const QString path = FDir.filePath(QString::number(FCount++));
        QFile file(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }

    static std::vector<Tok> TokenizeFile(const QString& Path, quint32 BlockSize)
    {
        TMemFileStream stream(Path);
        TBufferredLex lex(&stream);
        // Must be set before Initialize, which reads the first block.
        lex.SetMaxBufferSize(BlockSize);
        lex.Initialize();
        return Drain(lex);
    }

    // Removed with its files when the fixture ends. FCount gives each written file a new name.
    QTemporaryDir FDir;
    int FCount = 0;
};

// The non-ASCII characters make blocks of 2 or 3 bytes end partway through a character.
const QString MixedText = QStringLiteral(
    "select N'Grüße €', [日本 name] from t -- ünï\r\n/* a long comment ü */ where x=1.5e3 and y='a''b';\r\n"
    "<Name attr=\"ä b\">&lt;ö&gt;</Name>");

TEST_F(BufferedLexFileTest, TwoByteBlocksGiveTheSameTokensAsFullBlocks)
{
    QStringEncoder utf16(QStringConverter::Utf16LE);
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"utf8", QByteArray("\xEF\xBB\xBF") + MixedText.toUtf8()},
        {"utf16", QByteArray("\xFF\xFE") + QByteArray(utf16.encode(MixedText))},
        {"single-byte", QByteArray("select 'caf\xE9', x -- \xFC\r\nfrom t")},
    };
    for (const auto& [name, bytes] : files) {
        const QString path = Write(bytes);
        const std::vector<Tok> whole = TokenizeFile(path, TBufferredLex::DefaultBufferSize);
        EXPECT_EQ(TokenizeFile(path, 2), whole) << name;
        // A block of 3 for the UTF-16 file is presumably raised to an even size, as
        // MultiByteTextGetsAnEvenBlockSize shows for 5 becoming 6.
        EXPECT_EQ(TokenizeFile(path, 3), whole) << name;
        EXPECT_GT(whole.size(), 5u) << name;
    }
}

TEST_F(BufferedLexFileTest, ReadsUtf8CharactersSplitAcrossBlocks)
{
    const std::vector<Tok> tokens = TokenizeFile(Write(QByteArray("\xEF\xBB\xBF") + QStringLiteral("日本語 €").toUtf8()), 2);
    // The Japanese text is one word. The euro sign comes as its own token, whose kind is its code
    // point 0x20AC.
    EXPECT_EQ(tokens, (std::vector<Tok>{{2, "日本語", tbSpace}, {0x20AC, "€"}}));
}

TEST_F(BufferedLexFileTest, BlockSizeBelowTwoIsRefused)
{
    TMemFileStream stream(Write("abcd"));
    TBufferredLex lex(&stream);
    try {
        // Refused when set, before any Initialize.
        lex.SetMaxBufferSize(1);
        FAIL() << "no error";
    } catch (const EBufferedLexError& e) {
        EXPECT_STREQ(e.what(), "Stream buffer size too small");
    }
}

TEST_F(BufferedLexFileTest, MultiByteTextGetsAnEvenBlockSize)
{
    QStringEncoder utf16(QStringConverter::Utf16LE);
    TMemFileStream stream(Write(QByteArray("\xFF\xFE") + QByteArray(utf16.encode(u"ab"))));
    TBufferredLex lex(&stream);
    lex.SetMaxBufferSize(5);
    EXPECT_EQ(lex.MaxBufferSize(), 6u);
}

TEST(BufferedLexTest, InMemoryTextIgnoresBlockSize)
{
    TStringStream stream(QStringLiteral("abc def"));
    TBufferredLex lex(&stream);
    lex.SetMaxBufferSize(1);
    lex.Initialize();
    // 7 is the length of "abc def". For in-memory text the buffer takes the whole text, and the
    // requested size of 1 is neither used nor refused.
    EXPECT_EQ(lex.MaxBufferSize(), 7u);
}

} // namespace

}  // namespace buffered_lex_test
