/*
 * Tests the server printers that turn a compared project into HTML report pages. The fixture
 * builds a temporary project folder with a "reports" subfolder, points the system settings at it,
 * fills a project list item and attaches a printer whose page numbers and clock are fixed. A
 * message router installed for each test's lifetime records what the printers post. Parameterized
 * suites run each print operation once for success and once against a broken folder. Single tests
 * then check server-type mismatch, the SQL Server done message, page contents and how SQL Server
 * 2019 definitions are written for a 2008 target.
 */
#include "ui/data/server_print.h"

#include "compare/compare_test_support.h"
#include "core/string_list.h"
#include "html_balance.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/schema.h"
#include "model/sqlserver/sql_index.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "report_golden.h"
#include "report_test_project.h"
#include "ui/data/report_templates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace server_print_test {

namespace {

using namespace report_test_project;

// The messages the printers post while it lives.
class TPrintMessages : public TWindowMessageRouter {
public:
    // The router is a process-wide pointer, so it is set here and cleared in the destructor;
    // copying is deleted because a copy's destructor would clear the router while the original
    // still expects to receive.
    TPrintMessages() { SetWindowMessageRouter(this); }
    ~TPrintMessages() override { SetWindowMessageRouter(nullptr); }
    TPrintMessages(const TPrintMessages&) = delete;
    TPrintMessages& operator=(const TPrintMessages&) = delete;

    // Only posted messages are kept; sent broadcasts are dropped, and every call reports 1 to the
    // sender.
    int Broadcast(TMessage& Message, bool Post) override
    {
        if (Post) {
            Posted.push_back(Message);
        }
        return 1;
    }
    void SendToProjectManager(TMessage&) override {}
    void PostToProjectManager(const TMessage&) override {}
    void PostToMainForm(const TMessage&) override {}

    // Gives the message ids in the order posted, so a test can compare them against an expected
    // vector in one check.
    std::vector<quint32> Numbers() const
    {
        std::vector<quint32> numbers;
        for (const TMessage& message : Posted) {
            numbers.push_back(message.Msg);
        }
        return numbers;
    }

