#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

class TDataCompareModel;

// Paints the cells of the list of compared table pairs: the background of
// the view's own style, then the cell's picture (the object kind, the
// count's choice, the three script options) and its text beside it, cut
// with an ellipsis.
class TDataCompareDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    TDataCompareDelegate(TDataCompareModel* Model, QObject* Parent);

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

    // Room left of the text of a count cell, for its picture.
    static constexpr int PictureRoom = 22;
    static constexpr int PictureLeft = 5;
    static constexpr int TextMargin = 4;
    static constexpr int RowHeight = 24;

private:
    // The left edge of the text; draws the cell's picture.
    int DrawPicture(QPainter& Painter, const QRect& Cell, const QModelIndex& Index) const;

    TDataCompareModel* FModel;
};

// The list's header: gradient sections; the count columns draw the
// choose-all and choose-none pictures at their left edge and their caption
// after them; the sort column its arrow at the right. A click on a section
// reports the column and where in it the mouse was pressed. Other lists of
// pairs (the bulk export's) give their own columns through the three
// hooks.
class TDataCompareHeader : public QHeaderView {
    Q_OBJECT

public:
    // Model (may be nullptr when the hooks are replaced) gives the defaults.
    TDataCompareHeader(TDataCompareModel* Model, QWidget* Parent);

    std::function<bool(int Column)> HasChoosePictures;
    std::function<QString(int Column)> Caption;
    // The sort column (-1 none) and its direction.
    std::function<std::pair<int, Qt::SortOrder>()> SortState;

    static constexpr int ChooseAllRight = 16;    // the choose-all picture: 0 to 16
    static constexpr int ChooseNoneLeft = 18;    // the choose-none picture: 18 to 34
    static constexpr int ChooseNoneRight = 34;
    static constexpr int SortArrowRoom = 18;
    static constexpr int Height = 25;

    // The picture at X from a section's left edge: 1 choose-all, -1
    // choose-none, 0 neither.
    static int PictureAt(int X);
    // The direction a click on Column sorts in: the sort column toggles its
    // direction, another column starts ascending.
    static Qt::SortOrder NextSortOrder(int SortColumn, Qt::SortOrder Order, int Column);

signals:
    void SectionReleased(int Column, int X);

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    int FPressX = 0;
};
