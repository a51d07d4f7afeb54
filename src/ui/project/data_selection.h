#pragma once

#include "project/window_messages.h"
#include "sqltext/model_enums.h"
#include "ui/project/data_pairs_model.h"
#include "ui/project/data_sel_memory.h"
#include "ui/project/edit_page.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeView;
class TBaseConnection;
class TDataCompareProject;
class TDC_DataMapper;
class TDCTable;
class TDataTableDialog;
class TDropDownPanel;
class TfDataColSelection;
class TfDataObjectMap;
class TfDataSelItem;
class TfDataSettings;
class TfDataTblList;
class TNewEdit;
class TPersistent;

// The data selection page of the project editor: loads both data schemas
// of a data comparison on the run control's workers, maps their tables
// through the table mapper and lists the pairs with their key, column count
// and row filters; the buttons open the dialogs that change a pair. Every
// change goes into the edited project, which owns the loaded schemas.
class TfDataSelection : public QWidget, public TProjectEditPage {
    Q_OBJECT

public:
    explicit TfDataSelection(QWidget* Parent = nullptr);
    ~TfDataSelection() override;

    // ---- the editor's calls
    QWidget* PageWidget() override { return this; }
    // Throws "Edit Project is not a compare project at load data" when the
    // project is not a data comparison.
    void Load(TBaseProject* Project, TProjectListItem* Item) override;
    void NowShow() override;
    void GoSetFocus() override;
    void UpdateProject(TBaseProject* Project) override;
    void SetConnections(TBaseConnection* Source, TBaseConnection* Target) override;
    void ConnectChanged() override { SetDBChanged(true); }
    void Reset() override { SetDBChanged(true); }

    void LoadSchema();
    void SetDBChanged(bool Active);
    // The run control's answer to a side's data schema load.
    Q_INVOKABLE void GetSchemaConnectComplete(int ProjectItemID, TPersistent* NewItem, TConnectSide Side,
                                              TRunStatus Status, const QString& Msg, TErrorState ErrorState);
    // The end of one of the five dialogs.
    void DlgResult(QObject* Sender, const QString& AName, int AModalResult);

    // ---- commands
    void bObjectMappingClick();
    void bColSelectionClick();
    void bSortSelectionClick();
    void bFiltersClick();
    void bRefreshClick();
    void bSettingsClick();
    void bFilterClick();
    // Enter in the filter, or its right button.
    void ApplyTextFilter();
    void ClearTextFilter();

    // ---- selection changes
    // The check column or Space: toggles the selected rows.
    void ToggleSelected();
    // The header's images: Select true selects every shown keyed pair,
    // false deselects every shown pair.
    void SelectAllShown(bool Select);
    // A click on the header of Column at X (from the section's left);
    // Alt sorts owners and names by position.
    void HeaderClick(int Column, int X, Qt::KeyboardModifiers Modifiers);
    // A click at X (from the cell's left) in the cell of Row and Column.
    void CellClick(int Row, int Column, int X);
    // The panels' close handlers.
    void IndexPanelClosed();
    void FilterPanelClosed();
    void OwnerPanelClosed();

    // ---- state, for the editor and the tests
    TDataCompareProject* Project() const { return FProject; }
    TDC_DataMapper* Mapper() const { return FMapper.get(); }
    TDataPairsModel* PairsModel() const { return FPairs; }
    bool Loaded() const { return FLoaded; }
    bool Running() const { return FRunning; }
    bool FirstTime() const { return FFirstTime; }
    bool DBChanged() const { return FConnectChanged; }
    bool WaitingForKeyPanel() const { return FWaitIndex; }
    const TDataSelMemory& Remembered() const { return FRemembered; }
    // The text over the list while it is shown instead of the list; empty
    // while the list shows.
    QString LoadingText() const;
    QString Title() const;
    QString InfoSelectText() const;
    QString InfoIndexText() const;
    QLabel* InfoIndexLabel() const { return lInfoIndex; }
    QLabel* DBChangedLabel() const { return lDBChanged; }
    // The focused pair, nullptr without one.
    TDCTable* FocusedPair() const;
    // The focused pair's position in the project's list; -1 without one.
    int FocusedPairNumber() const;
    bool SettingsFramed() const { return FSettingsFramed; }
    bool ButtonFramed(const QPushButton* Button) const;
    QPoint HeaderCheckPoint() const { return FHeaderCheckPoint; }

    TfDataSelItem* DataSelItem() const;
    TfDataColSelection* ColSelection() const;
    TfDataObjectMap* ObjectMap() const;
    TfDataTblList* TblList() const;
    // nullptr until the settings dialog was first opened.
    TfDataSettings* Settings() const;
    TDropDownPanel* DropDown() const { return FDropDown; }

