/*
 * Paints a button caption between save() and restore(), so the pen set here never reaches the
 * caller's later drawing.
 */
#include "ui/controls/button_text.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QString>

void DrawButtonText(QPainter& Painter, const QRect& Rect, int Flags, const QString& Text, bool Enabled,
                    const QColor& Color, const QPalette& Palette)
{
    Painter.save();
    if (Enabled) {
        Painter.setPen(Color);
        Painter.drawText(Rect, Flags, Text);
    } else {
        Painter.setPen(Palette.color(QPalette::Active, QPalette::Light));
        Painter.drawText(Rect.translated(1, 1), Flags, Text);
        Painter.setPen(Palette.color(QPalette::Active, QPalette::Dark));
        Painter.drawText(Rect, Flags, Text);
    }
    Painter.restore();
}
