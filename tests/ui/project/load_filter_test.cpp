/*
 * Runs unit tests for the load filter page without a database: they drive its buttons and fields,
 * then read back both the page's lists and the strings it stores in the project. The object filter
 * is a comma-separated string set through SetObjectLoadFilter, and the column filter is a plain
 * comma-separated field. The page splits these into list entries on Load and rejoins them after
 * each change. The tests show that the active switch gates editing, that each edit is written to
 * the project at once, and that Load refuses a null project.
 */
#include "ui/project/load_filter.h"

#include "core/sqlqrx_error.h"
#include "load/stop_load_names.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>

#include <gtest/gtest.h>

namespace load_filter_test {

// A schema compare project and its load filter page.
class LoadFilterTest : public ::testing::Test {
protected:
    void LoadPage()
    {
        // The page is loaded with no project list item, because every test here needs only the
        // project.
        FPage.SetProjectListItem(nullptr);
        FPage.Load(&FProject);
    }
    void AddObject(const QString& Text)
    {
        FPage.ObjectCombo()->setEditText(Text);
        FPage.bAddObjClick();
    }
    // Sets the list's current index, which the replace and delete buttons act on.
    void Select(QListView* List, int Row) { List->setCurrentIndex(List->model()->index(Row, 0)); }

    TSchemaCompareProject FProject;
    TfLoadFilter FPage;
};

TEST_F(LoadFilterTest, EntriesWithBlanksAreStoredQuotedAndReadBackWhole)
{
    LoadPage();
    FPage.ActiveBox()->click();
    AddObject(QStringLiteral("{Stored Procedure}"));
    AddObject(QStringLiteral("tmp%"));
    AddObject(QStringLiteral("<table>say \"hi\""));
    // An entry with a blank or a double quote is wrapped in quotes with each inner quote doubled,
    // while tmp% is stored bare; entries are joined by commas with no spaces.
    EXPECT_EQ(FProject.ObjectLoadFilter(), QStringLiteral("\"{Stored Procedure}\",tmp%,\"<table>say \"\"hi\"\"\""));

    TfLoadFilter reread;
    // A fresh page reading the same string must split only on unquoted commas and undo the
    // doubling.
    reread.Load(&FProject);
    EXPECT_EQ(reread.ObjectEntries(), (QStringList{QStringLiteral("{Stored Procedure}"), QStringLiteral("tmp%"),
                                                   QStringLiteral("<table>say \"hi\"")}));
}

TEST_F(LoadFilterTest, CommasAreTakenOutOfAnEntry)
{
    LoadPage();
    FPage.ActiveBox()->click();
    AddObject(QStringLiteral("a,b"));
    FPage.ColumnEdit()->setText(QStringLiteral("x,y"));
    FPage.bAddColClick();
    // A comma would split the entry once the filter is stored, so a,b becomes ab before it is
    // added.
    EXPECT_EQ(FPage.ObjectEntries(), QStringList{QStringLiteral("ab")});
    EXPECT_EQ(FPage.ColumnEntries(), QStringList{QStringLiteral("xy")});
    // The object box is emptied after an add.
    EXPECT_TRUE(FPage.ObjectCombo()->currentText().isEmpty());
    // The column text stays for the next similar name.
    EXPECT_EQ(FPage.ColumnEdit()->text(), QStringLiteral("x,y"));
    EXPECT_EQ(FProject.ObjectLoadFilter(), QStringLiteral("ab"));
    EXPECT_EQ(FProject.ColumnLoadFilter, QStringLiteral("xy"));
}

TEST_F(LoadFilterTest, AddAllTwiceAddsEachTokenOnce)
{
    LoadPage();
    FPage.ActiveBox()->click();
    AddObject(QStringLiteral("{TABLE}"));
    // {TABLE}, which is already present, stays first, and the second Add All finds every token
    // already there, so the list holds exactly one entry per load name.
    FPage.bAddAllClick();
    FPage.bAddAllClick();
    EXPECT_EQ(FPage.ObjectEntries().size(), StopLoadNames().size());
    EXPECT_EQ(FPage.ObjectEntries().front(), QStringLiteral("{TABLE}"));
}

TEST_F(LoadFilterTest, EveryOfferedTokenNamesALoadNameAndTheOldSpellingsAreGone)
{
    const QStringList tokens = LoadFilterTokens();
    ASSERT_EQ(tokens.size(), StopLoadNames().size());
    for (int i = 0; i < tokens.size(); ++i) {
        // The tokens follow StopLoadNames in the same order, each wrapped in braces.
        EXPECT_EQ(tokens[i], QLatin1Char('{') + StopLoadNames()[i] + QLatin1Char('}'));
    }
    // These spellings must not be offered as tokens.
    for (const char* old : {"{PartitionFunction}", "{FileTable}", "{MaterializedView}", "{MaterializedViewLog}"}) {
        EXPECT_FALSE(tokens.contains(QString::fromLatin1(old))) << old;
    }
}

TEST_F(LoadFilterTest, UncheckingTheSwitchErasesBothFilters)
{
    FProject.SetObjectLoadFilter(QStringLiteral("{View}"));
    FProject.ColumnLoadFilter = QStringLiteral("audit%");
    LoadPage();
    // Any stored filter makes the page open with the switch checked.
    ASSERT_TRUE(FPage.ActiveBox()->isChecked());
    // Unchecking clears the project's strings as well as the page's lists.
    FPage.ActiveBox()->click();
    EXPECT_TRUE(FProject.ObjectLoadFilter().isEmpty());
    EXPECT_TRUE(FProject.ColumnLoadFilter.isEmpty());
    EXPECT_TRUE(FPage.ObjectEntries().isEmpty());
}

TEST_F(LoadFilterTest, AProjectWithOnlyAColumnFilterOpensActive)
{
    FProject.ColumnLoadFilter = QStringLiteral("audit%");
    LoadPage();
    EXPECT_TRUE(FPage.ActiveBox()->isChecked());
    EXPECT_TRUE(FPage.ObjectCombo()->isEnabled());
    EXPECT_TRUE(FPage.ColumnEdit()->isEnabled());
    EXPECT_EQ(FPage.ColumnEntries(), QStringList{QStringLiteral("audit%")});

    TSchemaCompareProject empty;
    TfLoadFilter page;
    page.Load(&empty);
    // A project with neither filter opens unchecked, and the entry fields stay disabled.
    EXPECT_FALSE(page.ActiveBox()->isChecked());
    EXPECT_FALSE(page.ColumnEdit()->isEnabled());
}

TEST_F(LoadFilterTest, DeletingTheLastRowSelectsTheNewLastRow)
{
    FProject.SetObjectLoadFilter(QStringLiteral("a,b,c"));
    LoadPage();
    Select(FPage.ObjectList(), 2);
    // Removing row 2 of three leaves two rows, so the selection moves to the new last row, 1.
    FPage.bDelRowObjClick();
    EXPECT_EQ(FPage.ObjectEntries(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(FPage.ObjectList()->currentIndex().row(), 1);
    Select(FPage.ObjectList(), 0);
    // Removing row 0 keeps the selection at row 0, which is now b, and the project string is
    // rewritten to that single entry.
    FPage.bDelRowObjClick();
    EXPECT_EQ(FPage.ObjectEntries(), QStringList{QStringLiteral("b")});
    EXPECT_EQ(FPage.ObjectList()->currentIndex().row(), 0);
    EXPECT_EQ(FProject.ObjectLoadFilter(), QStringLiteral("b"));
}

TEST_F(LoadFilterTest, ReplaceAndDeleteNeedASelectedRow)
{
    FProject.ColumnLoadFilter = QStringLiteral("a,b");
    LoadPage();
    FPage.ColumnEdit()->setText(QStringLiteral("z"));
    FPage.bOvrColClick();
    // No row is selected yet, so replace and delete change nothing.
    FPage.bDelRowColClick();
    EXPECT_EQ(FPage.ColumnEntries(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    Select(FPage.ColumnList(), 1);
    FPage.bOvrColClick();
    // Replacing row 1 with z rewrites the stored column filter as a,z.
    EXPECT_EQ(FProject.ColumnLoadFilter, QStringLiteral("a,z"));
    // Empty input adds nothing.
    FPage.ColumnEdit()->clear();
    FPage.bAddColClick();
    EXPECT_EQ(FPage.ColumnEntries().size(), 2);
}

TEST_F(LoadFilterTest, LoadingWithoutAProjectIsRefused)
{
    TfLoadFilter page;
    // Load throws ESqlqrxError when it is given no project.
    EXPECT_THROW(page.Load(nullptr), ESqlqrxError);
}

} // namespace load_filter_test
