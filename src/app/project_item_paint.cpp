/*
 * Paints one project-manager row from its TProjectRowPicture and turns a row glyph into an icon.
 * PaintProjectRow clips drawing to the row and paints the fill gradient, then the separator lines
 * or error frame, then the visible parts. Each part is drawn according to its kind: an error
 * background, a marquee progress bar, an image-list image or vector glyph, or an elided text
 * label. Part bounds are relative to the row, so the same picture also serves hit tests elsewhere.
 * ProjectRowGlyphIcon reuses the glyph drawing so that buttons match the row's images.
 */
#include "app/project_item_paint.h"

#include "ui/controls/gradient_painting.h"
#include "ui/controls/group_color.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPainterPath>
#include <QPolygon>

namespace {

using TPaintRowCtl = TProjectRowControl;

// Row.DarkSteps moves the loaded colours away from the base fill: a positive value darkens that
// many times and a negative value lightens. For example, -2 makes two GoLight calls. Only one of
// the two loops can run, and zero leaves the colours as loaded.
void PaintProjectRowFill(QPainter& Painter, const QRect& Rect, const TProjectRowPicture& Row)
{
    TGroupColor colours;
    LoadProjectFill(Row.Fill, colours);
    for (int step = 0; step < Row.DarkSteps; ++step) {
        colours.GoDark();
    }
    for (int step = 0; step > Row.DarkSteps; --step) {
        colours.GoLight();
    }
    DrawGroupGradient(Painter, Rect, colours);
}

void PaintProjectRowLines(QPainter& Painter, const QRect& Rect, const TProjectRowPicture& Row)
{
    // An error frame replaces every separator. The early return also skips the top line.
    if (Row.ErrorFrame) {
        Painter.setPen(ProjectErrorFrameColour);
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
        return;
    }
    const QColor bottom = Row.BottomLine.isValid() ? Row.BottomLine : ProjectRowBottomCentreColour;
    // A set BottomLine gives a solid one-pixel line on the row's last pixel row. Otherwise the
    // plain separator fades from the edges towards the centre in two halves.
    if (Row.BottomLine.isValid()) {
        Painter.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), bottom);
    } else {
        // The plain separator: from the edges' colour towards the centre's.
        FillGradient(Painter, QRect(Rect.left(), Rect.bottom(), Rect.width() / 2, 1), ProjectRowBottomEdgeColour,
                     ProjectRowBottomCentreColour, Qt::Horizontal);
        FillGradient(Painter, QRect(Rect.center().x(), Rect.bottom(), Rect.width() - Rect.width() / 2, 1),
                     ProjectRowBottomCentreColour, ProjectRowBottomEdgeColour, Qt::Horizontal);
    }
    // Only drawn when a colour was set; it covers the row's first pixel row over the fill.
    if (Row.TopLine.isValid()) {
        Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), Row.TopLine);
    }
}

// A grey-outlined triangle about 10 px wide and 5 px tall, centred on Box. Down points the apex
// downwards, and the outline is a darker shade of the fill.
void PaintProjectRowArrow(QPainter& Painter, const QRect& Box, bool Down, const QColor& Colour)
{
    const QPoint c = Box.center();
    const QPolygon shape = Down ? QPolygon({QPoint(c.x() - 5, c.y() - 2), QPoint(c.x() + 5, c.y() - 2),
                                            QPoint(c.x(), c.y() + 3)})
                                : QPolygon({QPoint(c.x() - 5, c.y() + 3), QPoint(c.x() + 5, c.y() + 3),
                                            QPoint(c.x(), c.y() - 2)});
    Painter.setPen(Colour.darker(130));
    Painter.setBrush(Colour);
    Painter.drawPolygon(shape);
}

