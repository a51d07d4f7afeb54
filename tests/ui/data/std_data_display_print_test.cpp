/*
 * Prints the script of TfStdDataDisplay to PDF with PrintScriptOn and reads the text back with
 * pdftotext. The tests check that a full print holds the first and last lines, that a selection
 * prints on its own, and that a script paged in from a file is not printed. The fixture loads 150
 * numbered INSERT lines, and SetUp skips every test when pdftotext is not on the path.
 */
#include "ui/data/std_data_display.h"

#include "model/schema.h"
#include "ui/controls/sql_editor.h"

#include <Qsci/qsciprinter.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace std_data_display_print_test {
namespace {

class StdDataDisplayPrintTest : public ::testing::Test {
protected:
    StdDataDisplayPrintTest()
    {
        Display = std::make_unique<TfStdDataDisplay>();
        Display->resize(800, 500);
        // Line n reads INSERT INTO orders VALUES (n, 'rown'); so each line can be found by its
        // number.
        QStringList Lines;
        for (int Line = 1; Line <= 150; ++Line)
            Lines << QStringLiteral("INSERT INTO orders VALUES (%1, 'row%1');").arg(Line);
        Display->Load(&Schema, Lines.join(u'\n'));
    }

    // Prints on a PDF printer and reads the text of the file back.
    QString PrintedText(bool SelectionOnly)
    {
        const QString Pdf = Folder.filePath(QStringLiteral("script.pdf"));
        // Each call writes the same script.pdf, replacing the previous print.
        QsciPrinter Printer;
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(Pdf);
        EXPECT_TRUE(Display->PrintScriptOn(Printer, SelectionOnly));
        QProcess Reader;
        Reader.start(QStringLiteral("pdftotext"), {Pdf, QStringLiteral("-")});
        // The "-" argument makes pdftotext write the text to standard output, which is read here.
        EXPECT_TRUE(Reader.waitForFinished(60000));
        return QString::fromUtf8(Reader.readAllStandardOutput());
    }

    void SetUp() override
    {
        // gtest builds the fixture before SetUp, so the script is loaded even when the test is
        // then skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils, tools/install-deps) is not installed";
    }

    QTemporaryDir Folder;
    TSchema Schema;
    std::unique_ptr<TfStdDataDisplay> Display;
};

TEST_F(StdDataDisplayPrintTest, EverythingPrintedHoldsTheFirstAndLastLines)
{
    const QString Text = PrintedText(false);
    EXPECT_TRUE(Text.contains(QStringLiteral("INSERT INTO orders VALUES (1, 'row1');"))) << Text.left(400).toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("INSERT INTO orders VALUES (150, 'row150');")));
}

TEST_F(StdDataDisplayPrintTest, ASelectionPrintedAloneHoldsOnlyTheSelection)
{
    // Lines 40 and 41, ending at the start of line 42.
    Display->DataSQL()->setSelection(39, 0, 41, 0);
    const QString Text = PrintedText(true);
    EXPECT_TRUE(Text.contains(QStringLiteral("(40, 'row40')"))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("(41, 'row41')")));
    EXPECT_FALSE(Text.contains(QStringLiteral("(39, 'row39')")));
    EXPECT_FALSE(Text.contains(QStringLiteral("(42, 'row42')")));
    EXPECT_FALSE(Text.contains(QStringLiteral("(1, 'row1')")));

    // Part of one line.
    Display->DataSQL()->setSelection(99, 27, 99, 40);
    const QString OneLine = PrintedText(true);
    EXPECT_TRUE(OneLine.contains(QStringLiteral("100, 'row100'"))) << OneLine.toStdString();
    EXPECT_FALSE(OneLine.contains(QStringLiteral("INSERT")));
    EXPECT_FALSE(OneLine.contains(QStringLiteral("(99, 'row99')")));
    EXPECT_FALSE(OneLine.contains(QStringLiteral("(101, 'row101')")));
}

TEST_F(StdDataDisplayPrintTest, APagedScriptIsNotPrintedAsAnEmptyPage)
{
    const QString Path = Folder.filePath(QStringLiteral("data.sql"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("INSERT INTO t VALUES (1);\n");
    File.close();
    Display->LoadFromFile(&Schema, Path);
    QsciPrinter Printer;
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(Folder.filePath(QStringLiteral("paged.pdf")));
    // A script loaded from a file is refused: the call returns false and no PDF is created.
    EXPECT_FALSE(Display->PrintScriptOn(Printer, false));
    EXPECT_FALSE(QFile::exists(Folder.filePath(QStringLiteral("paged.pdf"))));
}

} // namespace
} // namespace std_data_display_print_test
