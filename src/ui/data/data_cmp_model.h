#pragma once

#include "datacompare/dc_data.h"
#include "datacompare/dc_head_info.h"
#include "datacompare/dc_index_records.h"
#include "project/compare_result_enums.h"
#include "ui/data/data_cmp_colours.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class TDCTable;
class TDC_Result;
class TDataCompareProject;

// The rows of one compared table pair as a table: one row per index entry
// of the page shown, its texts read from the result files only when asked
// for (the last row read is kept). Needs no window: the row view's grid
// shows it, and the report pages read the same texts and colours from it.
class TDataCmpModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TViewMode { vmStandard, vmSideBySide };
    Q_ENUM(TViewMode)

    // Roles beyond Qt's.
    enum TDataCmpRole {
        StatusPictureRole = Qt::UserRole + 1,   // int: 14, 12, 11 or 13 by the row's status
        StatusRole,                             // int: the entry's status
        DisplayCodeRole,                        // int: the cell text's display code
        HeaderPictureRole,                      // header int: 0 for a column with differences
        ColumnTagRole                           // header int: the column's tag
    };

    // One grid column as set up from its header entry.
    struct TDataCmpColumn {
        int Tag = 0;
        bool Hidden = false;
        QColor FontColour = Qt::black;
        QString Hint;
        Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool HasPicture = false;
    };

    // A hint as the grid shows it: a value only when its cell clips it.
    struct TDataCmpHint {
        QString Text;
        bool OnlyWhenClipped = false;
        bool MultiLine = false;
    };

    explicit TDataCmpModel(QObject* Parent = nullptr);
    ~TDataCmpModel() override;

    // Set by the owner before Load.
    TDataCompareProject* Project = nullptr;
    TDC_Result* CurrentResult = nullptr;
    int CurPageIndex = 0;
    bool StoreDiffData = true;
    bool StoreInSourceData = true;
    bool StoreInTargetData = true;
    bool StoreIdenticalData = true;
    // Cell texts whole instead of cut at 256 characters (the report pages).
    bool AllowAllData = false;
    // A row filter is applied (it only changes the empty view's text here).
    bool FilterActive = false;

    QString FileName() const { return FFileName; }
    // Closes what is open and reads the index header of Value.
    void SetFileName(const QString& Value);
    const DataCompareIndex::TDataHeader& DataHeader() const { return FDataHeader; }
    // Opens CurrentResult's files and shows page CurPageIndex; a failure
    // leaves its text in LoadError and an empty view.
    void Load();
    QString LoadError() const { return FLoadError; }
    void CloseData();
    // Shows page Index: 0 all rows, 1 different, 2 only in the source, 3 only
    // in the target, 9 all but identical; any other page changes nothing.
    void RefreshView(int Index);
    static bool PageStyle(int Index, TCalcStyle& Style);

    // Rebuilds in the current layout, the standard one or the side-by-side
    // one.
    void GoPrimaryFilter(TCalcStyle Style);
    void RevertToStd(TCalcStyle Style);
    void SideBySide(TCalcStyle Style);
    TViewMode ViewMode() const { return FViewMode; }
    void SetViewMode(TViewMode Mode) { FViewMode = Mode; }
    TCalcStyle DisplayStyle() const { return FDisplayStyle; }
    TCalcStyle LastFilterStyle() const { return FLastFilterStyle; }

    void StandardHeaderList(THeadInfoList& HeadList);
    void SideBySideHeaderList(THeadInfoList& HeadList);
    static void ClearHeaderList(THeadInfoList& HeadList);
    const THeadInfoList& HeaderList() const { return FHeaderList; }
    const std::vector<TDataCmpColumn>& Columns() const { return FColumns; }
    // The columns' tags, visibility, fonts and hints from the header list
    // and the index header's difference bitmap.
    void SetupColumns();

    // The entries of the page, summed in 64 bits; the model shows at most
    // the first INT_MAX of them.
    qint64 NodeCount() const { return FNodeCount; }
    bool RowsCapped() const { return FNodeCount > FRowCount; }
    // Says how many rows cannot be shown; empty when all can.
    QString CappedRowsNote() const;

    // The index entry of Row, with the selection changes made since the
    // file was opened.
    bool RowEntry(int Row, DataCompareIndex::TIndexData& Entry);
    // The kind of rows an entry status belongs to: 1 only in the source, 2
    // only in the target, 3 a difference (either half), 0 identical.
    static int KindOfStatus(int Status);
    // Selection changes go to the index writer, which writes them later;
    // the entries show them at once. Selected and the user's mark of Row.
    void SetEntrySelection(int Row, bool Selected, bool Manual);
    // Every entry of Kind selected as Selected, without the user's marks.
    void ResetKindSelection(int Kind, bool Selected);
    // The whole text of Column in Row's row list, uncut; false when the
    // column lies outside the row list.
    bool FieldText(int Row, int Column, QString& Text);
    // The display code of Column in Row's row list; -1 outside it.
    int FieldCode(int Row, int Column);
    // While a filter is applied: Row's stored row does not match it.
    bool RowFilteredOut(int Row);
    // Reads Row's texts into FieldList unless they are there already.
    bool LoadRow(int Row);
    const TDCRecord& FieldList() const { return FFieldList; }
    // A side-by-side target half, shown with its source half.
    bool IsRowHidden(int Row);
    bool HasCheckBox(int Row);
    Qt::CheckState NodeCheckState(const DataCompareIndex::TIndexData& Entry) const;
    QString CellText(int Row, int Column);
    int StatusPicture(int Row, int Column);
    TDataCmpHint Hint(int Row, int Column);
    // What an empty view shows; nothing while rows are visible.
    QString EmptyViewText(bool AnyRowVisible) const;
    // The colours of a cell; View brings the grid's highlight and focus.
    TDataCellPaint CellPaint(int Row, int Column, const TDataCellPaintInput& View = {});
    // Rows of the pair differ: the view offers "Display only different
    // columns" and the page without identical rows.
    bool HasDifferences() const;

    TDC_Data* DCData() const { return FDCData.get(); }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

    // The project's table pair of CurrentResult; null without one.
    TDCTable* CurrentTable() const;

