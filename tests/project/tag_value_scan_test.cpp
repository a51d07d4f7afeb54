/*
 * Tests GetTagValue, which scans a text for a simple element from a position the caller holds and
 * moves that position past what it read. Each case starts at 0 with a stale value, so the table
 * shows both what is found and that the value is emptied when nothing is. A PresenceOnly scan
 * stops at the opening tag and yields the element name; otherwise the text between the tags is the
 * value. Elements with attributes never match, and an element holding nested elements is skipped
 * in a value scan.
 */
#include "project/tag_value_scan.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tag_value_scan_test {

struct TagScanCase {
    const char* Name;
    QString Text;
    QString Element;
    bool PresenceOnly;
    bool Found;
    QString Value;
    // Where the next scan starts: one past the character the scan stopped at.
    int Position;
};

class GetTagValueTest : public ::testing::TestWithParam<TagScanCase> {};

TEST_P(GetTagValueTest, FindsTheElementFromPositionZero)
{
    const TagScanCase& c = GetParam();
    // Starts stale so each case proves the value is overwritten, and emptied when nothing is
    // found.
    QString value = QStringLiteral("stale");
    int position = 0;
    EXPECT_EQ(GetTagValue(c.Element, c.Text, value, position, c.PresenceOnly), c.Found);
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(position, c.Position);
}

// Worked positions: "<a>x</a>" is 8 characters, "<VERSION>" 9, "5.1" 3 and "</VERSION>" 10, so the
// second case ends at 30 with "tail" left unread. A presence scan of "<Head/><Data>" ends at 13,
// just past the opening tag.
INSTANTIATE_TEST_SUITE_P(
    Texts, GetTagValueTest,
    ::testing::Values(
        TagScanCase{"VersionContent", QStringLiteral("<Version>5.1</Version>"), QStringLiteral("Version"), false, true,
                    QStringLiteral("5.1"), 22},
        TagScanCase{"NameInAnyCase", QStringLiteral("<a>x</a><VERSION>5.1</VERSION>tail"), QStringLiteral("Version"),
                    false, true, QStringLiteral("5.1"), 30},
        TagScanCase{"PresenceAtTheOpeningTag", QStringLiteral("<Head/><Data><Table>t</Table></Data>"),
                    QStringLiteral("Data"), true, true, QStringLiteral("Data"), 13},
        TagScanCase{"PresenceIgnoresTheClosingTag", QStringLiteral("</Data>"), QStringLiteral("Data"), true, false,
                    QString(), 7},
        TagScanCase{"AttributesNeverMatch", QStringLiteral("<Data kind=\"x\">1</Data>"), QStringLiteral("Data"), false,
                    false, QString(), 23},
        TagScanCase{"AttributesNeverMatchAPresenceScan", QStringLiteral("<Data kind=\"x\">1</Data>"),
                    QStringLiteral("Data"), true, false, QString(), 23},
        TagScanCase{"LineBreaksIgnored", QStringLiteral("<Ver\r\nsion>5\r\n.1</Version>"), QStringLiteral("Version"),
                    false, true, QStringLiteral("5.1"), 26},
        TagScanCase{"ASlashInAValueIsKept", QStringLiteral("<ProjectFilename>sub/a.szp</ProjectFilename>"),
                    QStringLiteral("ProjectFilename"), false, true, QStringLiteral("sub/a.szp"), 44},
        TagScanCase{"NestedElementsAreNotTheValue", QStringLiteral("<Version><b>x</b></Version><Version>2</Version>"),
                    QStringLiteral("Version"), false, true, QStringLiteral("2"), 47},
        TagScanCase{"MissingElement", QStringLiteral("<a>1</a>"), QStringLiteral("Version"), false, false, QString(),
                    8},
        TagScanCase{"EmptyText", QString(), QStringLiteral("Version"), false, false, QString(), 0}),
    [](const ::testing::TestParamInfo<TagScanCase>& Info) { return std::string(Info.param.Name); });

// The caller keeps the position, so one text yields its elements in turn.
TEST(GetTagValueSequence, ContinuesFromTheKeptPosition)
{
    const QString text = QStringLiteral("<ProjectManager><Projectlist>\r\n<ProjectFilename>a.szp</ProjectFilename>\r\n"
                                        "<ProjectFilename>b.szp</ProjectFilename></Projectlist></ProjectManager>");
    int position = 0;
    QString value;
    // The presence scan moves the position past the list's opening tag, so the loop reads only the
    // names after it.
    ASSERT_TRUE(GetTagValue(QStringLiteral("Projectlist"), text, value, position, true));
    QStringList files;
    while (GetTagValue(QStringLiteral("ProjectFilename"), text, value, position, false)) {
        files << value;
    }
    EXPECT_EQ(files, (QStringList{QStringLiteral("a.szp"), QStringLiteral("b.szp")}));
    // The last, failing scan leaves the position at the end of the text.
    EXPECT_EQ(position, text.size());
}

} // namespace tag_value_scan_test
