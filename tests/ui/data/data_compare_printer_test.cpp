/*
 * Tests the page that the data compare printer writes for one table pair, checked against stored
 * golden pages. The fixture builds a project with one four-column pair and writes each result's
 * rows as files in a temporary folder. It then hands the project to a list item and sets up a
 * printer on it with a fixed generated-on text, so that pages compare byte for byte. The tests
 * cover page content and encoding, long pages written in pieces, edited template endings, the
 * status pictures, pairs that get no page, unreadable rows, and the index the server report
 * writes.
 */
#include "ui/data/data_compare_printer.h"

#include "core/sqlqrx_error.h"
#include "datacompare/data_script_test_project.h"
#include "datacompare/dc_index_records.h"
#include "datacompare/dc_test_support.h"
#include "html_balance.h"
#include "model/base_list.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "report_golden.h"
#include "ui/data/report_html.h"
#include "ui/data/report_templates.h"
#include "ui/data/server_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace data_compare_printer_test {

namespace {

using namespace DataCompareIndex;

// A fixed value returned to the printer in place of the current time, so the page's text does not
// depend on when the test runs and can match the goldens.
const QString GeneratedOn = QStringLiteral("2026-03-14 09:26:53");

// Stored values of a row of Id (the key), Name, City and Zip; Name and City
// differ when Differs is set.
std::vector<TZarvoData> PageCells(int Id, const QByteArray& Name, quint8 Differs = 0, const QByteArray& City = "Oslo")
{
    return {Int32Cell(Id), TextCell(Name, Differs), TextCell(City, Differs), TextCell("0150")};
}

// A row of every kind, with values that would break the page or run as
// script were they not encoded.
std::vector<TTestRow> MixedRows()
{
    return {
        {StatusIdentical, PageCells(1, "Ann")},
        {StatusDiffSource, PageCells(2, "<script>alert(1)</script>", ZarvoDiffersBit)},
        {StatusDiffTarget, PageCells(2, "Rob", ZarvoDiffersBit, "Bergen & \"Fjord\"")},
        {StatusInSource, PageCells(3, "Cy")},
        {StatusInTarget, PageCells(4, "Di's")},
    };
}

// The page as text after checking its byte-order mark.
QString ReadPage(const QString& FileName)
{
    QFile file(FileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << FileName.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE")) << FileName.toStdString();
    // Skips the two mark bytes and halves the remaining byte count into UTF-16 units; for example,
    // a 12-byte file gives 5 characters.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

// One table pair of a data compare project, its rows written as result
// files; the project belongs to the item the printer serves.
class DataComparePrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Pair = Project.AddPair(QStringLiteral("T"), {{QStringLiteral("Id"), 1},
                                                     {QStringLiteral("Name")},
                                                     {QStringLiteral("City")},
                                                     {QStringLiteral("Zip")}});
        TDCTable* table = static_cast<TDataCompareProject*>(Project.Project())->MappedTables()->GetItem(Pair);
        for (int i = 0; i < table->MappedCols()->Count(); ++i) {
            TDCColumn* column = table->MappedCols()->GetItem(i);
            // Selecting every mapped column puts all four columns on the page.
            column->Selected = true;
            column->SrcType = column->TgtType = QStringLiteral("int");
        }
        Item.ProjectName = QStringLiteral("Shop");
        Item.Source = QStringLiteral("srv:shop");
        // The angle brackets in the target name must appear encoded wherever the page shows it, or
        // the balance check fails.
        Item.Target = QStringLiteral("srv2:shop <copy>");
    }

    // A result of the pair whose rows are Rows (none: no files at all),
    // with the difference bits of Name and City.
    TDC_Result* AddResult(const QString& SrcOwner, const QString& SrcName, const std::vector<TTestRow>& Rows)
    {
        // The result is created with no rows, and its file name is then cleared. A result with no
        // rows therefore has no file name, and the printer gives such a result no page.
        TDC_Result* result = Project.AddResult(Dir.path(), Pair, QStringLiteral("T"), {});
        result->SrcOwner = SrcOwner;
        result->SrcName = SrcName;
        result->Filename.clear();
        if (!Rows.empty()) {
            // Each result gets its own numbered folder (rows1, rows2, …), so two results in one
            // test do not overwrite each other's files.
            const QString folder = Dir.filePath(QStringLiteral("rows%1").arg(++Folders));
            EXPECT_TRUE(QDir().mkpath(folder));
            result->Filename = WriteTestTable(folder, Rows, true, {1, 2});
        }
        return result;
    }

    // The item takes the project; the printer writes into the report folder.
    void MakePrinter()
    {
        // The project moves to the item here. All results must be added before this call, because
        // the printer reads them from the item's project.
        Item.SetRunProject(Project.TakeProject());
        Printer = std::make_unique<TDataComparePrinter>(&Item);
        Printer->SetGeneratedOn([] { return GeneratedOn; });
        // The reports folder is created before Setup, which is given that folder for the template
        // and the report file.
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("reports")));
        Printer->Setup(LoadReportTemplate(ReportFolder(), TReportTemplateKind::DataCompareDetail),
                       ReportFolder() + QStringLiteral("DC Shop & <Co> 101.html"));
    }

    QString ReportFolder() const { return Dir.filePath(QStringLiteral("reports")) + u'/'; }
    QString PageFile() const { return ReportFolder() + QStringLiteral("page.html"); }

    QTemporaryDir Dir;
    TDataScriptTestProject Project;
    int Pair = 0;
    int Folders = 0;
    TProjectListItem Item;
    std::unique_ptr<TDataComparePrinter> Printer;
};

