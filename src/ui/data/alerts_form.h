#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QToolButton;
class QTreeView;
class TAlertList;
class TAlertRowsModel;
class TZarvoDropPanel;

// The alerts panel: a drop-down panel that lists the warnings and errors of
// a load, comparison or script run, counts the critical and the warning
// ones, filters the list to one of the two kinds, and copies it to the
// clipboard. Its owner hangs the panel dpAlerts under a drop-down button and
// calls Load. Alert texts quote names and values from databases: they are
// always shown as plain text.
class TfAlerts : public QWidget {
    Q_OBJECT

public:
    explicit TfAlerts(QWidget* Parent = nullptr);
    ~TfAlerts() override;

    // Takes copies of the alerts of SrcAList, then of TgtAList (either may
    // be nullptr). A call without SrcAList adds to the alerts held; one with
    // neither only hides the list.
    void Load(const TAlertList* SrcAList, const TAlertList* TgtAList);
    // Shows Button only while Alerts holds any and loads them into Panel,
    // made hidden under Owner the first time it is needed. Answers the panel
    // (Panel itself while there is nothing to show).
    static TfAlerts* ShowAlertsOf(const TAlertList* Alerts, QWidget* Button, TfAlerts* Panel, QWidget* Owner);

    bool ShowTitle() const { return FShowTitle; }
    void SetShowTitle(bool Value);
    // Called by the close image; the image shows only while it is set.
    std::function<void(TfAlerts* Sender)> OnCloseDisplay;

    // The filters, as the two labels toggle them.
    void lCriticalClick();
    void lWarningClick();
    // Puts every row's text on the clipboard, one row per line.
    void iCopyClick();
    void iCloseClick();

    TZarvoDropPanel* dpAlerts() const { return FdpAlerts; }
    QTreeView* vtAlerts() const { return FvtAlerts; }
    QWidget* pTop() const { return FpTop; }
    QToolButton* lCritical() const { return FlCritical; }
    QToolButton* lWarning() const { return FlWarning; }
    QLabel* iCritical() const { return FiCritical; }
    QLabel* iWarning() const { return FiWarning; }
    QToolButton* iClose() const { return FiClose; }
    QToolButton* iCopy() const { return FiCopy; }
    const TAlertList* AlertList() const { return FAlertList.get(); }

    int Critical() const { return FCritical; }
    int Warning() const { return FWarning; }
    int ColDrops() const { return FColDrops; }
    bool IsCriticalFiltered() const { return FIsCriticalFiltered; }
    bool IsWarningFilter() const { return FIsWarningFilter; }

private:
    void BuildTitleBar();
    void BuildList();
    // Line breaks into the held alerts' texts, and the three counts.
    void PrepareAlerts();
    void UpdateLabels();
    void ApplyFilter(bool CriticalKind, bool FilterOn);

    TZarvoDropPanel* FdpAlerts = nullptr;
    QWidget* FpTop = nullptr;
    QLabel* FTitle = nullptr;
    QToolButton* FiClose = nullptr;
    QToolButton* FiCopy = nullptr;
    QLabel* FiCritical = nullptr;
    QToolButton* FlCritical = nullptr;
    QLabel* FiWarning = nullptr;
    QToolButton* FlWarning = nullptr;
    QTreeView* FvtAlerts = nullptr;
    TAlertRowsModel* FModel = nullptr;

    std::unique_ptr<TAlertList> FAlertList;
    int FCritical = 0;
    int FWarning = 0;
    int FColDrops = 0;
    bool FIsCriticalFiltered = false;
    bool FIsWarningFilter = false;
    bool FShowTitle = true;
};
