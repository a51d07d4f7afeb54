// The schema tree report: an index of the schema's object kinds and a
// section per object, or the section of one object.

#include "ui/data/base_print.h"

#include "model/base_list.h"
#include "model/base_object.h"
#include "model/schema.h"
#include "model/util/html_text.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "script/script_manager.h"
#include "ui/data/sql_html_highlighter.h"

#include <QRegularExpression>

namespace {

// Index cells in a row of the whole schema's index.
constexpr int SchemaTreeIndexColumns = 6;

} // namespace

QString TBasePrint::ObjectDisplayName(const TBasicObject* Object)
{
    // Gives "Owner.Name", or just the name when the owner is empty, and an empty string for an
    // object that is not a TBaseObject.
    const auto* named = dynamic_cast<const TBaseObject*>(Object);
    if (!named) {
        return QString();
    }
    return named->Owner().isEmpty() ? named->Name() : named->Owner() + u'.' + named->Name();
}

void TBasePrint::PrintObjectDefinition(TBasicObject* Object, TReportWriter& Out)
{
    // The heading is written even when the object has no definition.
    Out << "<h3>" << ReportCellText(ObjectDisplayName(Object)) << "</h3>\n";
    // FTreeScriptManager is chosen by PrintSchemaTree; when it is null, only the heading is
    // written.
    const QString definition = FTreeScriptManager ? FTreeScriptManager->Describe(Object) : QString();
    if (definition.isEmpty()) {
        return;
    }
    WriteDefinitionLines(definition, Out);
}

void TBasePrint::WriteDefinitionLines(const QString& Definition, TReportWriter& Out) const
{
    QString& html = Out.Text();
    html += u"<pre class=\"defbody\">";
    // A trailing '\r' is chopped from each piece, so CRLF text also gives clean lines.
    const QStringList lines = Definition.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        // Only the empty piece after a final break is skipped, so "a\nb\n" gives two lines, while
        // empty lines in the middle are kept.
        if (i + 1 == lines.size() && line.isEmpty()) {
            break;
        }
        AppendSqlLineHtml(html, line, FSqlLanguage);
        // Inside pre, each line needs its own break.
        html += u'\n';
    }
    html += u"</pre>\n";
    Out.Written();
}

QString TBasePrint::SchemaTreeIndex() const
{
    // Lays the kinds out six to a row. A kind with objects becomes a link that opens its section
    // and shows the count, e.g. "Tables (12)"; an empty kind is plain text.
    QString html = QStringLiteral("<table class=\"index\">\n<tr>");
    int cells = 0;
    for (const auto& [name, list] : ConstantList) {
        // A new row starts before every sixth cell, so eight kinds fill one row, and the second
        // row begins with the seventh.
        if (cells > 0 && cells % SchemaTreeIndexColumns == 0) {
            html += QStringLiteral("</tr>\n<tr>");
        }
        const QString text = EncodeHTMLText(name);
        if (list->Count() == 0) {
            html += QStringLiteral("<td>") + text + QStringLiteral("</td>");
        } else {
            const QString id = ReportElementId(name);
            html += QStringLiteral("<td><a href=\"#%1\" onclick=\"ToggleDisplay('%1',1)\">%2 (%3)</a></td>")
                        .arg(id, text)
                        .arg(list->Count());
        }
        ++cells;
    }
    // Pads the last row up to a multiple of six: eight kinds get four blank cells. With no kinds
    // at all, cells == 0 still gives one row of six blanks.
    for (; cells == 0 || cells % SchemaTreeIndexColumns != 0; ++cells) {
        html += QStringLiteral("<td>&nbsp;</td>");
    }
    html += QStringLiteral("</tr>\n</table>\n<p><a href=\"#\" onclick=\"ProcessAll(true);return false;\">Expand All</a> "
                           "<a href=\"#\" onclick=\"ProcessAll(false);return false;\">Collapse All</a></p>\n");
    return html;
}

