/*
 * Builds the application's image lists at run time by painting simple glyphs instead of loading
 * image files. Each table pairs a list index with a glyph kind, a colour and a short text.
 * ImgMakeList sizes a list to the highest index in its table, fills every slot with a small grey
 * dot, paints each listed entry into its slot and adds the images in order, so an image's list
 * index equals its table index. TfImgMgr builds five such lists as its children, and ImgMgr hands
 * out one shared instance made on first use.
 */
#include "ui/controls/img_mgr.h"

#include "ui/controls/image_list.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// What one image shows: a shape, its colour and a short text or sign.
enum class TImgGlyph {
    Badge,       // rounded square with one or two letters
    Disc,        // circle with a sign
    Triangle,    // warning triangle with "!"
    Box,         // check box: Text "" empty, "x" checked, "-" partly
    Arrow,       // Text "<", ">", "^" or "v"
    Database,    // cylinder with a letter
    Pair,        // two cylinders, the second shifted: a comparison
    Grid,        // a table of rows: data
    Star,        // Text "" outline, "*" filled
    Funnel,      // a filter: Text "" outline, "*" filled
    Link,        // two chain links: Text "" joined, "/" broken apart
    Page,        // a sheet of text, with a Text on it when there is one
};

// One table entry: Index is the slot in the list, and Text picks a variant or gives the letters
// drawn, depending on Glyph.
struct TImgDef {
    // Must not be negative; ImgMakeList sizes the list by the largest Index and stores each image
    // at its own Index.
    int Index;
    TImgGlyph Glyph;
    QRgb Colour;
    // A plain literal read with fromLatin1; each glyph reads it as its enum comment says.
    const char* Text;
};

// QRgb values with alpha in the top byte, turned into QColor with fromRgba in ImgDraw.
constexpr QRgb ImgBlue = 0xFF2D6CB5;
constexpr QRgb ImgTeal = 0xFF1E8C8C;
constexpr QRgb ImgGreen = 0xFF3C9A3C;
constexpr QRgb ImgRed = 0xFFC8362B;
constexpr QRgb ImgOrange = 0xFFE08A1E;
constexpr QRgb ImgAmber = 0xFFF0B400;
constexpr QRgb ImgGrey = 0xFF7F8790;
constexpr QRgb ImgPurple = 0xFF7A4FB0;
constexpr QRgb ImgBrown = 0xFF96643C;
constexpr QRgb ImgNavy = 0xFF24476B;
// The colours of the three database kinds in the project group list.
constexpr QRgb ImgSqlServer = 0xFFB8322A;
constexpr QRgb ImgOracle = 0xFFD0561B;
constexpr QRgb ImgMySQL = 0xFF1F6E9E;

// The slots of the 24-pixel toolbar list; indexes not listed become grey dots. Each table is a
// function-local static built once, on its first call.
const std::vector<TImgDef>& ImgToolBar24()
{
    static const std::vector<TImgDef> defs{
        {6, TImgGlyph::Disc, ImgRed, "x"},        {10, TImgGlyph::Disc, ImgBlue, "i"},
        {27, TImgGlyph::Database, ImgTeal, "V"},  {28, TImgGlyph::Pair, ImgBlue, ""},
        {31, TImgGlyph::Grid, ImgGreen, ""},
        // Filters without and with rules.
        {14, TImgGlyph::Funnel, ImgGrey, ""},     {26, TImgGlyph::Funnel, ImgAmber, "*"},
        // The compare tab's buttons: Log, Depend on and off, dependent
        // drops allowed and not, and the single object's script.
        {22, TImgGlyph::Page, ImgBlue, ""},       {30, TImgGlyph::Link, ImgTeal, ""},
        {59, TImgGlyph::Link, ImgGrey, "/"},      {57, TImgGlyph::Database, ImgRed, "-"},
        {58, TImgGlyph::Database, ImgGrey, "-"},  {62, TImgGlyph::Page, ImgGreen, "1"},
    };
    return defs;
}

