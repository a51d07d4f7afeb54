#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

// The rows of a schema view group: the first line of Lines names the group
// (or an Oracle owner without objects), every further line one object of
// the group; a line starting with "%%" is an object the filter hides.
class TGroupRowsModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void SetLines(const QStringList& Lines);
    const QStringList& Lines() const { return FLines; }

    // The shown text of a row: the heading "name - count", or "Schema: name"
    // when the group has no further rows; an object's line without "%%".
    static QString RowText(const QStringList& Lines, int Row);
    // Whether a further row is one the filter hides.
    static bool IsHiddenRow(const QStringList& Lines, int Row);

    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;

private:
    QStringList FLines;
};

// Draws the heading row as a blue band with large white text, and the rows
// the filter hides in grey; the other rows on alternating backgrounds.
class TGroupRowsDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};

// The group list of the schema view (vGroupInfo): no visible selection, hot
// tracking; a click on an object's row that the filter leaves hands its text
// to OnFindRequest.
class TGroupRowsView : public QListView {
    Q_OBJECT

public:
    explicit TGroupRowsView(QWidget* Parent = nullptr);

    void SetLines(const QStringList& Lines) { FModel->SetLines(Lines); }
    TGroupRowsModel* Model() const { return FModel; }

    std::function<void(const QString& ObjectText)> OnFindRequest;

private:
    void RowClicked(const QModelIndex& Index);

    TGroupRowsModel* FModel;
};
