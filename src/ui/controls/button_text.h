#pragma once

class QColor;
class QPainter;
class QPalette;
class QRect;
class QString;

// Draws a button's caption with the Qt text flags: in Color when Enabled,
// else engraved as disabled text is (the palette's light colour one pixel
// right and down, then its dark colour in place).
void DrawButtonText(QPainter& Painter, const QRect& Rect, int Flags, const QString& Text, bool Enabled,
                    const QColor& Color, const QPalette& Palette);
