#pragma once

#include "project/options/option_enums.h"
#include "ui/project/edit_page.h"

#include <QPersistentModelIndex>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TBaseProject;
class TDropDownPanel;
class TNewEdit;
class TOptions;
class TOptionsTreeModel;
class TProjectListItem;
class TVirtualEditTree;
class TZarvoDropPanel;

// The "Project Options" page of the project editor: every option of the
// project's option set as a tree of "Option" and "Value", built by
// reflection. A click or the space bar changes the focused value, numbers
// and texts are typed in a drop panel, list options are picked in place.
// Changes go straight into the project's option objects; the whole set is
// loaded from and saved to option files, reverted to the defaults or made
// the global default of its type.
class TfProjectOptions : public QWidget, public TProjectEditPage {
    Q_OBJECT

public:
    explicit TfProjectOptions(QWidget* Parent = nullptr);
    ~TfProjectOptions() override;

    // TProjectEditPage: binds the project's option set and mirrors the
    // time-outs of the project's source connection.
    QWidget* PageWidget() override { return this; }
    void Load(TBaseProject* Project, TProjectListItem* Item) override;
    void NowShow() override;
    void GoSetFocus() override;
    void UpdateProject(TBaseProject* Project) override;
    void Leaving() override;

    // Binds the page to Options; the tree is reset when the set is another
    // one or its type changed since the tree was built.
    void SetOptions(TOptions* Options);
    // Forgets the tree and its type, so that the next show builds it again.
    void Load();
    // Drops every row; the next show rebuilds and expands the tree.
    void Reset() override;
    // Changes the focused row's value: steps a yes/no or named value, opens
    // the text editor for a number or a text, the list for a list option.
    void ChangeValue();
    // Filters by the text in the filter box; an empty box shows every row.
    void ApplyFilter();

    // The files and defaults of the option set.
    void LoadOptions();
    void SaveOptions();
    void Revert();
    void MakeGlobalDefault();

    TOptions* Options() const { return FOptions; }
    TOptionsType LastOptionType() const { return FLastOptionType; }
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { FFileName = Value; }

    TVirtualEditTree* Tree() const { return VT; }
    TOptionsTreeModel* Model() const { return FModel; }
    QPlainTextEdit* HelpMemo() const { return mHelp; }
    TNewEdit* FindEdit() const { return bFind; }
    bool FilterShown() const { return FFilterShown; }
    TDropDownPanel* TextEditPanel() const { return dpEditText; }
    QPlainTextEdit* TextEditor() const { return eTxt; }
    QLabel* TextEditTitle() const { return lTxtTitle; }
    QPushButton* LoadButton() const { return bLoadOptions; }
    QPushButton* SaveButton() const { return bSaveOptions; }
    QPushButton* RevertButton() const { return bRevert; }
    QPushButton* MakeDefaultButton() const { return bMakeDefault; }

    // Asks the user a question of the dialog Name with Yes and No; answers
    // the dialog's modal result. The tests put an answer here.
    std::function<int(const QString& Name, const QString& Title, const QString& Msg)> AskUser;
    // Asks for the options file to load (Save false) or to save to; empty
    // when the user cancelled. The tests put a name here.
    std::function<QString(bool Save, const QString& Current)> AskFileName;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateControls();
    QWidget* CreateToolRow(QWidget* Parent);
    void CreateTree(QWidget* Parent);
    void CreateTextEditor();
    void BuildTree();
    void ExpandAfterReset();
    void ShowOptionsNote(const QString& Text);

    void EditText(const QModelIndex& Index);
    void dpEditTextClose();
    void VTResize();
    void VTFocusChanged(const QModelIndex& Current);
    void VTColumnClick(const QModelIndex& Node);
    void CancelInPlaceEdit();
    void ShowFilterResult();
    void SetFindButton(bool Clear);
    void bFindRightButtonClick();

    void CopyTimeoutsFromConnection();
    void CopyTimeoutsToConnection();

    // The option file parts.
    void bLoadOptionsClick();
    void bSaveOptionsClick();
    void AfterOptionsReplaced();

    TOptions* FOptions = nullptr;
    TOptionsType FLastOptionType = otNone;
    bool OptwasReset = false;
    bool FFilterShown = false;
    QString FFileName;
    TBaseProject* ActiveProject = nullptr;
    TProjectListItem* FProjectListItem = nullptr;
    QPersistentModelIndex TextEditNode;

    TOptionsTreeModel* FModel = nullptr;
    TVirtualEditTree* VT = nullptr;
    QPlainTextEdit* mHelp = nullptr;
    TNewEdit* bFind = nullptr;
    QPushButton* bLoadOptions = nullptr;
    QPushButton* bSaveOptions = nullptr;
    QPushButton* bRevert = nullptr;
    QPushButton* bMakeDefault = nullptr;
    TDropDownPanel* dpEditText = nullptr;
    TZarvoDropPanel* pEditText = nullptr;
    QLabel* lTxtTitle = nullptr;
    QPlainTextEdit* eTxt = nullptr;
};
