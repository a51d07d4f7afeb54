/*
 * Builds and lays out the in-place password editor that sits over a project row: two hidden
 * password edits, a label, and Accept and Cancel buttons. PrepareEdit chooses which edits show.
 * SetBounds then reads that visibility to place the visible edits, the buttons after the last one
 * and the label before the first, so it must run after PrepareEdit. BeginEdit shows the panel and
 * focuses an edit. Key presses in the edits are filtered so that Enter accepts, Escape cancels and
 * plain Up or Down move the tree, and each outcome emits Finished.
 */
#include "app/project_edit_panel.h"

#include "project/project_list_item.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace {

// Every control shares this fixed height, and SetBounds uses it again to bottom-align them 2
// pixels above the row's lower edge.
constexpr int ProjEdPanelEditHeight = 22;
constexpr int ProjEdPanelSourceWidth = 85;
constexpr int ProjEdPanelTargetWidth = 80;
constexpr int ProjEdPanelButtonWidth = 50;

// Edits start hidden and in password echo mode, so typed text is masked and PrepareEdit alone
// decides which ones show.
QLineEdit* MakeProjEdPanelEdit(QWidget* Parent, const char* Name)
{
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setFixedHeight(ProjEdPanelEditHeight);
    edit->hide();
    return edit;
}

QPushButton* MakeProjEdPanelButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setToolTip(Hint);
    button->setFixedHeight(ProjEdPanelEditHeight);
    return button;
}

} // namespace

TProjEdPanel::TProjEdPanel(QTreeView* Tree, QWidget* Parent)
    : QWidget(Parent),
      VTree(Tree),
      FSrcEdit(MakeProjEdPanelEdit(this, "FSrcEdit")),
      FTgtEdit(MakeProjEdPanelEdit(this, "FTgtEdit")),
      FbAccept(MakeProjEdPanelButton(this, "FbAccept", QStringLiteral("&Accept"),
                                     QStringLiteral("Save the password for this session"))),
      FbCancel(MakeProjEdPanelButton(this, "FbCancel", QStringLiteral("&Cancel"), QStringLiteral("Cancel password save"))),
      FlName(new QLabel(QStringLiteral("Enter password:"), this))
{
    setObjectName(QStringLiteral("TProjEdPanel"));
    // The row paints the panel's background; only the controls are drawn.
    setAutoFillBackground(false);
    FlName->setObjectName(QStringLiteral("FlName"));
    FlName->hide();
    // Both edits send their key presses through eventFilter below.
    for (QLineEdit* edit : {FSrcEdit, FTgtEdit}) {
        edit->installEventFilter(this);
    }
    connect(FbAccept, &QPushButton::clicked, this, &TProjEdPanel::Accept);
    connect(FbCancel, &QPushButton::clicked, this, &TProjEdPanel::Cancel);
}

void TProjEdPanel::PrepareEdit(const TProjectListItem& Item)
{
    // Both edits are hidden first, so one shown for an earlier item does not stay visible for this
    // one.
    FSrcEdit->hide();
    FTgtEdit->hide();
    if (Item.GetAskSrcPassword()) {
        FSrcEdit->setText(Item.SourcePassword);
        FSrcEdit->show();
    }
    if (Item.GetAskTgtPassword() && Item.ProjectType != ptSchemaView) {
        FTgtEdit->setText(Item.TargetPassword);
        FTgtEdit->show();
    }
}

void TProjEdPanel::SetBounds(const QRect& Row, int TargetLeft, int TargetServerRight)
{
    setGeometry(Row);
    // Bottom alignment: for a 40-pixel row, top is 40 - 2 - 22 = 16.
    const int top = Row.height() - 2 - ProjEdPanelEditHeight;
    const bool source = !FSrcEdit->isHidden();
    const bool target = !FTgtEdit->isHidden();
    int acceptLeft = 0;
    if (source) {
        FSrcEdit->setGeometry(TargetLeft - 30 - ProjEdPanelSourceWidth, top, ProjEdPanelSourceWidth,
                              ProjEdPanelEditHeight);
        // The buttons start 10 pixels past the last visible edit. With TargetLeft 300 the source
        // edit spans 185 to 269, so acceptLeft is 280; a shown target edit then replaces this
        // value.
        acceptLeft = FSrcEdit->geometry().right() + 1 + 10;
    }
    if (target) {
        // With both edits shown, the target edit sits 20 pixels right of TargetLeft; on its own,
        // it starts 200 pixels left of TargetServerRight.
        const int left = source ? TargetLeft + 20 : TargetServerRight - 200;
        FTgtEdit->setGeometry(left, top, ProjEdPanelTargetWidth, ProjEdPanelEditHeight);
        acceptLeft = FTgtEdit->geometry().right() + 1 + 10;
    }
    FbAccept->setGeometry(acceptLeft, top, ProjEdPanelButtonWidth, ProjEdPanelEditHeight);
    FbCancel->setGeometry(acceptLeft + ProjEdPanelButtonWidth + 10, top, ProjEdPanelButtonWidth, ProjEdPanelEditHeight);
    const QLineEdit* first = source ? FSrcEdit : FTgtEdit;
    const int labelWidth = FlName->sizeHint().width();
    FlName->setGeometry(first->geometry().left() - 3 - labelWidth, top, labelWidth, ProjEdPanelEditHeight);
    FlName->show();
}

void TProjEdPanel::BeginEdit()
{
    show();
    // The source edit gets focus only when it is shown and enabled; otherwise focus goes to the
    // target edit.
    if (!FSrcEdit->isHidden() && FSrcEdit->isEnabled()) {
        FSrcEdit->setFocus();
    } else {
        FTgtEdit->setFocus();
    }
}

bool TProjEdPanel::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress || (Watched != FSrcEdit && Watched != FTgtEdit)) {
        return QWidget::eventFilter(Watched, Event);
    }
    const auto* key = static_cast<QKeyEvent*>(Event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Accept(); return true;
    case Qt::Key_Escape: Cancel(); return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Only arrows without Shift, Ctrl or Alt are forwarded, as a new modifier-free key event,
        // so the tree moves its current row. VTree is a QPointer, so a destroyed tree falls
        // through to the default handling.
        if ((key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0 && VTree) {
            QKeyEvent copy(QEvent::KeyPress, key->key(), Qt::NoModifier);
            QCoreApplication::sendEvent(VTree, &copy);
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TProjEdPanel::Accept()
{
    // These flags stay set for the panel's lifetime; the delegate reads Accepted() to decide
    // whether a run follows the edit.
    FAccepted = true;
    emit Finished(true);
}

void TProjEdPanel::Cancel()
{
    FCancelled = true;
    emit Finished(false);
}