const std::vector<TImgDef>& ImgList16()
{
    // The 16-pixel list; index 26 has the same definition as in the 24-pixel table and is only
    // painted smaller.
    static const std::vector<TImgDef> defs{
        {35, TImgGlyph::Box, ImgGrey, ""},
        {36, TImgGlyph::Box, ImgGreen, "x"},
        // The tab images of the project manager and of help.
        {39, TImgGlyph::Badge, ImgNavy, "P"},
        {53, TImgGlyph::Disc, ImgBlue, "?"},
        // The compare tab's compact buttons (Log, Alerts, Single) and its
        // filter note.
        {21, TImgGlyph::Page, ImgBlue, ""},       {60, TImgGlyph::Disc, ImgRed, "x"},
        {83, TImgGlyph::Page, ImgGreen, "1"},     {26, TImgGlyph::Funnel, ImgAmber, "*"},
    };
    return defs;
}

const std::vector<TImgDef>& ImgSmall()
{
    // Entry order does not follow Index; ImgMakeList places each entry by its Index. Indexes 80
    // and 81 have the same definition and so get identical images.
    static const std::vector<TImgDef> defs{
        {1, TImgGlyph::Arrow, ImgBlue, ">"},      {2, TImgGlyph::Arrow, ImgGreen, "<"},
        {3, TImgGlyph::Badge, ImgOrange, "~"},    {5, TImgGlyph::Box, ImgGrey, ""},
        {6, TImgGlyph::Box, ImgGreen, "x"},       {7, TImgGlyph::Box, ImgGrey, "-"},
        {23, TImgGlyph::Disc, ImgRed, "x"},       {25, TImgGlyph::Disc, ImgGrey, ">"},
        {42, TImgGlyph::Disc, ImgGrey, "."},      {54, TImgGlyph::Box, ImgGreen, "-"},
        {55, TImgGlyph::Arrow, ImgGrey, "^"},     {56, TImgGlyph::Arrow, ImgGrey, "v"},
        {60, TImgGlyph::Triangle, ImgAmber, "!"}, {76, TImgGlyph::Disc, ImgBlue, "i"},
        // The switched direction, the automatic column mapping marks and
        // the temporal-table state of the schema compare grid.
        {79, TImgGlyph::Arrow, ImgRed, "<"},      {80, TImgGlyph::Arrow, ImgRed, ">"},
        {81, TImgGlyph::Arrow, ImgRed, ">"},      {82, TImgGlyph::Arrow, ImgGrey, ">"},
        {87, TImgGlyph::Disc, ImgTeal, "m"},      {89, TImgGlyph::Disc, ImgGrey, "m"},
        {90, TImgGlyph::Badge, ImgPurple, "t"},
        // The row key marks (a key column, a column that may join the key)
        // and the column conversion mark of the data compare column grids.
        {91, TImgGlyph::Badge, ImgAmber, "K"},    {92, TImgGlyph::Disc, ImgGrey, "k"},
        {93, TImgGlyph::Badge, ImgTeal, "f"},
        // The row filter mark of the data selection list, plain and on the
        // focused row.
        {94, TImgGlyph::Badge, ImgBlue, "F"},     {95, TImgGlyph::Badge, ImgOrange, "F"},
    };
    return defs;
}