    std::vector<TMessage> Posted;
};

// A failed open is recorded as a non-fatal failure that names the file, and the read still goes
// ahead, so the caller keeps running.
QString ReadReport(const QString& FileName)
{
    QFile file(FileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return QString::fromUtf8(file.readAll());
}

class ServerPrintTest : public ::testing::Test {
protected:
    // An assertion failing in SetUp skips the test body. The ID 42 is the LParam the failure and
    // done-message tests expect.
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("reports")));
        Settings.ProjectFolder = Folder.path();
        Settings.Reportfolder = ReportFolder();
        Item.ID = 42;
        Item.ProjectName = QStringLiteral("Shop");
        Item.Source = QStringLiteral("srcsrv:shop");
        Item.Target = QStringLiteral("tgtsrv:shop");
        // MySQL is the default printer; tests that need another server type call UsePrinter again.
        UsePrinter(std::make_unique<TMySQLPrint>());
    }

    // Each printer draws numbers from the shared Drawn counter, pre-incremented, so the first
    // number is 101 and a replacement printer carries on from where the last one stopped. The
    // fixed clock keeps pages comparable with golden files.
    void UsePrinter(std::unique_ptr<TBasePrint> Value)
    {
        Printer = std::move(Value);
        Printer->SetSystemSettings(&Settings);
        Printer->SetNumberSource([this] { return ++Drawn; });
        Printer->SetClock([] { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)); });
    }

    // The item takes ownership of the project, and the printer must then load from the item;
    // printing depends on this load.
    void UseProject(std::unique_ptr<TSchemaCompareProject> Project)
    {
        ASSERT_NE(Project, nullptr);
        Item.SetRunProject(std::move(Project));
        ASSERT_TRUE(Printer->Load(&Item));
    }

    void UseShopProject(bool DataCompare)
    {
        QString error;
        UseProject(ShopProject(DataCompare, error));
        // An empty error string is the sign that the project was built.
        ASSERT_EQ(error, QString());
    }

    // A linear search of the source schema's tables by exact name, returning nullptr if none
    // matches; the cast to a reference throws if the source schema is not a TBaseSchema.
    TBaseTable* SourceTable(const QString& Name) const
    {
        TBaseList* tables = dynamic_cast<TBaseSchema&>(*Item.RunProject()->SourceSchema()).Tables();
        for (int i = 0; i < tables->Count(); ++i) {
            if (tables->ItemAs<TBaseTable>(i)->Name() == Name) {
                return tables->ItemAs<TBaseTable>(i);
            }
        }
        return nullptr;
    }

    // The page just written, checked for balance and smuggled script.
    QString WrittenPage()
    {
        const QString html = ReadReport(Printer->PrintFileName());
        EXPECT_EQ(html_balance::CheckHtmlBalance(html), QString()) << Printer->PrintFileName().toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("<script>alert")));
        // Any id that appears more than once is listed, so an empty list means every id on the
        // page is unique.
        EXPECT_EQ(report_golden::RepeatedIds(html), QStringList());
        return html;
    }

    // Every template of the report folder marked with its own file name.
    void MarkTemplates()
    {
        // Each template's text is loaded, then written back with an HTML comment naming its file
        // placed in front. A page's first line then shows which template produced it.
        for (const TReportTemplateKind kind :
             {TReportTemplateKind::SchemaCompare, TReportTemplateKind::SchemaCompareSum, TReportTemplateKind::SchemaTree,
              TReportTemplateKind::DataCompareSum, TReportTemplateKind::DataCompareDetail}) {
            const QString name = ReportTemplateFileName(kind);
            const QString text = LoadReportTemplate(ReportFolder() + u'/', kind);
            QFile file(ReportFolder() + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write((QStringLiteral("<!-- ") + name + QStringLiteral(" -->\n") + text).toUtf8());
        }
    }

    QString ReportFolder() const { return Folder.filePath(QStringLiteral("reports")); }

    QTemporaryDir Folder;
    TSystemSettings Settings;
    TProjectListItem Item;
    std::unique_ptr<TBasePrint> Printer;
    TPrintMessages Messages;
    quint32 Drawn = 100;
};

// --- the six operations ---------------------------------------------------

struct TOperationCase {
    // Name becomes the gtest parameter name; Template is the file whose marker must open the page,
    // and PrintName is what the item must show afterwards.
    const char* Name;
    bool DataCompare;
    std::function<bool(TBasePrint&)> Print;
    const char* Template;
    const char* FilePrefix;   // the file code and the project name
    const char* PrintName;
};

class ServerPrintOperationTest : public ServerPrintTest, public ::testing::WithParamInterface<TOperationCase> {};

TEST_P(ServerPrintOperationTest, PrintsWithItsTemplateNameAndPrintName)
{
    const TOperationCase& operation = GetParam();
    // DataCompare chooses between the schema-compare and data-compare forms of the shop project.
    UseShopProject(operation.DataCompare);
    MarkTemplates();
    ASSERT_TRUE(operation.Print(*Printer)) << Printer->ErrorMsg().toStdString();
    const QString html = WrittenPage();
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!-- %1 -->").arg(QString::fromLatin1(operation.Template))))
        << html.left(60).toStdString();
    EXPECT_TRUE(QFileInfo(Printer->PrintFileName()).fileName().startsWith(QString::fromLatin1(operation.FilePrefix)))
        << Printer->PrintFileName().toStdString();
    // On success the item is pointed at the file just written, and a successful print posts no
    // message at all.
    EXPECT_EQ(Item.FileToPrint, Printer->PrintFileName());
    EXPECT_EQ(Item.PrintName, QString::fromUtf8(operation.PrintName));
    EXPECT_EQ(Messages.Numbers(), std::vector<quint32>());
}

