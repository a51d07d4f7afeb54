/*
 * Tests the project manager's drop-down panels: filter, sort and history. It builds on the project
 * manager commands fixture. SetUp writes three projects, opens the form and shows it. The tests
 * then press panel buttons, trigger form actions or send keys, and check the stored project
 * settings, which rows the tree still shows, and what the history list does. Panel images can be
 * saved for a person to look at, and a count of grey pixels tells whether the "No History" text is
 * drawn.
 */
#include "app/project_drop_panels.h"

#include "app/project_history_model.h"
#include "app/project_item_row.h"
#include "app/project_item_sizes.h"
#include "project/history_list.h"
#include "project_manager_commands_fixture.h"
#include "ui/controls/drop_down_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace project_drop_panels_test {

using project_manager_commands_fixture::ProjectManagerCommandsTest;

// Saves a picture for a person to look at when SQLQRX_RENDER_DIR names a
// folder.
void SaveProjectManagerPicture(const QImage& Image, const QString& Name)
{
    const QString folder = qEnvironmentVariable("SQLQRX_RENDER_DIR");
    if (!folder.isEmpty()) {
        // With the variable unset or empty nothing is written, so a normal run leaves no files
        // behind.
        Image.save(folder + QLatin1Char('/') + Name);
    }
}

// Greyish pixels (the "No History" text) in the band of rows Top..Bottom.
int GreyPixelsInBand(const QImage& Image, int Top, int Bottom)
{
    int count = 0;
    // The band is clamped to the image, so a Top below zero or a Bottom past the last row is
    // allowed.
    for (int y = std::max(0, Top); y < std::min(Image.height(), Bottom); ++y) {
        for (int x = 0; x < Image.width(); ++x) {
            const QColor c = Image.pixelColor(x, y);
            // A pixel counts when its channels lie within 12 of each other and red is strictly
            // between 60 and 215. For example (128, 130, 125) counts, while white (255, 255, 255)
            // and black do not.
            const bool grey = std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12;
            count += grey && c.red() > 60 && c.red() < 215 ? 1 : 0;
        }
    }
    return count;
}

class ProjectDropPanelsTest : public ProjectManagerCommandsTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, because WriteList and OpenForm use what it prepares.
        ProjectManagerCommandsTest::SetUp();
        // Sales is the only entry with true in its last field, and the show-checked test later
        // expects only Sales to remain.
        WriteList({{"Sales", ptSchemaCompare, "prod:sales", "dev:sales", 1, true},
                   {"Stock", ptDataCompare, "prod:stock", "dev:stock", 1, false},
                   {"Audit", ptSchemaView, "qa:audit", "", 2, false}});
        OpenForm();
        Form->show();
        // One pass of the event loop lets the shown form lay itself out before a test reads the
        // panels or grabs images.
        QCoreApplication::processEvents();
    }
    TfProjectDropPanels& Panels() const { return *Form->DropPanels(); }
    // Walks the project rows in model order and keeps the rows the tree does not hide, so the
    // result shows the sort order as well as the filter.
    QStringList ShownNames() const
    {
        QStringList names;
        for (const QModelIndex& row : Form->TreeModel().ProjectRows()) {
            if (!Form->Tree()->isRowHidden(row.row(), row.parent())) {
                names << Form->TreeModel().ItemAt(row)->ProjectName;
            }
        }
        return names;
    }
};

TEST_F(ProjectDropPanelsTest, TheFilterButtonOpensAndClosesItsPanel)
{
    QAction* filter = Form->findChild<QAction*>(QStringLiteral("aFilter"));
    ASSERT_NE(filter, nullptr);
    // The same action both opens and closes the panel, as the second trigger below shows.
    filter->trigger();
    EXPECT_TRUE(Panels().IsOpen(TProjectDropKind::Filter));
    QCoreApplication::processEvents();
    SaveProjectManagerPicture(Panels().Panel(TProjectDropKind::Filter)->grab().toImage(), QStringLiteral("filter.png"));
    filter->trigger();
    EXPECT_FALSE(Panels().IsOpen(TProjectDropKind::Filter));
}

TEST_F(ProjectDropPanelsTest, TheFilterTogglesStoreTheDisplayFilterAndHideRows)
{
    // Only Sales, the ptSchemaCompare project, is hidden; Stock, a ptDataCompare project, stays
    // visible.
    Panels().bHideCompare->click();
    EXPECT_TRUE(Form->ProjectList().ProjectSettings()->CompareFilter());
    EXPECT_EQ(ShownNames(), (QStringList{"Stock", "Audit"}));

    // Turning hide-compare off first means the show-checked filter is checked on its own rather
    // than together with it.
    Panels().bHideCompare->click();
    Panels().bShowChecked->click();
    EXPECT_TRUE(Form->ProjectList().ProjectSettings()->AllChecked());
    EXPECT_EQ(ShownNames(), QStringList{"Sales"});

    Panels().bHideGroups->click();
    // Both checks follow the button's state, whatever the setting was before the click.
    EXPECT_EQ(Form->ProjectList().ProjectSettings()->GroupsOn(), Panels().bHideGroups->isChecked());
    EXPECT_EQ(Form->DisplayWithGroups(), Panels().bHideGroups->isChecked());
}

