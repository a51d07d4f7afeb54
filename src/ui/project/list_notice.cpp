/*
 * A label made a child of a list view's viewport, hidden until ShowNotice sizes it to the viewport
 * and raises it above the rows. The event filter on the viewport keeps it the viewport's size on
 * each resize.
 */
#include "ui/project/list_notice.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

TListNotice::TListNotice(QAbstractItemView* View)
    : QLabel(View->viewport())
    , FViewport(View->viewport())
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setAutoFillBackground(true);
    setMargin(8);
    setForegroundRole(QPalette::PlaceholderText);
    hide();
    FViewport->installEventFilter(this);
}

void TListNotice::ShowNotice(const QString& Text)
{
    setText(Text);
    setGeometry(FViewport->rect());
    show();
    raise();
}

void TListNotice::HideNotice()
{
    hide();
}

QString TListNotice::ShownText() const
{
    return isVisibleTo(parentWidget()) ? text() : QString();
}

bool TListNotice::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FViewport && Event->type() == QEvent::Resize) {
        setGeometry(FViewport->rect());
    }
    return QLabel::eventFilter(Watched, Event);
}

void TListNotice::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // The double-click is accepted here, so it is not passed on to the viewport behind.
    Event->accept();
    if (OnDoubleClick) {
        OnDoubleClick();
    }
}
