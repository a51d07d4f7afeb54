#pragma once

#include "ui/project/edit_page.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeView;
class TBaseProject;
class TCompleteItem;
class TDropDownPanel;
class TOnCompBulkPanel;
class TOnCompEmailPanel;
class TOnCompExecPanel;
class TOnCompFilePanel;
class TOnCompProjectPanel;
class TOnCompletion;
class TOnCompletionModel;
class TProjectListItem;
class TZarvoDropPanel;

// The "On Completion" page of the project editor: the ordered actions a
// project takes when it has run, their switch and the completion log. It
// edits the project's own list in place; the editor saves the project.
class TfOnCompletion : public QWidget, public TProjectEditPage {
    Q_OBJECT

public:
    explicit TfOnCompletion(QWidget* Parent = nullptr);
    ~TfOnCompletion() override;

    // TProjectEditPage.
    QWidget* PageWidget() override { return this; }
    void Load(TBaseProject* Project, TProjectListItem* Item) override;
    void NowShow() override {}
    void GoSetFocus() override;
    void UpdateProject(TBaseProject* Project) override { Load(Project, FItem); }

    // The list commands, as their buttons run them.
    void bAddObjClick();
    void bOvrObjClick();
    void bDelRowObjClick();
    void bDelAllObjClick();
    void bReSortClick();
    // Moves the action at From to To, the actions between shifting by one.
    void MoveAction(int From, int To);
    // Opens the editor of the focused action in the drop-down panel.
    void ChangeValue();
    // Opens the log file editor under the log button.
    void ShowLogInfo();
    // Whether Kind may join the list; shows the refusal otherwise.
    bool CanAddAction(int Kind);

    TBaseProject* Project() const { return FProject; }
    TCompleteItem* Editing() const { return FEditing; }
    TDropDownPanel* DropPanel() const { return DropPanel_; }
    QTreeView* VTComplete() const { return VTComplete_; }
    TOnCompletionModel* Model() const { return FModel; }
    QCheckBox* cbActive() const { return cbActive_; }
    QComboBox* cbType() const { return cbType_; }
    QComboBox* cbLogAction() const { return cbLogAction_; }
    QPushButton* bLogFolder() const { return bLogFolder_; }
    QPushButton* bReSort() const { return bReSort_; }
    QLabel* lTxtTitle() const { return lTxtTitle_; }
    TOnCompFilePanel* pFile() const { return pFile_; }
    TOnCompEmailPanel* pEmail() const { return pEmail_; }
    TOnCompProjectPanel* pProject() const { return pProject_; }
    TOnCompBulkPanel* pBulkExport() const { return pBulkExport_; }
    TOnCompExecPanel* pExecScript() const { return pExecScript_; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Construction.
    void CreateHeader();
    void CreateGrid();
    void CreateButtons();
    void CreateDropPanel();
    void SizeColumns();

    TOnCompletion* List() const;
    int FocusedRow() const;
    int SelectedKind() const;
    void FillKindCombo();
    void ValidateOnCom();
    void ListChanged(int FocusRow);
    void cbActiveClick(bool Checked);
    void ShowActiveState();
    void cbLogActionChange(int Index);
    void SetLogHint();
    void ShowRefusal(const QString& Note);
    void ShowColonWarning(const QString& FileName, QWidget* At);

    // Editors.
    void HideEditorPanels();
    void ShowTextEdit(const QString& Title, QWidget* Panel);
    void FocusEditor(QWidget* Control);
    void OpenFileEditor(TCompleteItem& Item, bool Report);
    void OpenEmailEditor(TCompleteItem& Item);
    void OpenProjectEditor(TCompleteItem& Item);
    void OpenBulkEditor(TCompleteItem& Item);
    void OpenExecEditor(TCompleteItem& Item);
    void SetPrintList(int Kind, int PrintAction);
    void SetBulkList(int Style);
    void dpEditTextClose();
    void StoreFileEditor(TCompleteItem& Item);
    void StoreEmailEditor(TCompleteItem& Item);
    void StoreProjectEditor(TCompleteItem& Item);
    void StoreBulkEditor(TCompleteItem& Item);
    void StoreExecEditor(TCompleteItem& Item);
    void StoreLogEditor();

    // E-mail addresses and attachments.
    QString* HeldAddress(int Kind);
    void cbToChange(int Index);
    void eAddressExit();
    void cbAddAttachDropDown();
    void bAddAttachClick();
    void bRemoveClick();

    TBaseProject* FProject = nullptr;
    TProjectListItem* FItem = nullptr;
    TCompleteItem* FEditing = nullptr;
    bool FLogEditing = false;
    QString FHoldTo;
    QString fHoldCC;
    QString FHoldBCC;
    int FHeldKind = 0;

    TOnCompletionModel* FModel = nullptr;
    QWidget* pBody = nullptr;
    QFrame* pActive = nullptr;
    QCheckBox* cbActive_ = nullptr;
    QComboBox* cbType_ = nullptr;
    QPushButton* bAddObj = nullptr;
    QPushButton* bOvrObj = nullptr;
    QPushButton* bDelRowObj = nullptr;
    QPushButton* bDelAllObj = nullptr;
    QPushButton* bReSort_ = nullptr;
    QComboBox* cbLogAction_ = nullptr;
    QPushButton* bLogFolder_ = nullptr;
    QTreeView* VTComplete_ = nullptr;
    TDropDownPanel* DropPanel_ = nullptr;
    TZarvoDropPanel* dpEditText = nullptr;
    QLabel* lTxtTitle_ = nullptr;
    TOnCompFilePanel* pFile_ = nullptr;
    TOnCompEmailPanel* pEmail_ = nullptr;
    TOnCompProjectPanel* pProject_ = nullptr;
    TOnCompBulkPanel* pBulkExport_ = nullptr;
    TOnCompExecPanel* pExecScript_ = nullptr;
};
