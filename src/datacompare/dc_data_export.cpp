/*
 * Writes the rows of a compare result to a CSV or HTML file. Export switches the instance into
 * export mode with its own text qualifier and NULL text, works out which header columns to write,
 * walks the rows with the filtered readers, and sends each line through TExportWriter, which
 * encodes it for the chosen output format. A new file goes through QSaveFile and is committed only
 * at the end, while an append writes straight into the existing file. The view's settings are
 * saved first and put back afterwards, including after a caught failure.
 */
#include "datacompare/dc_data.h"

#include "core/sqlqrx_error.h"
#include "model/util/html_text.h"
#include "project/options/data_export_options.h"
#include "project/options/export_encoding.h"

#include <QFile>
#include <QSaveFile>

using namespace DataCompareIndex;

namespace {

// Opens the page, the table and its header row; callers add the th cells and close the row.
const QString HtmlStart = QStringLiteral(
    "<!DOCTYPE html>\r\n<html>\r\n<head><style>html,body {font-size:10px;margin-bottom: 1px;margin: 5px;} body "
    "{font-family: arial; padding:0;border:0;color:#808080;}\r\ntable {border-left: 1px solid #7CADFE;border-top: "
    "1px solid #7CADFE;border-collapse:collapse} td{padding:3px; border-right: 1px solid #7CADFE;border-bottom: 1px "
    "solid #7CADFE;}\r\nth{padding:3px; border-right: 1px solid #7CADFE;border-bottom: 1px solid "
    "#7CADFE;}\r\n</style></head>\r\n<body>\r\n<table><tr>\r\n");
const QString HtmlEnd = QStringLiteral("</table></body></html>");

// The side-by-side page differs by one blank in its style.
QString SideHtmlStart()
{
    QString start = HtmlStart;
    return start.replace(QStringLiteral("font-size:10px;margin-bottom"), QStringLiteral("font-size:10px; margin-bottom"));
}

// The background of a normal HTML row by its status; any status not listed gets the blue one.
QString RowStyle(int Status)
{
    switch (Status) {
    case StatusIdentical:
        return QStringLiteral("<tr style = \"background-color: white;\">");
    case StatusInSource:
        return QStringLiteral("<tr style = \"background-color: #E6F7E8;\">");
    case StatusInTarget:
        return QStringLiteral("<tr style = \"background-color: #FFF5E8;\">");
    default:
        return QStringLiteral("<tr style = \"background-color: #E3F2FF;\">");
    }
}

// Plain ASCII: what it cannot hold becomes "?", one per character.
QByteArray AsciiBytes(QStringView Text)
{
    QByteArray bytes;
    bytes.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t unit = Text[i].unicode();
        // A surrogate pair is consumed as one unit, so it becomes a single "?". Its high half
        // never passes the < 128 test.
        if (QChar::isHighSurrogate(unit) && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
            ++i;
        }
        bytes.append(unit < 128 ? static_cast<char>(unit) : '?');
    }
    return bytes;
}

// The caption of a header column, with the column's type when asked.
QString Caption(const THeadEntry& Entry, bool AddType)
{
    // The type is the trimmed part of HintVal after its first colon. Example: "x: int" gives
    // Caption_int, and a HintVal without a colon leaves a trailing underscore.
    if (!AddType) {
        return Entry.Caption;
    }
    const qsizetype colon = Entry.Info.HintVal.indexOf(u':');
    return Entry.Caption + u'_' + (colon < 0 ? QString() : Entry.Info.HintVal.mid(colon + 1).trimmed());
}

// Writes the lines of one export in its encoding.
class TExportWriter {
public:
    // OutputFormat 1 means plain ASCII; any other value goes through ExportEncodingOf.
    TExportWriter(QIODevice& Out, int OutputFormat)
        : FOut(Out)
        , FAscii(OutputFormat == 1)
        , FEncoding(ExportEncodingOf(OutputFormat))
    {
    }

    void Preamble() { Put(FAscii ? QByteArray() : ExportPreamble(FEncoding)); }
    void Write(const QString& Text) { Put(FAscii ? AsciiBytes(Text) : EncodeExportText(Text, FEncoding)); }

private:
    void Put(const QByteArray& Bytes)
    {
        // Empty bytes are never written. A short write throws, which ends the export and leaves
        // the message in FExportError.
        if (!Bytes.isEmpty() && FOut.write(Bytes) != Bytes.size()) {
            throw ESqlqrxError(FOut.errorString());
        }
    }

    QIODevice& FOut;
    bool FAscii;
    TExportEncoding FEncoding;
};

} // namespace

