#pragma once

// A compared table pair whose result files hold one identical row, one
// different row, one row only in the source and one only in the target,
// for the data compare tab's tests that need the row view to show rows.

#include "datacompare/data_script_test_project.h"
#include "datacompare/dc_index_records.h"
#include "datacompare/dc_test_support.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"

#include <QString>

inline TDC_Result* AddComparedPairWithRows(TDataScriptTestProject& Project, const QString& Folder, const QString& Name)
{
    using namespace DataCompareIndex;
    const int pair = Project.AddPair(Name, {{QStringLiteral("Id"), 1}, {QStringLiteral("Name")}});
    auto* data = static_cast<TDataCompareProject*>(Project.Project());
    TDCTable* table = data->MappedTables()->GetItem(pair);
    for (int i = 0; i < table->MappedCols()->Count(); ++i) {
        table->MappedCols()->GetItem(i)->Selected = true;
        table->MappedCols()->GetItem(i)->SrcType = table->MappedCols()->GetItem(i)->TgtType = QStringLiteral("int");
    }
    TDC_Result* result = Project.AddResult(Folder, pair, Name,
                                           {{StatusIdentical, {Int32Cell(1), TextCell("Ann")}},
                                            {StatusDiffSource, {Int32Cell(2), TextCell("Bob", ZarvoDiffersBit)}},
                                            {StatusDiffTarget, {Int32Cell(2), TextCell("Rob", ZarvoDiffersBit)}},
                                            {StatusInSource, {Int32Cell(3), TextCell("Cy")}},
                                            {StatusInTarget, {Int32Cell(4), TextCell("Di")}}});
    result->SrcName = Name;
    result->SrcOwner = result->TgtOwner;
    result->Identical = 1;
    return result;
}
