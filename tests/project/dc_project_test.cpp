/*
 * Tests the data-compare project and its table and column mappings. Helpers add tables and columns
 * with the same names on both sides. Tests then check a new project's defaults and selection
 * flags, and a save and load cycle in a temporary folder where only selected tables are written.
 * They also cover unselected tables and columns remembered by name or by old hash, key-column
 * order, active column positions, sorting, deletion of result files and Assign.
 */
#include "project/dc_project.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/index.h"
#include "core/text_hash.h"
#include "project/dc_result.h"
#include "temp_home.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dc_project_test {

namespace {

// Source and target owner and name are the same, so tests only vary the selection state.
TDCTable* AddTable(TDataCompareProject& Project, const QString& Owner, const QString& Name, bool Selected)
{
    TDCTable* table = Project.MappedTables()->Add();
    table->SrcOwner = Owner;
    table->SrcTable = Name;
    table->TgtOwner = Owner;
    table->TgtTable = Name;
    table->SetSelected(Selected);
    return table;
}

// IndexPos places the column in the key. Tests pass -1 for a column outside it and 1, 2 and so on
// for its order.
TDCColumn* AddColumn(TDCTable& Table, const QString& Name, int IndexPos)
{
    TDCColumn* column = Table.MappedCols()->Add();
    column->SrcCol = Name;
    column->TgtCol = Name;
    column->IndexPos = IndexPos;
    return column;
}

// InitialSelection starts as 16 spaces, one per selection flag, and the update mode starts at 1.
TEST(DataCompareProjectTest, ANewProjectHasItsDefaults)
{
    TDataCompareProject project;
    EXPECT_EQ(project.GetProjectType(), ptDataCompare);
    EXPECT_EQ(project.InitialSelection, QString(16, u' '));
    EXPECT_EQ(project.UpdateMode(), 1);
    EXPECT_TRUE(project.StoreDiffData && project.StoreInSourceData && project.StoreInTargetData &&
                project.StoreIdenticalData);
    EXPECT_TRUE(project.Undefined);
}

TEST(DataCompareProjectTest, SelectionFlagsAndTheUpdateMode)
{
    TDataCompareProject project;
    // After flag 1 is read the string is 16 long, so short text is padded and X at position 1
    // counts as set.
    project.InitialSelection = QStringLiteral("X");
    EXPECT_TRUE(project.GetSelectionFlag(1));
    EXPECT_EQ(project.InitialSelection.size(), 16);
    // Positions outside 1 to 16 read as false, and setting them leaves the string unchanged.
    for (const int outside : {0, 17, -3}) {
        EXPECT_FALSE(project.GetSelectionFlag(outside));
        project.SetSelectionFlag(outside, true);
    }
    EXPECT_EQ(project.InitialSelection, QStringLiteral("X") + QString(15, u' '));

    project.SetUpdateMode(3);
    for (int n = 1; n <= 16; ++n) {
        project.SetSelectionFlag(n, true);
    }
    // Moving from mode 3 to mode 2 clears flags 6 to 9, 13 and 14, while all others stay set.
    project.SetUpdateMode(2);
    for (int n = 1; n <= 16; ++n) {
        const bool cleared = n == 6 || n == 7 || n == 8 || n == 9 || n == 13 || n == 14;
        EXPECT_EQ(project.GetSelectionFlag(n), !cleared) << n;
    }
    // Flag 7 set again survives the move back to mode 3, so moving into mode 3 clears nothing.
    project.SetSelectionFlag(7, true);
    project.SetUpdateMode(3);
    EXPECT_TRUE(project.GetSelectionFlag(7));
}

class DataCompareSaveTest : public ::testing::Test {
protected:
    // Each test gets SQL Server on both sides, a project named rows and a fresh temporary folder
    // for the file.
    void SetUp() override
    {
        FProject.SetSourceType(QStringLiteral("TSQLConnection"));
        FProject.SetTargetType(QStringLiteral("TSQLConnection"));
        FProject.SetProjectName(QStringLiteral("rows"));
        FProject.SetFilePath(FDir.path());
    }

