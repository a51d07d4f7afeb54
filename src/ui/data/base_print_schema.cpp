// The schema compare report: the index of object kinds and the result
// tables with the side-by-side definitions, and the summaries.

#include "ui/data/base_print.h"

#include "compare/text_compare.h"
#include "core/class_registry.h"
#include "core/prop_info.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/schema.h"
#include "model/util/html_text.h"
#include "project/compare_results.h"
#include "project/project.h"
#include "script/script_manager.h"
#include "ui/data/sql_html_highlighter.h"

namespace {

// A blank right-aligned cell, used four times in the row of a kind that has no group to show.
const QString SchemaReportIndexCell = QStringLiteral("<td class=\"tdir\">&nbsp;</td>");

// The lists that hold the dependencies between objects are no object kind.
bool IsSchemaReportDependencyList(const QString& PropName)
{
    // The match is exact and case-sensitive.
    return PropName == QStringLiteral("DependencyList") || PropName == QStringLiteral("ComplexDependencyList") || PropName == QStringLiteral("SchemaDependList");
}

QString SchemaReportNumberCell(int Value)
{
    return QStringLiteral("<td class=\"tdir\">%1</td>").arg(Value);
}

// The picture and its text for a result's status; an empty picture for a
// status no report knows.
std::pair<QString, QString> SchemaReportStatusPicture(TObjectStatus Status)
{
    // osColOrderDiffers reuses the picture for equal objects but has its own text.
    switch (Status) {
    case osSame: return {QStringLiteral("equal.png"), QStringLiteral("Objects are the same")};
    case osAdded: return {QStringLiteral("insrc.png"), QStringLiteral("Object not in Source")};
    case osDeleted: return {QStringLiteral("intgt.png"), QStringLiteral("Object not in Target")};
    case osModified: return {QStringLiteral("diff.png"), QStringLiteral("Objects are different")};
    case osColOrderDiffers:
        return {QStringLiteral("equal.png"), QStringLiteral("Objects are the same with Cols out of sequence")};
    }
    // Only a status outside the listed cases gets here, and the caller then writes a blank cell.
    return {};
}

QString SchemaReportPicture(const QString& Source, const QString& Alt)
{
    // Only the alt text is escaped; the picture names passed here are fixed file names.
    return QStringLiteral("<img src=\"%1\" alt=\"%2\">").arg(Source, EncodeHTMLText(Alt));
}

// A definition's lines, without the line breaks.
QStringList SchemaReportLines(const QString& Text)
{
    // Empty text gives no lines at all rather than one empty line, so a missing side adds no rows
    // of its own.
    if (Text.isEmpty()) {
        return {};
    }
    // Splitting on '\n' and chopping a trailing '\r' handles both LF and CRLF text: "a\r\nb\r\n"
    // gives "a", "b", "".
    QStringList lines = Text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    // Drops the empty piece after a final break, so "a\r\nb\r\n" ends as "a", "b". The text "\n"
    // splits into two empty pieces and keeps one.
    if (lines.size() > 1 && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// One line of a definition as highlighted HTML, appended; "&nbsp;" for
// none.
void SchemaReportAppendDefinitionCell(QString& Html, const QString& Line, bool InPre, TLangType Language)
{
    // The pre wrapper keeps the line's spacing; a side with no object gets plain cells.
    if (InPre) {
        Html += u"<pre>";
    }
    if (Line.isEmpty()) {
        // The non-breaking space keeps an empty cell from collapsing.
        Html += u"&nbsp;";
    } else {
        AppendSqlLineHtml(Html, Line, Language);
    }
    if (InPre) {
        Html += u"</pre>";
    }
}

const TBaseObject* SchemaReportNamed(const TBasicObject* Object)
{
    // Null for an object that is not a TBaseObject; callers then show no owner or name.
    return dynamic_cast<const TBaseObject*>(Object);
}

} // namespace

// Rebuilds ConstantList from the schema's stored class-type properties that hold a TBaseList, in
// property order. That order fixes the order of the index rows and the result sections.
void TBasePrint::FillConstantList(const TSchema& Schema)
{
    ConstantList.clear();
    for (const TPropInfo& prop : Schema.ClassType().Properties()) {
        // Skips properties that are not class-typed, not stored for this schema, or one of the
        // dependency lists.
        if (prop.Kind() != TPropKind::Class || !prop.IsStored(&Schema) || IsSchemaReportDependencyList(prop.Name())) {
            continue;
        }
        if (auto* list = dynamic_cast<TBaseList*>(prop.GetObject(&Schema))) {
            AddListToIndex(list);
        }
    }
}

void TBasePrint::AddListToIndex(TBaseList* List)
{
    // Keyed by ListName, which FindIndexGroup later matches against a group's ObjectType without
    // regard to case.
    ConstantList.emplace_back(List->ListName, List);
}

bool TBasePrint::ResultPrinted(const TCompareResult& Result) const
{
    // Each side present must be in the name tree, and the result must be selected unless
    // IgnoreChecked is set. A missing side passes the tree test.
    return (!Result.Source() || NameInTree(Result.Source())) && (!Result.Target() || NameInTree(Result.Target())) &&
           (Result.Selected() || FPrintOptions->IgnoreChecked);
}

// Keeps each printed result's index within the group, in group order, so row ids stay tied to the
// group's own numbering.
std::vector<int> TBasePrint::PrintedResults(const TCompareResultGroup& Group) const
{
    std::vector<int> printed;
    for (int n = 0; n < Group.GetResultCount(); ++n) {
        if (ResultPrinted(*Group.Result(n))) {
            printed.push_back(n);
        }
    }
    return printed;
}

TCompareResultGroup* TBasePrint::FindIndexGroup(const QString& ListName, int& Position) const
{
    // The first group wins that matches the name without case, has results and is supported.
    // Position gets its index among all groups and is left as it was when nothing matches.
    TBaseList* groups = CompareResults ? CompareResults->ResultGroups() : nullptr;
    for (int i = 0; groups && i < groups->Count(); ++i) {
        auto* group = groups->ItemAs<TCompareResultGroup>(i);
        if (group->ObjectType.compare(ListName, Qt::CaseInsensitive) == 0 && group->GetResultCount() > 0 &&
            !group->NotSupportedGroup) {
            Position = i;
            return group;
        }
    }
    return nullptr;
}

QString TBasePrint::BuildIndexTable(bool Summary)
{
    // Runs before any ResultPrinted call, since that call depends on NameInTree.
    InitNameInTree();
    // The totals are reset so a repeated build does not add to the last one.
    TotalDiff = TotalNIS = TotalNIT = TotalSame = 0;
    QString html = QStringLiteral("<table class=\"index\">\n<tr><th>Object Type</th><th>Identical</th>"
                                  "<th>Not in Target</th><th>Different</th><th>Not in Source</th></tr>\n");
    for (const auto& [name, list] : ConstantList) {
        int position = 0;
        TCompareResultGroup* group = FindIndexGroup(name, position);
        if (group) {
            // CalcTotals must run before the Total getters below are read.
            group->CalcTotals();
            // In the full report a kind with nothing to print shows blanks. A summary shows the
            // group's figures even when none of its results pass ResultPrinted.
            if (!Summary && PrintedResults(*group).empty()) {
                group = nullptr;
            }
        }
        html += QStringLiteral("<tr><td class=\"tdi\">") + EncodeHTMLText(name) + QStringLiteral("</td>");
        if (!group) {
            html += SchemaReportIndexCell + SchemaReportIndexCell + SchemaReportIndexCell + SchemaReportIndexCell +
                    QStringLiteral("</tr>\n");
            continue;
        }
        // The figures count every result in the group, not only the printed ones.
        TotalSame += group->TotalSame();
        TotalNIT += group->TotalNotInTarget();
        TotalDiff += group->TotalModified();
        TotalNIS += group->TotalNotInSource();
        html += SchemaReportNumberCell(group->TotalSame()) + SchemaReportNumberCell(group->TotalNotInTarget()) +
                SchemaReportNumberCell(group->TotalModified()) + SchemaReportNumberCell(group->TotalNotInSource()) +
                QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("<tr class=\"indextotal\"><td class=\"tdi\">Total</td>") + SchemaReportNumberCell(TotalSame) +
            SchemaReportNumberCell(TotalNIT) + SchemaReportNumberCell(TotalDiff) + SchemaReportNumberCell(TotalNIS) +
            QStringLiteral("</tr>\n</table>\n");
    return html;
}

void TBasePrint::WriteCompareResults(TReportWriter& Out)
{
    // Repeats the lookups BuildIndexTable(false) made, so a section appears exactly for the kinds
    // whose full-report index row shows figures.
    for (const auto& [name, list] : ConstantList) {
        int position = 0;
        const TCompareResultGroup* group = FindIndexGroup(name, position);
        if (!group) {
            continue;
        }
        const std::vector<int> printed = PrintedResults(*group);
        if (!printed.empty()) {
            AddGroupResults(*group, position, printed, Out);
        }
    }
}

void TBasePrint::AddGroupResults(const TCompareResultGroup& Group, int Position, const std::vector<int>& Printed,
                                 TReportWriter& Out)
{
    // The group's position keeps apart the rows of kinds whose names start
    // alike ("Tables", "Table Types").
    const QString head = Group.ObjectType.isEmpty() ? QStringLiteral("XXX") : Group.ObjectType.left(3);
    // For example, "Tables" at position 4 and "Table Types" at position 7 both give "Tab", so the
    // ids become ReportElementId("Tab") followed by "4_" or "7_", and then each row number.
    const QString prefix = ReportElementId(head) + QString::number(Position) + u'_';
    Out << "<h2>" << EncodeHTMLText(Group.ObjectType) << "</h2>\n"
        << "<table class=\"dbos\">\n<tr><th class=\"schemafarleft\">&nbsp;</th><th>Type</th><th>Source Owner</th>"
           "<th>Source Name</th><th>&nbsp;</th><th>Target Name</th><th>Target Owner</th></tr>\n";
    // n is the result's index within the group, so row ids skip the numbers of results that are
    // not printed.
    for (const int n : Printed) {
        const TCompareResult& result = *Group.Result(n);
        const QString rowId = prefix + QString::number(n);
        AddResultRow(result, rowId, Out);
        // With FNoScriptData set, AddResultRow also leaves out the toggle arrow, so no arrow
        // points at a missing row.
        if (!FNoScriptData) {
            AddDefinitionRows(result, rowId, Out);
        }
    }
    Out << "</table>\n";
}

QString TBasePrint::ObjectTypeName(const TCompareResult& Result) const
{
    // The source side's type name is used when there is one; only an object that exists solely in
    // the target uses the target schema's name.
    if (const TBaseObject* source = SchemaReportNamed(Result.Source()); source && SrcSchema) {
        return SrcSchema->CvtObjectType(source->ObjectType(), false, true);
    }
    if (const TBaseObject* target = SchemaReportNamed(Result.Target()); target && TgtSchema) {
        return TgtSchema->CvtObjectType(target->ObjectType(), false, true);
    }
    return QString();
}

void TBasePrint::AddResultRow(const TCompareResult& Result, const QString& RowId, TReportWriter& Out)
{
    const TBaseObject* source = SchemaReportNamed(Result.Source());
    const TBaseObject* target = SchemaReportNamed(Result.Target());
    Out << "<tr><td class=\"schemarow\">";
    if (FNoScriptData) {
        Out << "&nbsp;";
    } else {
        // The arrow gets the id RowId + "_arrow" and toggles the definition row whose id is RowId.
        Out << "<img id=\"" << RowId << "_arrow\" class=\"toggle\" src=\"arrow.png\" alt=\"Show the definitions\" "
            << "onclick=\"ToggleDisplay('" << RowId << "',1)\">";
    }
    Out << "</td><td class=\"schemarow\">" << ReportCellText(ObjectTypeName(Result)) << "</td>"
        << "<td class=\"schemarow\" style=\"text-align:right\">" << ReportCellText(source ? source->Owner() : QString())
        << "</td><td class=\"schemarow\" style=\"text-align:right\">"
        << ReportCellText(source ? source->Name() : QString()) << "</td><td class=\"schemarow\">";
    const auto [picture, alt] = SchemaReportStatusPicture(Result.Status);
    // An unknown status gives a blank cell in place of a picture.
    Out << (picture.isEmpty() ? QStringLiteral("&nbsp;") : SchemaReportPicture(picture, alt));
    Out << "</td><td class=\"schemarow\">" << ReportCellText(target ? target->Name() : QString())
        << "</td><td class=\"schemarowfr\">" << ReportCellText(target ? target->Owner() : QString()) << "</td></tr>\n";
}

void TBasePrint::AddDefinitionRows(const TCompareResult& Result, const QString& RowId, TReportWriter& Out)
{
    // Each side is described by its own script manager; a missing object or manager gives empty
    // text.
    const QString sourceText =
        Result.Source() && FScriptManager ? FScriptManager->Describe(Result.Source()) : QString();
    const QString targetText =
        Result.Target() && FTgtScriptManager ? FTgtScriptManager->Describe(Result.Target()) : QString();
    // TTextCompare aligns the two line lists into rows, each with left text, right text and a
    // kind. Case is kept, so a change in case alone counts as a difference.
    TTextCompare lines;
    lines.IgnoreCase = false;
    lines.Compare(SchemaReportLines(sourceText), SchemaReportLines(targetText));
    // When the compare gives no rows, no hidden definition row is written, and the arrow toggles
    // nothing.
    if (lines.RowCount() == 0) {
        return;
    }
    // An object on one side only gets no centre pictures, and its missing side (the left for
    // osAdded, the right for osDeleted) gets plain cells instead of pre ones.
    const bool oneSided = Result.Status == osAdded || Result.Status == osDeleted;
    const bool leftInPre = Result.Status != osAdded;
    const bool rightInPre = Result.Status != osDeleted;
    // Being static, these pictures are built once and shared by all rows and reports.
    static const QString equalPicture =
        SchemaReportPicture(QStringLiteral("equal.png"), QStringLiteral("Lines are the same"));
    static const QString diffPicture = SchemaReportPicture(QStringLiteral("diff.png"), QStringLiteral("Lines differ"));
    // The rows go straight into the page's buffer; a line both sides show
    // alike (most lines) is highlighted once.
    QString& html = Out.Text();
    // Reused for every row; resize(0) empties it but keeps its capacity.
    QString leftCell;
    html += u"<tr id=\"";
    html += RowId;
    // colspan 7 matches the seven columns of the result table.
    html += u"\" class=\"schemaobj\"><td colspan=\"7\"><table class=\"def\">\n";
    for (int row = 0; row < lines.RowCount(); ++row) {
        const QString left = lines.LeftRowText(row);
        const QString right = lines.RightRowText(row);
        leftCell.resize(0);
        SchemaReportAppendDefinitionCell(leftCell, left, leftInPre, FSqlLanguage);
        html += u"<tr><td class=\"schemasrc\">";
        html += leftCell;
        html += u"</td><td class=\"schemacenter\">";
        if (!oneSided) {
            html += lines.Rows()[row].Kind == rkEqual ? equalPicture : diffPicture;
        }
        html += u"</td><td class=\"schematgt\">";
        // Same text and the same pre choice mean the same HTML, so the left cell is copied rather
        // than highlighted again.
        if (rightInPre == leftInPre && right == left) {
            html += leftCell;
        } else {
            SchemaReportAppendDefinitionCell(html, right, rightInPre, FSqlLanguage);
        }
        html += u"</td></tr>\n";
    }
    html += u"</table></td></tr>\n";
    // Written is called after writing straight into Text(), as WriteDefinitionLines also does.
    Out.Written();
}

TReportValues TBasePrint::SchemaCompareValues(const QString& TitleFormat) const
{
    // TitleFormat needs a %1 for the escaped project name.
    const QString title = EncodeHTMLText(TitleFormat.arg(RunProjectName()));
    QString info;
    // A side whose schema is null gets no line in the info block.
    if (SrcSchema) {
        info += QStringLiteral("Source Database ") + EncodeHTMLText(SrcSchema->ServerName) + u' ' +
                EncodeHTMLText(SrcSchema->DatabaseName) + QStringLiteral("<br>");
    }
    if (TgtSchema) {
        info += QStringLiteral("Target Database ") + EncodeHTMLText(TgtSchema->ServerName) + u' ' +
                EncodeHTMLText(TgtSchema->DatabaseName) + QStringLiteral("<br>");
    }
    info += QStringLiteral("Generated on ") + EncodeHTMLText(GeneratedOn()) + QStringLiteral("<br>");
    return {{QStringLiteral("{%PAGETITLE%}"), title}, {QStringLiteral("{%TITLE%}"), title},
            {QStringLiteral("{%INFO%}"), info}};
}

// The preparation shared by the schema compare reports; false with the
// error set, or quietly for a project of another kind.
bool TBasePrint::PrepareSchemaCompare()
{
    if (FHasError) {
        return false;
    }
    TSchemaCompareProject* project = CompareProject();
    // No project is the quiet case, and no error is set.
    if (!project) {
        return false;
    }
    SrcSchema = project->SourceSchema();
    TgtSchema = project->TargetSchema();
    CompareResults = project->CompareResults();
    if (!SrcSchema || !TgtSchema || !CompareResults) {
        SetErrorMsg(QStringLiteral("Unexpected error, no schema available to print"));
        return false;
    }
    // The kinds listed come from the source schema only, and the SQL language also follows the
    // source.
    FillConstantList(*SrcSchema);
    FSqlLanguage = SchemaSqlLanguage(*SrcSchema);
    return true;
}

bool TBasePrint::PrintSchemaCompare()
{
    // PrepareSchemaCompare must run first because it sets the schemas, the results and
    // ConstantList that the later steps read.
    if (!PrepareSchemaCompare() || !SetupSchemaCompare() ||
        !SetPrintFilename(FNoScriptData ? QStringLiteral("SCSum") : QStringLiteral("SC"), TReportTemplateKind::SchemaCompare)) {
        return false;
    }
    TReportValues values =
        SchemaCompareValues(FNoScriptData ? QStringLiteral("Compare Summary for %1") : QStringLiteral("Schema Compare for %1"));
    values.append({QStringLiteral("{%INDEX%}"), BuildIndexTable(false)});
    // Save streams the result sections into {%RESULTS%} through the callback.
    return Save(values, QStringLiteral("{%RESULTS%}"), [this](TReportWriter& Out) { WriteCompareResults(Out); });
}

bool TBasePrint::PrintSchemaCompareDetailSummary()
{
    // FNoScriptData is forced on for this call only and then restored, so PrintSchemaCompare uses
    // the "SCSum" code, the summary title and rows without definitions.
    const bool noScriptData = FNoScriptData;
    FNoScriptData = true;
    const bool printed = PrintSchemaCompare();
    FNoScriptData = noScriptData;
    return printed;
}

bool TBasePrint::PrintSchemaSummaryPage(const QString& Code, const QString& TitleFormat)
{
    // The summaries use their own setup and template kind and differ only in code and title.
    if (!PrepareSchemaCompare() || !SetupSchemaCompareSum() || !SetPrintFilename(Code, TReportTemplateKind::SchemaCompareSum)) {
        return false;
    }
    TReportValues values = SchemaCompareValues(TitleFormat);
    values.append({QStringLiteral("{%INDEX%}"), BuildIndexTable(true)});
    // No results section: the page holds only the index with the group figures.
    return Save(values, QString(), {});
}

bool TBasePrint::PrintSchemaCompareSummary()
{
    return PrintSchemaSummaryPage(QStringLiteral("SCSum"), QStringLiteral("Compare Summary for %1"));
}

bool TBasePrint::PrintSchemaExecSummary()
{
    return PrintSchemaSummaryPage(QStringLiteral("SCESum"), QStringLiteral("Schema Compare Executive Summary for %1"));
}