// Compare and CompareWithoutDefinitions share a template but differ in file prefix, and the two
// schema-tree cases differ only in print name. Each print name must match exactly as written,
// braces, ampersand and angle brackets included.
INSTANTIATE_TEST_SUITE_P(
    Operations, ServerPrintOperationTest,
    ::testing::Values(
        TOperationCase{"Compare", false, [](TBasePrint& P) { return P.PrintSchemaCompare(); },
                       "SchemaCompareTemplate.html", "SCShop_", "Compare Shop {%INDEX%} & <Co>"},
        TOperationCase{"CompareWithoutDefinitions", false, [](TBasePrint& P) { return P.PrintSchemaCompareDetailSummary(); },
                       "SchemaCompareTemplate.html", "SCSumShop_", "Compare Summary Shop {%INDEX%} & <Co>"},
        TOperationCase{"Summary", false, [](TBasePrint& P) { return P.PrintSchemaCompareSummary(); },
                       "SchemaCompareSumTemplate.html", "SCSumShop_", "Summary Shop {%INDEX%} & <Co>"},
        TOperationCase{"ExecutiveSummary", false, [](TBasePrint& P) { return P.PrintSchemaExecSummary(); },
                       "SchemaCompareSumTemplate.html", "SCESumShop_", "Executive Summary Shop {%INDEX%} & <Co>"},
        TOperationCase{"SchemaTree", false, [](TBasePrint& P) { return P.PrintSchemaTree(false, nullptr); },
                       "SchemaTreeTemplate.html", "Shop_", "src\"srv.shop"},
        TOperationCase{"TargetSchemaTree", false, [](TBasePrint& P) { return P.PrintSchemaTree(true, nullptr); },
                       "SchemaTreeTemplate.html", "Shop_", "tgtsrv.shop_копия"},
        TOperationCase{"DataCompare", true, [](TBasePrint& P) { return P.PrintDataCompare(); },
                       "DataCompareSumTemplate.html", "DCShop_", "Data Compare Shop {%INDEX%} & <Co>"},
        TOperationCase{"DataSummary", true, [](TBasePrint& P) { return P.PrintDataCompareSummary(); },
                       "DataCompareSumTemplate.html", "DASumShop_", "Data Summary Shop {%INDEX%} & <Co>"}),
    [](const ::testing::TestParamInfo<TOperationCase>& Info) { return std::string(Info.param.Name); });

// --- failures -------------------------------------------------------------

struct TFailureCase {
    const char* Name;
    bool DataCompare;
    std::function<bool(TBasePrint&)> Print;
    quint32 Message;
    TItemStatus Status;
};

