#pragma once

#include "app/tab_item.h"
#include "ui/controls/tab_view.h"

#include <QWidget>

class QLabel;
class TTabManager;

// The window of a kind of tab whose real window is not part of the program
// yet: it takes the tab manager's calls as the real one would, records
// them, and says what it stands in for. A real window replaces its stand-in
// by registering its own generator for the kind.
class TStandInTabView : public QWidget, public TProjectEditView, public TTabWindow {
    Q_OBJECT

public:
    TStandInTabView(TTabType Kind, QWidget* Parent);

    TTabType Kind() const { return FKind; }

    void SetTabContext(int TabID, TProjectListItem* Item) override;
    void Pending(TProjectListItem* Item) override;
    void Load(TProjectListItem* Item, const TTabViewLoad& How) override;
    QString ViewCaption() const override;
    bool RunFromTmp() override { return RunAnswer; }
    void SetProjectElements(TProjectGroups* Groups, TServerList* Servers) override;
    void DuplicateProject(TProjectListItem* OldItem, TProjectListItem* NewItem) override;
    bool ImportProject(TProjectListItem* Item) override;
    void Save(int Flag) override;
    bool TabCloseQuery() override { return true; }

    // What the tab manager asked, for whoever watches the stand-in.
    int TabID = -1;
    TProjectListItem* Item = nullptr;
    int PendingCount = 0;
    int LoadCount = 0;
    TTabViewLoad LastLoad;
    // The answers of the script run and of an import.
    bool RunAnswer = true;
    bool ImportAnswer = true;

private:
    void ShowState(const QString& State);

    TTabType FKind;
    QLabel* FState;
};

// Registers a stand-in window for every project tab kind whose real window
// the program does not have yet.
void RegisterStandInTabs(TTabManager& Tabs);
