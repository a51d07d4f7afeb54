/*
 * Checks the HTML reports TBasePrint writes for a compared MySQL project. SetUp points the printer
 * at settings whose report folder lies in a temporary directory, at a number source counting up
 * from 101 and at a fixed clock. MakeProject then builds the project, gives the printer two script
 * managers and loads the item; only after that may a Print call run. A subclass swaps the data
 * detail writer for a fake that records its calls in a shared TWriterLog. Each report kind is
 * compared with a golden file, and the remaining tests cover where files land, overwriting,
 * templates, errors and which results are printed.
 */
#include "ui/data/base_print.h"

#include "compare/compare_engine.h"
#include "compare/compare_test_support.h"
#include "html_balance.h"
#include "report_golden.h"
#include "report_test_project.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/schema.h"
#include "project/compare_results.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "script/oracle_mysql/mysql_script_manager.h"
#include "ui/data/report_file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace base_print_test {

namespace {

using namespace report_test_project;

const QString EncodedHostileName = QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;");

// A failed open is recorded as a test failure; the read then yields an empty string instead of
// stopping the test.
QString ReadReport(const QString& FileName)
{
    QFile file(FileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return QString::fromUtf8(file.readAll());
}

// A detail page writer that writes a line naming the table, and no page
// for a table without rows.
// What the writers of a printer were given; the printer frees each writer
// when its index is done.
struct TWriterLog {
    // Length of the page template the printer passed to Setup.
    qsizetype TemplateSize = 0;
    // Index file named in Setup, expected to be the report the printer writes.
    QString IndexFile;
    // Every detail page name asked for, in order, including those for which no file was written.
    QStringList Pages;
};

// Records each request, and writes a one-line page only for a result that has rows, returning an
// empty name otherwise.
class TFakeDetailWriter : public TDataDetailWriter {
public:
    explicit TFakeDetailWriter(TWriterLog& Log)
        : FLog(Log)
    {
    }
    void Setup(const QString& PageTemplate, const QString& IndexFileName) override
    {
        FLog.TemplateSize = PageTemplate.size();
        FLog.IndexFile = IndexFileName;
    }
    QString WriteDetailPage(const TDC_Result& Result, const QString& FileName) override
    {
        FLog.Pages.append(FileName);
        // The four row counts summing to zero means a table without rows; the empty return says
        // that no page exists for it.
        if (Result.Identical + Result.InSource + Result.Different + Result.InTarget == 0) {
            return QString();
        }
        QFile file(FileName);
        // A file that cannot be opened is reported the same way as a table without rows.
        if (!file.open(QIODevice::WriteOnly)) {
            return QString();
        }
        file.write("detail page\n");
        return FileName;
    }

private:
    // A reference, so the log held by the printer subclass outlives each writer the printer frees.
    TWriterLog& FLog;
};

class TTestPrint : public TBasePrint {
public:
    TWriterLog Writers;

protected:
    // Every writer the printer creates records into the same Writers log.
    std::unique_ptr<TDataDetailWriter> CreateDataDetailWriter() override
    {
        return std::make_unique<TFakeDetailWriter>(Writers);
    }
};

// Two small MySQL databases compared as a run does: a table the same on
// both sides (whose name and column hold markup, quotes and Cyrillic
// letters), one changed, one in each side only, and a procedure.
class BasePrintTest : public ::testing::Test {
public:
    TBaseTable* SourceTable(const QString& Name) const
    {
        // The cast to a reference throws std::bad_cast if the source schema is not a TBaseSchema;
        // names must match exactly, and nullptr means no such table.
        TBaseList* tables = dynamic_cast<TBaseSchema&>(*Project->SourceSchema()).Tables();
        for (int i = 0; i < tables->Count(); ++i) {
            if (tables->ItemAs<TBaseTable>(i)->Name() == Name) {
                return tables->ItemAs<TBaseTable>(i);
            }
        }
        return nullptr;
    }

protected:
    void SetUp() override
    {
        // An ASSERT here ends SetUp and marks the test failed; the project folder is the temporary
        // root, and reports is a folder inside it.
        ASSERT_TRUE(Folder.isValid());
        ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("reports")));
        Settings.ProjectFolder = Folder.path();
        Settings.Reportfolder = ReportFolder();
        // Names with an ampersand, angle brackets and a double quote check that the reports escape
        // them.
        Item.ProjectName = QStringLiteral("Shop & <Co>");
        Item.Source = QStringLiteral("src\"srv:shop");
        Item.Target = QStringLiteral("tgtsrv:shop");
        Printer.SetSystemSettings(&Settings);
        // Pre-increment from 100 makes the first file number 101, the second 102, and so on.
        Printer.SetNumberSource([this] { return ++Drawn; });
        // A fixed clock keeps the timestamps in the reports, and so the goldens, the same on every
        // run.
        Printer.SetClock([] { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)); });
    }

    void MakeProject(bool DataCompare)
    {
        QString error;
        std::unique_ptr<TSchemaCompareProject> project = ShopProject(DataCompare, error);
        ASSERT_NE(project, nullptr) << error.toStdString();
        // The raw pointer is taken before ownership moves into Item, which keeps the project alive
        // for the life of the fixture.
        Project = project.get();
        // Each manager is built with the two schemas in opposite order, and only the target one
        // has the flag set.
        SourceManager = std::make_unique<TMySQLScriptManager>(project->SourceSchema(), project->TargetSchema(), false);
        TargetManager = std::make_unique<TMySQLScriptManager>(project->TargetSchema(), project->SourceSchema(), true);
        for (TScriptManager* manager : {SourceManager.get(), TargetManager.get()}) {
            manager->SetOptions(project->Options());
            manager->BasicMode = true;
            manager->GenScriptMode = gsmDisplay;
        }
        Item.SetRunProject(std::move(project));
        // The printer gets its managers before it loads the item, so it sees the project and the
        // options set just above.
        Printer.SetScriptManagers(SourceManager.get(), TargetManager.get());
        Printer.Load(&Item);
    }

    QString ReportFolder() const { return Folder.filePath(QStringLiteral("reports")); }
    QString ReportFile(const QString& Name) const { return ReportFolder() + u'/' + Name; }

    // The page just written, checked for balance and for script that a
    // name could have smuggled in.
    QString WrittenPage()
    {
        const QString html = ReadReport(Printer.PrintFileName());
        // CheckHtmlBalance gives an empty string when the tags balance, and RepeatedIds an empty
        // list when no id is used twice.
        EXPECT_EQ(html_balance::CheckHtmlBalance(html), QString()) << Printer.PrintFileName().toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("<script>alert")));
        EXPECT_EQ(report_golden::RepeatedIds(html), QStringList());
        return html;
    }

    // QTemporaryDir removes its folder, and every report in it, when the fixture is destroyed.
    QTemporaryDir Folder;
    TSystemSettings Settings;
    TProjectListItem Item;
    TTestPrint Printer;
    TSchemaCompareProject* Project = nullptr;
    std::unique_ptr<TScriptManager> SourceManager;
    std::unique_ptr<TScriptManager> TargetManager;
    quint32 Drawn = 100;
};

