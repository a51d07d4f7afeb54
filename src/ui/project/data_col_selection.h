#pragma once

#include "ui/controls/dlg_event.h"

#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeView;
class TDataCompareProject;
class TDC_DataMapper;
class TDC_Tables;
class TDCColumn;
class TDCTable;
class TDropDownPanel;
class TfDataSelItem;
class TMapColsModel;
class TSQLEditor;
class TZarvoDropPanel;

// "Col Selection": which source column is compared with which target
// column of one table pair, which mapped columns take part, and the SQL
// each side loads for a column (its conversion). Every change goes into the
// pair's column lists through the dialog's own table mapper.
class TfDataColSelection : public QWidget {
    Q_OBJECT

public:
    explicit TfDataColSelection(QWidget* Parent = nullptr);
    ~TfDataColSelection() override;

    TDlgEvent OnResult;
    QString SrcLeftBracket;
    QString SrcRightBracket;
    QString TgtLeftBracket;
    QString TgtRightBracket;
    // Set by the page; none of them is owned.
    TDC_Tables* MappedTables = nullptr;
    TDataCompareProject* Project = nullptr;
    TfDataSelItem* DataSelItem = nullptr;
    // Something changed since the last load; the page reads it.
    bool Changed = false;

    // Throws "Internal error - no mapping data available" without
    // MappedTables; a position beyond the last pair is ignored.
    void Load(int TableNumber);
    void PreLoad();
    void ShowMapped();
    void ShowUnmapped();
    void ResizeToFit();

    // FromList: the list double-clicked, nullptr for the "&Map" button.
    void bMapClick(QListWidget* FromList = nullptr);
    void bUnmapClick();
    void bClearAllClick();
    void bAutoMapClick();
    void bResortClick();
    // Checks (or unchecks) every mapped column that is compared.
    void SelectAllClick(bool Select);
    // A click on a grid cell; ignored on a column that is not compared.
    void GridClick(int Row, int Column);
    void HeaderClick(int Column, Qt::KeyboardModifiers Modifiers);
    // Opens the conversion editor of the column at Row for one side.
    void OpenConvert(int Row, bool Source);
    // Stores the conversion editor's text and "Only Compare".
    void ConvertDone();
    // Source side into the target side, and the reverse.
    void bCopyOverClick();
    void bCopyFromClick();
    // "Done": throws "Internal error - not dlg event" without OnResult.
    void bCloseClick();

    TDCTable* Pair() const { return FPair; }
    TDC_DataMapper* Mapper() const { return FMapper.get(); }
    // Drops the mapper, whose script managers point into the data schemas,
    // before those are freed; the next Load makes a new one.
    void ResetMapper();
    TMapColsModel* MapModel() const { return FMapModel; }
    TDCColumn* EditedColumn() const { return FEditCol; }

    QLabel* lTitle = nullptr;
    QLabel* lHelp = nullptr;
    QTreeView* vtMapCols = nullptr;
    QListWidget* lbSrc = nullptr;
    QListWidget* lbTgt = nullptr;
    QPushButton* bMap = nullptr;
    QPushButton* bUnmap = nullptr;
    QPushButton* bClearAll = nullptr;
    QPushButton* bAutoMap = nullptr;
    QPushButton* bGuess = nullptr;
    QPushButton* bResort = nullptr;
    QToolButton* iSelectAll = nullptr;
    QToolButton* iSelectNone = nullptr;
    QPushButton* bClose = nullptr;
    QProgressBar* gWait = nullptr;
    QLabel* lLoad = nullptr;

    TZarvoDropPanel* dpConvert = nullptr;
    QLabel* lConvertTitle = nullptr;
    TSQLEditor* eConvert = nullptr;
    QCheckBox* cbOnlyCompare = nullptr;
    QPushButton* bCopyOver = nullptr;
    QPushButton* bCopyFrom = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QWidget* CreateTitleBar();
    QWidget* CreateGridArea();
    QWidget* CreateListArea();
    void CreateConvertPanel();
    void ConnectCommands();
    void ShowParts(bool Show);
    TDCTable* PairAt(int TableNumber) const;
    void LoadPair(TDCTable* Pair);
    // With nothing chosen in the other list, chooses the partner of From's
    // first chosen column there: the same name in any letter case.
    void SelectPartner(QListWidget* From);
    void SizeGridColumns(int Width);
    void RefreshAll();

    std::unique_ptr<TDC_DataMapper> FMapper;
    TDCTable* FPair = nullptr;
    TMapColsModel* FMapModel = nullptr;
    QWidget* FGridArea = nullptr;
    QWidget* FListArea = nullptr;
    QWidget* FWaitArea = nullptr;
    TDropDownPanel* FConvertHost = nullptr;
    TDCColumn* FEditCol = nullptr;
    bool FEditSource = true;
    int FSortColumn = -1;
    bool FSortAscending = true;
    bool FResizing = false;
};