// Vector glyphs drawn inside Box inset by 2 px. Save and restore keep the antialiasing, pens and
// brushes from leaking into the rest of the row's painting. The group glyphs share shapes with the
// project glyphs where the cases fall through together.
void PaintProjectRowGlyph(QPainter& Painter, const QRect& Box, TProjectRowGlyph Glyph)
{
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    const QRect inner = Box.adjusted(2, 2, -2, -2);
    const QColor green(46, 160, 67), blue(45, 110, 200), red(200, 50, 50), grey(110, 110, 110), amber(214, 150, 20);
    switch (Glyph) {
    case TProjectRowGlyph::Run:
    case TProjectRowGlyph::GroupRun:
        Painter.setPen(green.darker(130));
        Painter.setBrush(green);
        Painter.drawPolygon(QPolygon({inner.topLeft(), QPoint(inner.right(), inner.center().y()), inner.bottomLeft()}));
        break;
    case TProjectRowGlyph::Edit:
        Painter.setPen(QPen(blue, 2));
        Painter.drawLine(inner.bottomLeft(), inner.topRight());
        Painter.drawLine(inner.bottomLeft(), QPoint(inner.left() + 4, inner.bottom()));
        break;
    case TProjectRowGlyph::Delete:
    case TProjectRowGlyph::GroupDelete:
    case TProjectRowGlyph::AlertClose:
        Painter.setPen(QPen(red, 2));
        Painter.drawLine(inner.topLeft(), inner.bottomRight());
        Painter.drawLine(inner.bottomLeft(), inner.topRight());
        break;
    case TProjectRowGlyph::Lock:
        Painter.setPen(QPen(amber.darker(140), 1.5));
        Painter.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half-circle as
        // the shackle above the filled body in the lower half.
        Painter.drawArc(QRect(inner.left() + 2, inner.top(), inner.width() - 4, inner.height()), 0, 180 * 16);
        Painter.setBrush(amber);
        Painter.drawRect(QRect(inner.left(), inner.center().y(), inner.width(), inner.height() / 2));
        break;
    case TProjectRowGlyph::OnComp:
        Painter.setPen(blue.darker(130));
        Painter.setBrush(blue);
        Painter.drawEllipse(inner);
        break;
    case TProjectRowGlyph::GroupUp: PaintProjectRowArrow(Painter, Box, false, grey); break;
    case TProjectRowGlyph::GroupDown: PaintProjectRowArrow(Painter, Box, true, grey); break;
    case TProjectRowGlyph::GroupCheck:
        Painter.setPen(QPen(green, 2));
        Painter.drawPolyline(QPolygon({QPoint(inner.left(), inner.center().y()), QPoint(inner.center().x(), inner.bottom()),
                                       inner.topRight()}));
        break;
    case TProjectRowGlyph::GroupUnCheck:
        Painter.setPen(QPen(grey, 1));
        Painter.setBrush(Qt::white);
        Painter.drawRect(inner);
        break;
    }
    Painter.restore();
}

// The part's ImageList chooses the source. For Glyph, ImageIndex holds the glyph enum stored as an
// int and is cast back. None draws nothing.
void PaintProjectRowImage(QPainter& Painter, const QRect& Box, const TProjectRowPart& Part)
{
    TImageList* list = nullptr;
    switch (Part.ImageList) {
    case TProjectRowImage::ProjectGroup: list = ImgMgr().ilProjectGroup(); break;
    case TProjectRowImage::List24: list = ImgMgr().PNGList24(); break;
    case TProjectRowImage::List16: list = ImgMgr().PNGList16(); break;
    case TProjectRowImage::Glyph: PaintProjectRowGlyph(Painter, Box, static_cast<TProjectRowGlyph>(Part.ImageIndex));
        return;
    case TProjectRowImage::None: return;
    }
    // The list image is drawn at the box's top-left at the list's own size, not scaled to Box.
    list->Draw(Painter, Box.topLeft(), Part.ImageIndex);
}

// Titles and the project type are grey, the error text is reddish, the Skip link is blue, and
// every other label is black.
QColor ProjectRowTextColour(TPaintRowCtl Control)
{
    switch (Control) {
    case TPaintRowCtl::lSourceServerTitle:
    case TPaintRowCtl::lSourceDatabaseTitle:
    case TPaintRowCtl::lTargetServerTitle:
    case TPaintRowCtl::lTargetDatabaseTitle:
    case TPaintRowCtl::lProjectType: return {100, 100, 100};
    case TPaintRowCtl::lError: return {150, 40, 20};
    case TPaintRowCtl::lPause: return {30, 90, 200};
    default: return Qt::black;
    }
}

