/*
 * Exercises TVirtualEditTree through a fixture that shows the tree over a four-row, three-column
 * standard model whose cells all read "old <row>". Tests drive it with synthetic key presses,
 * direct edit() calls and mouse events, then look at the editor widget the view holds on a cell
 * through indexWidget. Parameterized suites check the editor class each edit link name yields and
 * the resource name CheckBoxResourceFor gives each cell text. A paint fixture feeds cell text and
 * images through the tree's handlers and checks grabbed pixels and hit-testing, and a combo
 * fixture checks how the pick list is built and written back. Each interaction ends with
 * SettleEvents so queued events run before the expectations.
 */
#include "ui/controls/virtual_edit_tree.h"

#include "ui/controls/control_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <string>

namespace virtual_edit_tree_test {

// A tree of four rows and three columns over a standard model.
class VirtualEditTreeTest : public ::testing::Test {
protected:
    VirtualEditTreeTest() : FModel(4, 3)
    {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Every column of a row gets the same text, so row 1 column 1 reads "old 1", the
                // first pick list entry of the combo tests, and row 2 reads "old 2", which is not
                // in that list.
                FModel.setItem(row, column, new QStandardItem(QStringLiteral("old %1").arg(row)));
            }
        }
        FTree.setModel(&FModel);
        // A fixed window and 120-pixel columns keep visualRect positions stable for the pixel and
        // click checks.
        FTree.setGeometry(100, 100, 400, 200);
        for (int column = 0; column < 3; ++column) {
            FTree.setColumnWidth(column, 120);
        }
        // Shown, activated and focused so key events sent to the tree behave as typing would;
        // SettleEvents lets the show and paint events run first.
        FTree.show();
        FTree.activateWindow();
        FTree.setFocus();
        SettleEvents();
    }

    QModelIndex Cell(int Row, int Column) const { return FModel.index(Row, Column); }

    // The editor open on Cell, nullptr when none.
    QWidget* EditorOf(const QModelIndex& Index) const { return FTree.indexWidget(Index); }

    void Type(const QString& Text)
    {
        // The key code is the upper-cased first character and the event text is Text itself, as
        // for a real key: "a" gives key code 'A' with text "a", and " " gives the space key with
        // text " ".
        QKeyEvent key(QEvent::KeyPress, Text.toUpper().at(0).unicode(), Qt::NoModifier, Text);
        QApplication::sendEvent(&FTree, &key);
        SettleEvents();
    }

    void ClickAt(const QPoint& Point)
    {
        // The move comes before the press; the resize test shows that a move alone updates
        // NodeClicked, so the press finds the hovered cell already recorded.
        SendMouse(*FTree.viewport(), QEvent::MouseMove, Point);
        SendMouse(*FTree.viewport(), QEvent::MouseButtonPress, Point);
        SendMouse(*FTree.viewport(), QEvent::MouseButtonRelease, Point);
        SettleEvents();
    }

    // Declared before FTree, so the model is built first and destroyed after the tree that views
    // it.
    QStandardItemModel FModel;
    TVirtualEditTree FTree;
};

// A column with Editable false must open no editor, either from a typed letter or from an explicit
// edit(), even though it has the "Edit" link.
TEST_F(VirtualEditTreeTest, ReadOnlyColumnNeverEdits)
{
    FTree.Column(1).Editable = false;
    FTree.Column(1).SetEditLinkName("Edit");
    FTree.setCurrentIndex(Cell(0, 1));
    Type("a");
    // The cast calls the edit(index) slot of QAbstractItemView as declared on the base class.
    static_cast<QAbstractItemView&>(FTree).edit(Cell(0, 1));
    EXPECT_EQ(EditorOf(Cell(0, 1)), nullptr);
}

// Pairs an edit link name with the class the opened editor must inherit, checked through
// QObject::inherits.
struct LinkCase {
    const char* Name;
    const char* EditorClass;
};

class VirtualEditTreeLinkTest : public VirtualEditTreeTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(VirtualEditTreeLinkTest, CreatesTheEditorOfTheLinkName)
{
    FTree.Column(0).SetEditLinkName(GetParam().Name);
    static_cast<QAbstractItemView&>(FTree).edit(Cell(1, 0));
    SettleEvents();
    QWidget* editor = EditorOf(Cell(1, 0));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->inherits(GetParam().EditorClass)) << editor->metaObject()->className();
}

// "ExpandButton" and an unknown name are both expected to open a plain line edit.
INSTANTIATE_TEST_SUITE_P(Links, VirtualEditTreeLinkTest,
                         ::testing::Values(LinkCase{"Edit", "QLineEdit"}, LinkCase{"Combo", "QComboBox"},
                                           LinkCase{"Check", "QCheckBox"}, LinkCase{"ExpandButton", "QLineEdit"},
                                           LinkCase{"NoSuchLink", "QLineEdit"}),
                         [](const ::testing::TestParamInfo<LinkCase>& Info) {
                             // Each case is named after its link name, for example the suffix
                             // "/Combo".
                             return std::string(Info.param.Name);
                         });