// --- every report kind against its golden --------------------------------

struct TReportCase {
    // Golden file name; the part before its first dot also names the test.
    const char* Golden;
    bool DataCompare;
    // Prints one report; the fixture is passed in for cases that need a table from the project.
    std::function<bool(BasePrintTest&, TTestPrint&)> Print;
};

class BasePrintGoldenTest : public BasePrintTest, public ::testing::WithParamInterface<TReportCase> {};

TEST_P(BasePrintGoldenTest, WritesTheReportOfTheGolden)
{
    MakeProject(GetParam().DataCompare);
    // A false return fails the test at once and shows the printer's message.
    ASSERT_TRUE(GetParam().Print(*this, Printer)) << Printer.ErrorMsg().toStdString();
    EXPECT_FALSE(Printer.HasError());
    report_golden::ExpectGolden(WrittenPage(), QString::fromLatin1(GetParam().Golden));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, BasePrintGoldenTest,
    ::testing::Values(
        TReportCase{"schema_compare.html", false, [](BasePrintTest&, TTestPrint& P) { return P.PrintSchemaCompare(); }},
        TReportCase{"compare_summary.html", false,
                    [](BasePrintTest&, TTestPrint& P) { return P.PrintSchemaCompareDetailSummary(); }},
        TReportCase{"executive_summary.html", false,
                    [](BasePrintTest&, TTestPrint& P) { return P.PrintSchemaExecSummary(); }},
        TReportCase{"schema_tree.html", false,
                    [](BasePrintTest&, TTestPrint& P) { return P.PrintSchemaTree(false, nullptr); }},
        TReportCase{"schema_tree_object.html", false,
                    [](BasePrintTest& T, TTestPrint& P) { return P.PrintSchemaTree(false, T.SourceTable(HostileName)); }},
        TReportCase{"data_summary.html", true, [](BasePrintTest&, TTestPrint& P) { return P.PrintDataCompareSummary(); }},
        TReportCase{"data_index.html", true, [](BasePrintTest&, TTestPrint& P) { return P.PrintDataCompare(); }}),
    [](const ::testing::TestParamInfo<TReportCase>& Info) {
        // For example, schema_compare.html gives the test name schema_compare.
        return QString::fromLatin1(Info.param.Golden).section(u'.', 0, 0).toStdString();
    });

// --- the report folder and its files -------------------------------------

