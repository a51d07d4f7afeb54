/*
 * Tests for the zoom dialog of the comparison grid, built on the shared view fixture and its mixed
 * rows. SetUp replaces OnZoom with a recorder, so each test can count the zoom calls and check the
 * source and target values passed to them, and compare them with those the dialog holds. ColumnOf
 * finds a model column by caption and side, so cases name columns instead of fixing indexes.
 * TearDown closes any dialog that is still open and runs pending events before the view is
 * destroyed.
 */
#include "data_cmp_fixture.h"

#include "ui/controls/clear_panel.h"
#include "ui/data/zoom_data.h"

#include <QKeyEvent>
#include <QPointer>

namespace data_cmp_zoom_test {

using namespace DataCompareIndex;
using data_cmp_fixture::DataCmpMixedRows;

class DataCmpZoomTest : public data_cmp_fixture::TDataCmpViewFixture {
protected:
    void SetUp() override
    {
        TDataCmpViewFixture::SetUp();
        // Zooms counts the calls, so tests can assert that one zoom produced exactly one call, or
        // none.
        View.OnZoom = [this](const QString& Source, const QString& Target) {
            ++Zooms;
            ZoomSource = Source;
            ZoomTarget = Target;
        };
    }

    void TearDown() override
    {
        if (View.Zoom() != nullptr) {
            // The open dialog is closed through the view's own result handler with result 0, which
            // leaves the view without a zoom.
            View.DlgSubsResult(View.Zoom(), {}, 0);
        }
        // This runs the events queued by the close while the view still exists.
        QApplication::processEvents();
    }

    // A column matches only when both the caption and the target flag agree, so "Name" and its
    // target-side twin are told apart; the method returns -1 when there is no match.
    int ColumnOf(const QString& Caption, bool Target) const
    {
        const THeadInfoList& heads = View.Model()->HeaderList();
        for (std::size_t column = 0; column < heads.size(); ++column) {
            if (heads[column].Caption == Caption && heads[column].Info.TgtCol == Target) {
                return static_cast<int>(column);
            }
        }
        return -1;
    }

