/*
 * Writes an HTML detail page for one compared table pair, using a user template. `Setup` splits
 * the template at its placeholder into a head and an optional custom foot. It records the index
 * page's name and saves the status pictures beside that index page. `SetDataDetails` loads the
 * pair's rows into a TDataCmpModel, fills the head's placeholders and streams the rows as UTF-16LE
 * in large pieces. It then closes the table, the div, the foot and the page. A failed write
 * removes the partial file and rethrows.
 */
#include "ui/data/data_compare_printer.h"

#include "core/sqlqrx_error.h"
#include "datacompare/dc_data.h"
#include "datacompare/dc_index_records.h"
#include "model/util/html_text.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/project_list_item.h"
#include "ui/data/data_cmp_model.h"
#include "ui/data/data_cmp_pictures.h"
#include "ui/data/report_html.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QStringEncoder>
#include <QSysInfo>

#include <array>

namespace {

// The placeholder marks where the rows go. It is matched without regard to case.
const QString DataPagePlaceholder = QStringLiteral("{%INDEX%}");
const QString DataPageHeaderCell = QStringLiteral("<th style=\"border-right: 1px solid #7CADFE\">%1</th>");

// The built-in template's ending after the placeholder, line by line.
const QStringList DataPageBuiltInEnding{QString(), QStringLiteral("</div>"), QStringLiteral("</body>"),
                                        QStringLiteral("</html>")};

// An ending the user left as it was: the built-in lines, however the line
// breaks and the blanks around them are written.
bool IsBuiltInEnding(const QString& Rest)
{
    // Splitting on '\n' and trimming also removes any '\r'. Trailing blank lines are dropped only
    // down to the built-in line count. For example, "\r\n</div>\r\n</body>\r\n</html>\r\n\r\n"
    // reduces to "", "</div>", "</body>", "</html>" and matches.
    QStringList lines = Rest.split(u'\n');
    for (QString& line : lines) {
        line = line.trimmed();
    }
    while (lines.size() > DataPageBuiltInEnding.size() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    return lines == DataPageBuiltInEnding;
}

// The look of a row by its kind: the entry's status, 0 identical, 1 only in
// the source, 2 only in the target, 3 and 4 the source and target line of a
// difference. Opening is the row's start tag, Status its status cell.
struct TDataPageRowKind {
    QStringView Opening;
    QStringView Status;
};

// Entries 3 and 4 look the same, so both lines of a difference share one colour and picture.
constexpr std::array<TDataPageRowKind, 5> DataPageRowKinds{{
    {u"<tr style = \"background-color: white;\">",
     u"<td><img src=\"dataequal.png\" alt=\"Objects are the same\"></td>"},
    {u"<tr style = \"background-color: #E6F7E8;\">",
     u"<td><img src=\"datasrc.png\" alt=\"Objects are in Source\"></td>"},
    {u"<tr style = \"background-color: #FFF5E8;\">",
     u"<td><img src=\"datatgt.png\" alt=\"Objects are in Target\"></td>"},
    {u"<tr style = \"background-color: #E3F2FF;\">",
     u"<td><img src=\"datadiff.png\" alt=\"Objects are Different\"></td>"},
    {u"<tr style = \"background-color: #E3F2FF;\">",
     u"<td><img src=\"datadiff.png\" alt=\"Objects are Different\"></td>"},
}};

// Rows gather in one text until it holds this many characters; the page
// then takes them in one write.
constexpr qsizetype DataPageWriteChars = 64 * 1024;

// The status pictures of the row view by their file names.
struct TDataPagePicture {
    const char* FileName;
    int Index;
};

// The file names match the img sources in DataPageRowKinds. Each number is passed as it stands to
// DataCmpStatusPicture.
constexpr std::array<TDataPagePicture, 4> DataPagePictures{{
    {"datasrc.png", 12},
    {"datatgt.png", 11},
    {"datadiff.png", 13},
    {"dataequal.png", 14},
}};

QString DataPageTitle(const TDC_Result& CR)
{
    // A pair whose owners or names differ shows both sides, as in "A:T1 - B:T2". A pair with equal
    // sides shows "A T1".
    if (CR.SrcOwner != CR.TgtOwner || CR.SrcName != CR.TgtName) {
        return CR.SrcOwner + u':' + CR.SrcName + QStringLiteral(" - ") + CR.TgtOwner + u':' + CR.TgtName;
    }
    return CR.SrcOwner + u' ' + CR.SrcName;
}

} // namespace

TDataComparePrinter::TDataComparePrinter(TProjectListItem* Item)
    : CurPMItem(Item)
    , FModel(std::make_unique<TDataCmpModel>())
{
    // If the item has no data compare project, the model's Project is null and the store flags
    // keep their defaults. SetDataDetails then writes nothing.
    auto* project = Item ? dynamic_cast<TDataCompareProject*>(Item->RunProject()) : nullptr;
    FModel->Project = project;
    if (project) {
        FModel->StoreDiffData = project->StoreDiffData;
        FModel->StoreInSourceData = project->StoreInSourceData;
        FModel->StoreInTargetData = project->StoreInTargetData;
        FModel->StoreIdenticalData = project->StoreIdenticalData;
    }
}

TDataComparePrinter::~TDataComparePrinter() = default;

void TDataComparePrinter::SetDetailsTemplate(const QString& Template)
{
    const qsizetype at = Template.indexOf(DataPagePlaceholder, 0, Qt::CaseInsensitive);
    // Without a placeholder, the whole template is the head and no foot is kept.
    FDetailsTemplate = at < 0 ? Template : Template.left(at);
    FFooter.clear();
    if (at < 0) {
        return;
    }
    const QString rest = Template.mid(at + DataPagePlaceholder.size());
    // An unchanged built-in ending is dropped, because SetDataDetails writes the same closing tags
    // itself.
    if (IsBuiltInEnding(rest)) {
        return;
    }
    // The foot starts after the placeholder's own line break.
    qsizetype from = 0;
    // For example, "\r\n<p>x</p>" becomes the foot "<p>x</p>".
    if (rest.startsWith(QStringLiteral("\r\n"))) {
        from = 2;
    } else if (rest.startsWith(u'\n')) {
        from = 1;
    }
    FFooter = rest.mid(from);
}

void TDataComparePrinter::CheckForNeedPNG(const QString& Folder)
{
    // The pictures are drawn; without a GUI application nothing can draw.
    if (QFileInfo::exists(Folder + QStringLiteral("datadiff.png")) || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return;
    }
    for (const TDataPagePicture& picture : DataPagePictures) {
        const QString fileName = Folder + QString::fromLatin1(picture.FileName);
        // The first failed save throws, and any pictures saved before it remain.
        if (!DataCmpStatusPicture(picture.Index).save(fileName, "PNG")) {
            throw ESqlqrxError(QStringLiteral("Cannot write %1").arg(fileName));
        }
    }
}

void TDataComparePrinter::Setup(const QString& PageTemplate, const QString& IndexFileName)
{
    // The template and the index name are set before the pictures are written. The pictures go
    // into the index file's folder.
    SetDetailsTemplate(PageTemplate);
    SetMasterFilename(IndexFileName);
    if (!IndexFileName.isEmpty()) {
        CheckForNeedPNG(QFileInfo(IndexFileName).absolutePath() + u'/');
    }
}

QString TDataComparePrinter::WriteDetailPage(const TDC_Result& Result, const QString& FileName)
{
    return SetDataDetails(Result, FileName);
}

bool TDataComparePrinter::LoadRows(const TDC_Result& CR)
{
    // A pair without a stored result file has no rows, so no page is made for it.
    if (CR.Filename.isEmpty()) {
        return false;
    }
    FModel->SetFileName(CR.Filename);
    // The model reads the pair's result through this pointer only.
    FModel->CurrentResult = const_cast<TDC_Result*>(&CR);
    FModel->SetViewMode(TDataCmpModel::vmStandard);
    FModel->CurPageIndex = 0;
    FModel->Load();
    // A load error is raised as an exception rather than producing an empty page.
    if (!FModel->LoadError().isEmpty()) {
        throw ESqlqrxError(FModel->LoadError());
    }
    // AllowAllData is set only after Load; the row count below is what the model loaded.
    FModel->AllowAllData = true;
    return FModel->rowCount() > 0;
}

QString TDataComparePrinter::PageHead(const TDC_Result& CR) const
{
    const QString title = EncodeHTMLText(DataPageTitle(CR));
    // The FGeneratedOn callback, when set, replaces the current time in the page head.
    const QString generated = FGeneratedOn ? FGeneratedOn() : ReportTimeText(QDateTime::currentDateTime());
    QString info = QStringLiteral("Source Database ") + EncodeHTMLText(CurPMItem->Source) + QStringLiteral("<br>") +
                   QStringLiteral("Target Database ") + EncodeHTMLText(CurPMItem->Target) + QStringLiteral("<br>") +
                   QStringLiteral("Generated on ") + EncodeHTMLText(generated) + QStringLiteral("<br>");
    if (!FMasterFilename.isEmpty()) {
        // The back link appears only when an index page name was given.
        info += QStringLiteral("<a href=\"%1\">Return to Index</a><br>").arg(ReportHref(FMasterFilename));
    }
    const TReportValues values{{QStringLiteral("{%TITLE%}"), title},
                               {QStringLiteral("{%PAGETITLE%}"), QStringLiteral("Data Compare: ") + title},
                               {QStringLiteral("{%INFO%}"), info}};
    return FillReportTemplate(FDetailsTemplate, values, Qt::CaseInsensitive);
}

QString TDataComparePrinter::HeaderRow() const
{
    QString html = QStringLiteral("<tr >");
    // Column 0 is never printed. Columns 1 and 2 get fixed captions, and the others use the
    // model's header text.
    for (int column = 1; column < FModel->columnCount(); ++column) {
        if (FModel->Columns()[static_cast<std::size_t>(column)].Hidden) {
            continue;
        }
        const QString caption = column == 1   ? QStringLiteral("Side")
                                : column == 2 ? QStringLiteral("Status")
                                              : EncodeHTMLText(FModel->headerData(column, Qt::Horizontal).toString());
        html += DataPageHeaderCell.arg(caption);
    }
    return html + QStringLiteral("</tr>\n");
}

void TDataComparePrinter::AppendRow(int Row, QString& Out)
{
    DataCompareIndex::TIndexData entry;
    if (!FModel->RowEntry(Row, entry)) {
        throw ESqlqrxError(QStringLiteral("Cannot read row %1 of %2").arg(Row + 1).arg(FModel->FileName()));
    }
    // A status outside 0..4 is shown with the identical row's look.
    const int kind = entry.Status >= 0 && entry.Status < static_cast<int>(DataPageRowKinds.size()) ? entry.Status : 0;
    const TDataPageRowKind& look = DataPageRowKinds[static_cast<std::size_t>(kind)];
    const bool difference = kind == DataCompareIndex::StatusDiffSource || kind == DataCompareIndex::StatusDiffTarget;
    Out += look.Opening;
    const int columns = FModel->columnCount();
    for (int column = 1; column < columns; ++column) {
        const TDataCmpModel::TDataCmpColumn& shown = FModel->Columns()[static_cast<std::size_t>(column)];
        if (shown.Hidden) {
            continue;
        }
        if (column == 1) {
            Out += u"<td>";
            Out += FModel->CellText(Row, column);
            Out += u"</td>";
        } else if (column == 2) {
            Out += look.Status;
        } else {
            // A compared value that differs in this row, as the view marks it.
            const bool marked = difference && shown.Tag == 1 && IsDifferenceCode(FModel->FieldCode(Row, column));
            Out += !marked ? QStringView(u"<td><div class=\"celldata\">")
                   : kind == DataCompareIndex::StatusDiffSource ? QStringView(u"<td><div class=\"celldata srcdiff\">")
                                                                 : QStringView(u"<td><div class=\"celldata tgtdiff\">");
            AppendHTMLText(Out, FModel->CellText(Row, column));
            Out += u"</div></td>";
        }
    }
    Out += u"</tr>\n";
}

void TDataComparePrinter::Write(QFile& Page, QString& Text)
{
    // A QString holds UTF-16 in the machine's order: on a little-endian
    // machine its characters are the page's bytes already.
    QByteArray encoded;
    QByteArrayView bytes;
    // The byte order is known at compile time, so only one branch is built. The little-endian
    // branch avoids copying the text.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        bytes = QByteArrayView(reinterpret_cast<const char*>(Text.constData()), Text.size() * qsizetype(sizeof(QChar)));
    } else {
        encoded = QStringEncoder(QStringEncoder::Utf16LE).encode(Text);
        bytes = encoded;
    }
    // A short write throws, and the caller then removes the partial page.
    if (Page.write(bytes.data(), bytes.size()) != bytes.size()) {
        throw ESqlqrxError(QStringLiteral("Cannot write %1: %2").arg(Page.fileName(), Page.errorString()));
    }
    // Keeps the text's room for the next rows.
    Text.resize(0);
}

