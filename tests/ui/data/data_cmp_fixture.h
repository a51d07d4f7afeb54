#pragma once

#include "ui/data/data_cmp.h"

#include "datacompare/data_script_test_project.h"
#include "datacompare/dc_data.h"
#include "datacompare/dc_index_records.h"
#include "datacompare/dc_test_support.h"
#include "datacompare/indexer.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/layouts.h"
#include "ui/data/data_cmp_grid.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

// The row view on result files the tests write: a table pair of Id (the
// key), Name, City and Zip, compared as text.
namespace data_cmp_fixture {

// Stored values of a row; Name differs when Differs is set.
inline std::vector<TZarvoData> DataCmpCells(int Id, const QByteArray& Name, quint8 Differs = 0,
                                            const QByteArray& City = "Oslo")
{
    return {Int32Cell(Id), TextCell(Name, Differs), TextCell(City, Differs), TextCell("0150")};
}

// Entries: 0 identical, 1 and 2 a difference, 3 only in the source, 4 only
// in the target, 5 only in the source, 6 only in the target, 7 and 8 a
// difference.
inline std::vector<TTestRow> DataCmpMixedRows()
{
    using namespace DataCompareIndex;
    return {
        {StatusIdentical, DataCmpCells(1, "Ann")},
        {StatusDiffSource, DataCmpCells(2, "Bob", ZarvoDiffersBit)},
        {StatusDiffTarget, DataCmpCells(2, "Rob", ZarvoDiffersBit, "Bergen")},
        {StatusInSource, DataCmpCells(3, "Cy")},
        {StatusInTarget, DataCmpCells(4, "Di")},
        {StatusInSource, DataCmpCells(5, "Ed")},
        {StatusInTarget, DataCmpCells(6, "Fay")},
        {StatusDiffSource, DataCmpCells(7, "Gus", ZarvoDiffersBit)},
        {StatusDiffTarget, DataCmpCells(7, "Gus", ZarvoDiffersBit, "Molde")},
    };
}

class TDataCmpViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        const int pair = Project.AddPair(QStringLiteral("T"), {{QStringLiteral("Id"), 1},
                                                               {QStringLiteral("Name")},
                                                               {QStringLiteral("City")},
                                                               {QStringLiteral("Zip")}});
        Table = Data()->MappedTables()->GetItem(pair);
        for (int i = 0; i < Table->MappedCols()->Count(); ++i) {
            TDCColumn* column = Table->MappedCols()->GetItem(i);
            column->Selected = true;
            column->SrcType = column->TgtType = QStringLiteral("int");
        }
        Result = Project.AddResult(Dir.path(), pair, QStringLiteral("T"), {});
        View.SetProject(Data());
        View.SetCurrentResult(Result);
        View.CompareLayout = &Layout;
        View.resize(1000, 400);
    }

    TDataCompareProject* Data() const { return static_cast<TDataCompareProject*>(Project.Project()); }

    // Writes Rows as the pair's result files, counts them into the result
    // with every kind chosen as a whole, and shows Page.
    void Load(const std::vector<TTestRow>& Rows, int Page = 0, const std::vector<int>& DiffBits = {1, 2})
    {
        using namespace DataCompareIndex;
        Result->Filename = WriteTestTable(Dir.path(), Rows, true, DiffBits);
        Result->InSource = Result->InTarget = Result->Different = 0;
        for (const TTestRow& row : Rows) {
            Result->InSource += row.first == StatusInSource ? 1 : 0;
            Result->InTarget += row.first == StatusInTarget ? 1 : 0;
            Result->Different += row.first == StatusDiffSource ? 1 : 0;
        }
        Result->SetInSourceSel(true);
        Result->SetInTargetSel(true);
        Result->SetDiffSel(true);
        View.SetCurPageIndex(Page);
        View.Load();
        ASSERT_EQ(View.LoadError(), QString());
    }

    void ShowView()
    {
        View.show();
        QApplication::processEvents();
    }

    bool Checked(int Row) const
    {
        return View.Model()->data(View.Model()->index(Row, 0), Qt::CheckStateRole).toInt() == Qt::Checked;
    }

    void SelectRows(const std::vector<int>& Rows)
    {
        QItemSelectionModel* selection = View.VET()->selectionModel();
        selection->clearSelection();
        for (const int row : Rows) {
            selection->select(View.Model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    void Focus(int Row, int Column = 3)
    {
        View.VET()->selectionModel()->setCurrentIndex(View.Model()->index(Row, Column),
                                                      QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    }

    int FocusedRow() const
    {
        const QModelIndex current = View.VET()->currentIndex();
        return current.isValid() ? current.row() : -1;
    }

    // Waits until the index writer wrote everything queued, then lets its
    // reports arrive.
    void WaitForWriter()
    {
        ASSERT_NE(View.Indexer(), nullptr);
        while (View.Indexer()->IsActive()) {
            QThread::msleep(1);
        }
        QApplication::processEvents();
    }

    // Entry Number as the index file holds it, read by a reader of its own.
    DataCompareIndex::TIndexData EntryInFile(qint64 Number)
    {
        TDC_Data reader;
        DataCompareIndex::TIndexData entry;
        EXPECT_TRUE(reader.Open(Result->Filename, true));
        EXPECT_TRUE(reader.GetEntry(Number, entry));
        return entry;
    }

    QTemporaryDir Dir;
    TDataScriptTestProject Project;
    TDCTable* Table = nullptr;
    TDC_Result* Result = nullptr;
    TCompareLayout Layout;
    TfDataCmp View;
};

} // namespace data_cmp_fixture