TEST_F(BasePrintTest, DetailPagesOfTablesNamedAsPathsStayInTheReportFolder)
{
    MakeProject(true);
    auto* data = dynamic_cast<TDataCompareProject*>(Item.RunProject());
    // Tables named "..", "../x" and "a/b" must not lead any page out of the report folder.
    AddDataResult(*data->DataCompareResults(), QStringLiteral(".."), QStringLiteral("../x"), 4);
    AddDataResult(*data->DataCompareResults(), QStringLiteral("a/b"), QStringLiteral("a/b"), 4);
    ASSERT_TRUE(Printer.PrintDataCompare()) << Printer.ErrorMsg().toStdString();
    EXPECT_EQ(Printer.Writers.IndexFile, Printer.PrintFileName());
    EXPECT_GT(Printer.Writers.TemplateSize, 0);
    // Five page names are asked for, and each one lies inside the report folder.
    ASSERT_EQ(Printer.Writers.Pages.size(), 5);
    for (const QString& page : Printer.Writers.Pages) {
        EXPECT_TRUE(ReportFileInFolder(ReportFolder(), page)) << page.toStdString();
    }
    // The table without rows gets no page, and its reserved name goes.
    EXPECT_EQ(Printer.DataItemNames().size(), 4);
    EXPECT_FALSE(QFileInfo::exists(Printer.Writers.Pages[2]));
    // Nothing is written beside the reports folder in the temporary root.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"reports"});
    WrittenPage();

    // Clearing the details deletes every page file and empties the reserved names.
    Printer.ClearPrintDataDetails();
    for (const QString& page : Printer.Writers.Pages) {
        EXPECT_FALSE(QFileInfo::exists(page)) << page.toStdString();
    }
    EXPECT_TRUE(Printer.DataItemNames().isEmpty());
}

TEST_F(BasePrintTest, AnExistingReportIsNeverOverwritten)
{
    MakeProject(false);
    // Every name the first draws give is taken already.
    const QStringList taken{QStringLiteral("SCShop & Co_   101.html"), QStringLiteral("SCShop & Co_   102.html"),
                            QStringLiteral("SCShop & Co_   103.html")};
    for (const QString& name : taken) {
        QFile file(ReportFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    ASSERT_TRUE(Printer.PrintSchemaCompare()) << Printer.ErrorMsg().toStdString();
    // Draws 101 to 103 give taken names, so the printer moves on to 104 and leaves the three
    // existing files as they were.
    EXPECT_EQ(QFileInfo(Printer.PrintFileName()).fileName(), QStringLiteral("SCShop & Co_   104.html"));
    for (const QString& name : taken) {
        EXPECT_EQ(ReadReport(ReportFile(name)), QStringLiteral("kept"));
    }
}

TEST_F(BasePrintTest, AReportInTheProjectsOwnFolderHasItsPicturesBesideIt)
{
    MakeProject(false);
    ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("project/Reports")));
    // With a Reports folder beside the project file, the report and its pictures go there instead
    // of into the report folder.
    Item.ProjectFilename = Folder.filePath(QStringLiteral("project/shop.rqx"));
    ASSERT_TRUE(Printer.PrintSchemaCompare()) << Printer.ErrorMsg().toStdString();
    const QString reports = Folder.filePath(QStringLiteral("project/Reports"));
    EXPECT_TRUE(ReportFileInFolder(reports, Printer.PrintFileName())) << Printer.PrintFileName().toStdString();
    for (const char* picture : {"arrow.png", "arrowdown.png", "equal.png", "diff.png", "insrc.png", "intgt.png"}) {
        EXPECT_GT(QFileInfo(reports + u'/' + QString::fromLatin1(picture)).size(), 0) << picture;
    }
    // The template stays in the report folder, where the user edits it.
    EXPECT_TRUE(QFileInfo::exists(ReportFile(QStringLiteral("SchemaCompareTemplate.html"))));
}

TEST_F(BasePrintTest, ADeletedTemplateIsWrittenAgainAndAnEditedOneIsUsed)
{
    MakeProject(false);
    ASSERT_TRUE(Printer.PrintSchemaCompare());
    const QString templateFile = ReportFile(QStringLiteral("SchemaCompareTemplate.html"));
    const QStringList pictures{"minus.png", "plus.png", "arrow.png", "arrowdown.png",
                               "equal.png", "insrc.png", "intgt.png", "diff.png"};
    for (const QString& picture : pictures) {
        ASSERT_TRUE(QFile::remove(ReportFile(picture))) << picture.toStdString();
    }
    // The template and pictures written by the first print are deleted; a Load and a second print
    // must write them all again.
    ASSERT_TRUE(QFile::remove(templateFile));
    Printer.Load(&Item);
    ASSERT_TRUE(Printer.PrintSchemaCompare());
    EXPECT_TRUE(QFileInfo::exists(templateFile));
    for (const QString& picture : pictures) {
        EXPECT_GT(QFileInfo(ReportFile(picture)).size(), 0) << picture.toStdString();
    }

    QFile edited(templateFile);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write("<html><body><p>{%TITLE%}</p>{%RESULTS%}<p>{%title%}</p></body></html>");
    edited.close();
    Printer.Load(&Item);
    ASSERT_TRUE(Printer.PrintSchemaCompare());
    const QString html = WrittenPage();
    // Placeholders are matched case-sensitively: {%TITLE%} becomes the escaped title and
    // {%RESULTS%} the results starting with an h2 heading, while {%title%} is left as written.
    EXPECT_TRUE(html.startsWith(QStringLiteral("<html><body><p>Schema Compare for Shop {%INDEX%} &amp; &lt;Co&gt;</p><h2>")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("<p>{%title%}</p></body></html>")));
}