// Together with the "NoSuchLink" link case above, this shows that a column with an empty link name
// still edits with a QLineEdit.
TEST_F(VirtualEditTreeTest, UnknownLinkNameLeavesNoLink)
{
    FTree.Column(2).SetEditLinkName("NoSuchLink");
    EXPECT_TRUE(FTree.Column(2).EditLinkName().isEmpty());
}

// The typed letter both opens the editor and becomes its text.
TEST_F(VirtualEditTreeTest, TypingAListedCharacterOpensTheEditorWithIt)
{
    FTree.Column(0).SetEditLinkName("Edit");
    FTree.setCurrentIndex(Cell(2, 0));
    Type("a");
    auto* editor = qobject_cast<QLineEdit*>(EditorOf(Cell(2, 0)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "a");
}

// Every cell text begins with "o", so a keyboard search for "o" could move the current row; the
// currentIndex check rules that out along with the editor check.
TEST_F(VirtualEditTreeTest, TypingOtherCharactersDoesNothing)
{
    FTree.Column(0).SetEditLinkName("Edit");
    FTree.setCurrentIndex(Cell(2, 0));
    for (const QString& text : {QStringLiteral("j"), QStringLiteral(" "), QStringLiteral("o")}) {
        Type(text);
        EXPECT_EQ(EditorOf(Cell(2, 0)), nullptr) << text.toStdString();
        // No search by typing either.
        EXPECT_EQ(FTree.currentIndex(), Cell(2, 0));
    }
}

// An empty Resource means the text gets no picture.
struct CheckCase {
    const char* Text;
    const char* Resource;
};

class CheckResourceTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckResourceTest, ChoosesThePictureByTheCellText)
{
    EXPECT_EQ(CheckBoxResourceFor(GetParam().Text), QString(GetParam().Resource));
}

// A number and its word give the same name; "-1" and "none" give no picture, and any other text,
// "0" or "other", gives the same name as "0".
INSTANTIATE_TEST_SUITE_P(Texts, CheckResourceTest,
                         ::testing::Values(CheckCase{"1", "HTMBCHK05"}, CheckCase{"true", "HTMBCHK05"},
                                           CheckCase{"2", "HTMBCHK07"}, CheckCase{"disable", "HTMBCHK07"},
                                           CheckCase{"3", "HTMBCHK08"}, CheckCase{"disablechecked", "HTMBCHK08"},
                                           CheckCase{"-1", ""}, CheckCase{"none", ""},
                                           CheckCase{"0", "HTMBCHK06"}, CheckCase{"other", "HTMBCHK06"}));

// Each named picture must be 16 by 16 and differ from every earlier one; comparing i only with j <
// i checks each pair once. A name outside the four yields a null image.
TEST(CheckBoxPictureTest, FourDistinctPictures)
{
    const QStringList names{"HTMBCHK05", "HTMBCHK06", "HTMBCHK07", "HTMBCHK08"};
    for (int i = 0; i < names.size(); ++i) {
        const QImage picture = CheckBoxPicture(names[i]);
        ASSERT_EQ(picture.size(), QSize(16, 16)) << names[i].toStdString();
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(picture, CheckBoxPicture(names[j])) << names[i].toStdString();
        }
    }
    EXPECT_TRUE(CheckBoxPicture("HTMBCHK09").isNull());
}

// Column 1 shows check boxes from FCheckTexts by row, and column 2 is an expand button whose cell
// text is "button" and whose image is a 12 by 12 red square reported as active.
class VirtualEditTreePaintTest : public VirtualEditTreeTest {
protected:
    VirtualEditTreePaintTest()
    {
        FTree.OnGetNonText = [this](TVirtualEditTree*, const QModelIndex& Node, int Column, const QRect&,
                                    QString& CellText) {
            if (Column == 1) {
                // QStringList::value gives an empty string for a row past the list.
                CellText = FCheckTexts.value(Node.row());
            } else if (Column == 2) {
                CellText = "button";
            }
        };
        FTree.Column(1).SetEditLinkName("Check");
        FTree.Column(2).SetEditLinkName("ExpandButton");
        FButtonImage = FilledImage(12, 12, Qt::red);
        FTree.Column(2).OnGetImage = [this](const QModelIndex&, int, QImage& Graphic, bool& Active) {
            Graphic = FButtonImage;
            Active = true;
        };
    }

    QImage Grabbed() { return GrabbedImage(*FTree.viewport()); }

    // Row 1's "none" is expected to draw no box; the other three rows map to three different
    // pictures in the resource cases above.
    QStringList FCheckTexts{"1", "none", "disable", "other"};
    QImage FButtonImage;
};

