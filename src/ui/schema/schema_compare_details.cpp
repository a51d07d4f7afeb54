/*
 * Hosts the selected row's two definitions in a compare display inside the details panel.
 * DisplayCompare creates the display once, then sets it up from the project's schemas, options and
 * script managers whenever FDisplayReady is false. After that it loads the row. ReleaseDisplay
 * clears FDisplayReady and empties the display, so the next DisplayCompare sets it up again.
 */
#include "ui/schema/schema_compare_form.h"

#include "model/schema.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "script/script_manager.h"
#include "ui/schema/compare_display.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// A null schema counts as SQL Server, so it and any type other than Oracle or MySQL give
// tmoSQLSvr.
TTabsMode SchemaCompareDetailsTabsMode(const TSchema* Schema)
{
    switch (Schema ? Schema->SchemaType() : ltSQLServer) {
    case ltOracle: return tmoOracle;
    case ltMySQL: return tmoMySQL;
    default: return tmoSQLSvr;
    }
}

} // namespace

void TfSchemaCompare::DisplayCompare(const QString& DefSource, const QString& DefTarget, const TResult* CR)
{
    // ChangingFocus is cleared on this early return just as it is at the end.
    if (FPending || FDestroying || AppClosing.load()) {
        ChangingFocus = false;
        return;
    }
    FShownSource = DefSource;
    FShownTarget = DefTarget;
    if (!FDisplay) {
        // The details panel hosts the display; its caption gives way.
        pDetails->clear();
        auto* layout = new QVBoxLayout(pDetails);
        layout->setContentsMargins(0, 0, 0, 0);
        FDisplay = new TfCompareDisplay(pDetails);
        layout->addWidget(FDisplay);
    }
    if (!FDisplayReady && Project) {
        // The schemas, options and managers are the current load's; a
        // refresh replaces them, so the display is set up again after one.
        FDisplay->Initialise(Project->SourceSchema(), Project->TargetSchema(), Project->Options(), SMSource.get(),
                             SMTarget.get());
        // The owner's switch callback reports false when there is no current project item.
        FDisplay->SetOwner({CompareLayout, [this] { return CurPMItem && CurPMItem->SwitchActive(); },
                            [this] { SaveLayout(true); }});
        // The source schema decides the tabs; the target decides only when there is no source.
        FDisplay->SetTabsMode(SchemaCompareDetailsTabsMode(Project->SourceSchema() ? Project->SourceSchema()
                                                                                   : Project->TargetSchema()));
        FDisplayReady = true;
    }
    FDisplay->Load(DefSource, DefTarget, CR ? CR->CResult : nullptr);
    FDisplay->show();
    ChangingFocus = false;
}

void TfSchemaCompare::ReleaseDisplay()
{
    FDisplayReady = false;
    if (FDisplay) {
        // Empty definitions and no result blank the display, but the widget stays for reuse.
        FDisplay->Load({}, {}, nullptr);
    }
}
