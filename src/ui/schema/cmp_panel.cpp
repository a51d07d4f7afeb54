/*
 * A plain panel that fills itself with its colour, writes a left-aligned caption, then lets a hook
 * paint over both. A mouse press goes to the OnMouseDown hook when one is set, otherwise to
 * QWidget.
 */
#include "ui/schema/cmp_panel.h"

#include <QMouseEvent>
#include <QPainter>

TCmpPanel::TCmpPanel(QWidget* Parent)
    : QWidget(Parent)
{
}

void TCmpPanel::SetColor(const QColor& Value)
{
    FColor = Value;
    update();
}

void TCmpPanel::SetCaption(const QString& Value)
{
    FCaption = Value;
    update();
}

void TCmpPanel::paintEvent(QPaintEvent* Event)
{
    Q_UNUSED(Event);
    QPainter painter(this);
    // An invalid, never-set colour leaves the background unpainted.
    if (FColor.isValid())
        painter.fillRect(rect(), FColor);
    if (!FCaption.isEmpty()) {
        painter.setPen(palette().color(QPalette::ToolTipText));
        // The caption is inset by half an average character width on each side.
        const int margin = fontMetrics().averageCharWidth() / 2;
        painter.drawText(rect().adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         FCaption);
    }
    // The hook draws last, over the fill and the caption.
    if (fOnPaint)
        fOnPaint(painter);
}

void TCmpPanel::mousePressEvent(QMouseEvent* Event)
{
    if (OnMouseDown)
        OnMouseDown(Event);
    else
        QWidget::mousePressEvent(Event);
}