TEST_F(BasePrintTest, AFailedReportDoesNotStopTheNext)
{
    MakeProject(false);
    const QString notAFolder = Folder.filePath(QStringLiteral("plain-file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Both folders name a plain file, so the report folder cannot be set up and every print fails
    // until the settings change.
    Settings.Reportfolder = notAFolder;
    Settings.ProjectFolder = notAFolder;
    EXPECT_FALSE(Printer.PrintSchemaCompare());
    EXPECT_TRUE(Printer.HasError());
    EXPECT_EQ(Printer.ErrorMsg(), QStringLiteral("Cannot configure report folder"));
    EXPECT_FALSE(Printer.PrintSchemaExecSummary());

    Settings.Reportfolder = ReportFolder();
    Settings.ProjectFolder = Folder.path();
    // After the folders are restored, a Load and a successful print leave no error.
    Printer.Load(&Item);
    EXPECT_TRUE(Printer.PrintSchemaCompare()) << Printer.ErrorMsg().toStdString();
    EXPECT_FALSE(Printer.HasError());
}

TEST_F(BasePrintTest, WithoutAProjectNothingIsPrinted)
{
    Printer.Load(&Item);
    EXPECT_FALSE(Printer.PrintSchemaCompare());
    EXPECT_EQ(Printer.ErrorMsg(), QStringLiteral("Unexpected error, no schema available to print"));
}

TEST_F(BasePrintTest, ADataReportOfASchemaProjectIsRefusedQuietly)
{
    MakeProject(false);
    EXPECT_FALSE(Printer.PrintDataCompare());
    EXPECT_FALSE(Printer.HasError());
}

// --- what is printed ------------------------------------------------------

TEST_F(BasePrintTest, UnselectedResultsAreLeftOutWhileTheIndexKeepsEveryKind)
{
    MakeProject(false);
    // With IgnoreChecked off, only selected results are printed, and here only procedures are
    // selected.
    Printer.PrintOptions()->IgnoreChecked = false;
    TCompareResults* results = Project->CompareResults();
    for (int g = 0; g < results->ResultGroups()->Count(); ++g) {
        TCompareResultGroup* group = results->Group(g);
        for (int r = 0; r < group->GetResultCount(); ++r) {
            group->Result(r)->SetSelected(group->ObjectType == u"Procedures");
        }
    }
    ASSERT_TRUE(Printer.PrintSchemaCompare());
    const QString html = WrittenPage();
    // The index still lists Tables, with blank cells instead of counts, while its section heading
    // is left out.
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td class=\"tdi\">Tables</td><td class=\"tdir\">&nbsp;</td>"
                                             "<td class=\"tdir\">&nbsp;</td><td class=\"tdir\">&nbsp;</td>"
                                             "<td class=\"tdir\">&nbsp;</td></tr>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<h2>Tables</h2>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>Procedures</h2>")));
}

TEST_F(BasePrintTest, TheGridLimitsTheObjectsPrinted)
{
    MakeProject(false);
    // The grid key names the object in a different case from the printed name, and it still
    // selects the orders table alone.
    Printer.SetGridKeys(QStringList{QStringLiteral("SHOP;Orders")});
    ASSERT_TRUE(Printer.PrintSchemaCompare());
    const QString html = WrittenPage();
    EXPECT_TRUE(html.contains(QStringLiteral(">orders<")));
    EXPECT_FALSE(html.contains(QStringLiteral(">customers<")));
    EXPECT_FALSE(html.contains(QStringLiteral("<h2>Procedures</h2>")));

    // IgnoreFilters makes the printer disregard the grid keys after the next Load.
    Printer.PrintOptions()->IgnoreFilters = true;
    Printer.Load(&Item);
    ASSERT_TRUE(Printer.PrintSchemaCompare());
    EXPECT_TRUE(WrittenPage().contains(QStringLiteral(">customers<")));
}

} // namespace

} // namespace base_print_test