QString TDataComparePrinter::SetDataDetails(const TDC_Result& CR, const QString& SaveFileName)
{
    // Returns an empty name without creating a file when there is no item, no data compare
    // project, or no rows.
    if (!CurPMItem || !dynamic_cast<TDataCompareProject*>(CurPMItem->RunProject()) || !LoadRows(CR)) {
        return QString();
    }
    // Rows reach the file in large pieces already; a buffer of its own would
    // only copy them once more.
    QFile page(SaveFileName);
    // The two bytes written first are the UTF-16LE byte order mark, which matches the encoding
    // Write uses. An open or mark failure returns an empty name rather than throwing.
    if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        page.write("\xFF\xFE", 2) != 2) {
        return QString();
    }
    try {
        QString text = PageHead(CR) + QStringLiteral("<table style=\"border-collapse:collapse; color: black;\">\n");
        text += HeaderRow();
        // The extra quarter leaves room for the row that crosses the threshold, so the text rarely
        // needs to grow.
        text.reserve(text.size() + DataPageWriteChars + DataPageWriteChars / 4);
        const int rows = FModel->rowCount();
        for (int row = 0; row < rows; ++row) {
            AppendRow(row, text);
            // Once the text reaches 64K characters it is written out and emptied, which keeps
            // memory bounded on large pairs.
            if (text.size() >= DataPageWriteChars) {
                Write(page, text);
            }
        }
        // The page ends whole also when the template's own ending was cut
        // away with the placeholder.
        text += u"</table></div>";
        text += FFooter;
        text += u"</body></html>\n";
        Write(page, text);
        if (!page.flush()) {
            throw ESqlqrxError(QStringLiteral("Cannot write %1: %2").arg(SaveFileName, page.errorString()));
        }
    } catch (const ESqlqrxError&) {
        page.close();
        QFile::remove(SaveFileName);
        throw;
    }
    page.close();
    // The returned file name tells the caller that the page was written.
    return SaveFileName;
}
