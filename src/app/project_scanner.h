#pragma once

#include "app/project_scan_rules.h"
#include "ui/controls/msg_dialog.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TBaseProject;
class TfMaster;
class TProjectList;

// The "Bulk Project Tools" window: loads project files of a folder into the
// project manager's list, and searches and replaces connection fields over
// every project of the list.
class TfProjectScanner : public QWidget {
    Q_OBJECT

public:
    explicit TfProjectScanner(QWidget* Parent = nullptr);
    ~TfProjectScanner() override;

    // Resets the window; CurrentProList is set before.
    void Load();
    // Frees the loaded projects; called when the window closes.
    void Finish();

    // Scans ScanPath; the number of project files found.
    int ScanForProjectFiles();
    // Adds the pending files to the list; the number of entries added.
    int AddProjectsToList();
    // Shows a note of the load page.
    void DoNote(const QString& AMsg);

    // The buttons' actions.
    void ScanClick();
    void ApplyTypeFilter();
    void ApplyServerFilter();
    void AddSelected();
    void DeleteSelected();
    void ClearPending();
    void ReviewSelected();
    void GoClick();
    void LoadAllProjects();
    void SearchClick(bool Replace);
    void FindNext();
    void SaveAllClick();
    // Saves every changed loaded project; false when a save failed.
    bool SaveAllProjects();
    void CloseClick();

    // Asks the user (or a test) a question; answers the dialog result.
    std::function<int(const QString& Msg, TBtnType Buttons)> Ask;
    // Told when the window is closed by "&Close".
    std::function<void()> OnClosed;

    TProjectList* CurrentProList = nullptr;   // not owned
    QString ScanPath;
    int NumberProcessed = 0;
    bool HasChanged = false;

    QTabWidget* Pages = nullptr;
    QLineEdit* eProject = nullptr;
    QPushButton* bScan = nullptr;
    QLabel* lDiscovered = nullptr;
    QListWidget* lbPre = nullptr;
    QListWidget* lbAddToPro = nullptr;
    QComboBox* cbFilter = nullptr;
    QLineEdit* eServer = nullptr;
    QLineEdit* eDB = nullptr;
    QCheckBox* cbRemoveExisting = nullptr;
    QWidget* pReview = nullptr;
    QLabel* lReviewType = nullptr;
    QLabel* lReviewName = nullptr;
    QLabel* lReviewSource = nullptr;
    QLabel* lReviewSourceDB = nullptr;
    QLabel* lReviewTarget = nullptr;
    QLabel* lReviewTargetDB = nullptr;

    QLineEdit* eSearch = nullptr;
    QLineEdit* eReplace = nullptr;
    QPushButton* bLoadAll = nullptr;
    QCheckBox* cbTargetOnly = nullptr;
    QCheckBox* cbSourceOnly = nullptr;
    QCheckBox* cbFromCursor = nullptr;
    QCheckBox* cbCaseSensitive = nullptr;
    QCheckBox* cbWholeWords = nullptr;
    QProgressBar* pbLoading = nullptr;
    QProgressBar* pbSaving = nullptr;
    QTreeWidget* vtProList = nullptr;

    const std::vector<std::unique_ptr<TBaseProject>>& SearchProjList() const { return FSearchProjList; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* BuildLoadPage();
    QWidget* BuildReviewPanel(QWidget* Parent);
    QWidget* BuildSearchPage();
    void ClearScan();
    QString FolderText() const;
    void ShowReview(const TBaseProject& Project);
    void FillResultList();
    void RefreshResultRow(int Row);
    TScanSearch CurrentSearch() const;
    // Finds from Row on; LastNode and LastItemFound follow.
    void FindFrom(int Row);
    void ShowMatch();
    void ReplaceLoop();
    void NotifyProjectSaved();
    int AskUser(const QString& Msg, TBtnType Buttons);

    QStringList FileList;
    std::vector<std::unique_ptr<TBaseProject>> FSearchProjList;
    bool fLoadingProjects = false;
    bool fSavingProjects = false;
    int LastNode = -1;
    int LastItemFound = smNone;
    int FirstItemFound = smNone;
    bool DoingReplace = false;
    bool FReplaceAll = false;
    bool FAddStopped = false;   // the last add ended before reading any file
};

// The main window's "Bulk Project Tools": closes the project tabs and shows
// the scanner over the dimmed main window for the project manager's list.
void OpenProjectScanner(TfMaster* Master);