TEST_F(ProjectDropPanelsTest, OneSortButtonIsPressedAndItsOrderStored)
{
    // The list was saved sorted by name.
    EXPECT_TRUE(Panels().bByProjNameAsc->isChecked());
    Panels().bByProjNameDec->click();
    // The settings are expected to store 3 for name descending.
    EXPECT_EQ(Form->ProjectList().ProjectSettings()->SortValue, 3);
    EXPECT_FALSE(Panels().bByProjNameAsc->isChecked());
    // This is the reverse of name order.
    EXPECT_EQ(ShownNames(), (QStringList{"Stock", "Sales", "Audit"}));

    // The context menu's sort presses the panel's button.
    Form->findChild<QAction*>(QStringLiteral("mByDateOld"))->trigger();
    // Pressing the run-date button releases the name buttons, and the stored order becomes 1.
    EXPECT_TRUE(Panels().bByRunDateAsc->isChecked());
    EXPECT_EQ(Form->ProjectList().ProjectSettings()->SortValue, 1);
}

TEST_F(ProjectDropPanelsTest, AnEmptyHistorySaysNoHistoryInGrey)
{
    Form->findChild<QAction*>(QStringLiteral("aHistory"))->trigger();
    ASSERT_TRUE(Panels().IsOpen(TProjectDropKind::History));
    QCoreApplication::processEvents();
    QWidget* viewport = Panels().vHistory->viewport();
    const QImage empty = viewport->grab().toImage();
    SaveProjectManagerPicture(Panels().Panel(TProjectDropKind::History)->grab().toImage(),
                              QStringLiteral("history_empty.png"));
    // The text is looked for in a band around the upper third of the viewport. For a 300 pixel
    // viewport, third is 100, so the band covers rows 86 to 103, and rows 120 to 299 must hold no
    // grey at all.
    const int third = empty.height() / 3;
    EXPECT_GT(GreyPixelsInBand(empty, third - 14, third + 4), 0);
    EXPECT_EQ(GreyPixelsInBand(empty, third + 20, empty.height()), 0);

    Form->AddHistory(*Item("Sales"));
    Form->AddHistory(*Item("Audit"));
    // ShowHistory fills the open panel again from the form's list, so the new entries replace the
    // empty text.
    Panels().ShowHistory(&Form->HistoryList());
    const QImage filled = viewport->grab().toImage();
    SaveProjectManagerPicture(Panels().Panel(TProjectDropKind::History)->grab().toImage(),
                              QStringLiteral("history.png"));
    EXPECT_EQ(GreyPixelsInBand(filled, third - 14, third + 4), 0);
}

TEST_F(ProjectDropPanelsTest, TheHistoryListRunsFocusesAndForgetsEntries)
{
    TProjectListItem* sales = Item("Sales");
    // With neither password asked for, the run below starts at once and does not stop for the
    // password editor.
    sales->SetAskSrcPassword(false);
    sales->SetAskTgtPassword(false);
    Form->AddHistory(*sales);
    Form->AddHistory(*Item("Stock"));
    Form->findChild<QAction*>(QStringLiteral("aHistory"))->trigger();
    QTreeView* list = Panels().vHistory;
    ASSERT_TRUE(list->currentIndex().isValid());
    ASSERT_EQ(list->model()->rowCount(), 2);

    // Find the Sales entry, make it current and run it with Auto Deploy.
    for (int r = 0; r < 2; ++r) {
        if (list->model()->index(r, TProjectHistoryModel::NameColumn).data().toString() == QStringLiteral("Sales")) {
            list->setCurrentIndex(list->model()->index(r, TProjectHistoryModel::NameColumn));
        }
    }
    Panels().cbAutoExecHistory->setChecked(true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // With the auto-run box checked, Return runs the current entry. Sales then opens as a schema
    // compare tab marked AsHistory, the panel closes, and the tree's focus moves to Sales.
    QApplication::sendEvent(list, &enter);
    EXPECT_EQ(Tabs.NamesOf(ttSchemaCompare), QStringList{"Sales"});
    EXPECT_TRUE(sales->AsHistory);
    EXPECT_FALSE(Panels().IsOpen(TProjectDropKind::History));
    EXPECT_EQ(Form->TreeModel().ItemAt(Form->Tree()->currentIndex()), sales);

    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delete removes the list's current entry from the form's history, which leaves one of the two
    // entries.
    QApplication::sendEvent(list, &remove);
    EXPECT_EQ(Form->HistoryList().Count(), 1);
}

TEST_F(ProjectDropPanelsTest, TheHeaderStandsOverTheRowsZones)
{
    Form->resize(1100, 600);
    // A second pass of the event loop gives layout work posted by the first pass time to finish
    // before the grab.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QImage shot = Form->grab().toImage();
    SaveProjectManagerPicture(shot, QStringLiteral("project_manager.png"));
    QWidget* header = Form->findChild<QWidget*>(QStringLiteral("pHeader"));
    auto* run = header->findChild<QToolButton*>(QStringLiteral("iGroupRun"));
    auto* remove = header->findChild<QToolButton*>(QStringLiteral("iDeleteGroup"));
    auto* detail = header->findChild<QLabel*>(QStringLiteral("lDetail"));
    ASSERT_TRUE(run && remove && detail);
    // The viewport's origin in form coordinates is the offset between the rows' column positions
    // and the header's child widgets.
    const int viewportLeft = Form->Tree()->viewport()->mapTo(Form.get(), QPoint(0, 0)).x();
    const int width = Form->Tree()->viewport()->width();
    // The delete button starts 4 pixels left of the rows' delete images.
    const TProjItemSizes sizes = SetProjectItemSizes(width);
    EXPECT_EQ(remove->x(), viewportLeft + ProjectRowActionImageLeft(sizes, width, 2) - 4);
    EXPECT_LT(run->x(), remove->x());
    // The detail label is expected to be centred over the rows' detail column, which starts after
    // FirstButtons and Project; the 1 pixel tolerance allows for rounding of the halved width.
    EXPECT_NEAR(detail->geometry().center().x(), viewportLeft + sizes.FirstButtons + sizes.Project + sizes.Detail / 2,
                1);
}

} // namespace project_drop_panels_test
