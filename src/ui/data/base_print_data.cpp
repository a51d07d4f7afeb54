// The data compare reports: the index of compared tables, with a link to
// each table's detail page in the full report.

#include "ui/data/base_print.h"

#include "core/sqlqrx_error.h"
#include "model/base_list.h"
#include "model/util/html_text.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/project_list_item.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Runs the text through ReportCellText before wrapping it in a cell of class "tdi".
QString DataReportCell(const QString& Text)
{
    return QStringLiteral("<td class=\"tdi\">") + ReportCellText(Text) + QStringLiteral("</td>");
}

// A cell of class "tdir" holding the number as formatted by QString::arg.
QString DataReportNumber(qint64 Value)
{
    return QStringLiteral("<td class=\"tdir\">%1</td>").arg(Value);
}

} // namespace

// Builds the data compare index with one row per TDC_Result of the running project. When Summary
// is false, a detail writer writes each table's own page, and that row's source name becomes a
// link to it. Errors from the writer go into FPageAlerts, and the row is still written.
QString TBasePrint::SetDataResults(bool Summary)
{
    // For a project of another kind the cast gives null, and the method returns only the header
    // row.
    auto* project = dynamic_cast<TDataCompareProject*>(CurPMItem()->RunProject());
    QString html = QStringLiteral("<table class=\"index\">\n<tr><th>Source Owner</th><th>Source Name</th>"
                                  "<th>Identical</th><th>In Source</th><th>Different</th><th>In Target</th>"
                                  "<th>Target Name</th><th>Target Owner</th></tr>\n");
    // A summary gets no writer, so it has no detail pages and no links.
    std::unique_ptr<TDataDetailWriter> writer = Summary ? nullptr : CreateDataDetailWriter();
    // Alerts are gathered afresh on each build.
    FPageAlerts.clear();
    if (writer) {
        try {
            // A failed Setup is only recorded, and WriteDetailPage is still tried for each table
            // below.
            writer->Setup(SubReportTemplate, FPrintFileName);
        } catch (const ESqlqrxError& error) {
            // The pages still come; only their pictures are missing.
            FPageAlerts.append(error.Message());
        }
    }
    TBaseList* results = project ? project->DataCompareResults() : nullptr;
    // Checking results in the loop condition turns a missing project or list into an empty table.
    for (int i = 0; results && i < results->Count(); ++i) {
        const auto* result = results->ItemAs<TDC_Result>(i);
        // Items that are not TDC_Result give no row.
        if (!result) {
            continue;
        }
        QString page;
        if (writer) {
            try {
                // The key is the target owner and name, e.g. "dbo.Orders", passed with the prefix
                // "DCD_" to MakeReportFilename.
                const QString fileName = MakeReportFilename(QStringLiteral("DCD_"), result->TgtOwner + u'.' + result->TgtName);
                page = writer->WriteDetailPage(*result, fileName);
                // An empty page name together with a zero-size file means nothing usable was
                // written, so the file is deleted.
                if (page.isEmpty() && QFileInfo(fileName).size() == 0) {
                    QFile::remove(fileName);
                }
            } catch (const ESqlqrxError& error) {
                // The alert names the table, e.g. "dbo.Orders: " followed by the message, and the
                // row keeps its unlinked name.
                FPageAlerts.append(result->TgtOwner + u'.' + result->TgtName + QStringLiteral(": ") + error.Message());
            }
        }
        // The name is escaped before it goes inside the link, so only the page name passes through
        // ReportHref.
        QString name = ReportCellText(result->SrcName);
        if (!page.isEmpty()) {
            name = QStringLiteral("<a href=\"%1\">%2</a>").arg(ReportHref(page), name);
            // Each linked page is also recorded in FDataItemNames.
            FDataItemNames.append(page);
        }
        // The cells follow the header: the source side, then the four counts, then the target side
        // in mirrored order.
        html += QStringLiteral("<tr>") + DataReportCell(result->SrcOwner) + QStringLiteral("<td class=\"tdi\">") + name + QStringLiteral("</td>") +
                DataReportNumber(result->Identical) + DataReportNumber(result->InSource) +
                DataReportNumber(result->Different) + DataReportNumber(result->InTarget) +
                DataReportCell(result->TgtName) + DataReportCell(result->TgtOwner) + QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    return html;
}

// Shared by the detailed and the summary data pages. Returns false with no output once an error is
// set, for a project that is not a data compare one, or when setup or naming fails.
bool TBasePrint::PrintDataPage(bool Summary)
{
    if (FHasError) {
        return false;
    }
    TSchemaCompareProject* compare = CompareProject();
    if (!dynamic_cast<TDataCompareProject*>(compare)) {
        return false;
    }
    // Both variants use the DataCompareSum template kind and differ only in the code passed,
    // "DASum" or "DC".
    if (!(Summary ? SetupDataCompareSum() : SetupDataCompare()) ||
        !SetPrintFilename(Summary ? QStringLiteral("DASum") : QStringLiteral("DC"), TReportTemplateKind::DataCompareSum)) {
        return false;
    }
    const QString title = EncodeHTMLText(QStringLiteral("Data Compare for %1").arg(RunProjectName()));
    const QString info = QStringLiteral("Source Database ") + EncodeHTMLText(CurPMItem()->Source) + QStringLiteral("<br>Target Database ") +
                         EncodeHTMLText(CurPMItem()->Target) + QStringLiteral("<br>Generated on ") + EncodeHTMLText(GeneratedOn()) +
                         QStringLiteral("<br>");
    // The whole table goes into {%INDEX%}, and {%RESULTS%} is emptied. SetDataResults runs here,
    // so the detail pages are written before Save writes the index page.
    const TReportValues values{{QStringLiteral("{%PAGETITLE%}"), title},
                               {QStringLiteral("{%TITLE%}"), title},
                               {QStringLiteral("{%INFO%}"), info},
                               {QStringLiteral("{%INDEX%}"), SetDataResults(Summary)},
                               {QStringLiteral("{%RESULTS%}"), QString()}};
    // There is no streamed section, so the page is the template with these values filled in.
    return Save(values, QString(), {});
}

bool TBasePrint::PrintDataCompare()
{
    return PrintDataPage(false);
}

bool TBasePrint::PrintDataCompareSummary()
{
    return PrintDataPage(true);
}
