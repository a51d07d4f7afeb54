#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <QTreeView>

// A tree for a drop-down panel: white, full-row selection, hot tracking,
// no header, no dragging, and a message of its own while it has no rows.
class TDropDownTree : public QTreeView {
    Q_OBJECT

public:
    explicit TDropDownTree(QWidget* Parent = nullptr);

    QString EmptyListMsg() const { return FEmptyListMsg; }
    void SetEmptyListMsg(const QString& Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FEmptyListMsg;
};

// Gives the rows of a drop-down tree their common height, or more when the
// font needs it.
class TDropTreeRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int RowHeight = 28;

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};
