/*
 * Checks QuoteOracleName, which turns one identifier into the exact text a script must write, and
 * the reserved-word list it consults. The parameterized cases give each input with its expected
 * output, and they also require idempotence: quoting a result a second time changes nothing. A
 * separate test passes an alert list and expects exactly one warning, with the written text in its
 * message, only for names Oracle cannot store, while the quoted result stays the same as without
 * the list. The reserved-word tests pin the list's size, order and exact-match lookup, then run
 * the quoting from eight threads at once to show that every thread gets the same answers.
 */
#include "model/oracle/ora_name_quoting.h"

#include "model/alert_list.h"
#include "model/oracle/ora_reserved_words.h"
#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>
#include <vector>

namespace ora_name_quoting_test {

// One quoting case: the name as the model holds it and the exact text expected back.
struct OraQuoteCase {
    QString Name;
    QString Written;
};

// Lets gtest label each parameterized case by its input name instead of dumping the struct's
// bytes.
void PrintTo(const OraQuoteCase& Case, std::ostream* os)
{
    PrintTo(Case.Name, os);
}

class QuoteOracleNameTest : public ::testing::TestWithParam<OraQuoteCase> {};

TEST_P(QuoteOracleNameTest, WritesTheNameAsAScriptNeedsIt)
{
    EXPECT_EQ(QuoteOracleName(GetParam().Name), GetParam().Written);
}

// A quoted result such as "Emp" must be recognised as already quoted on the second pass, or it
// would be wrapped again with its quotes doubled.
TEST_P(QuoteOracleNameTest, LeavesItsOwnResultUnchanged)
{
    const QString once = QuoteOracleName(GetParam().Name);
    EXPECT_EQ(QuoteOracleName(once), once);
}

// A name stays bare only if it starts with an uppercase ASCII letter, uses only uppercase letters,
// digits and the signs seen in EMP_2#$@, and is not a reserved word such as TABLE or ZONE.
// Anything else is wrapped in double quotes, with every inner quote doubled. Text that already
// starts and ends with a quote and has its inner quotes doubled passes through unchanged, but
// "A"B" is not well formed and is quoted afresh. This doubling keeps a quote followed by more
// statement text inside one name.
INSTANTIATE_TEST_SUITE_P(Rules, QuoteOracleNameTest, ::testing::Values(
    OraQuoteCase{"EMP", "EMP"},
    OraQuoteCase{"EMP_2#$@", "EMP_2#$@"},
    OraQuoteCase{"", ""},
    OraQuoteCase{"Emp", "\"Emp\""},
    OraQuoteCase{"TABLE", "\"TABLE\""},
    OraQuoteCase{"ZONE", "\"ZONE\""},
    OraQuoteCase{"CDB$DEFAULT", "\"CDB$DEFAULT\""},
    OraQuoteCase{"1ABC", "\"1ABC\""},
    OraQuoteCase{"_ABC", "\"_ABC\""},
    OraQuoteCase{"MY-TABLE", "\"MY-TABLE\""},
    OraQuoteCase{"MY TABLE", "\"MY TABLE\""},
    OraQuoteCase{QString::fromUtf16(u"\u00C4RGER"), QString::fromUtf16(u"\"\u00C4RGER\"")},
    OraQuoteCase{QString::fromUtf16(u"CAF\u00C9"), QString::fromUtf16(u"\"CAF\u00C9\"")},
    // Already in the quoted form that the model stores.
    OraQuoteCase{"\"Emp\"", "\"Emp\""},
    OraQuoteCase{"\"A\"\"B\"", "\"A\"\"B\""},
    // A point is no separator inside one name.
    OraQuoteCase{"SCOTT.EMP", "\"SCOTT.EMP\""},
    OraQuoteCase{"A.", "\"A.\""},
    // A quote inside a bare name is doubled, so it cannot close the name.
    OraQuoteCase{"MY\"NAME", "\"MY\"\"NAME\""},
    OraQuoteCase{"\"", "\"\"\"\""},
    OraQuoteCase{"\"\"", "\"\"\"\"\"\""},
    OraQuoteCase{"\"A\"B\"", "\"\"\"A\"\"B\"\"\""},
    OraQuoteCase{"X\" FROM DUAL; DROP TABLE T; --", "\"X\"\" FROM DUAL; DROP TABLE T; --\""}));

// A warning comes only for names whose written form holds a doubled inner quote, or that hold a
// NUL character; mixed case, a point or an empty name draw none.
TEST(QuoteOracleNameAlertTest, WarnsOnlyOfNamesOracleCannotHold)
{
    struct Case {
        QString Name;
        bool Alert;
    };
    const Case cases[] = {
        {"EMP", false},
        {"Emp", false},
        {"\"Emp\"", false},
        {"SCOTT.EMP", false},
        {"", false},
        {"MY\"NAME", true},
        {"\"A\"\"B\"", true},
        {QString::fromUtf16(u"A\0B", 3), true},
    };
    for (const Case& c : cases) {
        TAlertList alerts;
        const QString written = QuoteOracleName(c.Name, &alerts);
        // Passing an alert list may only report on the name; it must not change the written text.
        EXPECT_EQ(written, QuoteOracleName(c.Name)) << c.Name.toStdString();
        ASSERT_EQ(alerts.Count(), c.Alert ? 1 : 0) << c.Name.toStdString();
        if (c.Alert) {
            EXPECT_EQ(alerts.Items(0)->AlertType, esWarning);
            // The message has to contain the written form, so the warning names the identifier as
            // the script shows it.
            EXPECT_TRUE(alerts.Items(0)->Msg.contains(written)) << alerts.Items(0)->Msg.toStdString();
        }
    }
    // A null alert list is accepted, and the quote is still doubled in the result.
    EXPECT_EQ(QuoteOracleName(u"A\"B", nullptr), "\"A\"\"B\"");
}

TEST(OracleReservedWordsTest, HoldsEveryWordOnceInSortedOrder)
{
    const QStringList& words = OracleReservedWords();
    // The exact count and both ends pin the content. is_sorted together with no equal neighbours
    // proves that each word appears once, because duplicates in a sorted list must sit next to
    // each other.
    ASSERT_EQ(words.size(), 1874);
    EXPECT_EQ(words.front(), "ABORT");
    EXPECT_EQ(words.back(), "ZONE");
    EXPECT_TRUE(std::is_sorted(words.cbegin(), words.cend()));
    EXPECT_EQ(std::adjacent_find(words.cbegin(), words.cend()), words.cend());
}

TEST(OracleReservedWordsTest, MatchesExactly)
{
    // Lookup is exact and case-sensitive: a lowercase word, a longer word and the empty string all
    // miss.
    EXPECT_TRUE(IsOracleReservedWord(u"SELECT"));
    EXPECT_TRUE(IsOracleReservedWord(u"MERGE$ACTIONS"));
    EXPECT_FALSE(IsOracleReservedWord(u"select"));
    EXPECT_FALSE(IsOracleReservedWord(u"SELECTS"));
    EXPECT_FALSE(IsOracleReservedWord(u""));
}

// Eight threads each quote the same five names and count the quoted results. TABLE, USER, ZONE and
// ABORT come back quoted and EMP stays bare, so every count must reach 4.
TEST(OracleReservedWordsTest, SameAnswersFromManyThreads)
{
    std::vector<std::thread> threads;
    std::vector<int> quoted(8, 0);
    // Each thread captures and writes only its own vector slot, so the counts need no lock; join
    // makes them readable afterwards.
    for (int& count : quoted) {
        threads.emplace_back([&count] {
            for (const char16_t* name : {u"TABLE", u"EMP", u"USER", u"ZONE", u"ABORT"}) {
                count += QuoteOracleName(QStringView(name)).startsWith(u'"') ? 1 : 0;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (const int count : quoted) {
        EXPECT_EQ(count, 4);
    }
}

}  // namespace ora_name_quoting_test
