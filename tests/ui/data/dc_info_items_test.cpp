/*
 * Tests the data compare item in two ways: loading conversion errors into alerts, and what its
 * Export and Print panel buttons send. TItemRouter installs itself as the window message router
 * for its lifetime and records each broadcast, so a test can check which message a click sends.
 * The other routes do nothing, so only broadcasts are seen.
 */
#include "ui/data/dc_info_items.h"

#include "core/string_list.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "project/dc_result.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace dc_info_items_test {

namespace {

class TItemRouter : public TWindowMessageRouter {
public:
    // The router is registered on construction and unregistered on destruction, so no later test
    // reaches a destroyed router. Copying is deleted so that each object accounts for exactly one
    // registration.
    TItemRouter() { SetWindowMessageRouter(this); }
    ~TItemRouter() override { SetWindowMessageRouter(nullptr); }
    TItemRouter(const TItemRouter&) = delete;
    TItemRouter& operator=(const TItemRouter&) = delete;

    int Broadcast(TMessage& Message, bool) override
    {
        // Broadcast keeps a copy of each message and reports one receiver. The bool argument is
        // ignored.
        ToAll.push_back(Message);
        return 1;
    }
    void SendToProjectManager(TMessage&) override {}
    void PostToProjectManager(const TMessage&) override {}
    void PostToMainForm(const TMessage&) override {}

    std::vector<TMessage> ToAll;
};

} // namespace

// Each recorded conversion error becomes an alert "Conversion Error" of no
// severity; "\n" in any case is a line break.
TEST(DCItemTest, ConversionErrorsBecomeAlerts)
{
    TBaseList results(QStringLiteral("Data Compare Results"), nullptr, true);
    auto first = std::make_unique<TDC_Result>();
    // The C++ literal holds a backslash followed by n, not a newline. The item turns each such
    // pair into CR LF.
    first->ConvertError()->Add(QStringLiteral("Row 3\\nvalue 'x' is no number"));
    first->ConvertError()->Add(QStringLiteral("plain"));
    auto second = std::make_unique<TDC_Result>();
    // An upper-case backslash-N also becomes CR LF, giving three lines for this error.
    second->ConvertError()->Add(QStringLiteral("a\\Nb\\nc"));
    results.Add(std::move(first));
    // A result with no conversion errors adds no alert, so three errors from the two other results
    // give three alerts.
    results.Add(std::make_unique<TDC_Result>());
    results.Add(std::move(second));

    TfDCItem item;
    // With no result list, the item keeps no alert list.
    item.LoadAlerts(nullptr);
    EXPECT_EQ(item.GroupErrors(), nullptr);
    // Loading the same list twice still gives three alerts, which shows that a load replaces the
    // alerts instead of appending to them.
    for (int load = 0; load < 2; ++load) {
        item.LoadAlerts(&results);
        const TAlertList* alerts = item.GroupErrors();
        ASSERT_NE(alerts, nullptr);
        ASSERT_EQ(alerts->Count(), 3) << "a load replaces the alerts";
        const QStringList expected{QStringLiteral("Row 3\r\nvalue 'x' is no number"), QStringLiteral("plain"),
                                   QStringLiteral("a\r\nb\r\nc")};
        for (int i = 0; i < alerts->Count(); ++i) {
            EXPECT_EQ(alerts->Items(i)->Header, QStringLiteral("Conversion Error"));
            EXPECT_EQ(alerts->Items(i)->Msg, expected[i]);
            EXPECT_EQ(alerts->Items(i)->AlertType, esNone);
        }
    }
}

// The Export panel's buttons ask for their kind of export of the item; the
// Print panel's for a report, opening the report tab when one was built.
TEST(DCItemTest, PanelButtonsSendTheirRequests)
{
    TItemRouter router;
    TProjectListItem project;
    TfDCItem item;
    item.CurPMItem = &project;
    // Each export button is paired with the kind it sends as WParam, running 0 to 5 in panel
    // order.
    const std::pair<QPushButton*, int> exports[] = {{item.bAllRows, 0}, {item.bInSrcRows, 1}, {item.bInTgtRows, 2},
                                                    {item.bDiffRows, 3}, {item.bBulk, 4},     {item.bAllDiff, 5}};
    for (const auto& [button, kind] : exports) {
        router.ToAll.clear();
        button->click();
        ASSERT_EQ(router.ToAll.size(), 1U) << kind;
        EXPECT_EQ(router.ToAll.front().Msg, static_cast<quint32>(WM_EXPORT_DATA));
        EXPECT_EQ(router.ToAll.front().WParam, kind);
        // LParam carries the ID of the item's project.
        EXPECT_EQ(router.ToAll.front().LParam, project.ID);
    }

    std::vector<bool> asked;
    bool built = false;
    // RunReport is replaced with a lambda that records each Details flag and returns whether a
    // report was built.
    item.RunReport = [&](bool Details) {
        asked.push_back(Details);
        return built;
    };
    // With the report not built, Summary broadcasts nothing. It still asks for a report without
    // details and switches the project's ScriptDisplay from sdNever to sdAlways.
    project.ScriptDisplay = ProjectListEnums::sdNever;
    router.ToAll.clear();
    item.bSummary->click();
    EXPECT_TRUE(router.ToAll.empty());
    EXPECT_EQ(project.ScriptDisplay, ProjectListEnums::sdAlways);
    built = true;
    // Details asks for a detailed report. Because one is now built, the item broadcasts
    // WM_OPEN_REPORT_TAB with WParam 9.
    item.bDetails->click();
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    ASSERT_EQ(router.ToAll.size(), 1U);
    EXPECT_EQ(router.ToAll.front().Msg, static_cast<quint32>(WM_OPEN_REPORT_TAB));
    EXPECT_EQ(router.ToAll.front().WParam, 9);
}

} // namespace dc_info_items_test
