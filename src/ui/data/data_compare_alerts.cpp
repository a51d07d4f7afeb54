/*
 * Gathers the tab's alerts and shows them from the alerts button. PrepareAlerts points FDCItem at
 * the project, loads the comparison's alerts, merges them with the target's schema alerts into a
 * temporary list, and keeps the form returned by ShowAlertsOf in fAlerts. ShowAlerts shows that
 * form's panel under bAlerts.
 */
#include "ui/data/data_compare.h"

#include "model/alert_list.h"
#include "model/base_schema.h"
#include "project/dc_project.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/data/alerts_form.h"
#include "ui/data/dc_info_items.h"

#include <QToolButton>

void TfDataCompare::PrepareAlerts()
{
    const TBaseSchema* target = Project ? Project->TargetDataSchema() : nullptr;
    // The target's load alerts, then the values the comparison could not
    // convert.
    FDCItem->Project = Project;
    FDCItem->CurPMItem = CurPMItem;
    FDCItem->LoadAlerts(Project ? Project->DataCompareResults() : nullptr);
    // The panel takes copies.
    TAlertList all;
    all.AddList(target ? target->SchemaAlerts() : nullptr);
    all.AddList(FDCItem->GroupErrors());
    fAlerts = TfAlerts::ShowAlertsOf(&all, bAlerts, fAlerts, this);
}

void TfDataCompare::ShowAlerts()
{
    // Does nothing before PrepareAlerts has made a form, or while a comparison is pending.
    if (!fAlerts || FPending) {
        return;
    }
    if (!FAlertsPopup) {
        FAlertsPopup = std::make_unique<TDropDownPanel>(this);
    }
    FAlertsPopup->ShowPop(bAlerts, fAlerts->dpAlerts(), false);
}