TEST_F(VirtualEditTreePaintTest, CheckCellsShowTheirPictures)
{
    const QImage shot = Grabbed();
    for (int row = 0; row < 4; ++row) {
        const QRect cell = FTree.visualRect(Cell(row, 1));
        // The background is sampled 2 pixels inside the cell's right edge at mid height, away from
        // the box and from the short cell text.
        const QColor background = shot.pixelColor(cell.right() - 2, cell.center().y());
        // The text follows the box, so the box's own strip shows only the box.
        const QRect box(cell.left(), cell.top(), 16, cell.height());
        // The 16-pixel strip matches the picture width, so any ink there comes from the box.
        const QRect ink = InkBounds(shot, box, background);
        EXPECT_EQ(ink.isEmpty(), FCheckTexts[row] == "none")
            << FCheckTexts[row].toStdString() << " " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
            << ink.height() << " cell " << cell.x();
    }
}

// Red at 2 pixels in from the cell's top-left corner shows the image is drawn at that corner; a
// click 3 pixels in lands inside the 12-pixel image and must fire OnClick exactly once with that
// cell.
TEST_F(VirtualEditTreePaintTest, ButtonCellDrawsTheImageAndClickFiresOnClick)
{
    int clicks = 0;
    QModelIndex clicked;
    FTree.Column(2).OnClick = [&](TVirtualEditTree*, const QModelIndex& Node, int) {
        ++clicks;
        clicked = Node;
    };
    const QImage shot = Grabbed();
    const QRect cell = FTree.visualRect(Cell(1, 2));
    EXPECT_EQ(RgbAt(shot, cell.left() + 2, cell.top() + 2), QColor(Qt::red).rgb());
    ClickAt(cell.topLeft() + QPoint(3, 3));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked, Cell(1, 2));
}

// A paint records where graphics lie; a column resize must drop those positions so a move finds no
// node, and the next paint restores them.
TEST_F(VirtualEditTreePaintTest, ResizingAColumnForgetsGraphicPositionsUntilPainted)
{
    // Called only for its side effect: painting the viewport records the graphic positions.
    Grabbed();
    const QRect cell = FTree.visualRect(Cell(0, 2));
    const QPoint onGraphic = cell.topLeft() + QPoint(3, 3);
    SendMouse(*FTree.viewport(), QEvent::MouseMove, onGraphic);
    EXPECT_EQ(FTree.NodeClicked.Node, Cell(0, 2));
    FTree.setColumnWidth(2, 140);
    SendMouse(*FTree.viewport(), QEvent::MouseMove, onGraphic);
    EXPECT_FALSE(FTree.NodeClicked.Node.isValid());
    Grabbed();
    SendMouse(*FTree.viewport(), QEvent::MouseMove, onGraphic);
    EXPECT_EQ(FTree.NodeClicked.Node, Cell(0, 2));
}

// The column's pick list, adjusted per row by the tree's event.
class VirtualEditTreeComboTest : public VirtualEditTreeTest {
protected:
    // Column 1 offers a combo over a two-item list; the handler appends one more item only for row
    // 2, so rows 0 and 1 see just the column's list.
    VirtualEditTreeComboTest()
    {
        FTree.Column(1).SetEditLinkName("Combo");
        FTree.Column(1).PickList = {QStringLiteral("old 1"), QStringLiteral("new")};
        FTree.OnGetPickList = [](TVirtualEditTree*, const QModelIndex& Node, int, QStringList& Items) {
            if (Node.row() == 2) {
                Items.append(QStringLiteral("only on row 2"));
            }
        };
    }

    QComboBox* OpenCombo(int Row)
    {
        static_cast<QAbstractItemView&>(FTree).edit(Cell(Row, 1));
        SettleEvents();
        // qobject_cast gives nullptr when no editor is open or the editor is not a combo, which
        // the tests' ASSERT_NE catches.
        return qobject_cast<QComboBox*>(EditorOf(Cell(Row, 1)));
    }

    static QStringList Items(const QComboBox* Combo)
    {
        QStringList items;
        for (int i = 0; i < Combo->count(); ++i) {
            items.append(Combo->itemText(i));
        }
        return items;
    }
};

// Row 1's text "old 1" equals item 0, so that item is chosen.
TEST_F(VirtualEditTreeComboTest, TheComboOffersThePickListWithTheCellsTextChosen)
{
    QComboBox* combo = OpenCombo(1);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(Items(combo), (QStringList{"old 1", "new"}));
    EXPECT_EQ(combo->currentIndex(), 0);
    FTree.closePersistentEditor(Cell(1, 1));
}

// The row's item follows the column's items, and "old 2", absent from the list, still shows as the
// combo's text.
TEST_F(VirtualEditTreeComboTest, TheEventFeedsItemsForItsRowAndACellTextOutsideTheListIsKept)
{
    QComboBox* combo = OpenCombo(2);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(Items(combo), (QStringList{"old 1", "new", "only on row 2"}));
    EXPECT_EQ(combo->currentText(), "old 2");
}

// Choosing item 1 and pressing Return must write "new" into the model and close the editor.
TEST_F(VirtualEditTreeComboTest, ChoosingAnItemWritesItToTheCell)
{
    QComboBox* combo = OpenCombo(0);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(combo, &enter);
    SettleEvents();
    EXPECT_EQ(FModel.item(0, 1)->text(), "new");
    EXPECT_EQ(EditorOf(Cell(0, 1)), nullptr);
}

} // namespace virtual_edit_tree_test
