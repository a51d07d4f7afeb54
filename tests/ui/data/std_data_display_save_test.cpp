/*
 * Tests SaveScript and CopyAsRtf of TfStdDataDisplay. A name without an extension is saved as .sql
 * in UTF-16LE with its byte order mark, and a paged script is copied byte for byte. An .rtf name
 * writes only the selection, with RTF escapes. A failing save leaves nothing behind, and copying
 * as RTF puts both RTF and plain text on the clipboard. Files go into a temporary folder and are
 * read back with ReadAll.
 */
#include "ui/data/std_data_display.h"

#include "model/schema.h"
#include "project/project_list_item.h"
#include "ui/controls/rtf_test_reader.h"
#include "ui/controls/sql_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace std_data_display_save_test {
namespace {

class StdDataDisplaySaveTest : public ::testing::Test {
protected:
    StdDataDisplaySaveTest()
    {
        Display = std::make_unique<TfStdDataDisplay>();
        Display->SetCurPMItem(&Item);
        Display->resize(800, 500);
    }

    QByteArray ReadAll(const QString& Name) const
    {
        QFile File(Folder.filePath(Name));
        // A file that cannot be opened reads as an empty array, so a missing file and an empty one
        // look the same here.
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    }

    QTemporaryDir Folder;
    TSchema Schema;
    TProjectListItem Item;
    std::unique_ptr<TfStdDataDisplay> Display;
};

TEST_F(StdDataDisplaySaveTest, ANameWithoutExtensionGetsSqlAndTheTextAsUtf16WithItsMark)
{
    // The Greek capital omega lies outside Latin-1, so the decoded text shows that every character
    // survived the save.
    const QString Script = QStringLiteral("CREATE TABLE t (a int);\nINSERT INTO t VALUES (1); -- \u03A9\n");
    Display->Load(&Schema, Script);
    ASSERT_TRUE(Display->SaveScript(Folder.filePath(QStringLiteral("deploy"))));
    const QByteArray Saved = ReadAll(QStringLiteral("deploy.sql"));
    ASSERT_TRUE(Saved.startsWith("\xFF\xFE"));
    QStringDecoder Decoder(QStringConverter::Utf16LE);
    EXPECT_EQ(QString(Decoder.decode(Saved.mid(2))), Script);
    // Only the name with .sql added is written.
    EXPECT_FALSE(QFile::exists(Folder.filePath(QStringLiteral("deploy"))));
}

TEST_F(StdDataDisplaySaveTest, APagedScriptIsSavedAsAByteCopyOfItsFile)
{
    // 50 MB of a data script that is not valid in any one encoding, so that
    // any decoding and re-encoding would show.
    const QString Source = Folder.filePath(QStringLiteral("data.sql"));
    {
        QFile File(Source);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        QByteArray Block;
        // One block holds 1000 rows, and blocks are written until the file reaches 50 MiB.
        for (int Row = 0; Row < 1000; ++Row)
            Block += "INSERT INTO t VALUES (" + QByteArray::number(Row) + ", '\xE9\xFF\x80');\r\n";
        while (File.size() < 50 * 1024 * 1024)
            ASSERT_EQ(File.write(Block), Block.size());
    }
    Display->LoadFromFile(&Schema, Source);
    // A file of this size is opened in the editor's virtual mode.
    ASSERT_TRUE(Display->DataSQL()->VirtualMode());
    ASSERT_TRUE(Display->SaveScript(Folder.filePath(QStringLiteral("copy.sql"))));
    EXPECT_TRUE(ReadAll(QStringLiteral("copy.sql")) == ReadAll(QStringLiteral("data.sql")));

    // Saving the file onto itself leaves it as it is.
    const qint64 Size = QFileInfo(Source).size();
    EXPECT_TRUE(Display->SaveScript(Source));
    EXPECT_EQ(QFileInfo(Source).size(), Size);
}

TEST_F(StdDataDisplaySaveTest, AnRtfNameExportsOnlyTheSelectionEscaped)
{
    Display->Load(&Schema, QStringLiteral("SELECT 1;\nSELECT '{a}\\b \u0416' FROM t;\nSELECT 3;\n"));
    // The second line without its line break.
    Display->DataSQL()->setSelection(1, 0, 1, Display->DataSQL()->text(1).size() - 1);
    const QString Selected = Display->DataSQL()->selectedText();
    ASSERT_EQ(Selected, QStringLiteral("SELECT '{a}\\b \u0416' FROM t;"));
    ASSERT_TRUE(Display->SaveScript(Folder.filePath(QStringLiteral("part.rtf"))));
    const QByteArray Rtf = ReadAll(QStringLiteral("part.rtf"));
    ASSERT_TRUE(Rtf.startsWith("{\\rtf1"));
    const TRtfReadBack Back = ReadRtfBack(Rtf);
    EXPECT_TRUE(Back.Balanced);
    EXPECT_EQ(Back.Text, Selected);
    // The braces and backslash in the selection are escaped. Zhe, U+0416 or 1046 in decimal, is
    // written as a Unicode control word with a question mark as its fallback.
    for (const char* Escape : {"\\{", "\\}", "\\\\", "\\u1046?"})
        EXPECT_TRUE(Rtf.contains(Escape)) << Escape;
}

TEST_F(StdDataDisplaySaveTest, ASaveThatFailsLeavesNoFileAndSaysSo)
{
    Display->Load(&Schema, QStringLiteral("SELECT 1;"));
    // The folder does not exist, so the file cannot be created.
    const QString Missing = Folder.filePath(QStringLiteral("no such folder/deploy.sql"));
    EXPECT_FALSE(Display->SaveScript(Missing));
    EXPECT_FALSE(QFile::exists(Missing));
}

TEST_F(StdDataDisplaySaveTest, CopyAsRtfGivesRtfAndPlainText)
{
    Display->Load(&Schema, QStringLiteral("SELECT {x} FROM t;\nSELECT 2;"));
    // Columns 0 to 18 cover the first line without its line break.
    Display->DataSQL()->setSelection(0, 0, 0, 18);
    Display->CopyAsRtf();
    const QMimeData* Data = QApplication::clipboard()->mimeData();
    ASSERT_NE(Data, nullptr);
    EXPECT_EQ(Data->text(), QStringLiteral("SELECT {x} FROM t;"));
    EXPECT_EQ(ReadRtfBack(Data->data(QStringLiteral("text/rtf"))).Text, QStringLiteral("SELECT {x} FROM t;"));
}

} // namespace
} // namespace std_data_display_save_test
