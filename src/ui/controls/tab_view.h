#pragma once

#include <QString>

class TGradPanel;
class TProjectGroups;
class TProjectListItem;
class TServerList;

// What the tab manager asks of a tab's window before it closes. A window
// that does not implement it may always close.
class TTabWindow {
public:
    virtual ~TTabWindow() = default;
    // Whether the window may close now; it may ask the user.
    virtual bool TabCloseQuery() = 0;
};

// How the tab manager loads a project tab's window.
struct TTabViewLoad {
    int ProjectType = 0;        // the editor: the project type of a new project
    bool NewItem = false;       // the editor: the item is a new project
    bool NewDatabase = false;   // the script tab: a new-database script
    int Flag = 0;
};

// What the tab manager asks of the window of a project tab: the result
// views, the script and report tabs and the project editor implement it,
// so that the manager builds and refreshes each kind the same way.
class TTabView {
public:
    virtual ~TTabView() = default;

    // The panel of the window's main buttons, which take the bar's sizes and
    // colours; nullptr when it has none.
    virtual TGradPanel* ButtonPanel() const { return nullptr; }
    // Lays out the window's pages for the tab's size.
    virtual void ConfigPageSize() {}
    // The tab that shows the window and the project item it serves.
    virtual void SetTabContext(int TabID, TProjectListItem* Item) = 0;
    // Waits for the result of the item's run, showing that it is pending.
    virtual void Pending(TProjectListItem* Item) = 0;
    // Shows the item (the editor: edits it; the script tab: its script; the
    // report tab: its report).
    virtual void Load(TProjectListItem* Item, const TTabViewLoad& How) = 0;
    // The caption of the window's tab.
    virtual QString ViewCaption() const = 0;
    // The hint of the window's tab; empty when it has none.
    virtual QString ViewHint() const { return {}; }
    // The item's sides were switched and compared again: show the switched
    // results.
    virtual void DoneSwitch(TProjectListItem* Item) { Load(Item, TTabViewLoad{}); }
    // The script tab: runs the loaded script from its temporary file;
    // whether it ran without error.
    virtual bool RunFromTmp() { return true; }
    // A result view: shows, saves or deploys its script as an on-completion
    // step and posts 11075 when done; false when it cannot (the step fails).
    virtual bool SyncOnCompletion(int /*How*/) { return false; }
};

// The project editor's part beyond loading an item.
class TProjectEditView : public TTabView {
public:
    // The groups and servers the editor offers (not owned).
    virtual void SetProjectElements(TProjectGroups* Groups, TServerList* Servers) = 0;
    // Makes NewItem a copy of OldItem's project and edits it.
    virtual void DuplicateProject(TProjectListItem* OldItem, TProjectListItem* NewItem) = 0;
    // Imports the item's project file and edits it; false when abandoned.
    virtual bool ImportProject(TProjectListItem* Item) = 0;
    virtual void Save(int Flag) = 0;
};
