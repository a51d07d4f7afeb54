/*
 * Shows one finish step as a status image beside selectable, wrapping text. SetState fills and
 * shows the row, and Clear empties and hides it. The constructor ends with Clear, so each row
 * starts hidden and of the InProgress kind.
 */
#include "installer/wizard/finish_row.h"

#include "installer/wizard/status_images.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

TStatusImage ImageOf(TFinishRow::TKind Kind)
{
    switch (Kind) {
    case TFinishRow::Done: return TStatusImage::Ok;
    case TFinishRow::Failed: return TStatusImage::Failed;
    case TFinishRow::Warned: return TStatusImage::Warning;
    // InProgress has no image of its own and falls through to the info image.
    case TFinishRow::InProgress: break;
    }
    return TStatusImage::Info;
}

} // namespace

TFinishRow::TFinishRow(QWidget* Parent)
    : QWidget(Parent)
    , FImage(new QLabel(this))
    , FText(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    FImage->setFixedSize(20, 20);
    FText->setWordWrap(true);
    FText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(FImage, 0, Qt::AlignTop);
    layout->addWidget(FText, 1);
    Clear();
}

void TFinishRow::SetState(TKind Kind, const QString& Text)
{
    FKind = Kind;
    FImage->setPixmap(StatusImage(ImageOf(Kind)));
    FText->setText(Text);
    show();
    // repaint paints at once rather than queuing an update, so the row shows before control
    // returns to the event loop.
    repaint();
}

void TFinishRow::Clear()
{
    FKind = InProgress;
    FText->clear();
    hide();
}

QString TFinishRow::Text() const
{
    return FText->text();
}
