#pragma once

#include <QWidget>

#include <functional>

class TBaseConnection;
class TBaseProject;
class TProjectListItem;

// The page tabs of the project editor by their fixed id, whatever their
// place in the tab bar.
enum TEditTabId : int {
    etConnection = 0,
    etMapAndFilter = 1,
    etSchemaFilter = 2,
    etProjectOptions = 3,
    etOnCompletion = 4,
    etTableSelection = 5,
    etTabCount = 6
};

// A page of the project editor. The editor creates each page once, on first
// need, and reuses it; the page binds to the project being edited and writes
// each change straight into it, the editor saves the project.
class TProjectEditPage {
public:
    virtual ~TProjectEditPage() = default;

    // The page's window, which the editor places in the page's tab.
    virtual QWidget* PageWidget() = 0;
    // Binds the page to the project and the item it belongs to.
    virtual void Load(TBaseProject* Project, TProjectListItem* Item) = 0;
    // Runs whenever the page's tab is selected.
    virtual void NowShow() = 0;
    // Focuses the page's first control.
    virtual void GoSetFocus() = 0;
    // Rebinds after the editor replaced its project object.
    virtual void UpdateProject(TBaseProject* Project) = 0;
    // The page's tab is being left for another.
    virtual void Leaving() {}
    // A side's connection type changed: what the page built on it is void.
    virtual void Reset() {}
    // The working connections of the editor's panels (Target nullptr for a
    // project with one side); the editor sets them again whenever a panel
    // may have replaced its connection, as they are the panels' to free.
    virtual void SetConnections(TBaseConnection* /*Source*/, TBaseConnection* /*Target*/) {}
    // The details of a connection changed since the page last showed.
    virtual void ConnectChanged() {}
    // The editor is saving the project: the page brings its view in line
    // with what is saved.
    virtual void Saving() {}
};

// Makes the page of a tab, parented to Parent; nullptr while the program has
// no page of that kind (the tab then stays empty).
using TEditPageFactory = std::function<TProjectEditPage*(TEditTabId Tab, QWidget* Parent)>;
