/*
 * Checks WriteRtf and the editor-to-RTF helpers by writing coloured runs of text and reading the
 * result back with ReadRtfBack. The parameterised cases cover escaping of braces, backslashes,
 * characters beyond 7-bit ASCII and line breaks. Each output must be pure 7-bit, contain the
 * expected escape, and give back the original text with CR LF folded to LF. The other tests check
 * the colour table and the one-group-per-run layout, and that EditorStyledRuns splits a TSQLEditor
 * selection by the lexer's colours.
 */
#include "ui/controls/rtf_writer.h"

#include "ui/controls/rtf_test_reader.h"
#include "ui/controls/sql_editor.h"
#include "ui/controls/sql_editor_rtf.h"

#include <QFont>

#include <gtest/gtest.h>

namespace rtf_writer_test {
namespace {

struct TEscapeCase {
    const char* Name;
    QString Text;
    // What must appear in the RTF, and what must not appear raw.
    QByteArray Escaped;
};

class RtfWriterEscapeTest : public ::testing::TestWithParam<TEscapeCase> {};

TEST_P(RtfWriterEscapeTest, TextComesBackWholeFromBalancedSevenBitRtf)
{
    const TEscapeCase& Case = GetParam();
    // Each case writes a single blue run in 10-point Courier.
    const QByteArray Rtf = WriteRtf({TRtfRun{Case.Text, QColor(Qt::blue)}}, QFont(QStringLiteral("Courier"), 10));
    for (const char Byte : Rtf)
        EXPECT_LT(static_cast<unsigned char>(Byte), 0x80) << "not 7-bit";
    EXPECT_TRUE(Rtf.contains(Case.Escaped)) << Rtf.toStdString();
    const TRtfReadBack Back = ReadRtfBack(Rtf);
    EXPECT_TRUE(Back.Balanced) << Rtf.toStdString();
    // The reader turns each par into one newline, so CR LF in the input comes back as LF.
    EXPECT_EQ(Back.Text, QString(Case.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

INSTANTIATE_TEST_SUITE_P(Texts, RtfWriterEscapeTest,
    ::testing::Values(TEscapeCase{"Braces", QStringLiteral("BEGIN { x } END"), QByteArray("\\{ x \\}")},
        TEscapeCase{"Backslash", QStringLiteral("C:\\temp\\a.sql"), QByteArray("C:\\\\temp\\\\a.sql")},
        TEscapeCase{"Greek", QStringLiteral("SELECT '\u03A9'"), QByteArray("\\u937?")},
        TEscapeCase{"AboveSigned16Bit", QStringLiteral("'\uFF21'"), QByteArray("\\u-223?")},
        TEscapeCase{"Latin1", QStringLiteral("caf\u00E9"), QByteArray("caf\\u233?")},
        TEscapeCase{"LineBreaks", QStringLiteral("a\r\nb\nc"), QByteArray("a\\par\nb\\par\nc")}),
    [](const ::testing::TestParamInfo<TEscapeCase>& Info) { return std::string(Info.param.Name); });

TEST(RtfWriterTest, EachColourIsOneTableEntryAndEachRunOneGroup)
{
    // Two blue runs and one black: the colour table lists blue once as entry 1 and black as entry
    // 2, after the leading ';' that makes entry 0.
    const QByteArray Rtf = WriteRtf({TRtfRun{QStringLiteral("SELECT"), QColor(0, 0, 255), true},
                                        TRtfRun{QStringLiteral(" 1 "), QColor(0, 0, 0)},
                                        TRtfRun{QStringLiteral("FROM"), QColor(0, 0, 255), true}},
        QFont(QStringLiteral("Courier"), 10));
    EXPECT_TRUE(Rtf.contains("{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green0\\blue0;}")) << Rtf.toStdString();
    // Each run is its own group with its cf index, plus b when bold; the space after a control
    // word is a delimiter, so ' 1 ' shows two spaces after cf2.
    EXPECT_TRUE(Rtf.contains("{\\cf1\\b SELECT}{\\cf2  1 }{\\cf1\\b FROM}")) << Rtf.toStdString();
    EXPECT_TRUE(Rtf.contains("\\fs20 ")) << "10 points are 20 half points";
    EXPECT_EQ(ReadRtfBack(Rtf).Text, QStringLiteral("SELECT 1 FROM"));
}

TEST(RtfWriterTest, TheEditorSelectionKeepsTheLexersColours)
{
    TSQLEditor Editor;
    Editor.setText(QStringLiteral("SELECT 'x' FROM t; -- done"));
    // Selects row 0, columns 0 to 17, which is 'SELECT 'x' FROM t' without the semicolon and the
    // comment.
    Editor.setSelection(0, 0, 0, 17);
    // The selection bounds come from Scintilla as document positions.
    const QList<TRtfRun> Runs = EditorStyledRuns(Editor,
        static_cast<int>(Editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART)),
        static_cast<int>(Editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND)));
    QString Joined;
    for (const TRtfRun& Run : Runs)
        Joined += Run.Text;
    EXPECT_EQ(Joined, QStringLiteral("SELECT 'x' FROM t"));
    ASSERT_GE(Runs.size(), 3);
    // The keyword and the string are painted differently.
    EXPECT_NE(Runs.at(0).Foreground, Runs.at(2).Foreground);
    // The same selection written through EditorSelectionRtf at 9 points must read back balanced,
    // with the same text.
    const TRtfReadBack Back = ReadRtfBack(EditorSelectionRtf(Editor, QFont(QStringLiteral("Courier"), 9)));
    EXPECT_TRUE(Back.Balanced);
    EXPECT_EQ(Back.Text, QStringLiteral("SELECT 'x' FROM t"));
}

} // namespace
} // namespace rtf_writer_test
