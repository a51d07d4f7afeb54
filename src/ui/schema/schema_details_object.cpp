/*
 * Decides what the pane shows. In object mode that is the selected object's script, tab set and
 * data query; in query or text mode it is an editable data editor. Scripts come from the script
 * manager SetScriptMgr makes for the schema's server family, and until then the editors get empty
 * text. SetObject sends a definition or a base object down its own path; each path fills the
 * editors, picks the tab set with ShowTabs, and reruns the selected tab through TabBarTabSelected,
 * which switches the page, grid mode and search panel. Tabs are found by the id stored in their
 * data because the user may reorder them, and FTabsUpdating marks tab bar changes the pane makes
 * itself.
 */
#include "ui/schema/schema_details.h"

#include "core/sqlqrx_error.h"
#include "model/base_table.h"
#include "model/general_definition.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/views.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/view_options.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "script/oracle_mysql/mysql_script_manager.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script/sqlserver/sql_script_manager.h"
#include "ui/controls/sql_editor.h"
#include "ui/schema/details_data_browser.h"
#include "ui/schema/details_data_query.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

namespace {

void FocusIfAble(QWidget* Control)
{
    // A control that cannot take the focus now is skipped.
    if (Control && Control->isVisible() && Control->isEnabled()) {
        Control->setFocus();
    }
}

} // namespace

void TfSchemaDetails::SetScriptMgr(TSchema* Schema, TOptions* Options)
{
    // The call returns when a manager already exists or Schema is null, so the schema and options
    // of the first successful call stay in force.
    if (FScriptManager || !Schema) {
        return;
    }
    MakeScriptManager(Schema, Options);
    // FMasterSchema stays null when Schema is not a TBaseSchema. The grid source and the full-text
    // test then see no schema.
    FMasterSchema = dynamic_cast<TBaseSchema*>(Schema);
    FOptions = Options;
    if (Options) {
        FScriptManager->SetOptions(Options);
        ApplyDisplayOptions(Options);
    }
    FScriptManager->GenScriptMode = gsmDisplay;
    // The same table and view names feed both the inserted and the shown completion lists.
    FCompData = GetAutoCompList();
    SetAutoCompleteData(FCompData, FCompData);
    const TSystemSettings* settings = GlobalSystemSettings();
    for (TSQLEditor* editor : {DataSQL, SQLText, seTrigger}) {
        editor->setAutoIndent(true);
        // Indents use tabs only when the global settings exist and ask for them.
        editor->setIndentationsUseTabs(settings && settings->SQLDisplayTabs);
    }
}

void TfSchemaDetails::MakeScriptManager(TSchema* Schema, TOptions* Options)
{
    // The schema class picks the manager. For SQL Server, the view options' bracket and GO choices
    // are also copied into the internal script options, so scripts follow the display settings.
    if (dynamic_cast<TSQLSvrBaseSchema*>(Schema)) {
        FScriptManager = std::make_unique<TSQLScriptManager>(Schema, Schema, false);
        const auto* view = Options ? dynamic_cast<const TSQLSvrViewOptions*>(Options->DisplayOptions()) : nullptr;
        if (view) {
            if (auto* internal = Options->InternalScriptOptions()) {
                internal->ShowBrackets = view->ShowBrackets;
                internal->AddGO = view->AddGO;
            }
            FScriptManager->WithBrackets = view->ShowBrackets;
        }
    } else if (dynamic_cast<TOracleSchema*>(Schema)) {
        FScriptManager = std::make_unique<TOracleScriptManager>(Schema, Schema, false);
    } else if (dynamic_cast<TMySQLSchema*>(Schema)) {
        FScriptManager = std::make_unique<TMySQLScriptManager>(Schema, Schema, false);
    } else {
        // Any other family throws before FMasterSchema or FOptions are set. FScriptManager then
        // stays empty, and a later call tries again.
        throw ESqlqrxError(QStringLiteral("Internal Error: Unknown schema class"));
    }
}

void TfSchemaDetails::ApplyDisplayOptions(TOptions* Options)
{
    // Options is switched to its internal script options. Scripts get hint comments only when the
    // display options exist and ask for them.
    Options->UseInternalScriptOptions = true;
    const TBaseViewOptions* view = Options->DisplayOptions();
    FScriptManager->ScriptHintMode = view && view->AddComments ? hmAsComment : hmNone;
}

TBasicObject* TfSchemaDetails::ShownObject() const
{
    return FDetails;
}

QString TfSchemaDetails::Describe(TBasicObject* Object) const
{
    return FScriptManager && Object ? FScriptManager->Describe(Object) : QString();
}

