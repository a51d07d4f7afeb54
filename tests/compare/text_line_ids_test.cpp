#include "compare/text_line_hash.h"
#include "compare/text_line_ids.h"

#include <QHash>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace text_line_ids_test {

namespace {

// A line long enough for whole 8-unit blocks and a tail, with a character
// that the block path leaves to the one-at-a-time path.
const QString kLong = QStringLiteral("    SELECT c.Col1, o.Total2 FROM dbo.Orders1 o WHERE o.Id = 3;");

struct TSameCase {
    const char* Title;
    QString Left;
    QString Right;
    TLineNormalisation Flags;
    bool Same;
};

void PrintTo(const TSameCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class TextLineHashTest : public ::testing::TestWithParam<TSameCase> {};

// Equal normalised lines hash alike however their units reached the hash
// (whole blocks, a tail, one at a time); the equality test agrees.
TEST_P(TextLineHashTest, HashesAndComparesTheNormalisedLine)
{
    const TSameCase& c = GetParam();
    QString left;
    QString right;
    NormaliseTextLine(c.Left, c.Flags, left);
    NormaliseTextLine(c.Right, c.Flags, right);
    EXPECT_EQ(left == right, c.Same);
    EXPECT_EQ(SameNormalisedLine(c.Left, c.Right, c.Flags), c.Same);
    if (c.Same)
        EXPECT_EQ(NormalisedLineHash(c.Left, c.Flags), NormalisedLineHash(c.Right, c.Flags));
    // The hash of a line is the hash of its normalised text.
    EXPECT_EQ(NormalisedLineHash(c.Left, c.Flags), NormalisedLineHash(left, TLineNormalisation{false, false, false}));
}

const TLineNormalisation kCase{true, false, false};
const TLineNormalisation kExact{false, false, false};
const TLineNormalisation kSpaces{true, true, false};
const TLineNormalisation kTabs{true, false, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLineHashTest,
    ::testing::Values(
        TSameCase{"CaseInLongLine", kLong, kLong.toUpper(), kCase, true},
        TSameCase{"CaseCounts", kLong, kLong.toUpper(), kExact, false},
        TSameCase{"NonAsciiCase", QStringLiteral("select ÄÖ from t where x = 1"),
                  QStringLiteral("SELECT äö FROM T WHERE X = 1"), kCase, true},
        TSameCase{"NonAsciiLateInALongLine", kLong + QStringLiteral(" -- ÄÖ"), kLong.toLower() + QStringLiteral(" -- äö"),
                  kCase, true},
        TSameCase{"ShortLines", QStringLiteral("END"), QStringLiteral("end"), kCase, true},
        TSameCase{"EmptyAgainstBlank", QString(), QStringLiteral(" "), kSpaces, true},
        TSameCase{"SpacesDroppedAcrossBlocks", kLong, QString(kLong).remove(u' '), kSpaces, true},
        TSameCase{"SpacesInQuotesCount", QStringLiteral("x = 'a b' and y = [c d] and z = 1"),
                  QStringLiteral("x='ab' and y=[c d] and z=1"), kSpaces, false},
        TSameCase{"TabsDroppedInTheTail", kLong + QStringLiteral("\t-- x"), kLong + QStringLiteral("-- x"), kTabs,
                  true},
        TSameCase{"BlanksInALongQuoteCount", QStringLiteral("x = 'a b c d e f g h i j k l m n' + y"),
                  QStringLiteral("x='a b c d e f g h i j k l m n'+y"), kSpaces, true},
        TSameCase{"BlanksInALongQuoteDiffer", QStringLiteral("x = 'a b c d e f g h i j k l m n' + y"),
                  QStringLiteral("x = 'a b c d e f g h i j k l mn' + y"), kSpaces, false},
        TSameCase{"TabsAndBlanksDroppedTogether", QStringLiteral("\tSELECT\ta ,  b\t\tFROM   t WHERE x = 1\t"),
                  QStringLiteral("selecta,bfromtwherex=1"), TLineNormalisation{true, true, true}, true},
        TSameCase{"LastUnitDiffers", kLong + QStringLiteral("a"), kLong + QStringLiteral("b"), kCase, false},
        TSameCase{"LengthCounts", kLong, kLong + QChar(u'\0'), kCase, false}));

// The two ways of numbering: the left text hashed on the calling thread
// only, or on a second thread as well.
constexpr qsizetype kOneThread = 1 << 30;
constexpr qsizetype kTwoThreads = 0;

std::vector<std::vector<int>> Number(const QStringList& Left, const QStringList& Right,
                                     const TLineNormalisation& Flags = {}, qsizetype SecondThreadFrom = kOneThread,
                                     std::function<quint32(const QString&)> HashText = {})
{
    TTextLineIds ids;
    ids.Flags = Flags;
    ids.SecondThreadFrom = SecondThreadFrom;
    ids.HashText = std::move(HashText);
    std::vector<int> left;
    std::vector<int> right;
    ids.Number(Left, Right, left, right);
    return {left, right};
}

TEST(TextLineIdsTest, NumbersEachLineByTheFirstLineWithItsText)
{
    // Left lines 0-3, right lines 4-8: a duplicate, a changed, a moved and a
    // case-only different line.
    const auto ids = Number({"begin", "select a", "end", "select a"},
                            {"BEGIN", "select b", "end", "select a", "begin"});
    EXPECT_EQ(ids[0], (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(ids[1], (std::vector<int>{0, 5, 2, 1, 0}));
}

TEST(TextLineIdsTest, LinesSharingAHashStayApart)
{
    TTextLineIds ids;
    ids.HashText = [](const QString&) { return 7u; };
    std::vector<int> left;
    std::vector<int> right;
    ids.Number({"a", "b", "A"}, {"b", "c", "a"}, left, right);
    EXPECT_EQ(left, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(right, (std::vector<int>{1, 4, 0}));
}

TEST(TextLineIdsTest, ManyLinesKeepTheirNumbersWhileTheTableGrows)
{
    QStringList left;
    QStringList right;
    for (int i = 0; i < 3000; ++i)
        left.append(QStringLiteral("line %1").arg(i % 1000));
    // The right text has none of the left lines in order, so each is looked up.
    for (int i = 2999; i >= 0; --i)
        right.append(QStringLiteral("LINE %1").arg(i % 1500));
    const auto ids = Number(left, right);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(ids[0][static_cast<size_t>(i)], i % 1000) << i;
    for (int j = 0; j < 3000; ++j) {
        const int n = (2999 - j) % 1500;
        // Lines 1000-1499 exist on the right only: their first right place,
        // in the first half of the right text.
        const int expected = n < 1000 ? n : 3000 + 1499 - n;
        ASSERT_EQ(ids[1][static_cast<size_t>(j)], expected) << j;
    }
}

// The numbers the contract gives: the first place of each normalised text,
// counting the left text first.
std::vector<std::vector<int>> FirstPlaces(const QStringList& Left, const QStringList& Right,
                                          const TLineNormalisation& Flags)
{
    std::map<QString, int> first;
    std::vector<std::vector<int>> ids(2);
    int place = 0;
    for (const QStringList* side : {&Left, &Right}) {
        auto& sideIds = ids[side == &Left ? 0 : 1];
        for (const QString& line : *side) {
            QString normalised;
            NormaliseTextLine(line, Flags, normalised);
            sideIds.push_back(first.emplace(normalised, place).first->second);
            ++place;
        }
    }
    return ids;
}

QString NormaliseLineForTest(const QString& Line)
{
    QString normalised;
    NormaliseTextLine(Line, {}, normalised);
    return normalised;
}

// A definition of 1,500 lines, "END" on every tenth.
QStringList BaseText()
{
    QStringList lines;
    for (int i = 0; i < 1500; ++i)
        lines.append(i % 10 == 9 ? QStringLiteral("END") : QStringLiteral("  SELECT col%1 FROM t%2;").arg(i).arg(i % 7));
    return lines;
}

struct TEditCase {
    const char* Title;
    // The right text made from the left one.
    QStringList (*Edit)(const QStringList& Left);
    TLineNormalisation Flags;
};

void PrintTo(const TEditCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

QStringList UpperCased(const QStringList& Left)
{
    QStringList right;
    for (const QString& line : Left)
        right.append(line.toUpper());
    return right;
}

class TextLineIdsEditTest : public ::testing::TestWithParam<TEditCase> {};

// The right text made by an edit of the left one, its lines copies, so that
// no line is recognised by its shared storage.
QStringList EditedCopy(const QStringList& Left, QStringList (*Edit)(const QStringList&))
{
    QStringList right;
    for (const QString& line : Edit(Left))
        right.append(QString(line.constData(), line.size()));
    return right;
}

// However the right text departs from the left one, and however far, each
// line gets the first place of its text, on one thread or two.
TEST_P(TextLineIdsEditTest, NumbersAsTheFirstPlaceOfEachText)
{
    const TEditCase& c = GetParam();
    const QStringList left = BaseText();
    const QStringList right = EditedCopy(left, c.Edit);
    const auto expected = FirstPlaces(left, right, c.Flags);
    for (const qsizetype secondThreadFrom : {kOneThread, kTwoThreads}) {
        SCOPED_TRACE(secondThreadFrom == kTwoThreads ? "two threads" : "one thread");
        const auto ids = Number(left, right, c.Flags, secondThreadFrom);
        EXPECT_EQ(ids[0], expected[0]);
        EXPECT_EQ(ids[1], expected[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, TextLineIdsEditTest,
    ::testing::Values(
        TEditCase{"FewChangesApart",
                  [](const QStringList& Left) {
                      QStringList right;
                      for (int i = 0; i < Left.size(); ++i) {
                          if (i % 70 == 3)
                              continue;
                          right.append(i % 50 == 7 ? Left[i] + QStringLiteral(" -- changed") : Left[i]);
                          if (i % 90 == 5)
                              right.append(QStringLiteral("-- new %1").arg(i));
                      }
                      return right;
                  },
                  {}},
        TEditCase{"LongBlockDeleted",
                  [](const QStringList& Left) { return Left.mid(0, 300) + Left.mid(700); }, {}},
        TEditCase{"LongBlockOfNewLines",
                  [](const QStringList& Left) {
                      QStringList added;
                      for (int i = 0; i < 300; ++i)
                          added.append(QStringLiteral("-- new %1").arg(i % 120));
                      return Left.mid(0, 200) + added + Left.mid(200);
                  },
                  {}},
        TEditCase{"LinesFromFarAheadFirst",
                  [](const QStringList& Left) { return Left.mid(0, 100) + Left.mid(1200, 150) + Left.mid(100); },
                  {}},
        TEditCase{"NewLinesRepeated",
                  [](const QStringList& Left) {
                      QStringList right;
                      for (int i = 0; i < Left.size(); ++i) {
                          right.append(Left[i]);
                          if (i % 40 == 0)
                              right.append(QStringLiteral("-- note %1").arg(i % 3));
                      }
                      return right;
                  },
                  {}},
        TEditCase{"EveryLineInAnotherCase", UpperCased, {}},
        TEditCase{"EveryLineInAnotherCaseCounts", UpperCased, TLineNormalisation{false, false, false}},
        TEditCase{"Reversed",
                  [](const QStringList& Left) {
                      QStringList right(Left.rbegin(), Left.rend());
                      return right;
                  },
                  {}},
        TEditCase{"EmptyRight", [](const QStringList&) { return QStringList(); }, {}}));

// Different lines forced to share few hashes stay apart wherever they are
// looked up: among the left lines, in the walk of the right text and after
// it, while the second thread hashes.
TEST(TextLineIdsTest, LinesSharingAHashStayApartOnTwoThreads)
{
    const QStringList left = BaseText();
    // Every tenth line changed, every seventh gone, an "END" added after
    // every thirteenth: lines alike in length throughout.
    const QStringList right = EditedCopy(left, [](const QStringList& Left) {
        QStringList edited;
        for (int i = 0; i < Left.size(); ++i) {
            if (i % 7 == 3)
                continue;
            edited.append(i % 10 == 4 ? QString(Left[i]).replace(u'S', u'Z') : Left[i]);
            if (i % 13 == 5)
                edited.append(QStringLiteral("END"));
        }
        return edited;
    });
    const auto expected = FirstPlaces(left, right, {});
    // 64 values, each shared by dozens of texts.
    const auto fewHashes = [](const QString& Line) {
        quint32 sum = 0;
        for (const QChar c : Line)
            sum += c.unicode();
        return sum % 64;
    };
    for (const qsizetype secondThreadFrom : {kOneThread, kTwoThreads}) {
        SCOPED_TRACE(secondThreadFrom == kTwoThreads ? "two threads" : "one thread");
        const auto ids = Number(left, right, {}, secondThreadFrom, fewHashes);
        EXPECT_EQ(ids[0], expected[0]);
        EXPECT_EQ(ids[1], expected[1]);
    }
}

// A hash that fails reaches the caller from whichever thread hashed the
// line, and the next numbering starts afresh.
TEST(TextLineIdsTest, AFailingHashReachesTheCallerAndTheNextNumberingWorks)
{
    const QStringList left = BaseText();
    const QStringList right = EditedCopy(left, [](const QStringList& Left) { return Left.mid(1); });
    const QString failing = NormaliseLineForTest(left[1000]);
    for (const qsizetype secondThreadFrom : {kOneThread, kTwoThreads}) {
        SCOPED_TRACE(secondThreadFrom == kTwoThreads ? "two threads" : "one thread");
        TTextLineIds ids;
        ids.SecondThreadFrom = secondThreadFrom;
        ids.HashText = [&failing](const QString& Line) {
            if (Line == failing)
                throw std::runtime_error("hash failed");
            return static_cast<quint32>(qHash(Line));
        };
        std::vector<int> leftIds;
        std::vector<int> rightIds;
        EXPECT_THROW(ids.Number(left, right, leftIds, rightIds), std::runtime_error);
        ids.HashText = {};
        ids.Number(left, right, leftIds, rightIds);
        const auto expected = FirstPlaces(left, right, {});
        EXPECT_EQ(leftIds, expected[0]);
        EXPECT_EQ(rightIds, expected[1]);
    }
}

} // namespace

} // namespace text_line_ids_test