qint64 TDC_Data::ExportData(QString& Filename, int DType, int ExportStyle, const THeadInfoList* HeaderList,
                            const TBaseDataExportOptions* ExportOptions, bool Append, bool OnlyChecked)
{
    return Export(Filename, DType, ExportStyle, HeaderList, ExportOptions, Append, OnlyChecked, false);
}

qint64 TDC_Data::ExportDataSideMode(QString& Filename, int DType, int ExportStyle, const THeadInfoList* HeaderList,
                                    const TBaseDataExportOptions* ExportOptions, bool Append, bool OnlyChecked)
{
    return Export(Filename, DType, ExportStyle, HeaderList, ExportOptions, Append, OnlyChecked, true);
}

qint64 TDC_Data::Export(QString& Filename, int DType, int ExportStyle, const THeadInfoList* HeaderList,
                        const TBaseDataExportOptions* ExportOptions, bool Append, bool OnlyChecked, bool SideBySide)
{
    FExportError.clear();
    // Without options nothing is opened and 0 comes back with no error text.
    if (ExportOptions == nullptr) {
        return 0;
    }
    const bool html = ExportStyle == 2;
    std::unique_ptr<QFileDevice> file;
    if (Append) {
        file = std::make_unique<QFile>(Filename);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
            FExportError = file->errorString();
            return 0;
        }
    } else {
        const qsizetype slash = Filename.lastIndexOf(u'/');
        const qsizetype dot = Filename.lastIndexOf(u'.');
        // The extension is replaced only when the last dot lies inside the file name and is not
        // its first character. Example: /a/b.txt gives /a/b.csv, while /a/.cfg gives /a/.cfg.csv.
        // The caller sees the new name through the reference.
        Filename = (dot > slash + 1 ? Filename.left(dot) : Filename) +
                   (html ? QStringLiteral(".html") : QStringLiteral(".csv"));
        // A new export replaces an old file only once it is complete.
        file = std::make_unique<QSaveFile>(Filename);
        if (!file->open(QIODevice::WriteOnly)) {
            FExportError = file->errorString();
            return 0;
        }
    }

    // The view's settings come back whatever happens.
    struct TSaved {
        bool IncNonDataCols, SideMode, RestrictToType, IsExportMode;
        int RestrictValue;
        qint64 LastIndexRow, LastRequestedRow;
        QString TextQual, NullValue;
    } saved{IncNonDataCols, SideMode,      RestrictToType,    FIsExportMode, RestrictValue,
            FLastIndexRow,  FLastRequestedRow, TextQual,       NullValue};
    // restore runs after the try block, so both the success path and a caught failure put the view
    // back.
    const auto restore = [&]() {
        IncNonDataCols = saved.IncNonDataCols;
        SideMode = saved.SideMode;
        RestrictToType = saved.RestrictToType;
        RestrictValue = saved.RestrictValue;
        FIsExportMode = saved.IsExportMode;
        FLastIndexRow = saved.LastIndexRow;
        FLastRequestedRow = saved.LastRequestedRow;
        TextQual = saved.TextQual;
        NullValue = saved.NullValue;
    };
    // Rows are read with a fresh navigation and without leading placeholders, so DRecord holds
    // only the data columns.
    IncNonDataCols = false;
    FLastIndexRow = -1;
    FLastRequestedRow = -1;
    if (SideBySide) {
        SideMode = true;
        // A side-by-side export of one kind restricts the search to that kind; with DType 0 the
        // view's restriction stays in force.
        if (DType > 0) {
            RestrictToType = true;
            RestrictValue = DType;
        }
    }
    FIsExportMode = true;
    static const QString qualifiers[] = {QString(), QStringLiteral("\""), QStringLiteral("'")};
    const int qualifier = ExportOptions->TextQualifier;
    // TextQualifier 0, 1 and 2 pick none, a double quote or a single quote. HTML output and values
    // out of range get none.
    TextQual = html || qualifier < 0 || qualifier > 2 ? QString() : qualifiers[qualifier];
    NullValue = ExportOptions->NullAs;

    // Data columns start after the leading columns of the view's layout; in
    // side mode each key is written once.
    const std::size_t firstColumn = SideBySide ? 2 : 3;
    // OriginalPos counts in the view's layout, and subtracting the base gives the text's place in
    // DRecord. Example: OriginalPos 5 in normal mode is DRecord[2].
    const int positionBase = SideBySide ? 2 : 3;
    std::vector<const THeadEntry*> columns;
    if (HeaderList != nullptr) {
        for (std::size_t i = firstColumn; i < HeaderList->size(); ++i) {
            const THeadEntry& entry = (*HeaderList)[i];
            // In side mode a key column that directly follows another key column is dropped, so
            // only the first of a run of key columns is written.
            if (SideBySide && entry.Info.IsIndex && i > firstColumn && (*HeaderList)[i - 1].Info.IsIndex) {
                continue;
            }
            columns.push_back(&entry);
        }
    }
    const QString columnDelimiter = ExportOptions->GetColumnDelimiterValue();
    const QString rowDelimiter = ExportOptions->GetRowDelimiterValue();
    const auto textAt = [&](const THeadEntry* Column) {
        const qsizetype at = Column->Info.OriginalPos - positionBase;
        // A column whose position falls outside the row gives an empty text rather than failing.
        return at >= 0 && static_cast<std::size_t>(at) < DRecord.size() ? DRecord[at].Text : QString();
    };

    qint64 count = 0;
    try {
        TExportWriter out(*file, ExportOptions->OutputFormat);
        // An append writes neither a preamble nor a header; its rows follow whatever the file
        // already holds.
        if (!Append) {
            out.Preamble();
        }
        if (!Append && HeaderList != nullptr) {
            if (html) {
                QString head = SideBySide ? SideHtmlStart() : HtmlStart;
                // In normal mode the HTML header starts at column 1, so it also names the side and
                // status cells that each row line begins with. In side mode only the kept data
                // columns are named.
                for (std::size_t i = SideBySide ? 2 : 1; i < HeaderList->size(); ++i) {
                    const THeadEntry& entry = (*HeaderList)[i];
                    if (SideBySide && std::find(columns.begin(), columns.end(), &entry) == columns.end()) {
                        continue;
                    }
                    head += QStringLiteral("<th>") +
                            EncodeHTMLText(Caption(entry, ExportOptions->AddTypeToHeader)) + QStringLiteral("</th>");
                }
                out.Write(head + QStringLiteral("\r\n</tr>"));
            } else {
                QStringList captions;
                for (const THeadEntry* column : columns) {
                    // Each caption is wrapped in the text qualifier, the same way a text value is.
                    captions << TextQual + Caption(*column, ExportOptions->AddTypeToHeader) + TextQual;
                }
                out.Write(captions.join(columnDelimiter) + rowDelimiter);
            }
        }
        // row is passed by reference: each reader moves it to the entry it found, ++row continues
        // one past that entry, and a miss ends the loop.
        for (qint64 row = 0; row < TotalRows(); ++row) {
            const bool found = SideBySide ? (OnlyChecked ? GetSideBySideRowByNumberFilteredSelected(row, DType)
                                                         : GetSideBySideRowByNumberFiltered(row, DType))
                                          : (OnlyChecked ? GetRowByNumberFilteredSelected(row, DType)
                                                         : GetRowByNumberFiltered(row, DType));
            if (!found) {
                break;
            }
            QString line;
            if (html) {
                if (SideBySide) {
                    line = QStringLiteral("<tr>");
                } else {
                    // A normal HTML row starts with its status colour, then A or B for IDx.Side,
                    // then the status number.
                    line = RowStyle(IDx.Status) + (IDx.Side == 2 ? QStringLiteral("<td>B</td>")
                                                                 : QStringLiteral("<td>A</td>")) +
                           QStringLiteral("<td>%1</td>").arg(IDx.Status);
                }
                for (const THeadEntry* column : columns) {
                    line += QStringLiteral("<td>") + EncodeHTMLText(textAt(column)) + QStringLiteral("</td>");
                }
                line += QStringLiteral("</tr>\r\n");
            } else {
                QStringList texts;
                for (const THeadEntry* column : columns) {
                    texts << textAt(column);
                }
                // The texts are joined as they are, because CellText has already wrapped text
                // values and text-kind NULLs through ExportModeValue.
                line = texts.join(columnDelimiter) + rowDelimiter;
            }
            out.Write(line);
            ++count;
        }
        if (html) {
            out.Write(HtmlEnd);
        }
        // Only a QSaveFile needs committing; until the commit the target file is not replaced.
        if (auto* save = dynamic_cast<QSaveFile*>(file.get()); save != nullptr && !save->commit()) {
            throw ESqlqrxError(save->errorString());
        }
    } catch (const ESqlqrxError& Error) {
        // Both kinds of failure end up as text in FExportError, and the count of rows written so
        // far is kept.
        FExportError = Error.Message();
    } catch (const EExportEncodingError& Error) {
        FExportError = QString::fromStdString(Error.what());
    }
    restore();
    if (!FExportError.isEmpty() && !Append) {
        // The file was not replaced: nothing of this export reached it.
        return 0;
    }
    // An append returns the count of lines handed to the writer, even when ExportError is set.
    return count;
}
