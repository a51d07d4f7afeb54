/*
 * Tests four helpers from the control routines header: CopyControlProperties, FindControlAtPoint,
 * CanFocusOnVisibleForm and IsKeyDown. CopyControlProperties copies Qt meta-properties from a
 * template object to a target. FindControlAtPoint looks for the deepest visible, enabled,
 * mouse-receiving widget under a global point. Two small QObject types expose properties of chosen
 * types through Q_PROPERTY, so the copy tests can see which kinds pass and which stay. A fixture
 * builds a shown window with a panel, a button inside it and an overlapping sibling for the point
 * search. The moc include at the end is needed because both property types declare Q_OBJECT inside
 * this source file.
 */
#include "ui/controls/control_routines.h"

#include <QApplication>
#include <QByteArray>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace control_routines_test {

namespace {

// A control with one property of each kind the copy tells apart.
class TTemplateControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(bool Checked MEMBER FChecked)
    Q_PROPERTY(Qt::Alignment Align MEMBER FAlign)
    Q_PROPERTY(Qt::FocusPolicy Policy MEMBER FPolicy)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(QChar Mark MEMBER FMark)
    Q_PROPERTY(QByteArray Tag MEMBER FTag)
    Q_PROPERTY(QByteArray Name MEMBER FName)
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(QSize Extent MEMBER FExtent)
    Q_PROPERTY(QObject* Link MEMBER FLink)
    Q_PROPERTY(int Fixed READ Fixed)

public:
    // Backs a read-only property (READ with no WRITE) derived from FCount; for example, Count 3
    // reads as 6, which the second test expects to land in the target's writable Fixed.
    int Fixed() const { return FCount * 2; }

    // Each field backs the MEMBER property of the same name without the F, so tests set and read
    // values directly instead of through setProperty.
    int FCount = 0;
    bool FChecked = false;
    Qt::Alignment FAlign = Qt::AlignLeft;
    Qt::FocusPolicy FPolicy = Qt::NoFocus;
    double FRatio = 0;
    QChar FMark;
    QByteArray FTag;
    QByteArray FName;
    QString FCaption;
    qint64 FBig = 0;
    QSize FExtent;
    QObject* FLink = nullptr;
};

// Shares some property names with the template and lacks others.
class TOtherControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(int Fixed MEMBER FFixed)

public:
    // Count matches the template by name and type; Fixed matches by name but is writable here,
    // unlike the template's.
    int FCount = 0;
    int FFixed = 0;
};

} // namespace