// --- the page against its golden ------------------------------------------

struct TPageCase {
    // File name of the golden page. Its part before the first dot also names the test case.
    const char* Golden;
    // The SrcOwner and SrcName given to the result; they pick the long or short title.
    const char* SrcOwner;
    const char* SrcName;
    std::vector<TTestRow> Rows;
};

class DataComparePageTest : public DataComparePrinterTest, public ::testing::WithParamInterface<TPageCase> {};

TEST_P(DataComparePageTest, WritesThePageOfTheGolden)
{
    const TPageCase& page = GetParam();
    TDC_Result* result = AddResult(QString::fromUtf8(page.SrcOwner), QString::fromUtf8(page.SrcName), page.Rows);
    MakePrinter();
    // SetDataDetails returns the page's file name when it writes a page, and an empty string when
    // it does not.
    ASSERT_EQ(Printer->SetDataDetails(*result, PageFile()), PageFile());
    const QString html = ReadPage(PageFile());
    // CheckHtmlBalance returns an empty string when every tag is closed in order; otherwise it
    // returns a description of the fault.
    EXPECT_EQ(html_balance::CheckHtmlBalance(html), QString());
    // The script row from MixedRows must appear only in encoded form.
    EXPECT_FALSE(html.contains(QStringLiteral("<script>alert")));
    report_golden::ExpectGolden(html, QString::fromLatin1(page.Golden));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DataComparePageTest,
    ::testing::Values(
        // Another owner: the long title; every kind of row.
        TPageCase{"data_detail_mixed.html", "sales", "T", MixedRows()},
        // The same owner and name: the short title.
        TPageCase{"data_detail_same_names.html", "dbo", "T",
                  {{StatusIdentical, PageCells(1, "Ann")}, {StatusInSource, PageCells(3, "Cy")}}}),
    [](const ::testing::TestParamInfo<TPageCase>& Info) {
        // For example, "data_detail_mixed.html" gives the case name "data_detail_mixed".
        return QString::fromLatin1(Info.param.Golden).section(u'.', 0, 0).toStdString();
    });

