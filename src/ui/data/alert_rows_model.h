#pragma once

#include "sqltext/model_enums.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class TAlertList;

// The alerts panel's list: one row per alert of a list it reads in place,
// the alert's message as plain text (a message may hold line breaks) and
// the image of its kind. Nothing is copied into the model.
class TAlertRowsModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TAlertRowsModel(QObject* Parent = nullptr);

    // The list to show (not owned; nullptr for none); rebuilds the rows.
    void SetAlerts(const TAlertList* Alerts);
    const TAlertList* Alerts() const { return FAlerts; }

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;

    // The row's image in the shared small image list, by its alert kind.
    static int ImageIndexOf(TErrorState AlertType);
    // The alert's kind on Row.
    TErrorState AlertTypeAt(int Row) const;

private:
    const TAlertList* FAlerts = nullptr;
};

// Rows as high as their text needs, and never lower than the list's
// default row height.
class TAlertRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

    // The default row height, in pixels at the font's scale.
    static int DefaultRowHeight();
};
