#pragma once

#include "core/persistent.h"
#include "datacompare/dc_file_io.h"
#include "datacompare/dc_head_info.h"
#include "datacompare/dc_index_records.h"
#include "datacompare/dc_value_render.h"
#include "datacompare/zarvo_data.h"

#include <QRegularExpression>
#include <QString>

#include <memory>
#include <vector>

class TBaseDataExportOptions;
class QIODevice;

// Display codes of a row's texts.
inline constexpr int DisplayValue = 0;
inline constexpr int DisplayValueDiffers = 1;
inline constexpr int DisplayNull = 3;
inline constexpr int DisplayNullDiffers = 5;
// A variant's code is one of these plus its subtype (-128 to 127). The two
// ranges lie apart: with 10 and 20 a subtype of 10 or more (bit 11, bigint
// 20) read as "differs", and a differing one as another subtype.
inline constexpr int DisplayVariant = 1000;
inline constexpr int DisplayVariantDiffers = 2000;

inline bool IsVariantCode(int Code, bool Differs)
{
    const int base = Differs ? DisplayVariantDiffers : DisplayVariant;
    return Code >= base - 128 && Code <= base + 127;
}

// The subtype of a variant's code; -1 for any other code.
inline int VariantSubtypeOf(int Code)
{
    if (IsVariantCode(Code, true)) {
        return Code - DisplayVariantDiffers;
    }
    return IsVariantCode(Code, false) ? Code - DisplayVariant : -1;
}

// True for a display code of a value that differs from the other side's.
inline bool IsDifferenceCode(int Code)
{
    return Code == DisplayValueDiffers || Code == DisplayNullDiffers || IsVariantCode(Code, true);
}

// One text of a row read for display, with its display code.
struct TDCText {
    QString Text;
    int Code = DisplayValue;

    friend bool operator==(const TDCText&, const TDCText&) = default;
};
using TDCRecord = std::vector<TDCText>;

// Reads one table pair's result files back: finds the index entry of a row
// (optionally restricted to one kind of row and to selected rows, following
// the kind's chain), turns stored rows into texts, builds side-by-side rows,
// filters rows by a regular expression, rewrites an entry's selection and
// exports rows to CSV or HTML.
//
// Every instance has its own descriptors, so several (a view's, the index
// writer's, an export's) may read the same files; entries are only ever
// rewritten whole, by one 56-byte positional write. The files are outside
// input: a damaged file throws ESqlqrxError naming it, and nothing is read
// past the entries the header counts or past the end of a file. One thread
// uses an instance.
//
// EOF is not published: the C library's macro of that name would take its
// place; IsEOF() reads it.
class TDC_Data : public TPersistent {
    Q_GADGET
    Q_PROPERTY(bool Active READ Active)
    Q_PROPERTY(bool IncNonDataCols MEMBER IncNonDataCols)
    Q_PROPERTY(bool SideMode MEMBER SideMode)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(bool FilterActive MEMBER FilterActive)
    Q_PROPERTY(bool CaseSensitiveFilter READ CaseSensitiveFilter WRITE SetCaseSensitiveFilter)
    Q_PROPERTY(bool RestrictToType MEMBER RestrictToType)
    Q_PROPERTY(int RestrictValue MEMBER RestrictValue)
    Q_PROPERTY(bool IgnoreTargetDiff MEMBER IgnoreTargetDiff)
    Q_PROPERTY(bool IncludeNotSelected MEMBER IncludeNotSelected)
    Q_PROPERTY(bool DefaultSelect MEMBER DefaultSelect)
    Q_PROPERTY(qint64 TotalRows READ TotalRows)
    Q_PROPERTY(qint64 LastIndexRow READ LastIndexRow)
    Q_PROPERTY(int LastIndexStatus READ LastIndexStatus)
    Q_PROPERTY(QString ExportError READ ExportError)
    Q_PROPERTY(bool BoolAsStr MEMBER BoolAsStr)
    Q_PROPERTY(int ServerMode MEMBER ServerMode)
    Q_PROPERTY(bool IsExportMode READ IsExportMode)
    Q_PROPERTY(QString TextQual MEMBER TextQual)
    Q_PROPERTY(QString NullValue MEMBER NullValue)

public:
    TDC_Data();
    ~TDC_Data() override;

    // Opens the row file and its ".zex" index, read-only or read/write.
    // False for an empty name or a file that cannot be opened; a damaged
    // header throws ESqlqrxError.
    bool Open(const QString& Filename, bool ReadOnly);
    void Close();
    // Forgets the navigation: the next restricted search starts again at the
    // first entry of its chain.
    void ResetIndex();

    bool Active() const { return FActive; }
    bool IsEOF() const { return FEOF; }
    // The entries of a completed table; 0 when not active.
    qint64 TotalRows() const;
    qint64 LastIndexRow() const { return FLastIndexRow; }
    int LastIndexStatus() const { return FLastIndexStatus; }
    QString ExportError() const { return FExportError; }
    bool IsExportMode() const { return FIsExportMode; }
    const DataCompareIndex::TDataHeader& DataHeader() const { return FHeader; }

    // The entry of row ARow (see the class comment); true when searched,
    // also when the search ran past the end (then EOF is set).
    // PreventTypeRestrict searches without the kind restriction; Force
    // remembers the entry found even then.
    bool GetIndex(qint64 ARow, DataCompareIndex::TIndexData* PIdxData, bool PreventTypeRestrict, bool Force);
    // Entry Number as stored, whatever the restriction, leaving the
    // navigation of the restricted searches untouched; false outside the
    // entries the header counts.
    bool GetEntry(qint64 Number, DataCompareIndex::TIndexData& Entry);
    // The next entry of any kind but identical rows.
    bool GetIndexRestricted(qint64 ARow, DataCompareIndex::TIndexData* PIdxData, bool PreventTypeRestrict,
                            bool Force);