// The object kinds, by the index the schemas give their lists.
const std::vector<TImgDef>& ImgObjects16()
{
    // Indexes 24 to 42 and 46 to 48 are not listed and so hold the grey dot.
    static const std::vector<TImgDef> defs{
        {0, TImgGlyph::Badge, ImgBlue, "T"},     {1, TImgGlyph::Badge, ImgTeal, "V"},
        {2, TImgGlyph::Badge, ImgPurple, "P"},   {3, TImgGlyph::Badge, ImgOrange, "Tr"},
        {4, TImgGlyph::Badge, ImgGreen, "F"},    {5, TImgGlyph::Badge, ImgGrey, "D"},
        {6, TImgGlyph::Badge, ImgGrey, "R"},     {7, TImgGlyph::Badge, ImgBrown, "U"},
        {8, TImgGlyph::Badge, ImgNavy, "Us"},    {9, TImgGlyph::Badge, ImgNavy, "Ro"},
        {10, TImgGlyph::Badge, ImgGrey, "Pr"},   {11, TImgGlyph::Badge, ImgBrown, "Ca"},
        {12, TImgGlyph::Badge, ImgTeal, "Di"},   {13, TImgGlyph::Badge, ImgPurple, "Sy"},
        {14, TImgGlyph::Badge, ImgOrange, "DT"}, {15, TImgGlyph::Badge, ImgBrown, "As"},
        {16, TImgGlyph::Badge, ImgGreen, "X"},   {17, TImgGlyph::Badge, ImgTeal, "MT"},
        {18, TImgGlyph::Badge, ImgTeal, "Co"},   {19, TImgGlyph::Badge, ImgTeal, "Q"},
        {20, TImgGlyph::Badge, ImgTeal, "Se"},   {21, TImgGlyph::Badge, ImgTeal, "Rt"},
        {22, TImgGlyph::Badge, ImgTeal, "RB"},   {23, TImgGlyph::Badge, ImgNavy, "Sc"},
        {43, TImgGlyph::Badge, ImgGrey, "SL"},   {44, TImgGlyph::Badge, ImgBlue, "FT"},
        {45, TImgGlyph::Badge, ImgNavy, "O"},    {49, TImgGlyph::Badge, ImgRed, "CE"},
        {50, TImgGlyph::Badge, ImgRed, "CM"},    {51, TImgGlyph::Badge, ImgRed, "SP"},
    };
    return defs;
}

const std::vector<TImgDef>& ImgProjectGroup()
{
    // Entries 2 to 8 differ only by colour and by the letter S or T on the cylinder.
    static const std::vector<TImgDef> defs{
        {0, TImgGlyph::Star, ImgGrey, ""},           {1, TImgGlyph::Star, ImgAmber, "*"},
        {2, TImgGlyph::Database, ImgSqlServer, "S"}, {3, TImgGlyph::Database, ImgSqlServer, "T"},
        {4, TImgGlyph::Badge, ImgGrey, "F"},         {5, TImgGlyph::Database, ImgOracle, "S"},
        {6, TImgGlyph::Database, ImgOracle, "T"},    {7, TImgGlyph::Database, ImgMySQL, "S"},
        {8, TImgGlyph::Database, ImgMySQL, "T"},
    };
    return defs;
}

// Draws Text bold and centred in Box at a pixel size taken from the box height: 0.7 of it for one
// character, 0.55 for longer text, never below 6. For a 16-pixel image the box is 15 high, giving
// 10 for one letter and 8 for two. The font and pen stay set on the painter afterwards.
void ImgText(QPainter& Painter, const QRectF& Box, const QString& Text, const QColor& Colour)
{
    QFont font = Painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(6, static_cast<int>(Box.height() * (Text.size() > 1 ? 0.55 : 0.7))));
    Painter.setFont(font);
    Painter.setPen(Colour);
    Painter.drawText(Box, Qt::AlignCenter, Text);
}

void ImgDrawCylinder(QPainter& Painter, const QRectF& Box, const QColor& Colour)
{
    // cap is the height of the elliptical end faces, 22% of the box height.
    const qreal cap = Box.height() * 0.22;
    QPainterPath body;
    // The outline runs down the left side, round the lower half of the bottom ellipse, up the
    // right side, then (a negative sweep goes clockwise) back along the lower half of the top
    // ellipse; the full top face is drawn over it afterwards in a lighter shade.
    body.moveTo(Box.left(), Box.top() + cap / 2);
    body.lineTo(Box.left(), Box.bottom() - cap / 2);
    body.arcTo(QRectF(Box.left(), Box.bottom() - cap, Box.width(), cap), 180, 180);
    body.lineTo(Box.right(), Box.top() + cap / 2);
    body.arcTo(QRectF(Box.left(), Box.top(), Box.width(), cap), 0, -180);
    Painter.setPen(QPen(Colour.darker(140), 1));
    Painter.setBrush(Colour);
    Painter.drawPath(body);
    Painter.setBrush(Colour.lighter(150));
    Painter.drawEllipse(QRectF(Box.left(), Box.top(), Box.width(), cap));
}

