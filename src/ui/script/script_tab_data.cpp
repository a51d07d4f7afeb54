// The data script mode: the worker's script file, paged, with the data
// comparison's notes as alerts under the Notes button.

#include "ui/script/script_tab_form.h"

#include "core/string_list.h"
#include "datacompare/data_make_script_engine.h"
#include "datacompare/data_script.h"
#include "datacompare/data_script_tables.h"
#include "model/base_schema.h"
#include "model/schema.h"
#include "model/alert_list.h"
#include "project/dc_project.h"
#include "ui/controls/panel_buttons.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/alerts_form.h"
#include "ui/data/std_data_display.h"

#include <QLabel>
#include <QPushButton>

#include <exception>

// The caption text is set first; it stays hidden unless DataDisplayFailed shows it. When the run
// project is not a data compare project, this returns before FinalizeDisplay.
void TfSvrSync::ScriptData()
{
    FpResultsCaption->setText(QStringLiteral("Nothing to script"));
    auto* project = dynamic_cast<TDataCompareProject*>(FCurPMItem->RunProject());
    if (!project) {
        return;
    }
    try {
        FDataScriptFilename = FCurPMItem->ScriptFilename;
        // When the file names generation failures, NotRunnableReason refuses to run it.
        FDataScriptFailed = DataScriptFileNamesFailures(FDataScriptFilename);
        // The schema only picks the SQL dialect the file is shown in.
        TSchema* schema = DataScriptSchema(project, false);
        if (!schema) {
            schema = project->TargetSchema();
        }
        // Falls back to the project's target schema when no data script schema is found.
        FSQLDetail->LoadFromFile(ShownSchema(schema), FDataScriptFilename);
        FbAutoDelete->setVisible(true);
        // Auto Delete appears only in this mode and shows the item's stored choice.
        FbAutoDelete->setChecked(FCurPMItem->AutoDeleteDS);
        ShowDataNotes();
        // The notes go to the Notes drop-down, so the alert area under the script is hidden.
        ClearAlertDisplay();
        FinalizeDisplay();
    } catch (const std::exception&) {
        DataDisplayFailed();
    }
}

// Rebuilds the alert list from the project's notes on every call. Each note becomes one alert: an
// error note counts as bad, any other as a suggestion.
void TfSvrSync::ShowDataNotes()
{
    auto* project = dynamic_cast<TDataCompareProject*>(FCurPMItem->RunProject());
    const TStringList* notes = project ? project->Notes() : nullptr;
    FDataAlerts = std::make_unique<TAlertList>();
    bool anyError = false;
    for (int i = 0; notes && i < notes->Count(); ++i) {
        const bool error = IsDataScriptErrorNote(*notes, i);
        anyError = anyError || error;
        TAlertListItem* alert = FDataAlerts->Add();
        alert->Msg = notes->Strings(i);
        alert->AlertType = error ? esBad : esSuggestion;
    }
    // The Notes button shows only when there is at least one note.
    FbNotes->setVisible(FDataAlerts->Count() > 0);
    if (FDataAlerts->Count() == 0) {
        return;
    }
    // The alerts widget is made hidden, parented to the tab and attached once as the button's
    // drop-down panel.
    if (!FfAlerts) {
        FfAlerts = new TfAlerts(this);
        FfAlerts->setObjectName(QStringLiteral("fAlerts"));
        FfAlerts->setVisible(false);
        FbNotes->SetDropDownPanel(FfAlerts->dpAlerts());
    }
    FfAlerts->SetShowTitle(false);
    // An error among the notes draws the button highlighted.
    FbNotes->SetTransparent(!anyError);
    FfAlerts->OnCloseDisplay = [this](TfAlerts*) { ClearAlertDisplay(); };
    FfAlerts->Load(FDataAlerts.get(), nullptr);
}

// Hides the result pane and shows the caption and failure text instead. The flag keeps Execute
// disabled through NotRunnableReason.
void TfSvrSync::DataDisplayFailed()
{
    ClearAlertDisplay();
    FSQLDetail->pResult()->setVisible(false);
    FpResultsCaption->setText(QStringLiteral("Script display failed"));
    FpResultsCaption->setVisible(true);
    FSQLDetail->Load(ShownSchema(nullptr), QStringLiteral("Script display failed"));
    FDataScriptFailed = true;
}
