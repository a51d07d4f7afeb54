/*
 * Builds printed reports of the compare for the form. Each Print method calls StartReport.
 * StartReport makes a report builder for the schema's server type through MakePrint, loads the
 * current item into it, records the report kind on the item and copies the form's print options.
 * The method then sets the report's flags and hands it the keys of the rows to include from
 * ReportGridKeys. Finally it runs the builder's matching print call. The builder is kept in FPrint
 * so ReportError can read its message after a failed print.
 */
#include "ui/schema/schema_compare_form.h"

#include "model/schema.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "script/engine/make_script_engine.h"
#include "ui/data/base_print.h"
#include "ui/schema/compare_results_model.h"

#include <exception>
#include <vector>

namespace {

// The report kinds as the item records them for the report tab.
constexpr int kReportExecSummary = 1;
constexpr int kReportCompareSummary = 2;
constexpr int kReportCompare = 3;
constexpr int kReportSourceTree = 4;
constexpr int kReportTargetTree = 5;

// One side of a result row as the builder's key: "owner;name".
void AppendReportKey(QStringList& Keys, const QString& Owner, const QString& Name)
{
    // A side with no name adds no key, so a row found on one side only yields one key. For
    // example, owner dbo and name Orders give "dbo;Orders".
    if (!Name.isEmpty()) {
        Keys.append(Owner + QLatin1Char(';') + Name);
    }
}

} // namespace

TBasePrint* TfSchemaCompare::StartReport(int PrintType)
{
    // Without a current item or a builder factory, no report starts and the callers return false.
    if (Blocked() || FClosed || !CurPMItem || !MakePrint) {
        return nullptr;
    }
    // The builder of the target's server type, as the script is.
    const TSchema* schema = Project ? (Project->TargetSchema() ? Project->TargetSchema() : Project->SourceSchema())
                                    : nullptr;
    // With no schema, the SQL Server builder is used. A factory that throws leaves FPrint empty,
    // which counts as a failed start.
    try {
        FPrint = MakePrint(schema ? schema->SchemaType() : ltSQLServer);
    } catch (const std::exception&) {
        FPrint.reset();
    }
    // A builder that fails to load the item also ends the report. FPrint stays set, so ReportError
    // can still give its message.
    if (!FPrint || !FPrint->Load(CurPMItem)) {
        return nullptr;
    }
    CurPMItem->PrintType = PrintType;
    // The options come from the form's PrintOptions, and some Print methods override them
    // afterwards.
    FPrint->PrintOptions()->IgnoreFilters = PrintOptions.IgnoreFilters;
    FPrint->PrintOptions()->IgnoreChecked = PrintOptions.IgnoreChecked;
    return FPrint.get();
}

QStringList TfSchemaCompare::ReportGridKeys(const TResult* Node) const
{
    QStringList keys;
    const auto append = [&keys](const TResult& Row) {
        AppendReportKey(keys, Row.SourceOwner, Row.SourceName);
        AppendReportKey(keys, Row.TargetOwner, Row.TargetName);
    };
    // A given node limits the report to that one row, whether it is visible or not.
    if (Node) {
        append(*Node);
        return keys;
    }
    // The rows a filter hid are not shown, so not printed.
    for (const TResult* row : Model() ? Model()->AllRecords() : std::vector<TResult*>()) {
        if (row->Visible) {
            append(*row);
        }
    }
    return keys;
}

QString TfSchemaCompare::ReportError() const
{
    return FPrint ? FPrint->ErrorMsg() : QString();
}

bool TfSchemaCompare::PrintSchemaCompare(const TResult* Node)
{
    TBasePrint* print = StartReport(kReportCompare);
    if (!print) {
        return false;
    }
    print->FAsOnCompEvent = IsOnCompletion;
    print->FNoScriptData = false;
    // FNoScriptData is cleared only for the detailed report. The summary leaves it as the builder
    // holds it.
    print->SetGridKeys(ReportGridKeys(Node));
    return print->PrintSchemaCompare();
}

bool TfSchemaCompare::PrintSchemaCompareSummary(const TResult* Node)
{
    TBasePrint* print = StartReport(kReportCompareSummary);
    if (!print) {
        return false;
    }
    print->FAsOnCompEvent = IsOnCompletion;
    print->SetGridKeys(ReportGridKeys(Node));
    // The compare report without the objects' definitions.
    return print->PrintSchemaCompareDetailSummary();
}

bool TfSchemaCompare::PrintSchemaExecSummary()
{
    TBasePrint* print = StartReport(kReportExecSummary);
    if (!print) {
        return false;
    }
    // The execution summary is always marked as on-completion. Whatever the form's options say, it
    // keeps the filters and ignores the checked state.
    print->FAsOnCompEvent = true;
    print->PrintOptions()->IgnoreFilters = false;
    print->PrintOptions()->IgnoreChecked = true;
    print->SetGridKeys(ReportGridKeys(nullptr));
    return print->PrintSchemaExecSummary();
}

bool TfSchemaCompare::PrintSchemaTree(bool UseTarget)
{
    TBasePrint* print = StartReport(UseTarget ? kReportTargetTree : kReportSourceTree);
    if (!print) {
        return false;
    }
    print->FAsOnCompEvent = IsOnCompletion;
    // Like the execution summary, the tree reports keep the filters and ignore the checked state.
    print->PrintOptions()->IgnoreFilters = false;
    print->PrintOptions()->IgnoreChecked = true;
    print->SetGridKeys(ReportGridKeys(nullptr));
    return print->PrintSchemaTree(UseTarget, nullptr);
}
