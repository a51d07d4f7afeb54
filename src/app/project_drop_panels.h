#pragma once

#include <QObject>
#include <QPointer>
#include <QTreeView>

class QButtonGroup;
class QCheckBox;
class QToolButton;
class TDropDownPanel;
class THistoryList;
class TProjectHistoryModel;
class TZarvoDropPanel;
class TfProjectManager;
enum class TProjectDropKind;

// The history list of the history panel; an empty one says so.
class TProjectHistoryView : public QTreeView {
    Q_OBJECT

public:
    explicit TProjectHistoryView(QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// The drop panels of the project manager's filter, sort and history
// buttons: the display filter toggles, the four sort orders and the run
// history with its commands. Each opens under its button and closes on a
// click outside it. Main thread only.
class TfProjectDropPanels : public QObject {
    Q_OBJECT

public:
    explicit TfProjectDropPanels(TfProjectManager* Owner);
    ~TfProjectDropPanels() override;

    // Opens the panel under Button, or closes it when it is open.
    void Toggle(TProjectDropKind Kind, QWidget* Button);
    void Close(TProjectDropKind Kind);
    bool IsOpen(TProjectDropKind Kind) const;
    TZarvoDropPanel* Panel(TProjectDropKind Kind) const;

    // Presses the sort button of SortValue (1 oldest run first, 2 name, 3
    // name descending, any other most recent run first).
    void PressSortButton(int SortValue);
    // Sorts the list by last use and shows it.
    void ShowHistory(THistoryList* List);
    // The list takes the focus, its first row current when none is.
    void HistoryFocus();
    // Replaces the shown list by FileName's entries of listed projects.
    bool LoadHistoryFrom(const QString& FileName);
    bool SaveHistoryTo(const QString& FileName) const;
    // Runs the current entry's project, with Auto Deploy as checked.
    void RunCurrentHistory();
    void SetHistoryHeight(int Height);

    QToolButton* bHideCompare = nullptr;
    QToolButton* bHideSchemaView = nullptr;
    QToolButton* bHideData = nullptr;
    QToolButton* bHideGroups = nullptr;
    QToolButton* bShowChecked = nullptr;
    QToolButton* bByRunDateAsc = nullptr;
    QToolButton* bByProjNameAsc = nullptr;
    QToolButton* bByRunDateDec = nullptr;
    QToolButton* bByProjNameDec = nullptr;
    TProjectHistoryView* vHistory = nullptr;
    QCheckBox* cbAutoExecHistory = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildFilterPanel();
    void BuildSortPanel();
    void BuildHistoryPanel();
    void FocusHistoryProject(const QModelIndex& Index);
    TDropDownPanel* PopupOf(TProjectDropKind Kind) const;

    TfProjectManager* FOwner;
    TZarvoDropPanel* dpFilter = nullptr;
    TZarvoDropPanel* pSort = nullptr;
    TZarvoDropPanel* dpHistory = nullptr;
    QButtonGroup* FSortButtons = nullptr;
    TProjectHistoryModel* FHistoryModel = nullptr;
    // The pop-ups belong to the project manager, as their panels do.
    TDropDownPanel* FFilterPopup = nullptr;
    TDropDownPanel* FSortPopup = nullptr;
    TDropDownPanel* FHistoryPopup = nullptr;
};