    // The hosting editor form, which gets the status messages and is
    // dimmed under the dialogs; found among the page's ancestors by Load
    // unless set.
    QPointer<QWidget> PPForm;

    QLabel* lTitle = nullptr;
    QLabel* lInfoSelect = nullptr;
    QLabel* lInfoIndex = nullptr;
    QLabel* lDBChanged = nullptr;
    QPushButton* bObjectMapping = nullptr;
    QPushButton* bColSelection = nullptr;
    QPushButton* bSortSelection = nullptr;
    QPushButton* bFilters = nullptr;
    QPushButton* bRefresh = nullptr;
    QPushButton* bSettings = nullptr;
    QToolButton* bFilter = nullptr;
    TNewEdit* eFilter = nullptr;
    QAction* mCaseSensitive = nullptr;
    QTreeView* vtMapped = nullptr;

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Construction.
    void CreateControls();
    QWidget* CreateButtonRow();
    QWidget* CreateFilterRow();
    QWidget* CreateListArea();
    void CreateDialogs();
    void BindPanels();

    // Loading.
    void ShowLoading(const QString& Text, bool Animate);
    void StartSideLoads();
    bool StartSideLoad(TBaseConnection* Connection, bool Target);
    TBaseConnection* SideConnection(bool Target) const;
    bool ConnectionsValid() const;
    bool HasSnapshotSide() const;
    void SideReported(bool Target);
    void BothSchemasLoaded();
    void SchemaMissing();
    void ApplyDefaults();
    void FillDialogs();
    void ResetDialogMappers();
    void EmptyPairs();
    void ShowPairs();

    // Dialogs.
    void ShowDialog(QWidget* Dialog);
    void HideDialog(QWidget* Dialog);
    // The loads a dialog waits for: no loading panel and no checks.
    void StartDialogLoads();
    bool SchemasPresent() const;
    void OpenTableDialog();
    void TableDialogDone();
    void SettingsDone(int AModalResult);
    void OpenIndexPanel();
    void ShowPanelAtRow(QWidget* Panel, int Column);
    QWidget* DimParent() const;

    // The list.
    void RefreshList();
    void HideExcluded();
    void RedrawFocused();
    void FocusPair(int Row);
    void SwitchToManual();
    bool IsAutomatic() const;
    // Includes every pair the first time or with flag 7 (and in an
    // Automatic project when AutomaticIncludesAll), else the selected and
    // new ones with flag 13, else the selected ones.
    void SetInclusionFromFlags(bool AutomaticIncludesAll);
    enum class TRowSelect { None, Keyed, NewKeyed };
    // Deselects every shown pair, or selects the shown pairs with a key
    // (NewKeyed: the new ones with an index name, and those with a custom key).
    void SelectRows(TRowSelect How);
    void UpdateInfo();
    void SizeColumns();
    void ApplyLayout();
    void SetFramed(QPushButton* Button, bool Framed);
    void SendStatus(int WParam);
    void ShowFailureNote(const QString& Text);

    TDataCompareProject* FProject = nullptr;
    TProjectListItem* FProjectListItem = nullptr;
    TBaseConnection* FSourceConnect = nullptr;
    TBaseConnection* FTargetConnect = nullptr;
    std::unique_ptr<TDC_DataMapper> FMapper;
    TDataPairsModel* FPairs = nullptr;
    TDataSelMemory FRemembered;

    bool FConnectChanged = false;
    std::array<bool, 2> FReceived{};
    bool FRunning = false;
    bool FLoaded = false;
    bool FFirstTime = false;
    bool FAutoAlertDone = false;
    bool FWaitIndex = false;
    bool FDestroying = false;
    bool FSettingsFramed = false;
    QPoint FHeaderCheckPoint{-1, -1};
    bool FSortAscending = true;
    int FSortColumn = -1;
    // The pairs the list held when a table dialog opened.
    int FListCount = 0;
    // The row filters of the pair whose filter panel is open.
    std::pair<QString, QString> FFiltersBefore;

    QPointer<TfDataSelItem> fDataSelItem;
    QPointer<TfDataColSelection> fDataColSelection;
    QPointer<TfDataObjectMap> fDataObjectMap;
    QPointer<TfDataTblList> fDataTblList;
    QPointer<TfDataSettings> fDataSettings;
    TDropDownPanel* FDropDown = nullptr;

    QStackedWidget* pListStack = nullptr;
    QWidget* pLoading = nullptr;
    QProgressBar* gWait = nullptr;
    QLabel* lLoad = nullptr;
};