    // The texts of the row block at Offset of RecLen bytes.
    bool GetRow(qint64 Offset, quint32 RecLen, TDCRecord& DataList);
    bool GetRow(qint64 Offset, quint32 RecLen) { return GetRow(Offset, RecLen, DRecord); }
    // The row of entry ARow into DRecord; IDx.Status 255 when there is none.
    bool GetRowByNumber(qint64 ARow);
    // The first row from ARow on whose status is DType (3 also takes 4; 0
    // any), into DRecord; ARow becomes its entry number.
    bool GetRowByNumberFiltered(qint64& ARow, int DType);
    bool GetRowByNumberFilteredSelected(qint64& ARow, int DType);
    // Source and target values side by side from position Offset on.
    bool GetSideBySideRow(const DataCompareIndex::TIndexData& PN, TDCRecord& DataList, int Offset);
    bool GetSideBySideRowByNumberFiltered(qint64& ARow, int DType);
    bool GetSideBySideRowByNumberFilteredSelected(qint64& ARow, int DType);

    // True when a filter is active and the row's comma text matches it;
    // a pattern that does not compile matches no row.
    bool IsFiltered(qint64 Offset, quint32 RecLen);

    // Sets Selected of entry Row (when its status fits DType) and its
    // ManualSelect (2 selected, 1 deselected by the user; 0 otherwise).
    // True when the entry was written.
    bool WriteSelectChange(qint64 Row, bool NewSelect, int DType, bool IsManual);

    // Rows of status DType (0 all) to a CSV (ExportStyle other than 2) or
    // HTML file; the number of rows written. Filename gets the extension of
    // the format unless appending. A failure leaves ExportError.
    qint64 ExportData(QString& Filename, int DType, int ExportStyle, const THeadInfoList* HeaderList,
                      const TBaseDataExportOptions* ExportOptions, bool Append, bool OnlyChecked);
    qint64 ExportDataSideMode(QString& Filename, int DType, int ExportStyle, const THeadInfoList* HeaderList,
                              const TBaseDataExportOptions* ExportOptions, bool Append, bool OnlyChecked);
    // Value as an export writes it: Style 1 or 3 a NULL (3 of a text kind),
    // 2 a text; unchanged outside an export.
    QString ExportModeValue(const QString& Value, int Style) const;

    // The number of entries carrying a manual selection.
    qint64 Test();

    QString Filter() const { return FFilter; }
    void SetFilter(const QString& Value);
    bool CaseSensitiveFilter() const { return FCaseSensitiveFilter; }
    void SetCaseSensitiveFilter(bool Value);

    TDCRecord DRecord;          // the texts of the last row read
    DataCompareIndex::TIndexData IDx;   // the entry of the last row-number request
    bool IncNonDataCols = false;
    bool SideMode = false;
    bool FilterActive = false;
    bool RestrictToType = false;
    int RestrictValue = 0;      // 1, 2 or 3 (also 4), 9 every kind but identical
    bool IgnoreTargetDiff = false;
    bool IncludeNotSelected = true;
    bool DefaultSelect = false;
    bool BoolAsStr = true;
    bool ScriptMode = false;    // exact floating-point texts, for scripts
    int ServerMode = ServerModeSQLServer;
    QString TextQual;
    QString NullValue = QStringLiteral("(Null)");

    // How a change of selection came out, for the index writer.
    enum class TSelectWrite { Written, Skipped, Failed };
    TSelectWrite WriteSelect(qint64 Row, bool NewSelect, int DType, bool IsManual);

private:
    bool ReadEntry(qint64 Number, DataCompareIndex::TIndexData& Entry);
    bool Accepted(const DataCompareIndex::TIndexData& Entry) const;
    bool StatusMatchesRestriction(int Status) const;
    bool Search(qint64 ARow, DataCompareIndex::TIndexData* PIdxData, bool PreventTypeRestrict, bool Force,
                bool SkipIdentical);
    bool RowByNumberFiltered(qint64& ARow, int DType, bool SelectedOnly, bool SideBySide);
    QString CellText(const TZarvoData& Cell, int& Code) const;
    [[noreturn]] void Damaged(const QString& What) const;

    qint64 Export(QString& Filename, int DType, int ExportStyle, const THeadInfoList* HeaderList,
                  const TBaseDataExportOptions* ExportOptions, bool Append, bool OnlyChecked, bool SideBySide);

    QString FFilename;
    TUniqueFd FS;
    TUniqueFd FIS;
    qint64 FRowFileSize = 0;
    DataCompareIndex::TDataHeader FHeader;
    bool FActive = false;
    bool FEOF = false;
    qint64 FLastIndexRow = -1;
    qint64 FLastRequestedRow = -1;
    qint64 FFoundRow = -1;          // the entry the last search found
    int FLastIndexStatus = 0;
    QString FExportError;
    bool FIsExportMode = false;
    QString FFilter;
    bool FCaseSensitiveFilter = false;
    std::unique_ptr<QRegularExpression> RE;
    std::vector<char> FBlock;
    std::vector<TZarvoData> FCells;
};

void RegisterDataCompareClasses();