class ServerPrintFailureTest : public ServerPrintTest, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(ServerPrintFailureTest, AFailedReportKeepsTheFileAndTellsTheItem)
{
    const TFailureCase& failure = GetParam();
    UseShopProject(failure.DataCompare);
    // Values left by an earlier print must survive a failure untouched.
    Item.FileToPrint = QStringLiteral("earlier.html");
    Item.PrintName = QStringLiteral("Earlier");
    // A plain file stands where both folders should be, so the printer cannot set up its report
    // folder.
    const QString notAFolder = Folder.filePath(QStringLiteral("plain-file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Settings.Reportfolder = notAFolder;
    Settings.ProjectFolder = notAFolder;
    EXPECT_FALSE(failure.Print(*Printer));
    EXPECT_EQ(Item.FileToPrint, QStringLiteral("earlier.html"));
    EXPECT_EQ(Item.PrintName, QStringLiteral("Earlier"));
    EXPECT_EQ(Item.AlertMsg, QStringLiteral("Cannot configure report folder"));
    EXPECT_EQ(Item.ItemStatus, failure.Status);
    // Exactly one message is posted, with WParam 0 and the item's ID 42 as LParam.
    ASSERT_EQ(Messages.Numbers(), std::vector<quint32>{failure.Message});
    EXPECT_EQ(Messages.Posted[0].WParam, 0);
    EXPECT_EQ(Messages.Posted[0].LParam, 42);
}

// Only the executive summary reports WM_RUN_FAILED and moves the item to psInternalFail; every
// other operation posts WM_PROJECT_STATUS and leaves psNone.
INSTANTIATE_TEST_SUITE_P(
    Failures, ServerPrintFailureTest,
    ::testing::Values(
        TFailureCase{"Compare", false, [](TBasePrint& P) { return P.PrintSchemaCompare(); }, WM_PROJECT_STATUS, psNone},
        TFailureCase{"Summary", false, [](TBasePrint& P) { return P.PrintSchemaCompareSummary(); }, WM_PROJECT_STATUS,
                     psNone},
        TFailureCase{"ExecutiveSummary", false, [](TBasePrint& P) { return P.PrintSchemaExecSummary(); }, WM_RUN_FAILED,
                     psInternalFail},
        TFailureCase{"SchemaTree", false, [](TBasePrint& P) { return P.PrintSchemaTree(false, nullptr); },
                     WM_PROJECT_STATUS, psNone},
        TFailureCase{"DataCompare", true, [](TBasePrint& P) { return P.PrintDataCompare(); }, WM_PROJECT_STATUS, psNone},
        TFailureCase{"DataSummary", true, [](TBasePrint& P) { return P.PrintDataCompareSummary(); }, WM_PROJECT_STATUS,
                     psNone}),
    [](const ::testing::TestParamInfo<TFailureCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ServerPrintTest, APrinterOfAnotherServerTypeFailsWithTheManagersError)
{
    // An Oracle printer over the shop project fails: the item's alert is the printer's own error,
    // no file is recorded and a single status message is posted.
    UsePrinter(std::make_unique<TOraclePrint>());
    UseShopProject(false);
    EXPECT_FALSE(Printer->PrintSchemaCompare());
    EXPECT_FALSE(Item.AlertMsg.isEmpty());
    EXPECT_EQ(Item.AlertMsg, Printer->ErrorMsg());
    EXPECT_TRUE(Item.FileToPrint.isEmpty());
    EXPECT_EQ(Messages.Numbers(), std::vector<quint32>{WM_PROJECT_STATUS});
}

// --- what the pages hold --------------------------------------------------

TEST_F(ServerPrintTest, OnlyTheSqlServerDataCompareReportSaysItIsDone)
{
    // The MySQL printer's data compare posts nothing.
    UseShopProject(true);
    ASSERT_TRUE(Printer->PrintDataCompare());
    EXPECT_EQ(Messages.Numbers(), std::vector<quint32>());

    // A new printer must load the item again before it can print.
    UsePrinter(std::make_unique<TSQLSvrPrint>());
    ASSERT_TRUE(Printer->Load(&Item));
    ASSERT_TRUE(Printer->PrintDataCompare()) << Printer->ErrorMsg().toStdString();
    ASSERT_EQ(Messages.Numbers(), std::vector<quint32>{WM_REPORT_THREAD_DONE});
    EXPECT_EQ(Messages.Posted[0].LParam, 42);
    // The summary adds no second done message; the vector still holds the single one from the data
    // compare.
    ASSERT_TRUE(Printer->PrintDataCompareSummary());
    EXPECT_EQ(Messages.Numbers(), std::vector<quint32>{WM_REPORT_THREAD_DONE});
}

TEST_F(ServerPrintTest, ACompareSummaryHasNeitherArrowsNorDefinitions)
{
    UseShopProject(false);
    ASSERT_TRUE(Printer->PrintSchemaCompareDetailSummary());
    const QString html = WrittenPage();
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>Tables</h2>")));
    // Neither toggle arrows nor schema object definitions may appear in this summary.
    EXPECT_FALSE(html.contains(QStringLiteral("_arrow\" class=\"toggle\"")));
    EXPECT_FALSE(html.contains(QStringLiteral("class=\"schemaobj\"")));
}

TEST_F(ServerPrintTest, TheSchemaTreeLinksEachObjectAndOneObjectIsShownExpanded)
{
    UseShopProject(false);
    ASSERT_TRUE(Printer->PrintSchemaTree(false, nullptr));
    QString html = WrittenPage();
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>Index</h2>")));
    // Sorted by owner, then name.
    const qsizetype audit = html.indexOf(QStringLiteral("id=\"shop_audit_Zarvo_btn\""));
    const qsizetype customers = html.indexOf(QStringLiteral("id=\"shop_customers_Zarvo_btn\""));
    // Checking audit > 0 also proves the audit button was found, since indexOf returns -1 on a
    // miss.
    EXPECT_TRUE(audit > 0 && customers > audit) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"#shop_customers_Zarvo\" onclick=\"ToggleDisplay('shop_customers_Zarvo',0)\">"
                                             "<img id=\"shop_customers_Zarvo_btn\" class=\"toggle\" src=\"plus.png\">shop.customers</a><br>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<div id=\"shop_customers_Zarvo\" class=\"def\">")));

