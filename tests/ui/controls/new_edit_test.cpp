/*
 * Checks TNewEdit's colour, focus, read-only and edit-button behaviour through its public setters
 * and directly sent Qt events. The colour tests show that SetNormalColor and SetDisabledColor only
 * store a colour. The displayed Color follows them on the next SetEnabled call, which picks the
 * stored colour for the requested state. The focus fixture builds one shown edit holding three
 * words and sends synthetic focus and key events straight to it, so no real window focus is
 * needed. The button test wires an image list into the edit and checks that the right button's
 * action joins the edit once the button is made visible.
 */
#include "ui/controls/new_edit.h"

#include "ui/controls/control_test_support.h"
#include "ui/controls/image_list.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace new_edit_test {

namespace {

TEST(NewEditColourTest, EnablingTakesNormalColourEvenWhenNeverSet)
{
    TNewEdit edit;
    // A direct SetColor is not kept as the normal colour, so the SetEnabled(true) below restores
    // the default, black, not this white.
    edit.SetColor(Qt::white);
    edit.SetEnabled(true);
    EXPECT_EQ(edit.Color(), QColor(Qt::black));
}

TEST(NewEditColourTest, ColoursWaitForTheNextEnabledWrite)
{
    TNewEdit edit;
    edit.SetNormalColor(Qt::white);
    // Disabling with no disabled colour set shows 192, 192, 192, the default for that state.
    edit.SetEnabled(false);
    EXPECT_EQ(edit.Color(), QColor(192, 192, 192));
    EXPECT_FALSE(edit.isEnabled());

    // Setting the disabled colour while already disabled leaves Color unchanged until SetEnabled
    // is called again, even with the same state.
    edit.SetDisabledColor(QColor(235, 235, 235));
    EXPECT_EQ(edit.Color(), QColor(192, 192, 192));
    edit.SetEnabled(false);
    EXPECT_EQ(edit.Color(), QColor(235, 235, 235));
    // Enabling brings back the normal colour stored at the start, white.
    edit.SetEnabled(true);
    EXPECT_EQ(edit.Color(), QColor(Qt::white));
    EXPECT_TRUE(edit.isEnabled());
}

TEST(NewEditColourTest, DisabledEditPaintsItsDisabledColour)
{
    TNewEdit edit;
    edit.resize(120, 26);
    edit.SetDisabledColor(QColor(235, 235, 235));
    edit.SetEnabled(false);
    // Samples the centre (60, 13) of the 120 by 26 widget.
    const QImage image = GrabbedImage(edit);
    EXPECT_EQ(RgbAt(image, 60, 13), QColor(235, 235, 235).rgb());
}

class NewEditFocusTest : public ::testing::Test {
protected:
    NewEditFocusTest()
    {
        Edit.setText("alpha beta gamma");
        Edit.show();
        // Showing and settling first means pending show and layout events are processed before a
        // test sends its own events.
        SettleEvents();
    }

    void Focus(Qt::FocusReason Reason)
    {
        // Sending FocusIn directly runs the edit's focus handling without the window having real
        // focus.
        QFocusEvent event(QEvent::FocusIn, Reason);
        QApplication::sendEvent(&Edit, &event);
    }

    void Press(const QKeySequence& Sequence)
    {
        // Only the first key combination of the sequence is sent; the standard Cut and Paste
        // sequences resolve to the platform's own bindings.
        const QKeyCombination combination = Sequence[0];
        QKeyEvent event(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        QApplication::sendEvent(&Edit, &event);
    }

    TNewEdit Edit;
};

TEST_F(NewEditFocusTest, FocusSelectsAllTextOfAWritableEdit)
{
    // Selects only 'alpha', so a passing check proves that focus widened the selection to the
    // whole text.
    Edit.setSelection(0, 5);
    Focus(Qt::MouseFocusReason);
    EXPECT_EQ(Edit.selectedText(), Edit.text());
}

TEST_F(NewEditFocusTest, ReadOnlyEditKeepsItsSelectionAndShowsTheArrow)
{
    Edit.setReadOnly(true);
    // Both tab and mouse focus must leave a read-only edit's selection as it was; (6, 4) covers
    // 'beta'.
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::MouseFocusReason}) {
        Edit.setSelection(6, 4);
        Focus(reason);
        EXPECT_EQ(Edit.selectedText(), "beta") << reason;
    }
    // A read-only edit shows the arrow rather than a text cursor.
    EXPECT_EQ(Edit.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(NewEditFocusTest, ReadOnlyEditIgnoresCutAndPaste)
{
    QApplication::clipboard()->setText("pasted");
    Edit.setReadOnly(true);
    Edit.setSelection(0, 5);
    // While read-only, Cut and Paste presses must leave the text unchanged, even with a selection
    // and text on the clipboard.
    Press(QKeySequence::Cut);
    Press(QKeySequence::Paste);
    EXPECT_EQ(Edit.text(), "alpha beta gamma");

    // The menu is owned here through unique_ptr; the cut and paste entries are found by Qt's
    // standard object names.
    const std::unique_ptr<QMenu> menu(Edit.createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        if (action->objectName() == "edit-cut" || action->objectName() == "edit-paste") {
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        }
    }

    Edit.setReadOnly(false);
    // Once writable again, cutting the first six characters, 'alpha ' with its space, leaves 'beta
    // gamma'.
    Edit.setSelection(0, 6);
    Press(QKeySequence::Cut);
    EXPECT_EQ(Edit.text(), "beta gamma");
}

TEST(NewEditButtonTest, SetAllImageIndexGivesTheButtonItsImagesInEveryState)
{
    // Two 16 by 16 images: red at index 0, blue at index 1.
    TImageList images(QSize(16, 16));
    images.Add(FilledImage(16, 16, Qt::red));
    images.Add(FilledImage(16, 16, Qt::blue));
    TNewEdit edit;
    edit.SetImages(&images);
    // Fills all four state indexes of the right button with 1 and leaves the left button at -1.
    edit.SetAllImageIndex(1, true);
    TEditButton* right = edit.RightButton();
    EXPECT_EQ(right->ImageIndex(), 1);
    EXPECT_EQ(right->DisabledImageIndex(), 1);
    EXPECT_EQ(right->HotImageIndex(), 1);
    EXPECT_EQ(right->PressedImageIndex(), 1);
    EXPECT_EQ(edit.LeftButton()->ImageIndex(), -1);

    // The button's action is added to the edit only when the button becomes visible.
    EXPECT_FALSE(edit.actions().contains(right->Action()));
    right->SetVisible(true);
    EXPECT_TRUE(edit.actions().contains(right->Action()));
    // The action's icon must come from index 1, so its centre pixel is blue.
    const QImage icon = right->Action()->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(RgbAt(icon, 8, 8), QColor(Qt::blue).rgb());

    // Triggering the action must emit RightButtonClick exactly once.
    TSignalCounter clicks(&edit, &TNewCustomEdit::RightButtonClick);
    right->Action()->trigger();
    EXPECT_EQ(clicks.count(), 1);
}

}  // namespace

}  // namespace new_edit_test
