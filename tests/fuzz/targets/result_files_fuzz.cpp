// The result files of a data comparison: a table pair's row file and its
// ".zex" index, as a user's disk, a copied project folder or a crash leaves
// them. The input holds both: a 4-byte little-endian length, the row file's
// bytes, then the index's bytes (a length past the end gives the row file
// everything and an empty index).

#include "../fuzz_targets.h"

#include "datacompare/dc_data.h"
#include "datacompare/dc_head_info.h"
#include "project/options/data_export_options.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// At most this many rows are visited per input: enough for every chain and
// restriction a few entries make, bounded for any count a header claims.
constexpr qint64 MaxRowsVisited = 64;

struct TResultFiles {
    QString RowFile;
    QString IndexFile;
};

TResultFiles WriteResultFiles(TFuzzBytes Data)
{
    std::size_t rowLength = 0;
    for (std::size_t i = 0; i < 4 && i < Data.size(); ++i) {
        rowLength |= std::size_t(Data[i]) << (8 * i);
    }
    Data = Data.subspan(std::min<std::size_t>(4, Data.size()));
    rowLength = std::min(rowLength, Data.size());
    return {WriteFuzzFile(QStringLiteral("T.Tmp"), Data.first(rowLength)),
            WriteFuzzFile(QStringLiteral("T.zex"), Data.subspan(rowLength))};
}

// Three columns laid out as the row view does; a stored row may hold fewer.
THeadInfoList SmallHeader()
{
    THeadInfoList header;
    for (int i = 0; i < 3; ++i) {
        THeadEntry entry;
        entry.Caption = QStringLiteral("C%1").arg(i);
        entry.Info.OriginalPos = i;
        entry.Info.SbsOriginalPos = i;
        entry.Info.IsIndex = i == 0;
        header.push_back(entry);
    }
    return header;
}

void ReadEveryWay(TDC_Data& Data, int Restriction)
{
    const qint64 rows = std::min(Data.TotalRows(), MaxRowsVisited);
    Data.RestrictToType = Restriction != 0;
    Data.RestrictValue = Restriction;
    for (qint64 row = 0; row < rows; ++row) {
        Data.GetRowByNumber(row);
        qint64 filtered = row;
        Data.GetRowByNumberFiltered(filtered, Restriction);
        qint64 selected = row;
        Data.GetRowByNumberFilteredSelected(selected, Restriction);
        qint64 side = row;
        Data.GetSideBySideRowByNumberFiltered(side, Restriction);
    }
}

void Export(TDC_Data& Data, bool SideBySide, int Style)
{
    TBaseDataExportOptions options;
    options.SetFactoryDefaults();
    const THeadInfoList header = SmallHeader();
    QString file = QFileInfo(WriteFuzzFile(QStringLiteral("export.csv"), {})).absoluteFilePath();
    if (SideBySide) {
        Data.ExportDataSideMode(file, 0, Style, &header, &options, false, false);
    } else {
        Data.ExportData(file, 0, Style, &header, &options, false, false);
    }
}

} // namespace

void FuzzResultFiles(TFuzzBytes Data)
{
    const std::size_t mode = TakeChoice(Data, 6);
    const TResultFiles files = WriteResultFiles(Data);
    ExpectOnlyProjectErrors([&] {
        TDC_Data data;
        // Selection changes rewrite the index in place, so they read and
        // write a damaged one; the other modes only read.
        if (!data.Open(files.RowFile, mode != 5)) {
            return;
        }
        switch (mode) {
        case 0:
        case 1:
        case 2:
            ReadEveryWay(data, int(mode));
            break;
        case 3:
            data.SetFilter(QStringLiteral("a|1"));
            data.FilterActive = true;
            ReadEveryWay(data, 0);
            break;
        case 4:
            Export(data, false, 0);
            Export(data, true, 2);
            break;
        default:
            for (qint64 row = 0; row < std::min(data.TotalRows(), MaxRowsVisited); ++row) {
                data.WriteSelectChange(row, row % 2 == 0, 0, row % 3 == 0);
            }
            data.Test();
            ReadEveryWay(data, 0);
            break;
        }
    });
}