bool TfSchemaDetails::SourceIsLive() const
{
    if (!CurPMItem) {
        // With no project item the source counts as live. Snapshots, backups and folders give no
        // database to query.
        return true;
    }
    const TConnectType type = CurPMItem->SourceType;
    return type != TConnectType::ctSnapshot && type != TConnectType::ctBackup && type != TConnectType::ctFolder;
}

bool TfSchemaDetails::SchemaLacksFullText() const
{
    const auto* schema = dynamic_cast<const TSQLSvrBaseSchema*>(FMasterSchema);
    // Only SQL Server schemas of version sv7 or sv8 answer true. Other families and a null schema
    // answer false.
    return schema && (schema->SchemaVersion == sv7 || schema->SchemaVersion == sv8);
}

void TfSchemaDetails::SetObject(TBasicObject* Object)
{
    // While DoingRefresh is set, the pane keeps showing the object it already has.
    if (DoingRefresh) {
        return;
    }
    FQueryMode = false;
    TabBar->show();
    SetLayout();
    // Definitions are tested first. An object of neither type leaves the shown object as it was,
    // although the layout has already been applied again.
    if (auto* definition = dynamic_cast<TGeneralDefinition*>(Object)) {
        ShowDefinition(definition);
    } else if (auto* object = dynamic_cast<TBaseObject*>(Object)) {
        ShowBaseObject(object);
    }
}

void TfSchemaDetails::ShowDefinition(TGeneralDefinition* ADefinition)
{
    // A definition is also the shown object, so FDetails and FDefinition point to the same object.
    FDefinition = ADefinition;
    FDetails = ADefinition;
    ForgetActiveData();
    SetSearchPanel(1);
    SQLText->setText(Describe(ADefinition));
    // Only views of a live source get the Data tab and a data query; other definitions get the SQL
    // tab alone.
    if (dynamic_cast<TBaseView*>(ADefinition) && SourceIsLive()) {
        ShowTabs(tkViewOrFileTable);
        // The data query is built with the given SELECT prefix. Without a manager the data editor
        // is emptied.
        DataSQL->setText(FScriptManager ? DetailsDataQuery(*FScriptManager, *ADefinition, QStringLiteral("SELECT * FROM "))
                                        : QString());
    } else {
        ShowTabs(tkOther);
    }
    ReselectTab();
}

void TfSchemaDetails::ShowBaseObject(TBaseObject* Object)
{
    FDetails = Object;
    FDefinition = nullptr;
    // Tables get the grid tabs, while SQL Server file tables get the view tab set of SQL and Data
    // only.
    if (dynamic_cast<TBaseTable*>(Object)) {
        ShowTabs(dynamic_cast<TSQLFileTable*>(Object) ? tkViewOrFileTable : tkTable);
        SetSearchPanel(1);
        SetTable();
        return;
    }
    ShowTabs(tkOther);
    SetSearchPanel(1);
    SetOtherNonTable();
    // Non-tables always end on the SQL page, whichever tab ReselectTab ran.
    PageList->setCurrentIndex(dpSQL);
}

void TfSchemaDetails::SetTable()
{
    if (DoingRefresh) {
        return;
    }
    ForgetActiveData();
    if (FScriptManager) {
        SQLText->setText(FScriptManager->Describe(FDetails, tdTable));
        // File tables get a built query, and other tables get the manager's select script.
        DataSQL->setText(dynamic_cast<TSQLFileTable*>(FDetails)
                             ? DetailsDataQuery(*FScriptManager, *FDetails, QStringLiteral("SELECT * from "))
                             : FScriptManager->Describe(FDetails, tdSelect));
    }
    ReselectTab();
}

void TfSchemaDetails::SetOtherNonTable()
{
    ForgetActiveData();
    SQLText->setText(Describe(FDetails));
    ReselectTab();
}

void TfSchemaDetails::ForgetActiveData()
{
    // Stopping the timer keeps a Data tab load that was queued for the previous object from
    // starting after the switch.
    FocusTimer->stop();
    // Loads of other objects go on in the background and stay cached.
    FDataBrowser->ForgetActiveData();
    pResults->hide();
}

void TfSchemaDetails::SetQuery(const QString& Text, bool AsTextOnly)
{
    // Query mode hides the tab bar, so GetWhatSQL and the editor tools then work on the data
    // editor alone.
    FQueryMode = true;
    PageList->setCurrentIndex(dpData);
    TabBar->hide();
    SetLayout();
    SetSearchPanel(0, true);
    DataSQL->setText(Text);
    DataSQL->setReadOnly(false);
    // A text pane holds no query: it proposes no names.
    FCompletionOff = AsTextOnly;
    FDataBrowser->ForgetActiveData();
    pResults->hide();
    FocusIfAble(DataSQL);
}

QString TfSchemaDetails::QueryText() const
{
    return DataSQL->text();
}

