#pragma once

#include "project/window_messages.h"
#include "sqltext/model_enums.h"
#include "ui/project/edit_page.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QListView;
class QPushButton;
class TBaseConnection;
class TListNotice;
class TPersistent;
class TSchemaNameModel;

// The Schema Filter page of the project editor: restricts the load of a
// schema view project to the schemas checked in a list fetched from its
// source server. The checked names are the source connection's schemas to
// include, rebuilt in list order on every change.
class TfSchemaFilter : public QWidget, public TProjectEditPage {
    Q_OBJECT

public:
    explicit TfSchemaFilter(QWidget* Parent = nullptr);
    ~TfSchemaFilter() override;

    QWidget* PageWidget() override { return this; }
    // Binds the project; the check box shows a schema view's filter flag, and
    // an inactive filter empties the source's schemas to include.
    void Load(TBaseProject* Project, TProjectListItem* Item) override;
    // Empties the list when the source changed, then fetches the names when
    // the filter is on and the list is empty.
    void NowShow() override;
    void GoSetFocus() override;
    void UpdateProject(TBaseProject* Project) override { FProject = Project; }
    void SetConnections(TBaseConnection* Source, TBaseConnection* Target) override;
    void ConnectChanged() override { FConnectChanged = true; }

    // Shows the notice; takes Connect as the source, or empties the list
    // without one.
    void LoadConnection(TBaseConnection* Connect);
    // The run control's answer to the schema name request.
    Q_INVOKABLE void GetSchemaConnectComplete(int ProjectItemID, TPersistent* NewItem, TConnectSide Side,
                                              TRunStatus Status, const QString& Msg, TErrorState ErrorState);

    void cbFilterClick();
    void bRefreshClick();
    void bDeSelectAllClick();

    QCheckBox* FilterBox() const { return cbFilter; }
    QListView* SchemaListView() const { return lbSchemaList; }
    TSchemaNameModel* SchemaList() const { return FNames; }
    QPushButton* RefreshButton() const { return bRefresh; }
    QPushButton* DeselectAllButton() const { return bDeSelectAll; }
    // The notice over the list while shown, else empty.
    QString NoticeText() const;
    QString Heading() const;

private:
    void CreateControls();
    // Checks the included names, or the user's own schema without any.
    void CheckInitialNames();
    // The source's schemas to include become the checked names.
    void lbSchemaListClickCheck();
    void EnableButtons(bool Enabled);
    void ShowNotice(const QString& Text);
    bool IsSchemaView() const;

    TBaseProject* FProject = nullptr;
    TProjectListItem* FProjectListItem = nullptr;
    TBaseConnection* SourceConnect = nullptr;
    bool FConnectChanged = false;
    bool FFilling = false;
    TSchemaNameModel* FNames = nullptr;

    QLabel* lTitle = nullptr;
    QCheckBox* cbFilter = nullptr;
    QLabel* lCaption = nullptr;
    QListView* lbSchemaList = nullptr;
    TListNotice* pAction = nullptr;
    QPushButton* bRefresh = nullptr;
    QPushButton* bDeSelectAll = nullptr;
};
