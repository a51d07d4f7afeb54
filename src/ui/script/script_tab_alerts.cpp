// The alert area under the script and the Notes drop-down of a data script.

#include "ui/script/script_tab_form.h"

#include "model/alert_list.h"
#include "project/layouts.h"
#include "ui/data/alerts_form.h"
#include "ui/data/std_data_display.h"

#include <QLayout>
#include <QShowEvent>
#include <QSplitter>

#include <algorithm>

namespace {

// The default alert area takes a fifth of the tab, never less than this.
constexpr int ScriptAlertsMinHeight = 45;

} // namespace

// Uses integer percentages. Example: tab 300 gives a fallback of max(45, 60) = 60; base 400 allows
// at most 320, so a remembered 350 or 0 gives 60 and a remembered 200 stays 200. A tab of 150
// gives 30, raised to 45.
int SvrSyncAlertHeight(int RememberedHeight, int BaseHeight, int TabHeight)
{
    const int fallback = std::max(ScriptAlertsMinHeight, TabHeight * 20 / 100);
    if (RememberedHeight <= 0 || RememberedHeight > BaseHeight * 80 / 100) {
        return fallback;
    }
    return RememberedHeight;
}

// With no alerts, or an empty list, the alert area is hidden instead.
void TfSvrSync::ShowAlerts()
{
    const TAlertList* alerts = Alerts();
    if (!alerts || alerts->Count() == 0) {
        ClearAlertDisplay();
        return;
    }
    // Made once inside the alert pane and reused for later loads.
    if (!FfAlerts) {
        FfAlerts = new TfAlerts(FpAlert);
        FfAlerts->setObjectName(QStringLiteral("fAlerts"));
        FpAlert->layout()->addWidget(FfAlerts);
    }
    FfAlerts->SetShowTitle(true);
    // The close image hides the pane and its splitter handle together.
    FfAlerts->OnCloseDisplay = [this](TfAlerts*) { ClearAlertDisplay(); };
    FfAlerts->Load(alerts, nullptr);
    FpAlert->setVisible(true);
    // Handle 1 separates the script from the alert pane; it is shown and hidden with the pane.
    FMainSplit->handle(1)->setVisible(true);
    PlaceAlertArea();
}

void TfSvrSync::PlaceAlertArea()
{
    const TCompareLayout* layout = CompareLayout();
    const int baseHeight = FpBase->height();
    const int alertHeight = SvrSyncAlertHeight(layout ? layout->ScriptSplitHeight : 0, baseHeight, height());
    FMainSplit->setSizes({std::max(0, baseHeight - alertHeight), alertHeight});
    // While the tab is still hidden its heights are not final, so the flag stays false and
    // showEvent places the area again.
    FAlertPlaced = isVisible();
}

// Places the alert area once, on the first show after it was set up while the tab was hidden.
void TfSvrSync::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (!FAlertPlaced && FpAlert->isVisibleTo(this)) {
        PlaceAlertArea();
    }
}

// Remembers the alert pane's height in the project's layout, but only while the pane shows and the
// splitter has exactly two sizes.
void TfSvrSync::MainSplitMoved()
{
    if (!FpAlert->isVisible()) {
        return;
    }
    const QList<int> sizes = FMainSplit->sizes();
    if (TCompareLayout* layout = CompareLayout(); layout && sizes.size() == 2) {
        layout->ScriptSplitHeight = sizes[1];
    }
}

// Only hides the pane and handle; the alerts widget and its list are kept.
void TfSvrSync::ClearAlertDisplay()
{
    FpAlert->setVisible(false);
    FMainSplit->handle(1)->setVisible(false);
}