    // Reload before the second print, which passes one source table instead of null: that print
    // drops the index and its buttons, shows the definition expanded with display: block, and
    // writes the table's name escaped.
    ASSERT_TRUE(Printer->Load(&Item));
    ASSERT_TRUE(Printer->PrintSchemaTree(false, SourceTable(HostileName)));
    html = WrittenPage();
    EXPECT_FALSE(html.contains(QStringLiteral("<h2>Index</h2>")));
    EXPECT_FALSE(html.contains(QStringLiteral("_Zarvo_btn\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("class=\"def\" style=\"display: block\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;")));
}

// A SQL Server 2019 source against a 2008 target: the source's
// definitions are written as the target's level would take them.
class ServerPrintLevelTest : public ServerPrintTest {
protected:
    // The source is a 2019 schema whose "sales" table carries a columnstore index including "qty";
    // only the target's schema class changes between tests, and both schemas go under a
    // TSQLConnection project.
    void UseLevels(const QString& TargetClass)
    {
        UsePrinter(std::make_unique<TSQLSvrPrint>());
        std::unique_ptr<TSchema> source = MakeSchema(QStringLiteral("TSQL2019Schema"));
        std::unique_ptr<TSchema> target = MakeSchema(TargetClass);
        source->ServerName = QStringLiteral("srv19");
        source->DatabaseName = QStringLiteral("shop");
        target->ServerName = QStringLiteral("srv08");
        target->DatabaseName = QStringLiteral("shop");
        TBaseTable* sales = AddTable(*source, QStringLiteral("sales"), {QStringLiteral("id"), QStringLiteral("qty")});
        auto index = std::make_unique<TSQL2019Index>();
        index->SetIndexName(QStringLiteral("CS_sales"));
        index->IndexType = itColumnStore;
        index->InTableView = sales;
        index->Included()->Add(QStringLiteral("qty"));
        sales->Indexes()->Add(std::move(index));
        QString error;
        UseProject(ComparedProject(false, QStringLiteral("TSQLConnection"), std::move(source), std::move(target), error));
        ASSERT_EQ(error, QString());
    }
};

TEST_F(ServerPrintLevelTest, DefinitionsAreWrittenAtTheLowerLevelOfTheTarget)
{
    UseLevels(QStringLiteral("TSQL2008Schema"));
    ASSERT_TRUE(Printer->PrintSchemaCompare()) << Printer->ErrorMsg().toStdString();
    // The whole page must match the stored golden file for a 2019-to-2008 comparison.
    report_golden::ExpectGolden(WrittenPage(), QStringLiteral("sqlserver_2019_to_2008.html"));
}

TEST_F(ServerPrintLevelTest, ATargetOfTheSameLevelTakesTheDefinitionAsItIs)
{
    UseLevels(QStringLiteral("TSQL2019Schema"));
    ASSERT_TRUE(Printer->PrintSchemaCompare()) << Printer->ErrorMsg().toStdString();
    const QString html = WrittenPage();
    // At the same level the COLUMNSTORE definition is kept as it is, with no note that the target
    // platform lacks support.
    EXPECT_TRUE(html.contains(QStringLiteral("COLUMNSTORE")));
    EXPECT_FALSE(html.contains(QStringLiteral("not supported on target platform")));
}

} // namespace

} // namespace server_print_test
