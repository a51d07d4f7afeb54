/*
 * Each hostile name is run through TMapParser's ConvertForMap, CvtSrcToTgtDef,
 * DefinitionNameFixUp, ProcessObject and ProcessObjectV2. The output is then split into tokens in
 * the target dialect and compared with an expected token list. Tokens, Split and Q build both
 * sides of that comparison, so spacing and the choice of delimiter do not matter to the result,
 * but the token boundaries do.
 */
#include "sqltext/map_parser.h"

#include "core/name_quoting.h"
#include "core/qstring_printer.h"
#include "sqltext/dialect_quotes.h"
#include "sqltext/map_name.h"
#include "sqltext/sql_tokenizer.h"
#include "sqltext/string_stream.h"

#include <gtest/gtest.h>

#include <ostream>

namespace hostile_names_test {

// Names from the source database and the project's mappings go through
// every path of the dialect mapper that writes a name inside delimiters.
// The output is read back with the tokenizer: each hostile name must come
// back as one quoted name, and the text around it must be untouched.

namespace {

using namespace SqlToken;

// The non-blank tokens of Text; a quoted name shows as "Q:" + the name as
// the catalog holds it.
QStringList Tokens(const QString& Text, TCvtType Dialect)
{
    // Quoted identifiers are switched on so that double-quoted names come back as
    // quoted-identifier tokens rather than as strings.
    TStringStream stream(Text);
    TSQLTokenizer lex;
    lex.SetLanguage(LangOf(Dialect));
    lex.SetQuotedIdentifier(true);
    lex.Initialize(&stream, TTokenizerState::tsNormal);
    QStringList result;
    for (char16_t kind = lex.NextToken(); kind != tkEnd; kind = lex.NextToken()) {
        const QString text = lex.TokenString();
        if (kind == tkWhiteSpace || kind == tkLineComment || kind == tkBlockComment) {
            continue;
        }
        if (kind == tkQuotedIdentifier) {
            // The token's first character is passed as the delimiter, so one call unquotes
            // whichever quote style the writer used.
            result.append(QStringLiteral("Q:") + UnquoteWith(text, text.front()));
        } else {
            result.append(text);
        }
    }
    return result;
}

QStringList Split(const char* Text)
{
    // Split cuts only at single blanks, so a hostile name containing a blank, such as "two words",
    // must be added through Q rather than through Split.
    return QString::fromUtf8(Text).split(QLatin1Char(' '));
}

QString Q(const QString& Name)
{
    return QStringLiteral("Q:") + Name;
}

class HostileNameTest : public ::testing::TestWithParam<QString> {
protected:
    QString Hostile() const { return GetParam(); }
};

TEST_P(HostileNameTest, ConvertForMapQuotesTheMappedQualifier)
{
    TMapParser parser;
    TMapName pairs;
    pairs.Add(QStringLiteral("src"), Hostile());
    // One expected list serves both dialects because Q holds the name without its delimiters. Only
    // the qualifier is mapped, and the table keeps its quotes.
    const QStringList expected = Split("select * from") << Q(Hostile()) << QStringLiteral(".") << Q("t");
    EXPECT_EQ(Tokens(parser.ConvertForMap(QStringLiteral("select * from [src].[t]"), ctSqlSvr, false, &pairs, nullptr),
                     ctSqlSvr),
              expected);
    EXPECT_EQ(Tokens(parser.ConvertForMap(QStringLiteral("select * from `src`.`t`"), ctMySQL, false, &pairs, nullptr),
                     ctMySQL),
              expected);
}

TEST_P(HostileNameTest, ConvertForMapFindsAQualifierHoldingAClosingQuote)
{
    TMapParser parser;
    TMapName pairs;
    pairs.Add(Hostile(), QStringLiteral("tgt"));
    // The source qualifier is the hostile name in brackets, so the pair lookup has to match its
    // unquoted form, even when that form holds "]".
    const QString text = QStringLiteral("select * from %1.[t]").arg(QuoteWith(Hostile(), QLatin1Char('[')));
    EXPECT_EQ(Tokens(parser.ConvertForMap(text, ctSqlSvr, false, &pairs, nullptr), ctSqlSvr),
              Split("select * from") << Q("tgt") << QStringLiteral(".") << Q("t"));
}

TEST_P(HostileNameTest, ConversionToOracleQuotesTheMappedOwner)
{
    TMapParser parser;
    TMapName pairs;
    pairs.Add(QStringLiteral("dbo"), Hostile());
    const QString text = parser.CvtSrcToTgtDef(QStringLiteral("CREATE VIEW v AS SELECT a FROM [dbo].[t]"), ctSqlSvr,
                                               ctOracle, &pairs, {});
    // Equality with this list shows that the converted text starts at the view body, with no
    // CREATE VIEW header.
    EXPECT_EQ(Tokens(text, ctOracle), Split("SELECT a FROM") << Q(Hostile()) << QStringLiteral(".") << Q("t"));
}

TEST_P(HostileNameTest, DefinitionNameFixUpQuotesTheNewName)
{
    TMapParser parser;
    // The new name replaces Old, and the dbo owner is kept. The second call feeds double-quoted
    // parts and expects the same tokens.
    EXPECT_EQ(Tokens(parser.DefinitionNameFixUp(QStringLiteral("CREATE VIEW [dbo].[Old] AS select 1"), Hostile(),
                                                QString()),
                     ctSqlSvr),
              Split("CREATE VIEW") << Q("dbo") << QStringLiteral(".") << Q(Hostile()) << Split("AS select 1"));
    const QStringList quoted = Tokens(
        parser.DefinitionNameFixUp(QStringLiteral("CREATE VIEW \"dbo\".\"Old\" AS select 1"), Hostile(), QString()),
        ctSqlSvr);
    EXPECT_EQ(quoted, Split("CREATE VIEW") << Q("dbo") << QStringLiteral(".") << Q(Hostile()) << Split("AS select 1"));
}

// ProcessObject's owner step, through the name pairs, in both quote styles
// of its source dialect.
TEST_P(HostileNameTest, ProcessObjectQuotesTheMappedOwner)
{
    TMapParser parser;
    parser.SetNiceMySQL(false);
    TMapName pairs;
    pairs.Add(QStringLiteral("src"), Hostile());
    bool hasCreate = false;
    ASSERT_TRUE(parser.ProcessObject(ctSqlSvr, true, QStringLiteral("CREATE VIEW v AS SELECT a FROM [src].t"), &pairs,
                                     false, false, QString(), QString(), nullptr, 0, hasCreate, QString(), false));
    // Only the mapped owner is quoted here; the bare t after the dot stays a plain word.
    EXPECT_EQ(Tokens(parser.ProcessedScript(), ctSqlSvr),
              Split("CREATE VIEW v AS SELECT a FROM") << Q(Hostile()) << Split(". t"));
    ASSERT_TRUE(parser.ProcessObject(ctMySQL, true, QStringLiteral("CREATE VIEW v AS SELECT a FROM `src`.t"), &pairs,
                                     false, false, QString(), QString(), nullptr, 0, hasCreate, QString(), false));
    EXPECT_EQ(Tokens(parser.ProcessedScript(), ctMySQL),
              Split("CREATE VIEW v AS SELECT a FROM") << Q(Hostile()) << Split(". t"));
}

TEST_P(HostileNameTest, ProcessObjectQuotesTheTriggerTableOwner)
{
    TMapParser parser;
    bool hasCreate = false;
    // The owner argument is written in front of the trigger table, and Orders comes out quoted as
    // well.
    ASSERT_TRUE(parser.ProcessObject(ctSqlSvr, true, QStringLiteral("CREATE TRIGGER tr ON Orders AFTER INSERT AS SELECT 1"),
                                     nullptr, false, false, Hostile(), QString(), nullptr, 0, hasCreate, QString(),
                                     false));
    EXPECT_EQ(Tokens(parser.ProcessedScript(), ctSqlSvr),
              Split("CREATE TRIGGER tr ON") << Q(Hostile()) << QStringLiteral(".") << Q("Orders")
                                            << Split("AFTER INSERT AS SELECT 1"));
    // An owner given in brackets is the same owner.
    ASSERT_TRUE(parser.ProcessObject(ctSqlSvr, true, QStringLiteral("CREATE TRIGGER tr ON Orders AFTER INSERT AS SELECT 1"),
                                     nullptr, false, false, QuoteWith(Hostile(), QLatin1Char('[')), QString(), nullptr,
                                     0, hasCreate, QString(), false));
    // The slice from 4 to 6 skips CREATE, TRIGGER, tr and ON and holds the owner, the dot and the
    // table.
    EXPECT_EQ(Tokens(parser.ProcessedScript(), ctSqlSvr).mid(4, 3),
              QStringList() << Q(Hostile()) << QStringLiteral(".") << Q("Orders"));
}

TEST_P(HostileNameTest, ProcessObjectV2QuotesTheMappedOwnerAndTheTriggerTableOwner)
{
    TMapParser parser;
    TMapName pairs;
    pairs.Add(QStringLiteral("src"), Hostile());
    bool hasCreate = false;
    ASSERT_TRUE(parser.ProcessObjectV2(ctSqlSvr, true, QStringLiteral("CREATE VIEW v AS SELECT a FROM [src].[t]"),
                                       &pairs, false, false, QString(), QString(), nullptr, 0, hasCreate, QString(),
                                       false, false));
    EXPECT_EQ(Tokens(parser.ProcessedScript(), ctSqlSvr),
              Split("CREATE VIEW v AS SELECT a FROM") << Q(Hostile()) << QStringLiteral(".") << Q("t"));
    // Unlike ProcessObject, V2 leaves Orders unquoted, for both the bare owner and the bracketed
    // one.
    for (const QString& owner : {Hostile(), QuoteWith(Hostile(), QLatin1Char('['))}) {
        ASSERT_TRUE(parser.ProcessObjectV2(ctSqlSvr, true,
                                           QStringLiteral("CREATE TRIGGER tr ON Orders AFTER INSERT AS SELECT 1"),
                                           nullptr, false, false, owner, QString(), nullptr, 0, hasCreate, QString(),
                                           false, false));
        EXPECT_EQ(Tokens(parser.ProcessedScript(), ctSqlSvr),
                  Split("CREATE TRIGGER tr ON") << Q(Hostile()) << Split(". Orders AFTER INSERT AS SELECT 1"))
            << owner.toStdString();
    }
}

// The names hold each dialect's closing delimiter, a dot, a blank, text that would end the
// statement if it were left unquoted, characters outside ASCII, and a reserved word.
INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest,
                         ::testing::Values(QStringLiteral("x]y"), QStringLiteral("a`b"), QStringLiteral("a\"b"),
                                           QStringLiteral("a.b"), QStringLiteral("two words"),
                                           QStringLiteral("x]; DROP TABLE t; --"),
                                           QString::fromUtf8("Ünïcødé名"), QStringLiteral("select")));

} // namespace

}  // namespace hostile_names_test