// Uses the pen and brush the caller set (ImgDraw gives no pen and the glyph colour). r is 40% of
// the box width, 6 for a 16-pixel image.
void ImgDrawArrow(QPainter& Painter, const QRectF& Box, const QString& Way)
{
    const QPointF c = Box.center();
    const qreal r = Box.width() * 0.4;
    QPolygonF head;
    // For > and < the tip lies r from the centre and a shaft r long and 2r/3 high trails the head.
    if (Way == QLatin1String(">")) {
        head << QPointF(c.x() + r, c.y()) << QPointF(c.x() - r / 3, c.y() - r) << QPointF(c.x() - r / 3, c.y() + r);
        Painter.drawRect(QRectF(c.x() - r, c.y() - r / 3, r, 2 * r / 3));
    } else if (Way == QLatin1String("<")) {
        head << QPointF(c.x() - r, c.y()) << QPointF(c.x() + r / 3, c.y() - r) << QPointF(c.x() + r / 3, c.y() + r);
        Painter.drawRect(QRectF(c.x(), c.y() - r / 3, r, 2 * r / 3));
    } else if (Way == QLatin1String("^")) {
        head << QPointF(c.x(), c.y() - r / 1.5) << QPointF(c.x() - r, c.y() + r / 2) << QPointF(c.x() + r, c.y() + r / 2);
    } else {
        head << QPointF(c.x(), c.y() + r / 1.5) << QPointF(c.x() - r, c.y() - r / 2) << QPointF(c.x() + r, c.y() - r / 2);
    }
    Painter.drawPolygon(head);
}