void PaintProjectRowLabel(QPainter& Painter, const QRect& Box, const TProjectRowPart& Part, const QFont& Font)
{
    QFont font = Font;
    // A FontPixels of 0 or less keeps the size of the font passed in; a positive value sets an
    // exact pixel size.
    if (Part.FontPixels > 0) {
        font.setPixelSize(Part.FontPixels);
    }
    font.setBold(Part.Bold);
    font.setUnderline(Part.Control == TPaintRowCtl::lPause);
    Painter.setFont(font);
    Painter.setPen(ProjectRowTextColour(Part.Control));
    // Text wider than the box is cut with an ellipsis on the right rather than spilling over.
    const QString text = QFontMetrics(font).elidedText(Part.Text, Qt::ElideRight, Box.width());
    Painter.drawText(Box, static_cast<int>(Part.Align), text);
}

// The bar is a light box with a border, and a green block moves inside it according to Step.
void PaintProjectRowProgress(QPainter& Painter, const QRect& Box, int Step)
{
    Painter.fillRect(Box, QColor(245, 245, 245));
    Painter.setPen(QColor(160, 170, 180));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(Box.adjusted(0, 0, -1, -1));
    // The marquee block travels along the bar and enters again at the left.
    const int block = std::max(8, Box.width() / 4);
    const int travel = Box.width() + block;
    // The block advances 6 px per step and wraps over width plus block. Example: width 100 gives
    // block 25 and travel 125. Step 10 gives 60 % 125 - 25 = 35; step 21 gives 126 % 125 - 25 =
    // -24, so the block re-enters from the left.
    const int offset = travel > 0 ? (Step * 6) % travel - block : 0;
    // Intersecting with the inner rectangle keeps the block inside the border while it enters or
    // leaves.
    const QRect moving = QRect(Box.left() + offset, Box.top() + 1, block, Box.height() - 2).intersected(
        Box.adjusted(1, 1, -1, -1));
    Painter.fillRect(moving, QColor(6, 176, 37));
}

void PaintProjectRowPart(QPainter& Painter, const QRect& Rect, const TProjectRowPart& Part, const QFont& Font,
                         const TProjectRowPaint& How)
{
    // Part bounds are row-relative, so they are moved by the row's top-left on the screen.
    const QRect box = Part.Bounds.translated(Rect.topLeft());
    // The branches are checked in order: error shape, progress bar, image, then text. A part with
    // no image and empty text paints nothing.
    if (Part.Control == TPaintRowCtl::sError) {
        Painter.setPen(QColor(248, 193, 126));
        Painter.setBrush(QColor(255, 250, 220));
        Painter.drawRect(box.adjusted(0, 0, -1, -1));
    } else if (Part.Control == TPaintRowCtl::PG) {
        PaintProjectRowProgress(Painter, box, How.MarqueeStep);
    } else if (Part.ImageList != TProjectRowImage::None) {
        PaintProjectRowImage(Painter, box, Part);
    } else if (!Part.Text.isEmpty()) {
        PaintProjectRowLabel(Painter, box, Part, Font);
    }
}

} // namespace

void PaintProjectRow(QPainter& Painter, const QRect& Rect, const TProjectRowPicture& Row, const QFont& Font,
                     const TProjectRowPaint& How)
{
    Painter.save();
    // Clipping to the row keeps parts that reach beyond it, such as the error line on a short row,
    // from drawing over neighbouring rows.
    Painter.setClipRect(Rect);
    if (How.Editing) {
        Painter.fillRect(Rect, ProjectPasswordBackColour);
        // While the password editor is open, the whole row gets the password background first. The
        // normal painting is then clipped to the upper half, so the lower half stays as the
        // editor's backdrop.
        Painter.setClipRect(QRect(Rect.left(), Rect.top(), Rect.width(), Rect.height() / 2));
    }
    PaintProjectRowFill(Painter, Rect, Row);
    PaintProjectRowLines(Painter, Rect, Row);
    // The error shape lies under the error line's image and text.
    for (const TProjectRowPart& part : Row.Parts) {
        if (part.Visible && part.Control == TPaintRowCtl::sError) {
            PaintProjectRowPart(Painter, Rect, part, Font, How);
        }
    }
    for (const TProjectRowPart& part : Row.Parts) {
        if (part.Visible && part.Control != TPaintRowCtl::sError) {
            PaintProjectRowPart(Painter, Rect, part, Font, How);
        }
    }
    Painter.restore();
}

// Draws the glyph on a transparent Size x Size pixmap with the same 2 px inset as in a row.
QIcon ProjectRowGlyphIcon(TProjectRowGlyph Glyph, int Size)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    PaintProjectRowGlyph(painter, QRect(0, 0, Size, Size), Glyph);
    return QIcon(pixmap);
}
