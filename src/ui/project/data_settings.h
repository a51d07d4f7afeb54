#pragma once

#include "ui/controls/dlg_event.h"
#include "ui/project/data_settings_flags.h"

#include <QRect>
#include <QSize>
#include <QWidget>

#include <map>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TDataCompareProject;
class TGradPanel;

// The bounds of the settings dialog of width Width in a parent of
// ParentSize: 630 high (the parent's height less 10 when lower), centred,
// at least 5 pixels from the parent's top and left.
QRect DataSettingsBounds(const QSize& ParentSize, int Width);

// The data compare settings dialog: how the project keeps its table list
// up to date, how it meets missing tables and columns, which row groups
// start unchecked and which row data a comparison stores. Shown dimmed over
// the data selection page; "Done" writes the boxes into the project and
// reports through OnResult whether the table list must be reloaded:
// 1 nothing to reload, 2 reset and reload, 3 reload keeping the selections.
class TfDataSettings : public QWidget {
    Q_OBJECT

public:
    explicit TfDataSettings(QWidget* Parent = nullptr);
    ~TfDataSettings() override;

    TDataCompareProject* FProject = nullptr;
    TDlgEvent OnResult;

    // Shows the first section with no reset requested and sets every box
    // from the project; without a project it ends as "Done" does.
    void Load();
    // Writes the boxes back into the project.
    void Save();
    void ChangeMode(int Mode);
    // Shows section 1 to 4 ("Project Settings", "Other Settings", "Storage
    // Settings", "Reset Project").
    void ChangeItem(int Section);
    void SetStoreWarn();
    // "Done": raises "Internal error - not dlg event" without OnResult.
    void bCloseClick();
    void bV5Click();
    void bResetClick();
    void FormResize();

    int CurrentSection() const { return FSection; }
    bool ForceReload() const { return FForceReload; }
    bool OtherChanged() const { return FOtherChanged; }
    bool StoreWarningShown() const;
    // The box of selection flag N (3 to 13 and 15), else nullptr.
    QCheckBox* FlagBox(int N) const;
    QCheckBox* cbIncludeViews() const { return FIncludeViews; }
    QCheckBox* cbStoreIdentical() const { return FStoreIdentical; }
    QCheckBox* cbStoreInSource() const { return FStoreInSource; }
    QCheckBox* cbStoreDiff() const { return FStoreDiff; }
    QCheckBox* cbStoreInTarget() const { return FStoreInTarget; }
    QRadioButton* rbAuto() const { return FAuto; }
    QRadioButton* rbManual() const { return FManual; }
    QRadioButton* rbSemi() const { return FSemi; }
    QPushButton* bDone() const { return FDone; }
    QPushButton* bV5() const { return FV5; }
    QPushButton* bReset() const { return FReset; }
    QListWidget* SectionList() const { return FSections; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    QWidget* CreateTitleBar();
    QWidget* CreateProjectPage();
    QWidget* CreateOtherPage();
    QWidget* CreateStoragePage();
    QWidget* CreateResetPage();
    QCheckBox* AddFlagBox(QWidget* Page, int Flag, const QString& Caption);
    QCheckBox* AddStoreBox(QWidget* Page, const QString& Caption);
    void ShowOtherMarker(bool Show);
    int ChosenMode() const;
    TDataSettingsBoxes Boxes() const;
    void DoneClicked();

    int FSection = 1;
    bool OIncViews = false;
    bool FForceReload = false;
    bool FOtherChanged = false;
    bool FResizing = false;

    TGradPanel* FTitle = nullptr;
    QPushButton* FDone = nullptr;
    QListWidget* FSections = nullptr;
    QStackedWidget* FPages = nullptr;
    QRadioButton* FAuto = nullptr;
    QRadioButton* FManual = nullptr;
    QRadioButton* FSemi = nullptr;
    QCheckBox* FIncludeViews = nullptr;
    QPushButton* FV5 = nullptr;
    std::map<int, QCheckBox*> FFlagBoxes;
    QCheckBox* FStoreIdentical = nullptr;
    QCheckBox* FStoreInSource = nullptr;
    QCheckBox* FStoreDiff = nullptr;
    QCheckBox* FStoreInTarget = nullptr;
    QLabel* FStoreWarn = nullptr;
    QLabel* FStoreWarnDetail = nullptr;
    QPushButton* FReset = nullptr;
};