// The target starts with its own names and caption, so a copy would show up as a changed value;
// FBig and FExtent stay at 0 and an invalid QSize when not copied.
TEST(CopyControlProperties, CopiesSimpleKindsAndLeavesTextsAndRecords)
{
    TTemplateControl source;
    QObject link;
    source.FCount = 7;
    source.FChecked = true;
    source.FAlign = Qt::AlignRight | Qt::AlignVCenter;
    source.FPolicy = Qt::StrongFocus;
    source.FRatio = 2.5;
    source.FMark = u'x';
    source.FTag = "row";
    source.FName = "Template";
    source.FCaption = "Caption";
    // 1 << 40 needs 64 bits, so the value would show in the target if qint64 properties were
    // copied.
    source.FBig = 1LL << 40;
    source.FExtent = QSize(3, 4);
    source.FLink = &link;
    // objectName is itself a QObject property; it is set here to differ from the target's, which
    // must survive the copy.
    source.setObjectName("templateRow");

    TTemplateControl target;
    target.setObjectName("row2");
    target.FName = "Row2";
    target.FCaption = "Own caption";
    CopyControlProperties(source, target);

    EXPECT_EQ(target.FCount, 7);
    EXPECT_TRUE(target.FChecked);
    EXPECT_EQ(target.FAlign, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(target.FPolicy, Qt::StrongFocus);
    EXPECT_EQ(target.FRatio, 2.5);
    EXPECT_EQ(target.FMark, u'x');
    EXPECT_EQ(target.FTag, "row");
    // The target ends up pointing at the same link object as the source.
    EXPECT_EQ(target.FLink, &link);
    // Never the name, never texts, 64-bit integers or records.
    EXPECT_EQ(target.FName, "Row2");
    EXPECT_EQ(target.objectName(), "row2");
    EXPECT_EQ(target.FCaption, "Own caption");
    EXPECT_EQ(target.FBig, 0);
    EXPECT_EQ(target.FExtent, QSize());
}

// TOtherControl has no property for most of the template's, so those are skipped without failing;
// its Fixed starts at 1 so the copied 6 (3 * 2) is told apart from the default.
TEST(CopyControlProperties, CopiesOnlyPropertiesTheTargetHas)
{
    TTemplateControl source;
    source.FCount = 3;
    TOtherControl target;
    target.FFixed = 1;
    CopyControlProperties(source, target);
    EXPECT_EQ(target.FCount, 3);
    // A read-only source property still supplies a writable target one.
    EXPECT_EQ(target.FFixed, 6);
}

// A real QLineEdit shows that widget settings such as maxLength, readOnly and echoMode pass while
// the text property keeps the target's value.
TEST(CopyControlProperties, CopiesWidgetSettingsButNotTheirText)
{
    QLineEdit source;
    source.setMaxLength(12);
    source.setReadOnly(true);
    source.setEchoMode(QLineEdit::Password);
    source.setText("template text");
    QLineEdit target;
    target.setText("own text");
    CopyControlProperties(source, target);
    EXPECT_EQ(target.maxLength(), 12);
    EXPECT_TRUE(target.isReadOnly());
    EXPECT_EQ(target.echoMode(), QLineEdit::Password);
    EXPECT_EQ(target.text(), "own text");
}

// Geometry is relative to each parent. The panel spans window x 10–210, y 10–160, and the button
// spans panel x 20–80, y 20–50. The overlay spans window x 150–250, y 100–180, so it covers the
// panel's lower right corner; it is created after the panel and so sits above it.
class FindControlAtPointTest : public ::testing::Test {
protected:
    FindControlAtPointTest()
    {
        FWindow.setGeometry(50, 50, 300, 200);
        FPanel = new QWidget(&FWindow);
        FPanel->setGeometry(10, 10, 200, 150);
        FButton = new QPushButton("b", FPanel);
        FButton->setGeometry(20, 20, 60, 30);
        FOverlay = new QWidget(&FWindow);
        FOverlay->setGeometry(150, 100, 100, 80);
        FWindow.show();
    }

    // Turns a point local to Widget into the global coordinates FindControlAtPoint takes; the
    // window is shown first so the mapping reflects its screen position.
    QPoint At(QWidget* Widget, int X, int Y) const { return Widget->mapToGlobal(QPoint(X, Y)); }

    QWidget FWindow;
    QWidget* FPanel;
    QPushButton* FButton;
    QWidget* FOverlay;
};

// Panel point (150, 10) is inside the panel but outside the button. Window point (290, 5) lies in
// no child, and the window itself is not returned there. A null root gives null.
TEST_F(FindControlAtPointTest, FindsTheDeepestControl)
{
    EXPECT_EQ(FindControlAtPoint(At(FButton, 5, 5), &FWindow), FButton);
    EXPECT_EQ(FindControlAtPoint(At(FPanel, 150, 10), &FWindow), FPanel);
    EXPECT_EQ(FindControlAtPoint(At(&FWindow, 290, 5), &FWindow), nullptr);
    EXPECT_EQ(FindControlAtPoint(At(FButton, 5, 5), nullptr), nullptr);
}

// Overlay point (10, 10) is window point (160, 110), which also lies inside the panel; the
// later-created overlay wins.
TEST_F(FindControlAtPointTest, LaterSiblingCoversEarlierOne)
{
    EXPECT_EQ(FindControlAtPoint(At(FOverlay, 10, 10), &FWindow), FOverlay);
}

// Each condition is undone before the next, so only one is tested at a time; hiding the panel
// hides the button too, leaving nothing under the point.
TEST_F(FindControlAtPointTest, SkipsHiddenDisabledAndMouseTransparentControls)
{
    const QPoint point = At(FButton, 5, 5);
    FButton->setEnabled(false);
    EXPECT_EQ(FindControlAtPoint(point, &FWindow), FPanel);
    FButton->setEnabled(true);
    FButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    EXPECT_EQ(FindControlAtPoint(point, &FWindow), FPanel);
    FButton->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    FPanel->hide();
    EXPECT_EQ(FindControlAtPoint(point, &FWindow), nullptr);
}

TEST_F(FindControlAtPointTest, ChildOutsideItsParentIsNotFound)
{
    // The part of the button beyond the panel's edge is clipped away.
    FButton->setGeometry(180, 20, 60, 30);
    // The button now spans panel x 180–240 against a panel 200 wide: x 190 is inside both, while x
    // 215 is outside the panel and so finds nothing, although the button's rectangle covers it.
    EXPECT_EQ(FindControlAtPoint(At(FPanel, 190, 25), &FWindow), FButton);
    EXPECT_EQ(FindControlAtPoint(At(FPanel, 215, 25), &FWindow), nullptr);
}

// A QLineEdit accepts focus by default while a plain QWidget has NoFocus; the edit is refused
// before the window is shown and again once disabled.
TEST(CanFocusOnVisibleForm, NeedsAFocusableControlOnAShownWindow)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* label = new QWidget(&window);
    EXPECT_FALSE(CanFocusOnVisibleForm(*edit));
    window.show();
    EXPECT_TRUE(CanFocusOnVisibleForm(*edit));
    EXPECT_FALSE(CanFocusOnVisibleForm(*label));
    edit->setEnabled(false);
    EXPECT_FALSE(CanFocusOnVisibleForm(*edit));
}

// Relies on no key being held while tests run, so only false can be asserted.
TEST(IsKeyDown, NoKeyIsHeldInTests)
{
    EXPECT_FALSE(IsKeyDown(Qt::Key_Shift));
    EXPECT_FALSE(IsKeyDown(Qt::Key_A));
}

}  // namespace control_routines_test

#include "control_routines_test.moc"
