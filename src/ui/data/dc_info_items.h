#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class TAlertList;
class TBaseList;
class TDataCompareProject;
class TProjectListItem;
class TZarvoDropPanel;

// The helper window of a data compare tab, never shown itself: the Print
// and Export panels the tab drops down under its two buttons, and the
// alerts made of the values the comparison could not convert. The tab owns
// it; it owns its panels and the alert list.
class TfDCItem : public QWidget {
    Q_OBJECT

public:
    explicit TfDCItem(QWidget* Owner = nullptr);
    ~TfDCItem() override;

    TDataCompareProject* Project = nullptr;
    TProjectListItem* CurPMItem = nullptr;   // set on every load of the tab

    // ---- the Print panel
    TZarvoDropPanel* dpPrint = nullptr;
    QPushButton* bSummary = nullptr;
    QPushButton* bDetails = nullptr;
    // Builds the summary (Details false) or the detail report of the tab;
    // answers whether one was built. Nothing is built while unset.
    std::function<bool(bool Details)> RunReport;
    void PrintReport(bool Details);

    // ---- the Export panel
    TZarvoDropPanel* dpExport = nullptr;
    QPushButton* bAllRows = nullptr;
    QPushButton* bInSrcRows = nullptr;
    QPushButton* bDiffRows = nullptr;
    QPushButton* bInTgtRows = nullptr;
    QPushButton* bAllDiff = nullptr;
    QPushButton* bBulk = nullptr;
    QCheckBox* cbHTML = nullptr;
    QCheckBox* cbSidebySide = nullptr;
    QCheckBox* cbFiltered = nullptr;
    // Closes the Export panel and asks every window to export rows of the
    // kind (0 all, 1 in source, 2 in target, 3 different, 4 the bulk export,
    // 5 all not equal) for the item.
    void RequestExport(int Kind);

    // The conversion errors of every result of DCResults (nullptr: nothing
    // changes), one alert "Conversion Error" per recorded line.
    void LoadAlerts(const TBaseList* DCResults);
    const TAlertList* GroupErrors() const { return FGroupErrors.get(); }

    // The panels take the width of the tab's list.
    void DoResize(const QRect& NewRect);

private:
    void BuildPrintPanel();
    void BuildExportPanel();
    static void ClosePanel(TZarvoDropPanel* Panel);

    std::unique_ptr<TAlertList> FGroupErrors;
};
