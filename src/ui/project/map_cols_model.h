#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

class TDCColumn;
class TDCTable;

// The mapped columns of a table pair as the column dialog shows them, read
// in place, two lines a row: each side's conversion (only where it is more
// than the plain quoted name), name with nullability and type, and the
// selection mark between them.
class TMapColsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { ColSrcCvt, ColSource, ColSelected, ColTarget, ColTgtCvt, ColCount };
    // The smaller second line of a "Source" or "Target" cell.
    static constexpr int SecondLineRole = Qt::UserRole + 1;

    // The plSmall images of the "Selected" column.
    static constexpr int NotComparedImage = 7;
    static constexpr int CheckedImage = 6;
    static constexpr int UncheckedImage = 5;
    static constexpr int KeyImage = 91;
    static constexpr int ConvertImage = 93;

    explicit TMapColsModel(QObject* Parent = nullptr);

    // Not owned; nullptr shows no rows.
    void SetPair(TDCTable* Pair);
    TDCTable* Pair() const { return FPair; }
    void Refresh();
    void RepaintRows();
    TDCColumn* Column(int Row) const;

    // The quote characters of each side, removed before a conversion is
    // compared with the plain name.
    void SetBrackets(const QString& SrcLeft, const QString& SrcRight, const QString& TgtLeft,
                     const QString& TgtRight);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    QVariant CellText(const TDCColumn& Column, int Kind) const;
    QVariant SelectedImage(const TDCColumn& Column) const;

    TDCTable* FPair = nullptr;
    QString FSrcLeft, FSrcRight, FTgtLeft, FTgtRight;
};

// The conversion a "Convert" cell shows: empty when Conversion, without
// the quote characters and trimmed, is the column's name in any letter case.
QString ShownConversion(const QString& Conversion, const QString& ColumnName, const QString& LeftBracket,
                        const QString& RightBracket);

// Paints the two-line cells: the first line cut to the width, the second
// smaller and silver (white on a selected row).
class TMapColsDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};