void TBasePrint::WriteSchemaTreeSections(TReportWriter& Out)
{
    // A single object prints only its own definition, with no kind sections.
    if (SingleObject) {
        PrintObjectDefinition(SingleObject, Out);
        return;
    }
    for (const auto& [name, list] : ConstantList) {
        if (list->Count() == 0) {
            continue;
        }
        const QString id = ReportElementId(name);
        // The heading and the index link both toggle the div with this id.
        Out << "<h2 onclick=\"ToggleDisplay('" << id << "',1)\"><img id=\"" << id
            << "_arrow\" class=\"togglearrow\" src=\"arrow.png\" alt=\"Show\">" << EncodeHTMLText(name) << "</h2>\n"
            << "<div id=\"" << id << "\" class=\"primaryobj\">\n";
        for (int i = 0; i < list->Count(); ++i) {
            // Items that are not TBasicObject are skipped.
            if (TBasicObject* object = list->ItemAs<TBasicObject>(i)) {
                PrintObjectDefinition(object, Out);
            }
        }
        Out << "</div>\n";
    }
}

TReportValues TBasePrint::SchemaTreeValues(const TSchema& Schema)
{
    QString pageTitle;
    QString title;
    QString index;
    // SingleObject must be a TBaseObject to get the single-object page; otherwise the whole-schema
    // page is built.
    if (const auto* named = dynamic_cast<const TBaseObject*>(SingleObject)) {
        pageTitle = EncodeHTMLText(named->Name()) + u' ';
        title = EncodeHTMLText(named->Name());
        // One object has no index of kinds.
        ReportTemplate.remove(QRegularExpression(QStringLiteral("<h2>Index</h2>"),
                                                 QRegularExpression::CaseInsensitiveOption));
        index = QStringLiteral("Schema Object Type: ") + EncodeHTMLText(Schema.CvtObjectType(named->ObjectType(), false, true)) +
                QStringLiteral("<br><h2>Detail</h2>");
    } else {
        pageTitle = EncodeHTMLText(Schema.DatabaseName) + QStringLiteral(" Schema");
        title = EncodeHTMLText(Schema.DatabaseName) + QStringLiteral(" on ") + EncodeHTMLText(Schema.ServerName);
        index = SchemaTreeIndex();
    }
    return {{QStringLiteral("{%PAGETITLE%}"), pageTitle},
            {QStringLiteral("{%TITLE%}"), title},
            {QStringLiteral("{%INFO%}"), QStringLiteral("Generated on ") + EncodeHTMLText(GeneratedOn()) + QStringLiteral("<br>")},
            {QStringLiteral("{%INDEX%}"), index}};
}

bool TBasePrint::PrintSchemaTree(bool UseTarget, TBasicObject* SchemaObject)
{
    if (FHasError) {
        return false;
    }
    TBaseProject* project = CurPMItem() ? CurPMItem()->RunProject() : nullptr;
    const auto* compare = dynamic_cast<const TSchemaCompareProject*>(project);
    // The target schema comes only from a schema compare project; any other project gives null
    // here and the error below.
    TSchema* schema = !project ? nullptr : UseTarget ? (compare ? compare->TargetSchema() : nullptr)
                                                     : project->SourceSchema();
    if (!schema) {
        SetErrorMsg(QStringLiteral("Unexpected error, no schema available to print"));
        return false;
    }
    if (!SetupSchemaTree() || !SetPrintFilename(QString(), TReportTemplateKind::SchemaTree)) {
        return false;
    }
    // The script manager and language are set before Save, which reads them while writing the
    // sections.
    FTreeScriptManager = UseTarget ? FTgtScriptManager : FScriptManager;
    FSqlLanguage = SchemaSqlLanguage(*schema);
    SingleObject = SchemaObject;
    // ConstantList must be filled before SchemaTreeValues, which builds the index from it.
    FillConstantList(*schema);
    const TReportValues values = SchemaTreeValues(*schema);
    const bool saved =
        Save(values, QStringLiteral("{%OBJECTS%}"), [this](TReportWriter& Out) { WriteSchemaTreeSections(Out); });
    // SingleObject is cleared after Save so later reports start without it.
    SingleObject = nullptr;
    return saved;
}