int TfSchemaDetails::TabIndexOf(int Id) const
{
    // This is a linear search over the tabs by stored id, giving -1 when no tab has Id.
    for (int i = 0; i < TabBar->count(); ++i) {
        if (TabBar->tabData(i).toInt() == Id) {
            return i;
        }
    }
    return -1;
}

int TfSchemaDetails::TabPosition(int Id) const
{
    return TabIndexOf(Id);
}

int TfSchemaDetails::CurrentTabId() const
{
    const int index = TabBar->currentIndex();
    return index < 0 ? -1 : TabBar->tabData(index).toInt();
}

bool TfSchemaDetails::IsTabShown(int Id) const
{
    const int index = TabIndexOf(Id);
    // A tab that exists but is hidden counts as not shown.
    return index >= 0 && TabBar->isTabVisible(index);
}

void TfSchemaDetails::SelectTab(int Id)
{
    const int index = TabIndexOf(Id);
    // Nothing runs for a missing, hidden, disabled or already selected tab. FTabsUpdating silences
    // the bar's own selection event, so the page runs once, through the call below.
    if (index < 0 || !TabBar->isTabVisible(index) || !TabBar->isTabEnabled(index) || TabBar->currentIndex() == index) {
        return;
    }
    FTabsUpdating = true;
    TabBar->setCurrentIndex(index);
    FTabsUpdating = false;
    TabBarTabSelected(Id);
}

void TfSchemaDetails::ShowTabs(int Kind)
{
    const int last = LastActiveTab;
    TabBar->setTabVisible(TabIndexOf(dtSQL), true);
    // The SQL tab is selected for other objects, for a view or file table when the last tab was a
    // grid tab, and when the last tab was SQL. For example, a last tab of Indexes on a view lands
    // on SQL.
    if (Kind == tkOther || (Kind == tkViewOrFileTable && last >= dtColumns && last <= dtFullText) || last <= dtSQL) {
        SelectTab(dtSQL);
    }
    // Hiding the selected tab moves the tab bar's selection; the pane
    // decides itself which tab runs.
    FTabsUpdating = true;
    TabBar->setTabVisible(TabIndexOf(dtData), (Kind == tkTable || Kind == tkViewOrFileTable) && SourceIsLive());
    for (int id = dtColumns; id <= dtFullText; ++id) {
        // Grid tabs show only for tables, and Full Text not at all where SchemaLacksFullText
        // holds. Data needs a table, view or file table of a live source.
        const bool shown = Kind == tkTable && !(id == dtFullText && SchemaLacksFullText());
        TabBar->setTabVisible(TabIndexOf(id), shown);
    }
    FTabsUpdating = false;
    // The last grid or Data tab is selected again when it is still shown. A hidden one is refused
    // by SelectTab, and the selection stays wherever the earlier steps left it.
    if (last >= dtColumns && last <= dtData) {
        SelectTab(last);
    }
}

void TfSchemaDetails::ReselectTab()
{
    const int id = CurrentTabId();
    if (id >= 0) {
        TabBarTabSelected(id);
    }
}

void TfSchemaDetails::TabBarTabSelected(int Id)
{
    if (Id == dtSQL) {
        PageList->setCurrentIndex(dpSQL);
        if (!FSearchHighlightActive) {
            SetFilterHighlight();
        }
        FocusIfAble(SQLText);
    } else if (Id >= dtColumns && Id <= dtFullText) {
        // Ids dtColumns to dtFullText map in order onto these modes. For example, dtTriggers (5)
        // gives kModes[4], which is gdmTriggers.
        static constexpr TGridDisplayMode kModes[] = {gdmColumn,     gdmIndex,    gdmForeignKey,
                                                      gdmConstraint, gdmTriggers, gdmFullText};
        SetGrid(kModes[Id - dtColumns]);
        SetSearchPanel(1);
        PageList->setCurrentIndex(dpColumns);
        FocusIfAble(Grid);
    } else if (Id == dtData && FDetails) {
        const TObjectType type = FDetails->ObjectType();
        if (type == otTable || type == otView || type == otFileTable) {
            // The load itself waits for the timer to run out, and ForgetActiveData stops the timer
            // if another object is shown first.
            FocusTimer->start();
            PageList->setCurrentIndex(dpData);
            SetSearchPanel(0);
            FocusIfAble(DataSQL);
        }
    }
    // LastActiveTab records every id handled here, including the Data tab of an object whose type
    // has no data page.
    LastActiveTab = Id;
}

TSQLEditor* TfSchemaDetails::GetWhatSQL() const
{
    // A hidden tab bar means query or text mode, where the data editor is the only editor in use.
    if (TabBar->isHidden()) {
        return DataSQL;
    }
    switch (CurrentTabId()) {
    case dtSQL: return SQLText;
    case dtData: return DataSQL;
    default: return nullptr;
    }
}
