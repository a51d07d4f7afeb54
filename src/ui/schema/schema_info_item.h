#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TBaseProject;
class TFilterList;
class TGroupRowsView;
class TProjectListItem;
class TZarvoDropPanel;
class TfDPCntr;
class TfSchemaView;

// The schema view's group panel. It never shows itself: the view takes its
// filter drop panel (pSettings: the filter manager's panels with the filter
// action, persistence, case and the import and export of filter files), its
// print drop panel (dpPrint) and its group list (vGroupInfo), which the
// view shows for a group node of the tree. The panels go with the form.
class TfSInfoItem : public QWidget {
    Q_OBJECT

public:
    explicit TfSInfoItem(QWidget* Parent = nullptr);
    ~TfSInfoItem() override;

    // Set by the view after creation; not owned.
    TBaseProject* FProject = nullptr;
    TfSchemaView* SchemaView = nullptr;
    TFilterList* SchemaFilter = nullptr;
    TProjectListItem* CurPMItem = nullptr;

    // Creates the filter manager on first use and shows the rules.
    void InitFilterMgr();
    void DisplayFilterMgr();
    // The find box's rule: its text, empty without a manager.
    QString GetRemoteFilter() const;
    // The find box's text as a rule; the first rule of a list makes it an
    // include list. 0 (nothing done) without a filter manager.
    int SetRemoteTextFilter(const QString& Text, int FilterObject, bool CaseSensitive, int Operator);
    void RemoteClearAll();
    void SetFilterHeader();
    // Sizes the filter drop panel to ViewHeight (the view's client height).
    void ResizeSettings(int ViewHeight);
    // Fills the group list with the view's group lines.
    void ShowGroupList(const QStringList& GroupList);

    TfDPCntr* FilterTree() const { return fFilterTree; }

    // The print drop panel's buttons: the whole tree or the current object.
    std::function<void(bool CurrentObject)> OnPrint;
    // The filter file dialogs; file dialogs unless replaced.
    std::function<QString()> AskImportFileName;
    std::function<QString(const QString& Proposed)> AskExportFileName;

    // ---- controls
    TZarvoDropPanel* pSettings = nullptr;
    QWidget* pTextFilter = nullptr;
    QComboBox* cbFilterAction = nullptr;
    QCheckBox* cbPersist = nullptr;
    QPushButton* bClearAll = nullptr;
    QPushButton* bLoadFilter = nullptr;
    QPushButton* bSaveFilter = nullptr;
    QToolButton* bCase = nullptr;
    QWidget* pBaseSettings = nullptr;
    QWidget* pFilter = nullptr;
    QWidget* pFilterResults = nullptr;
    QWidget* pOwner = nullptr;
    TZarvoDropPanel* dpPrint = nullptr;
    QPushButton* bSchemaTree = nullptr;
    QPushButton* bCurrentObject = nullptr;
    // Made here, shown in the view's panel.
    QPointer<TGroupRowsView> vGroupInfo;

private:
    void BuildSettings();
    QWidget* BuildFilterHeader();
    void BuildPrintPanel();
    void ClearAllFilters();
    void CaseClicked();
    void ImportFilter();
    void ExportFilter();
    void ApplyFilters();
    void ShowFilterNote(const QString& Text);

    TfDPCntr* fFilterTree = nullptr;
    QString FExportFileName;
};