private:
    // A reset begun while another runs joins it.
    void BeginReset();
    void EndReset();
    void Rebuild(TCalcStyle Style, TViewMode Mode);
    void Restrict(TCalcStyle Style);
    qint64 RowsOfStyle(TCalcStyle Style) const;
    void BuildRowEntries();
    // Empties the restricted page's entry list and gives back its room.
    void ForgetRowEntries();
    void PrepareMerge();
    void MergeTwoFieldColumns(std::size_t Leading, std::size_t Step);
    void CopySourceToEmptyTargets();
    bool ColumnDiffers(int Column) const;
    int FieldPosition(int Column) const;
    const TDCText* FieldAt(int Column) const;
    QString CutText(const QString& Text) const;
    void ForgetRow();
    void ApplySelectionMarks(qint64 Number, DataCompareIndex::TIndexData& Entry) const;

    std::unique_ptr<TDC_Data> FDCData;
    DataCompareIndex::TDataHeader FDataHeader;
    QString FFileName;
    QString FLoadError;
    TViewMode FViewMode = vmStandard;
    TCalcStyle FDisplayStyle = CompareResultEnums::csAll;
    TCalcStyle FLastFilterStyle = CompareResultEnums::csAll;
    bool FClearing = false;
    int FResetDepth = 0;
    THeadInfoList FHeaderList;
    std::vector<TDataCmpColumn> FColumns;
    qint64 FNodeCount = 0;
    int FRowCount = 0;
    // Entry number per row of a restricted page, found by one walk along its
    // chain; empty on a page whose row number is the entry number.
    std::vector<qint64> FRowEntries;
    // Per stored value: the compared value of a column stored twice.
    std::vector<bool> FComparedOfTwo;
    std::vector<int> FStoredOfShown;   // the stored position of each shown column
    int FEntryRow = -1;
    DataCompareIndex::TIndexData FEntry;
    int FLastRow = -1;
    bool FLastRowRead = false;
    TDCRecord FFieldList;
    // Selection changes since the file was opened, by entry number.
    struct TDataCmpSelectionMark {
        bool Selected = false;
        qint8 ManualSelect = 0;
    };
    std::unordered_map<qint64, TDataCmpSelectionMark> FSelectionMarks;
    // Per kind 1 to 3: the kind was reset to one selection, marks cleared.
    std::array<std::optional<bool>, 4> FKindReset;
};
