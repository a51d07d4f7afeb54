#pragma once

#include "ui/controls/dlg_event.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;
class TBaseList;
class TBulkExportModel;
class TDataCompareHeader;

// "Bulk Data Export": the table pairs of a data comparison with the kinds
// of rows to export of each (in source, different, in target, all), the
// format and the layout. Export asks for a folder and hands the walk to the
// owner through OnResult (0); the owner then asks GetCurrentExportItem for
// one pair and kind after another until it answers -1. Cancel, and the end
// of a walk, report 1. The On Completion step walks a hidden instance with
// GetCurrentExportItemForOnCom.
class TfBulkDataExport : public QWidget {
    Q_OBJECT

public:
    explicit TfBulkDataExport(QWidget* Parent = nullptr);
    ~TfBulkDataExport() override;

    TDlgEvent OnResult;
    const TBaseList* DataCompareResults = nullptr;   // not owned
    int CurExportNode = -1;      // the row being exported; -1 before the first
    int CurExportCol = -1;       // the check column being exported, or -1
    bool CurExportActive = false;
    QString CurExportFolder;

    // Shows the pairs of AResults (not owned) at 800 x 570 and starts in the
    // script folder.
    void Load(const TBaseList* AResults);
    // The next pair (its index in the result list) and kind of a walk, with
    // the format's output style (1 CSV, 2 HTML); -1 and -1 when the walk is
    // over, which also reports OnResult 1.
    void GetCurrentExportItem(int& Index, int& AType, int& Style);
    // The next pair with rows of the On Completion kind Style (0 all, 1 in
    // source, 2 in target, 3 different, 5 all not equal); -1 when none is
    // left.
    void GetCurrentExportItemForOnCom(int& Index, int& AType, int Style);

    // Export: asks for the folder and starts the walk; throws without
    // OnResult. Cancel reports 1 and closes.
    void bExportClick();
    void bCloseClick();
    // A click on a check cell; the header's release at X of Column.
    void CellClicked(const QModelIndex& Index);
    void HeaderReleased(int Column, int X);
    // The walk's progress: Done of Total pairs.
    void ShowProgress(int Done, int Total);

    // Chooses the export folder starting at StartFolder; empty when
    // cancelled. A folder dialog unless replaced.
    std::function<QString(const QString& StartFolder)> AskFolder;

    TBulkExportModel* Model() const { return FModel; }
    QTreeView* vtExport = nullptr;
    TDataCompareHeader* Header() const { return FHeader; }
    QLabel* lTitle = nullptr;
    QLabel* lHelp = nullptr;
    QComboBox* cbFormat = nullptr;
    QCheckBox* cbSideBySide = nullptr;
    QPushButton* bExport = nullptr;
    QPushButton* bClose = nullptr;
    QProgressBar* pbExport = nullptr;

    static constexpr int ExportFrameColor = 0xA0CAE9;   // red 160, green 202, blue 233

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildControls();
    void SizeColumns();
    // The kind the node at CurExportNode gives for the column; -1 for none.
    int KindOfColumn(int Column) const;
    bool QualifiesForOnCom(int Row, int Style) const;
    void Report(int ModalResult);

    TBulkExportModel* FModel = nullptr;
    TDataCompareHeader* FHeader = nullptr;
};