// A pair of many rows reaches the file in several pieces: every row is on
// the page once, in order, between one head and one whole ending.
TEST_F(DataComparePrinterTest, APageOfManyRowsKeepsEveryRowOnceInOrder)
{
    // This many rows makes the printer write the table in several pieces, so the test checks the
    // joins between pieces.
    constexpr int rowCount = 2500;
    std::vector<TTestRow> rows;
    for (int id = 0; id < rowCount; ++id) {
        // Ids 0, 7, 14 and so on carry "& <more>", so encoding is checked throughout every piece,
        // not just the first.
        const QByteArray name = "Name " + QByteArray::number(id) + (id % 7 == 0 ? " & <more>" : "");
        rows.push_back({id % 2 == 0 ? StatusIdentical : StatusInSource, PageCells(id, name)});
    }
    TDC_Result* result = AddResult(QStringLiteral("dbo"), QStringLiteral("T"), rows);
    MakePrinter();
    ASSERT_EQ(Printer->SetDataDetails(*result, PageFile()), PageFile());
    const QString html = ReadPage(PageFile());
    EXPECT_EQ(html_balance::CheckHtmlBalance(html), QString());
    // Exactly one table tag: later pieces must continue the first table, not start a new one.
    EXPECT_EQ(html.count(QStringLiteral("<table")), 1);
    EXPECT_TRUE(html.endsWith(QStringLiteral("</table></div></body></html>\n"))) << html.right(80).toStdString();
    qsizetype from = 0;
    for (int id = 0; id < rowCount; ++id) {
        // The `">` before and `</div>` after keep one id from matching inside another; "Name
        // 1</div>" cannot match "Name 10</div>". Id 7 expects ">Name 7 &amp; &lt;more&gt;</div>".
        const QString cell = QStringLiteral("\">Name %1%2</div>").arg(id).arg(id % 7 == 0 ? " &amp; &lt;more&gt;" : "");
        const qsizetype at = html.indexOf(cell, from);
        ASSERT_GE(at, 0) << "row " << id << " is missing or out of order";
        // Each search starts past the last match, so a row written twice earlier or out of order
        // fails here.
        from = at + cell.size();
    }
    // Each row has exactly one row tag with a style.
    EXPECT_EQ(html.count(QStringLiteral("<tr style")), rowCount);
}

// --- templates and pictures -----------------------------------------------

struct TEndingCase {
    const char* Name;
    // Text that follows the index placeholder in the template given to the printer.
    const char* Ending;   // after "{%INDEX%}"
    // What Footer() should keep from that ending.
    const char* Footer;
};

class DataCompareEndingTest : public DataComparePrinterTest, public ::testing::WithParamInterface<TEndingCase> {};

TEST_P(DataCompareEndingTest, AnEditedEndingIsKeptAndEveryPageEndsWhole)
{
    const TEndingCase& ending = GetParam();
    TDC_Result* result = AddResult(QStringLiteral("dbo"), QStringLiteral("T"), MixedRows());
    MakePrinter();
    // Replaces the template loaded in Setup. Only the text after the index placeholder differs
    // between cases.
    Printer->SetDetailsTemplate(QStringLiteral("<html><head><title>{%PAGETITLE%}</title></head><body><div>{%INDEX%}") +
                                QString::fromUtf8(ending.Ending));
    // A closing div, body and html ending, with either line-ending style, leaves an empty footer;
    // any other text is kept as written.
    EXPECT_EQ(Printer->Footer(), QString::fromUtf8(ending.Footer));
    ASSERT_EQ(Printer->SetDataDetails(*result, PageFile()), PageFile());
    const QString html = ReadPage(PageFile());
    // The printer closes the table and its div, then writes the kept footer, and closes body and
    // html itself.
    EXPECT_TRUE(html.endsWith(QStringLiteral("</table></div>") + QString::fromUtf8(ending.Footer) +
                              QStringLiteral("</body></html>\n")))
        << html.right(80).toStdString();
    EXPECT_EQ(html_balance::CheckHtmlBalance(html), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, DataCompareEndingTest,
    ::testing::Values(TEndingCase{"BuiltIn", "\r\n</div>\r\n</body>\r\n</html>\r\n", ""},
                      TEndingCase{"BuiltInWithLineFeeds", "\n</div> \n</body>\n</html>\n", ""},
                      TEndingCase{"Edited", "\n<p class=\"foot\">Kept &amp; shown</p>\n",
                                  "<p class=\"foot\">Kept &amp; shown</p>\n"}),
    [](const ::testing::TestParamInfo<TEndingCase>& Info) { return std::string(Info.param.Name); });

TEST_F(DataComparePrinterTest, StatusPicturesAreWrittenOnceWhileTheDifferencePictureIsThere)
{
    const QStringList pictures{"datasrc.png", "datatgt.png", "datadiff.png", "dataequal.png"};
    // On an empty folder, the first call writes all four status pictures.
    TDataComparePrinter::CheckForNeedPNG(Dir.path() + u'/');
    for (const QString& picture : pictures) {
        EXPECT_GT(QFileInfo(Dir.filePath(picture)).size(), 0) << picture.toStdString();
    }
    // The user's own pictures stay while "datadiff.png" is there.
    for (const QString& picture : pictures) {
        QFile file(Dir.filePath(picture));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("mine");
    }
    // Removing only datasrc.png leaves datadiff.png in place, so the second call rewrites nothing.
    ASSERT_TRUE(QFile::remove(Dir.filePath(QStringLiteral("datasrc.png"))));
    TDataComparePrinter::CheckForNeedPNG(Dir.path() + u'/');
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("datasrc.png"))));
    // A picture the second call saw but did not replace keeps the user's bytes.
    EXPECT_EQ(FileBytes(Dir.filePath(QStringLiteral("dataequal.png"))), QByteArray("mine"));
}