// The frame is inset 12% on each side and always grey on white; Colour paints only the mark. x
// draws a tick, - a bar across the middle half, and any other Mark leaves the box empty. The mark
// pen is a ninth of the box width, never under 1.5.
void ImgDrawBox(QPainter& Painter, const QRectF& Box, const QColor& Colour, const QString& Mark)
{
    const QRectF frame = Box.adjusted(Box.width() * 0.12, Box.height() * 0.12, -Box.width() * 0.12,
                                      -Box.height() * 0.12);
    Painter.setPen(QPen(QColor(ImgGrey), 1));
    Painter.setBrush(Qt::white);
    Painter.drawRoundedRect(frame, 2, 2);
    Painter.setPen(QPen(Colour, std::max(1.5, Box.width() / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (Mark == QLatin1String("x")) {
        const QPolygonF tick{QPointF(frame.left() + frame.width() * 0.22, frame.center().y()),
                             QPointF(frame.left() + frame.width() * 0.42, frame.bottom() - frame.height() * 0.22),
                             QPointF(frame.right() - frame.width() * 0.18, frame.top() + frame.height() * 0.22)};
        Painter.drawPolyline(tick);
    } else if (Mark == QLatin1String("-")) {
        Painter.drawLine(QPointF(frame.left() + frame.width() * 0.25, frame.center().y()),
                         QPointF(frame.right() - frame.width() * 0.25, frame.center().y()));
    }
}

// Ten points alternate between an outer radius of 0.46 and an inner one of 0.2 of the box width,
// 36 degrees apart, starting straight up at -90 degrees because y grows downwards. An unfilled
// star keeps a transparent inside.
void ImgDrawStar(QPainter& Painter, const QRectF& Box, const QColor& Colour, bool Filled)
{
    QPolygonF star;
    const QPointF c = Box.center();
    for (int point = 0; point < 10; ++point) {
        const qreal radius = (point % 2 == 0 ? 0.46 : 0.2) * Box.width();
        const qreal angle = -M_PI / 2 + point * M_PI / 5;
        star << QPointF(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
    }
    Painter.setPen(QPen(Colour.darker(130), 1));
    Painter.setBrush(Filled ? QBrush(Colour) : QBrush(Qt::NoBrush));
    Painter.drawPolygon(star);
}

// The sheet is inset 1 pixel sideways and 3 at top and bottom; its top quarter is filled as a
// header, lines at a half and three quarters split the rows, and one vertical line halves the
// columns.
void ImgDrawGrid(QPainter& Painter, const QRectF& Box, const QColor& Colour)
{
    const QRectF sheet = Box.adjusted(1, 3, -1, -3);
    Painter.setPen(QPen(Colour.darker(130), 1));
    Painter.setBrush(Qt::white);
    Painter.drawRect(sheet);
    Painter.fillRect(QRectF(sheet.left(), sheet.top(), sheet.width(), sheet.height() / 4), Colour);
    for (int row = 2; row < 4; ++row) {
        const qreal y = sheet.top() + sheet.height() * row / 4;
        Painter.drawLine(QPointF(sheet.left(), y), QPointF(sheet.right(), y));
    }
    Painter.drawLine(QPointF(sheet.center().x(), sheet.top()), QPointF(sheet.center().x(), sheet.bottom()));
}

// The wide top edge sits 12% down and narrows to a spout between 42% and 58% of the width from
// halfway down. The spout's right side ends lower than its left (8% against 20% from the bottom),
// slanting its end. An unfilled funnel is white inside, not transparent.
void ImgDrawFunnel(QPainter& Painter, const QRectF& Box, const QColor& Colour, bool Filled)
{
    const qreal w = Box.width();
    const qreal h = Box.height();
    const QPolygonF funnel{QPointF(Box.left() + w * 0.08, Box.top() + h * 0.12),
                           QPointF(Box.right() - w * 0.08, Box.top() + h * 0.12),
                           QPointF(Box.left() + w * 0.58, Box.top() + h * 0.52),
                           QPointF(Box.left() + w * 0.58, Box.bottom() - h * 0.08),
                           QPointF(Box.left() + w * 0.42, Box.bottom() - h * 0.2),
                           QPointF(Box.left() + w * 0.42, Box.top() + h * 0.52)};
    Painter.setPen(QPen(Colour.darker(140), std::max(1.0, w / 16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.setBrush(Filled ? QBrush(Colour) : QBrush(Qt::white));
    Painter.drawPolygon(funnel);
}

void ImgDrawLink(QPainter& Painter, const QRectF& Box, const QColor& Colour, bool Broken)
{
    const qreal w = Box.width();
    const qreal h = Box.height();
    // The pen grows with the image, an eighth of its width but at least 1.5.
    const qreal pen = std::max(1.5, w / 8);
    // Broken links stand apart; joined ones overlap.
    const qreal apart = Broken ? w * 0.1 : -w * 0.12;
    const QSizeF link(w * 0.48, h * 0.36);
    const qreal top = Box.center().y() - link.height() / 2;
    Painter.setBrush(Qt::NoBrush);
    Painter.setPen(QPen(Colour, pen));
    Painter.drawRoundedRect(QRectF(QPointF(Box.center().x() - link.width() - apart / 2, top), link), h * 0.16,
                            h * 0.16);
    Painter.setPen(QPen(Colour.darker(130), pen));
    Painter.drawRoundedRect(QRectF(QPointF(Box.center().x() + apart / 2, top), link), h * 0.16, h * 0.16);
    // A broken link also gets a red slash through the centre, drawn over both links.
    if (Broken) {
        Painter.setPen(QPen(QColor(ImgRed), pen, Qt::SolidLine, Qt::RoundCap));
        Painter.drawLine(QPointF(Box.center().x() + w * 0.12, Box.top() + h * 0.12),
                         QPointF(Box.center().x() - w * 0.12, Box.bottom() - h * 0.12));
    }
}

// A sheet inset 14% sideways and 4% at top and bottom, with its top-right corner cut by fold, a
// quarter of the width. With Text, a filled disc half the image wide sits in the lower right with
// the text in white over the lines.
void ImgDrawPage(QPainter& Painter, const QRectF& Box, const QColor& Colour, const QString& Text)
{
    const qreal w = Box.width();
    const qreal h = Box.height();
    const QRectF sheet = Box.adjusted(w * 0.14, h * 0.04, -w * 0.14, -h * 0.04);
    const qreal fold = w * 0.25;
    const QPolygonF outline{sheet.topLeft(), QPointF(sheet.right() - fold, sheet.top()),
                            QPointF(sheet.right(), sheet.top() + fold), sheet.bottomRight(), sheet.bottomLeft()};
    Painter.setPen(QPen(QColor(ImgGrey).darker(120), 1));
    Painter.setBrush(Qt::white);
    Painter.drawPolygon(outline);
    Painter.setPen(QPen(Colour, std::max(1.0, h / 12)));
    for (int line = 0; line < 4; ++line) {
        // The lines sit at 0.13, 0.35, 0.57 and 0.78 of the height below the fold, so the last
        // stays clear of the bottom edge.
        const qreal y = sheet.top() + fold + (sheet.height() - fold) * (line + 0.6) / 4.6;
        Painter.drawLine(QPointF(sheet.left() + w * 0.1, y), QPointF(sheet.right() - w * 0.1, y));
    }
    if (!Text.isEmpty()) {
        const QRectF badge(sheet.right() - w * 0.5, sheet.bottom() - h * 0.5, w * 0.5, h * 0.5);
        Painter.setPen(QPen(Colour.darker(130), 1));
        Painter.setBrush(Colour);
        Painter.drawEllipse(badge);
        ImgText(Painter, badge, Text, Qt::white);
    }
}

// Paints one entry on a transparent Size by Size premultiplied image; every case sets its own pen
// and brush.
QImage ImgDraw(const TImgDef& Def, int Size)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Inset by half a pixel so one-pixel antialiased lines fall on pixel centres; for Size 16 the
    // box is (0.5, 0.5, 15, 15).
    const QRectF box(0.5, 0.5, Size - 1.0, Size - 1.0);
    const QColor colour = QColor::fromRgba(Def.Colour);
    const QString text = QString::fromLatin1(Def.Text);
    switch (Def.Glyph) {
    case TImgGlyph::Badge:
        painter.setPen(QPen(colour.darker(130), 1));
        painter.setBrush(colour);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), Size / 5.0, Size / 5.0);
        ImgText(painter, box, text, Qt::white);
        break;
    case TImgGlyph::Disc:
        painter.setPen(QPen(colour.darker(130), 1));
        painter.setBrush(colour);
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        ImgText(painter, box, text, Qt::white);
        break;
    case TImgGlyph::Triangle: {
        const QPolygonF shape{QPointF(box.center().x(), box.top() + 0.5), QPointF(box.right(), box.bottom()),
                              QPointF(box.left(), box.bottom())};
        painter.setPen(QPen(colour.darker(140), 1));
        painter.setBrush(colour);
        painter.drawPolygon(shape);
        // The text area starts 15% lower so the sign sits in the wider lower part of the triangle;
        // it is black here, white on the other filled shapes.
        ImgText(painter, box.adjusted(0, Size * 0.15, 0, 0), text, Qt::black);
        break;
    }
    case TImgGlyph::Box: ImgDrawBox(painter, box, colour, text); break;
    case TImgGlyph::Arrow:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        ImgDrawArrow(painter, box, text);
        break;
    case TImgGlyph::Database: {
        // The cylinder is narrowed by 12% of the size on each side, and its letter area starts 20%
        // down, below the top face.
        const QRectF body = box.adjusted(Size * 0.12, 0, -Size * 0.12, 0);
        ImgDrawCylinder(painter, body, colour);
        ImgText(painter, body.adjusted(0, Size * 0.2, 0, 0), text, Qt::white);
        break;
    }
    // Two cylinders half the size wide and 0.7 high: the first always green at lower left, the
    // second in the entry colour at upper right, drawn over the first. The entry's Text is not
    // used.
    case TImgGlyph::Pair:
        ImgDrawCylinder(painter, QRectF(box.left(), box.top() + Size * 0.25, Size * 0.5, Size * 0.7),
                        QColor(ImgGreen));
        ImgDrawCylinder(painter, QRectF(box.left() + Size * 0.45, box.top(), Size * 0.5, Size * 0.7), colour);
        break;
    case TImgGlyph::Grid: ImgDrawGrid(painter, box, colour); break;
    case TImgGlyph::Star: ImgDrawStar(painter, box, colour, text == QLatin1String("*")); break;
    case TImgGlyph::Funnel: ImgDrawFunnel(painter, box, colour, text == QLatin1String("*")); break;
    case TImgGlyph::Link: ImgDrawLink(painter, box, colour, text == QLatin1String("/")); break;
    case TImgGlyph::Page: ImgDrawPage(painter, box, colour, text); break;
    }
    return image;
}

// A small grey dot: the image of an index that no window uses.
QImage ImgUnused(int Size)
{
    // A dot of radius Size/6 in the middle, about 2.7 pixels for 16.
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 200, 200));
    painter.drawEllipse(QPointF(Size / 2.0, Size / 2.0), Size / 6.0, Size / 6.0);
    return image;
}

// The list belongs to Owner through its QObject parent.
TImageList* ImgMakeList(QObject* Owner, const char* Name, int Size, const std::vector<TImgDef>& Defs)
{
    auto* list = new TImageList(QSize(Size, Size), Owner);
    list->setObjectName(QString::fromLatin1(Name));
    // An empty table leaves last at -1 and so gives an empty list.
    int last = -1;
    for (const TImgDef& def : Defs) {
        last = std::max(last, def.Index);
    }
    // Every slot up to the highest Index starts as the unused dot.
    std::vector<QImage> images(static_cast<size_t>(last + 1), ImgUnused(Size));
    for (const TImgDef& def : Defs) {
        // Listed slots are overwritten in table order, so with a repeated Index the later entry
        // wins.
        images[static_cast<size_t>(def.Index)] = ImgDraw(def, Size);
    }
    for (const QImage& image : images) {
        // The images already have the list size, so Add stores them unscaled and returns 0, 1, 2
        // and on, matching the table indexes.
        list->Add(image);
    }
    return list;
}

} // namespace

// Each list is given an object name and this manager as parent, so all five are destroyed with it.
TfImgMgr::TfImgMgr(QObject* Parent)
    : QObject(Parent)
    , FPNGList24(ImgMakeList(this, "PNGList24", 24, ImgToolBar24()))
    , FPNGList16(ImgMakeList(this, "PNGList16", 16, ImgList16()))
    , FplSmall(ImgMakeList(this, "plSmall", 16, ImgSmall()))
    , FpiObjList16(ImgMakeList(this, "piObjList16", 16, ImgObjects16()))
    , FilProjectGroup(ImgMakeList(this, "ilProjectGroup", 16, ImgProjectGroup()))
{
    setObjectName(QStringLiteral("fImgMgr"));
}

TfImgMgr& ImgMgr()
{
    // Made on the first call, with C++'s thread-safe initialisation of a function-local static,
    // and destroyed at program exit; the manager has no parent.
    static const std::unique_ptr<TfImgMgr> manager = std::make_unique<TfImgMgr>();
    return *manager;
}
