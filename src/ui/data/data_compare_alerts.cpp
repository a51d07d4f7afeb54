#include "ui/data/data_compare.h"

#include "model/alert_list.h"
#include "model/base_schema.h"
#include "project/dc_project.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/data/alerts_form.h"

#include <QToolButton>

void TfDataCompare::PrepareAlerts()
{
    const TBaseSchema* target = Project ? Project->TargetDataSchema() : nullptr;
    fAlerts = TfAlerts::ShowAlertsOf(target ? target->SchemaAlerts() : nullptr, bAlerts, fAlerts, this);
}

void TfDataCompare::ShowAlerts()
{
    if (!fAlerts || FPending) {
        return;
    }
    if (!FAlertsPopup) {
        FAlertsPopup = std::make_unique<TDropDownPanel>(this);
    }
    FAlertsPopup->ShowPop(bAlerts, fAlerts->dpAlerts(), false);
}