    TTempHome FHome;
    QTemporaryDir FDir;
    TDataCompareProject FProject;
};

TEST_F(DataCompareSaveTest, OnlySelectedTablesAreWrittenAndTheOthersRememberedByName)
{
    // Both names collapse to "??" in a single-byte code page; a hash of that
    // form could not tell them apart.
    AddTable(FProject, QStringLiteral("dbo"), QStringLiteral("表一"), false);
    TDCTable* kept = AddTable(FProject, QStringLiteral("dbo"), QStringLiteral("表二"), true);
    AddTable(FProject, QStringLiteral("ab"), QStringLiteral("c"), false);
    AddColumn(*kept, QStringLiteral("ID"), 1)->SetSrcType(QStringLiteral("[nvarchar](10)"));
    // On failure the assertion prints ProcessError.
    ASSERT_TRUE(FProject.SaveProject()) << FProject.ProcessError().toStdString();

    // Saving leaves all three tables in memory, and the two unselected ones are remembered by
    // name.
    EXPECT_EQ(FProject.MappedTables()->Count(), 3);
    EXPECT_EQ(FProject.FTotalMapped, 3);
    EXPECT_EQ(FProject.UnusedNames().Names().size(), 2);
    EXPECT_TRUE(FProject.IsUnSelectedTable(*FProject.MappedTables()->GetItem(0)));
    EXPECT_FALSE(FProject.IsUnSelectedTable(*kept));
    TDCTable other;
    other.SrcOwner = QStringLiteral("a");
    other.SrcTable = QStringLiteral("bc");
    // Owner and name run together (dboLines in the next test), so a + bc and ab + c give the same
    // text. This table must not match ab.c.
    EXPECT_FALSE(FProject.IsUnSelectedTable(other));

    QFile file(FProject.GetFullFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The file holds a single table item, no element starting with Unused, and the source type
    // written without brackets.
    EXPECT_EQ(text.count("<MappedTablesItem "), 1);
    EXPECT_FALSE(text.contains("<Unused"));
    EXPECT_TRUE(text.contains("<SrcType>nvarchar(10)</SrcType>"));

    TDataCompareProject loaded;
    loaded.SetFullFileName(FProject.GetFullFileName());
    ASSERT_TRUE(loaded.LoadProject()) << loaded.ProcessError().toStdString();
    // Loading gives back only the selected table, still selected, with its one key column at
    // position 1.
    ASSERT_EQ(loaded.MappedTables()->Count(), 1);
    const TDCTable* table = loaded.MappedTables()->GetItem(0);
    EXPECT_EQ(table->SrcTable, QStringLiteral("表二"));
    EXPECT_TRUE(table->Selected());
    ASSERT_EQ(table->MappedCols()->Count(), 1);
    EXPECT_EQ(table->MappedCols()->GetItem(0)->IndexPos, 1);
}

// Orders is saved once as unselected and then again as selected, and the second save must drop it
// from the unselected list.
TEST_F(DataCompareSaveTest, SelectingATableAgainForgetsItAndOldHashesStillCount)
{
    TDCTable* orders = AddTable(FProject, QStringLiteral("dbo"), QStringLiteral("Orders"), false);
    TDCTable* lines = AddTable(FProject, QStringLiteral("dbo"), QStringLiteral("Lines"), true);
    ASSERT_TRUE(FProject.SaveProject());
    orders->SetSelected(true);
    ASSERT_TRUE(FProject.SaveProject());
    EXPECT_FALSE(FProject.IsUnSelectedTable(*orders));
    EXPECT_EQ(FProject.FTotalMapped, 2);

    // An old-style entry, the AnsiTextHash of owner and name run together, still marks Lines
    // unselected. RemoveUnselected drops it, leaving Unused empty.
    FProject.Unused()->Add(AnsiTextHash("dboLines"));
    EXPECT_TRUE(FProject.IsUnSelectedTable(*lines));
    FProject.RemoveUnselected(*lines);
    EXPECT_FALSE(FProject.IsUnSelectedTable(*lines));
    EXPECT_EQ(FProject.Unused()->Count(), 0);
}

TEST(DCTableTest, UnusedColumnsAreKeptByName)
{
    TDCTable table;
    // The two names differ only in one non-ASCII letter, and marking the first must not mark the
    // second.
    TDCColumn* first = AddColumn(table, QStringLiteral("Größe"), -1);
    TDCColumn* second = AddColumn(table, QStringLiteral("Grösse"), -1);
    table.AddToUnused(*first);
    EXPECT_TRUE(table.IsUnSelectedCol(*first));
    EXPECT_FALSE(table.IsUnSelectedCol(*second));
    table.RemoveFromUnused(*first);
    EXPECT_FALSE(table.IsUnSelectedCol(*first));

    // A legacy hash entry for Size still counts, and RemoveFromUnused takes that form out too.
    TDCColumn* legacy = AddColumn(table, QStringLiteral("Size"), -1);
    table.UnusedCols()->Add(AnsiTextHash("Size"));
    EXPECT_TRUE(table.IsUnSelectedCol(*legacy));
    table.RemoveFromUnused(*legacy);
    EXPECT_FALSE(table.IsUnSelectedCol(*legacy));
}

// Key columns are ordered by IndexPos, C (1) before B (2). Positions skip the lost column, so A, B
// and C get 0, 1 and 2.
TEST(DCTableTest, KeyColumnsFollowTheirKeyOrderAndActivePositions)
{
    TDCTable table;
    AddColumn(table, QStringLiteral("A"), -1);
    AddColumn(table, QStringLiteral("Lost"), -1)->FLost = true;
    AddColumn(table, QStringLiteral("B"), 2);
    AddColumn(table, QStringLiteral("C"), 1);
    table.CalcIndexCols(true);
    ASSERT_EQ(table.IndexCols()->Count(), 2);
    EXPECT_EQ(table.IndexCols()->GetItem(0)->SrcCol, QStringLiteral("C"));
    EXPECT_EQ(table.IndexCols()->GetItem(1)->SrcCol, QStringLiteral("B"));
    // C sits at index 3 of the mapped list, but without the lost column it counts as position 2.
    EXPECT_EQ(table.MappedCols()->GetItem(3)->FOriginalColPos, 2);
    table.GetIndexCols();
    // ActualIndexCols lists the key in key order by position, C's 2 then B's 1.
    EXPECT_EQ(table.ActualIndexCols, (std::vector<int>{2, 1}));
    table.CalcIndexCols(false);
    EXPECT_EQ(table.IndexCols()->Count(), 2);
}

// Positions, not columns, are checked. A takes 0, compare-only B takes 1 and 2 with only 2 active,
// C takes 3, and 4 lies past the end.
TEST(DCTableTest, ACompareOnlyColumnTakesTwoPositionsOfWhichTheSecondIsActive)
{
    TDCTable table;
    AddColumn(table, QStringLiteral("A"), -1);
    TDCColumn* b = AddColumn(table, QStringLiteral("B"), -1);
    b->SrcOC = true;
    b->TgtOC = true;
    AddColumn(table, QStringLiteral("C"), -1);
    const bool expected[] = {true, false, true, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(table.IsActiveColumn(i), expected[i]) << i;
    }
}

// Null or an empty list gives null. With an itIndex entry first and a default-made TIndex second,
// the second is returned.
TEST(DCTableTest, TheMatchedKeyIsTheFirstPrimaryKey)
{
    EXPECT_EQ(TDCTable::FindMatchedPK(nullptr), nullptr);
    TBaseList indexes(QStringLiteral("Indexes"), &RegisterClass<TIndex>());
    EXPECT_EQ(TDCTable::FindMatchedPK(&indexes), nullptr);
    auto unique = std::make_unique<TIndex>();
    unique->IndexType = itIndex;
    indexes.Add(std::move(unique));
    auto primary = std::make_unique<TIndex>();
    TIndex* expected = primary.get();
    indexes.Add(std::move(primary));
    EXPECT_EQ(TDCTable::FindMatchedPK(&indexes), expected);
}

// Max-length, xml, text, variant and image types are refused as keys regardless of case or
// brackets, while a sized varchar is allowed. A column whose target is not scriptable is refused
// even with an int type.
TEST(DCColumnTest, LargeAndUnscriptableColumnsAreNoKeys)
{
    struct TCase {
        const char* Type;
        bool Allowed;
    };
    const TCase cases[] = {{"int", true}, {"[nvarchar](max)", false}, {"xml", false}, {"NTEXT", false},
                           {"sql_variant", false}, {"image", false}, {"varchar(20)", true}};
    for (const TCase& c : cases) {
        TDCColumn column;
        column.SetSrcType(QLatin1String(c.Type));
        EXPECT_EQ(column.GetAllowedInIndex(), c.Allowed) << c.Type;
    }
    TDCColumn computed;
    computed.SetSrcType(QStringLiteral("int"));
    computed.FTgtNotScriptable = true;
    EXPECT_FALSE(computed.GetAllowedInIndex());
}

// An ascending sort by selection puts false before true.
TEST(DCTablesTest, SortingBySelectionPutsUnselectedTablesFirst)
{
    TDataCompareProject project;
    AddTable(project, QStringLiteral("s"), QStringLiteral("a"), true);
    AddTable(project, QStringLiteral("s"), QStringLiteral("b"), false);
    AddTable(project, QStringLiteral("s"), QStringLiteral("c"), true);
    project.MappedTables()->SortList(mssSelected, true);
    EXPECT_FALSE(project.MappedTables()->GetItem(0)->Selected());
    project.MappedTables()->SortList(mssName, true);
    // After the name sort, only selected tables appear, each as 0:owner.name in list order.
    EXPECT_EQ(project.MappedTables()->MapTableList(), QStringLiteral("0:s.a,0:s.c"));
    EXPECT_EQ(project.SelectedMapped(), 2);
}

// Mapped columns whose names differ on the two sides sort by the side the
// header names.
TEST(DCTablesTest, ColumnsSortBySourceOrTargetName)
{
    TDC_Columns columns;
    const QString pairs[][2] = {{QStringLiteral("a"), QStringLiteral("z")}, {QStringLiteral("b"), QStringLiteral("y")},
                                {QStringLiteral("c"), QStringLiteral("x")}};
    for (const auto& pair : pairs) {
        TDCColumn* column = columns.Add();
        column->SrcCol = pair[0];
        column->TgtCol = pair[1];
    }
    const auto order = [&columns] {
        QString shown;
        for (int i = 0; i < columns.Count(); ++i) {
            shown += columns.GetItem(i)->SrcCol;
        }
        return shown;
    };
    // Target names x, y, z belong to c, b, a, so an ascending target sort reads cba by source.
    columns.SortList(mcssTgtName, true);
    EXPECT_EQ(order(), "cba");
    columns.SortList(mcssName, true);
    EXPECT_EQ(order(), "abc");
    // A descending target sort gives z, y, x, which reads abc by source.
    columns.SortList(mcssTgtName, false);
    EXPECT_EQ(order(), "abc");
}

// Result files of a closed comparison go with the project, unless another
// project object shares them.
class ResultFilesTest : public ::testing::TestWithParam<bool> {};

// Two empty files stand for the result data and its .zex companion; the result names only the
// .zdc.
TEST_P(ResultFilesTest, ResultFilesAreDeletedUnlessTheProjectIsADuplicate)
{
    QTemporaryDir dir;
    const QString rows = dir.filePath(QStringLiteral("pair1.zdc"));
    const QString index = dir.filePath(QStringLiteral("pair1.zex"));
    for (const QString& name : {rows, index}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        // The project lives in an inner block so its destructor runs before the checks; a second
        // result without a file name is in the list too.
        TDataCompareProject project;
        project.FIsDuplicate = GetParam();
        auto results = std::make_unique<TBaseList>(QStringLiteral("results"), &RegisterClass<TDC_Result>());
        auto result = std::make_unique<TDC_Result>();
        result->Filename = rows;
        results->Add(std::move(result));
        results->Add(std::make_unique<TDC_Result>());
        project.SetDataCompareResults(std::move(results));
    }
    // Both files survive only when FIsDuplicate is true; otherwise the .zex beside the named file
    // is removed as well.
    EXPECT_EQ(QFile::exists(rows), GetParam());
    EXPECT_EQ(QFile::exists(index), GetParam());
}

INSTANTIATE_TEST_SUITE_P(OwnOrDuplicate, ResultFilesTest, ::testing::Bool());

// Assign must copy tables, columns with their identity, null and ignore-type flags, update mode,
// selection flags, store options and target type.
TEST(DataCompareAssignTest, ACopyHoldsTheTablesAndSettings)
{
    TDataCompareProject source;
    source.SetSourceType(QStringLiteral("TSQLConnection"));
    source.SetTargetType(QStringLiteral("TOracleConnection"));
    TDCTable* table = AddTable(source, QStringLiteral("dbo"), QStringLiteral("Orders"), true);
    AddColumn(*table, QStringLiteral("ID"), 1)->fIsTgtIdentity = true;
    TDCColumn* note = AddColumn(*table, QStringLiteral("Note"), 0);
    note->FIsSrcAllowNull = true;
    note->FIsTgtIgnoreType = true;
    source.SetUpdateMode(3);
    source.SetSelectionFlag(7, true);
    source.StoreIdenticalData = false;
    TDataCompareProject copy;
    copy.Assign(&source);
    ASSERT_EQ(copy.MappedTables()->Count(), 1);
    // The copied table reports an identity because its ID column was marked as target identity.
    EXPECT_TRUE(copy.MappedTables()->GetItem(0)->HasIdentity());
    // The column flags that are no stored properties come along too.
    const TDCColumn* copied = copy.MappedTables()->GetItem(0)->MappedCols()->GetItem(1);
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->FIsSrcAllowNull);
    EXPECT_FALSE(copied->FIsTgtAllowNull);
    EXPECT_TRUE(copied->FIsTgtIgnoreType);
    EXPECT_EQ(copy.UpdateMode(), 3);
    EXPECT_TRUE(copy.GetSelectionFlag(7));
    EXPECT_FALSE(copy.StoreIdenticalData);
    EXPECT_EQ(copy.TargetType(), QStringLiteral("TOracleConnection"));
}

} // namespace

}  // namespace dc_project_test