// --- pairs without a page -------------------------------------------------

TEST_F(DataComparePrinterTest, APairWithoutRowsOrOfAnotherProjectGetsNoPage)
{
    TDC_Result* empty = AddResult(QStringLiteral("dbo"), QStringLiteral("T"), {});
    TDC_Result* filled = AddResult(QStringLiteral("dbo"), QStringLiteral("T"), MixedRows());
    MakePrinter();
    // A result without rows gets an empty name back and no file is created.
    EXPECT_EQ(Printer->SetDataDetails(*empty, PageFile()), QString());
    EXPECT_FALSE(QFileInfo::exists(PageFile()));

    // A schema compare project has no rows to show.
    TProjectListItem schemaItem;
    // The printer serves a schema compare project here, so even a result with rows gets no page.
    schemaItem.SetRunProject(std::make_unique<TSchemaCompareProject>());
    TDataComparePrinter schemaPrinter(&schemaItem);
    EXPECT_EQ(schemaPrinter.SetDataDetails(*filled, PageFile()), QString());
    EXPECT_FALSE(QFileInfo::exists(PageFile()));
}

TEST_F(DataComparePrinterTest, RowsThatCannotBeReadFailAndLeaveNoPage)
{
    TDC_Result* damaged = AddResult(QStringLiteral("dbo"), QStringLiteral("T"), MixedRows());
    TDC_Result* sound = AddResult(QStringLiteral("dbo"), QStringLiteral("T"), MixedRows());
    MakePrinter();
    // Deleting the index file of the result's rows makes reading them fail.
    ASSERT_TRUE(QFile::remove(TDC_Result::IndexFilenameOf(damaged->Filename)));
    // The failure propagates as ESqlqrxError, and the partly written page does not remain.
    EXPECT_THROW(Printer->SetDataDetails(*damaged, PageFile()), ESqlqrxError);
    EXPECT_FALSE(QFileInfo::exists(PageFile()));
    // A page that cannot be created is no page.
    EXPECT_EQ(Printer->SetDataDetails(*sound, Dir.filePath(QStringLiteral("missing/page.html"))), QString());
}

// The whole report: the index links the page of each pair with rows.
TEST_F(DataComparePrinterTest, TheIndexLinksOnlyThePagesWritten)
{
    // A result with no rows. The index must list it as a plain cell, not as a link.
    AddResult(QStringLiteral("dbo"), QStringLiteral("Empty"), {});
    AddResult(QStringLiteral("dbo"), QStringLiteral("T"), MixedRows());
    Item.SetRunProject(Project.TakeProject());
    Item.RunProject()->SetProjectName(QStringLiteral("Shop"));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("reports")));
    TSystemSettings settings;
    settings.ProjectFolder = Dir.path();
    settings.Reportfolder = Dir.filePath(QStringLiteral("reports"));
    // The server report writer prints the whole data compare report: the index and one page for
    // each pair with rows.
    TSQLSvrPrint printer;
    printer.SetSystemSettings(&settings);
    ASSERT_TRUE(printer.Load(&Item));
    ASSERT_TRUE(printer.PrintDataCompare()) << printer.ErrorMsg().toStdString();
    // Only the pair with rows gets a page.
    ASSERT_EQ(printer.DataItemNames().size(), 1);
    const QString page = printer.DataItemNames().first();
    EXPECT_EQ(html_balance::CheckHtmlBalance(ReadPage(page)), QString());
    const QString index = QString::fromUtf8(FileBytes(printer.PrintFileName()));
    EXPECT_TRUE(index.contains(QStringLiteral("<td class=\"tdi\">Empty</td>")));
    // The index links the row pair's name to the page that was written.
    EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"%1\">T</a>").arg(ReportHref(page))));
    // The status pictures the pages show must exist in the report folder.
    for (const char* picture : {"datasrc.png", "datatgt.png", "datadiff.png", "dataequal.png"}) {
        EXPECT_TRUE(QFileInfo::exists(settings.Reportfolder + u'/' + QString::fromLatin1(picture))) << picture;
    }
}

} // namespace

} // namespace data_compare_printer_test