    int Zooms = 0;
    QString ZoomSource;
    QString ZoomTarget;
};

struct DataCmpZoomCase {
    const char* Name;
    bool SideBySide;
    int Row;
    const char* Column;
    // TargetColumn picks the target-side copy of the column, which only exists side by side.
    bool TargetColumn;
    const char* Source;
    const char* Target;
};

class DataCmpZoomValuesTest : public DataCmpZoomTest, public ::testing::WithParamInterface<DataCmpZoomCase> {};

TEST_P(DataCmpZoomValuesTest, ShowsTheSourceAndTheTargetValue)
{
    const DataCmpZoomCase& c = GetParam();
    Load(DataCmpMixedRows());
    if (c.SideBySide) {
        View.ChangeView();
    }
    const int column = ColumnOf(QString::fromLatin1(c.Column), c.TargetColumn);
    ASSERT_GE(column, 0);
    Focus(c.Row, column);
    View.ZoomData();
    ASSERT_EQ(Zooms, 1);
    EXPECT_EQ(ZoomSource, QString::fromLatin1(c.Source));
    EXPECT_EQ(ZoomTarget, QString::fromLatin1(c.Target));
    ASSERT_NE(View.Zoom(), nullptr);
    EXPECT_EQ(View.Zoom()->Source(), QString::fromLatin1(c.Source));
    EXPECT_EQ(View.Zoom()->Target(), QString::fromLatin1(c.Target));
}

// Rows: 0 Ann identical, 1 Bob and 2 Rob (Oslo, Bergen) a difference, 3 Cy
// only in the source, 4 Di only in the target.
INSTANTIATE_TEST_SUITE_P(Statuses, DataCmpZoomValuesTest, ::testing::Values(
    DataCmpZoomCase{"StdIdentical", false, 0, "Name", false, "Ann", "Ann"},
    DataCmpZoomCase{"StdSourceHalf", false, 1, "Name", false, "Bob", "Rob"},
    DataCmpZoomCase{"StdTargetHalf", false, 2, "City", false, "Oslo", "Bergen"},
    DataCmpZoomCase{"StdInSource", false, 3, "Name", false, "Cy", ""},
    DataCmpZoomCase{"StdInTarget", false, 4, "Name", false, "", "Di"},
    DataCmpZoomCase{"SbsIdentical", true, 0, "Zip", false, "0150", "0150"},
    DataCmpZoomCase{"SbsSourceColumn", true, 1, "Name", false, "Bob", "Rob"},
    DataCmpZoomCase{"SbsTargetColumn", true, 1, "City", true, "Oslo", "Bergen"},
    DataCmpZoomCase{"SbsColumnWithoutDifferences", true, 1, "Zip", false, "0150", "0150"},
    DataCmpZoomCase{"SbsInSourceTargetColumn", true, 3, "Name", true, "Cy", ""},
    DataCmpZoomCase{"SbsInTarget", true, 4, "Name", false, "", "Di"},
    DataCmpZoomCase{"SbsInTargetTargetColumn", true, 4, "Name", true, "", "Di"}),
    [](const ::testing::TestParamInfo<DataCmpZoomCase>& Info) { return std::string(Info.param.Name); });

// Column 2 of the standard layout and column 1 of the side-by-side layout are both Status, which
// lies before the data; neither the direct call nor the menu action opens a zoom.
TEST_F(DataCmpZoomTest, AColumnLeftOfTheDataDoesNothing)
{
    Load(DataCmpMixedRows());
    Focus(1, 2);
    View.ZoomData();
    View.ChangeView();
    Focus(1, 1);
    View.miZoomData->trigger();
    EXPECT_EQ(Zooms, 0);
    EXPECT_EQ(View.Zoom(), nullptr);
}

// The row stores two values while the header has four data columns, so column 5 (City) is past the
// end of the row.
TEST_F(DataCmpZoomTest, AColumnOutsideTheRowGivesTheNote)
{
    // A row with two stored values under a header of four columns.
    Load({{StatusDiffSource, {Int32Cell(1), TextCell("Bob", ZarvoDiffersBit)}},
          {StatusDiffTarget, {Int32Cell(1), TextCell("Rob", ZarvoDiffersBit)}}});
    Focus(0, 5);
    View.ZoomData();
    // The callback is still called once, with an empty source value, and the note is shown as
    // well.
    ASSERT_EQ(Zooms, 1);
    EXPECT_EQ(ZoomSource, QString());
    bool noted = false;
    for (const TClearPanel* note : ShownNotes()) {
        noted = noted || note->Msg() == QStringLiteral("There is a problem reading the data to display in Zoom mode. "
                                                       "Try refresh the data compare to see if a reload fixes the "
                                                       "problem.");
    }
    EXPECT_TRUE(noted);
}

TEST_F(DataCmpZoomTest, DoubleClickShowsTheDialogDimmedUntilItIsClosed)
{
    ShowView();
    Load(DataCmpMixedRows());
    const QModelIndex cell = View.Model()->index(1, ColumnOf(QStringLiteral("Name"), false));
    Focus(1, cell.column());
    // A double-click creates the dialog at once but leaves it hidden until the event loop runs.
    emit View.VET()->doubleClicked(cell);
    QPointer<TfZoomData> dialog = View.Zoom();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    // Shown from the event loop, once the click is over.
    QApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    // The dialog is sized to 85 percent of the view's width.
    EXPECT_EQ(dialog->width(), static_cast<int>(View.width() * 0.85));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
    // Escape clears the view's zoom at once, but the dialog object itself is destroyed only after
    // the next pass of events, which the QPointer shows.
    EXPECT_EQ(View.Zoom(), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isNull());
}

} // namespace data_cmp_zoom_test
