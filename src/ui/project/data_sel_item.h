#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;
class TDataCompareProject;
class TDC_DataMapper;
class TDCTable;
class TfDPCntr;
class TFilterCompleter;
class TFilterList;
class TKeyColumnsModel;
class TSQLEditor;
class TZarvoDropPanel;

// The host of the drop-down panels the data selection page shows beside a
// row of its pair list; the form itself is never shown. dpIndexMap chooses
// the pair's row key, dpFilter edits the WHERE filters of the two SELECTs
// and dpOwnerFilter holds the owner filter of the page's list. Every change
// goes into the project's pair through the form's own table mapper.
class TfDataSelItem : public QWidget {
    Q_OBJECT

public:
    explicit TfDataSelItem(QWidget* Parent = nullptr);
    ~TfDataSelItem() override;

    // The edited project; not owned.
    TDataCompareProject* Project = nullptr;
    // Something changed since a panel was loaded; the page reads it.
    bool Changed = false;

    // ---- key panel
    // Loads the pair at TableNumber; a position beyond the last pair is ignored.
    void Load(int TableNumber);
    // The waiting state while the schemas load.
    void PreLoad();
    // Choosing an entry of cbSort: an index becomes the key, "Custom Sort"
    // starts an empty custom key.
    void cbSortChange(int Index);
    // A click on the "Pos" cell of Row.
    void PosClick(int Row);
    // A click on the header of Column; Alt sorts by position.
    void HeaderClick(int Column, Qt::KeyboardModifiers Modifiers);

    // ---- row filter panel
    void LoadFilter(int TableNumber);
    // Stores both editors' filters into the pair and hides the panel.
    void dpFilterDone();
    void bCopyClick();
    // 0 restores the panel's own title and explanation.
    void SetFilterTxt(int Mode);
    // The side's column names offered by the completion.
    const QStringList& SrcCompletion() const { return FSrcCompletion; }
    const QStringList& TgtCompletion() const { return FTgtCompletion; }
    TFilterCompleter* SrcCompleter() const { return FSrcCompleter; }
    TFilterCompleter* TgtCompleter() const { return FTgtCompleter; }

    // ---- owner filter panel
    void InitFilterMgr();
    void RefreshFilterMgr();
    TfDPCntr* FilterMgr() const { return FFilterMgr; }
    TFilterList* FilterList() const { return FFilterList.get(); }

    TDC_DataMapper* Mapper() const { return FMapper.get(); }
    // Drops the mapper, whose script managers point into the data schemas,
    // before those are freed; the next Load makes a new one.
    void ResetMapper();
    // The pair last loaded into a panel; nullptr before.
    TDCTable* Pair() const { return FPair; }
    TKeyColumnsModel* KeyModel() const { return FKeyModel; }
    // The header column the key grid is sorted by, -1 for none.
    int SortColumn() const { return FSortColumn; }
    bool SortAscending() const { return FSortAscending; }

    TZarvoDropPanel* dpIndexMap = nullptr;
    QLabel* lTitle = nullptr;
    QComboBox* cbSort = nullptr;
    QTreeView* vtMapCols = nullptr;
    QProgressBar* gWait = nullptr;
    QLabel* lLoad = nullptr;

    TZarvoDropPanel* dpFilter = nullptr;
    QLabel* lFilterTitle = nullptr;
    QLabel* lFilterInfo = nullptr;
    TSQLEditor* eSrcWhere = nullptr;
    TSQLEditor* eTgtWhere = nullptr;
    QPushButton* bCopy = nullptr;

    TZarvoDropPanel* dpOwnerFilter = nullptr;
    QCheckBox* cbHideSelected = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateIndexPanel();
    void CreateFilterPanel();
    void CreateOwnerPanel();
    TDCTable* PairAt(int TableNumber) const;
    void FillSortCombo();
    void SizeKeyColumns(int Width);
    void RedrawKey();
    void BuildCompletionLists();

    std::unique_ptr<TDC_DataMapper> FMapper;
    std::unique_ptr<TFilterList> FFilterList;
    TDCTable* FPair = nullptr;
    TKeyColumnsModel* FKeyModel = nullptr;
    TFilterCompleter* FSrcCompleter = nullptr;
    TFilterCompleter* FTgtCompleter = nullptr;
    TfDPCntr* FFilterMgr = nullptr;
    QWidget* FOwnerArea = nullptr;
    QStringList FSrcCompletion;
    QStringList FTgtCompletion;
    int FSortColumn = -1;
    bool FSortAscending = true;
};

// "%s/%s" of the names when the pair's names or owners differ, else
// "%s.%s" of the source owner and name, filled into Format's "%1".
QString DataSelPairTitle(const TDCTable& Pair, const QString& Format);
