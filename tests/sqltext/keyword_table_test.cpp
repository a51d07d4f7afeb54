/*
 * Tests for TKeywordTable, a keyword-to-handler table that is sorted and then searched ignoring
 * case, and for TAsciiWordIndex, which maps ASCII words to ints. Tables are filled with Add and
 * then sorted, while Insert may follow without a new Sort, and a copy changes apart from its
 * original. The index folds only A to Z, reports through a flag when a word is not ASCII, and
 * offers MayHold as a cheap check on length and end letters.
 */
#include "sqltext/keyword_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace keyword_table_test {

namespace {

TKeywordTable SmallTable()
{
    TKeywordTable table;
    table.Add("select", "SelectMode");
    table.Add("from", "FromMode");
    table.Add("(", "OpenBracket");
    table.Add("role", "BlankMode");
    table.Add("partition", "BlankMode");
    table.Add("partition", "IgnoreToken");
    table.Add("straße", "WordMode");
    // Sort runs once after every Add, and all lookups in these tests run on the sorted table.
    table.Sort();
    return table;
}

const char* HandlerOf(const TKeywordTable& Table, QStringView Word)
{
    const int index = Table.IndexOf(Word);
    // A miss gives "" so that EXPECT_STREQ can compare it like a found handler.
    return index < 0 ? "" : Table.Handler(index);
}

TEST(KeywordTable, FindsKeywordsIgnoringCase)
{
    const TKeywordTable table = SmallTable();
    EXPECT_STREQ(HandlerOf(table, u"SELECT"), "SelectMode");
    EXPECT_STREQ(HandlerOf(table, u"From"), "FromMode");
    EXPECT_STREQ(HandlerOf(table, u"("), "OpenBracket");
    EXPECT_STREQ(HandlerOf(table, u"STRAßE"), "WordMode") << "a word outside ASCII takes the locale's comparison";
    // Prefixes, longer words, the empty word and an empty table all give -1.
    EXPECT_EQ(table.IndexOf(u"selec"), -1);
    EXPECT_EQ(table.IndexOf(u"selects"), -1);
    EXPECT_EQ(table.IndexOf(u""), -1);
    EXPECT_EQ(TKeywordTable().IndexOf(u"select"), -1);
}

TEST(KeywordTable, AKeywordAddedTwiceFindsTheLastBinding)
{
    const TKeywordTable table = SmallTable();
    // Both partition entries are kept, so 6 distinct words make 7 entries.
    EXPECT_EQ(table.Count(), 7);
    EXPECT_STREQ(HandlerOf(table, u"PARTITION"), "IgnoreToken");
}

TEST(KeywordTable, InsertKeepsLookUpsRight)
{
    TKeywordTable table = SmallTable();
    table.Insert("is", "AsMode");
    // Inserting "ROLE" in capitals still wins over the earlier "role" binding when role is looked
    // up.
    table.Insert("ROLE", "RoleMode");
    EXPECT_STREQ(HandlerOf(table, u"is"), "AsMode");
    EXPECT_STREQ(HandlerOf(table, u"role"), "RoleMode");
    EXPECT_STREQ(HandlerOf(table, u"select"), "SelectMode");
    EXPECT_STREQ(HandlerOf(table, u"partition"), "IgnoreToken");
    // Every stored keyword, when looked up, finds an entry equal to it ignoring case. That entry
    // need not be the same index, because duplicates exist.
    for (int i = 0; i < table.Count(); ++i) {
        const int found = table.IndexOf(table.Keyword(i));
        ASSERT_GE(found, 0);
        EXPECT_EQ(table.Keyword(found).compare(table.Keyword(i), Qt::CaseInsensitive), 0);
    }
}

TEST(KeywordTable, ACopyChangesAloneAndTheOriginalStays)
{
    const TKeywordTable original = SmallTable();
    TKeywordTable copy = original;
    copy.Insert("type", "TypeMode");
    EXPECT_STREQ(HandlerOf(copy, u"type"), "TypeMode");
    EXPECT_EQ(original.IndexOf(u"type"), -1);
    EXPECT_EQ(original.Count() + 1, copy.Count());
}

TEST(AsciiWordIndex, AnswersAsciiWordsOnly)
{
    TAsciiWordIndex index;
    for (int i = 0; i < 300; ++i) {
        // word0 to word299 hold the values 0 to 299.
        index.Set(QString("word%1").arg(i), i);
    }
    // Setting "WORD7" replaces the value stored for "word7", because keys are folded before they
    // are stored.
    index.Set(u"WORD7", 70);
    // Traced: values from 299 upward rise by one, so word299 becomes 300 while word298 stays 298.
    index.ShiftFrom(299);
    bool ascii = false;
    EXPECT_EQ(index.Find(u"Word7", ascii), 70);
    EXPECT_TRUE(ascii);
    EXPECT_EQ(index.Find(u"word298", ascii), 298);
    EXPECT_EQ(index.Find(u"word299", ascii), 300);
    EXPECT_EQ(index.Find(u"word300", ascii), -1);
    // The ö gives -1 and clears the ascii flag, which leaves the word to the caller.
    EXPECT_EQ(index.Find(u"wörd1", ascii), -1);
    EXPECT_FALSE(ascii);
}

// Words of another length, or with other first or last letters than any
// key, are told apart without a look-up.
TEST(AsciiWordIndex, MayHoldTellsOtherShapesApart)
{
    TAsciiWordIndex index;
    index.Set(u"select", 1);
    index.Set(u"from", 2);
    // These words match a key in length and in their first and last letters, ignoring case. The
    // rejected words differ in length, in the last letter or in the first letter.
    for (const QString& word : {"Select", "selecT", "FROM", "sElEcT"}) {
        EXPECT_TRUE(index.MayHold(word)) << word.toStdString();
    }
    for (const QString& word : {"selects", "selecx", "xelect", "fro", "form_"}) {
        EXPECT_FALSE(index.MayHold(word)) << word.toStdString();
    }
}

// Taken four characters at a time with overlapping ends: a character
// outside ASCII is found at every place of words of every length, also
// one with only its high byte or only bit 7 set.
TEST(AsciiWordIndex, IsAsciiFindsAnyOtherCharacterAtEveryPlace)
{
    // A fill of 0x7f, the highest ASCII value, has to pass at every length. Sizes up to 21 cover
    // several four-character groups, each with a different remainder.
    for (qsizetype size = 0; size <= 21; ++size) {
        const QString ascii(size, QChar(u'\x7f'));
        EXPECT_TRUE(TAsciiWordIndex::IsAscii(ascii)) << size;
        for (qsizetype at = 0; at < size; ++at) {
            for (const char16_t other : {u'\x80', u'\xe9', u'\u0100', u'\uff41'}) {
                QString word = ascii;
                word[at] = QChar(other);
                EXPECT_FALSE(TAsciiWordIndex::IsAscii(word)) << size << " " << at << " " << int(other);
            }
        }
    }
}

// Words are compared four characters at a time: only A to Z fold, also
// next to the characters one bit away from them, and a character outside
// ASCII anywhere leaves the word to the caller.
struct IndexCase {
    const char* Name;
    QString Stored;
    QString Asked;
    int Found;
    bool Ascii;
};

void PrintTo(const IndexCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class AsciiWordIndexFindTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(AsciiWordIndexFindTest, FoldsLettersOnly)
{
    const IndexCase& param = GetParam();
    TAsciiWordIndex index;
    index.Set(param.Stored, 1);
    // The flag starts as the opposite of the expected value, which proves that Find writes it.
    bool ascii = !param.Ascii;
    EXPECT_EQ(index.Find(param.Asked, ascii), param.Found);
    EXPECT_EQ(ascii, param.Ascii);
    // A word that is found must also pass MayHold, or a reader would skip it before the look-up.
    if (param.Found >= 0) {
        // The readers ask this before they look a word up.
        EXPECT_TRUE(index.MayHold(param.Asked));
    }
}

// "@" and "`" sit one bit away from the letters yet do not fold. The long cases check the groups
// of four and the remainder past them, and the last three put a character outside ASCII at the
// start, at the end, and as a full-width letter.
INSTANTIATE_TEST_SUITE_P(Words, AsciiWordIndexFindTest, ::testing::Values(
    IndexCase{"FirstAndLastLetters", "azAZ_azAZ", "AZaz_AZaz", 1, true},
    IndexCase{"AtSignIsNoLetter", "a@b", "a`b", -1, true},
    IndexCase{"BracketsAreNoLetters", "x[y]z", "x{y}z", -1, true},
    IndexCase{"NeighboursOfTheLettersStay", "@[`{", "@[`{", 1, true},
    IndexCase{"LongWordInAnyCase", "LongerThanEightChars", "lONGERtHANeIGHTcHARS", 1, true},
    IndexCase{"LongerByOne", "sixteen_chars_xy", "sixteen_chars_xyz", -1, true},
    IndexCase{"ThirtyOneChars", "a234567890123456789012345678901z", "A234567890123456789012345678901Z", 1, true},
    IndexCase{"ThirtyTwoChars", "a2345678901234567890123456789012z", "A2345678901234567890123456789012Z", 1, true},
    IndexCase{"DigitsAtTheEnds", "1abc_2", "1ABC_2", 1, true},
    IndexCase{"OutsideAsciiInTheFirstFour", "abcdefghij", QString::fromUtf16(u"a\u00e9cdefghij"), -1, false},
    IndexCase{"OutsideAsciiInTheLastFew", "abcdefghij", QString::fromUtf16(u"abcdefghi\u00e9"), -1, false},
    IndexCase{"FullWidthLetter", "ab", QString::fromUtf16(u"a\uff42"), -1, false}),
    [](const ::testing::TestParamInfo<IndexCase>& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace keyword_table_test
