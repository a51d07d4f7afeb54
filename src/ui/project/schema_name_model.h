#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <vector>

// The schema names of one database as a list: each name with a check (when
// the list is checkable) and a hidden mark (a name already used elsewhere).
// Names keep the case they came with; the list can show them in upper case.
class TSchemaNameModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TSchemaNameModel(bool Checkable, QObject* Parent = nullptr);

    // Replaces the names; every name unchecked and shown.
    void SetNames(const QStringList& Names);
    void Clear() { SetNames({}); }
    const QStringList& Names() const { return FNames; }
    int Count() const { return int(FNames.size()); }
    QString Name(int Row) const { return FNames.value(Row); }
    // The first row whose name equals Name without regard to case (a shown
    // one only with ShownOnly); -1 when none.
    int IndexOf(const QString& Name, bool ShownOnly = false) const;

    bool Checked(int Row) const;
    void SetChecked(int Row, bool Value);
    // The checked names in list order.
    QStringList CheckedNames() const;

    bool Hidden(int Row) const;
    void SetHidden(int Row, bool Value);
    void ShowAll();

    void SetUpperCase(bool Value) { FUpperCase = Value; }
    // The column header of a view that shows one.
    void SetTitle(const QString& Value) { FTitle = Value; }

    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

signals:
    // The user (or SetChecked) changed the check of Row.
    void CheckChanged(int Row);
    // Row was hidden or shown again; after SetNames every row is shown.
    void HiddenChanged(int Row, bool Hidden);

private:
    bool FCheckable;
    bool FUpperCase = false;
    QString FTitle;
    QStringList FNames;
    std::vector<bool> FChecked;
    std::vector<bool> FHidden;
};
