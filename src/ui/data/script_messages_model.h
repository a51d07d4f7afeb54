#pragma once

#include <QAbstractListModel>
#include <QSortFilterProxyModel>

#include <vector>

struct TRowData;

class TResultRows;

// The script display's message list: one column "Results" over the rows a
// runner keeps, read in place. Rows arrive during a run; ShowNewRows adds
// the ones the runner kept since the last call, so that the view never
// copies them. A select's data rows belong to the result grid and are left
// out; the list keeps only the positions of its rows.
class TScriptMessagesModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TScriptMessagesModel(QObject* Parent = nullptr);

    // The runner whose rows to show (not owned; nullptr for none).
    void SetRows(const TResultRows* Rows);
    const TResultRows* Rows() const { return FRows; }
    // Takes the rows the runner kept since the last call.
    void ShowNewRows();

    // The runner's row that list row Row shows.
    const TRowData* MessageRow(int Row) const;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

    // The image of a row in the shared small image list.
    static int ImageIndexOf(bool ErrorRow);

private:
    void TakeRowsFrom(int First);

    const TResultRows* FRows = nullptr;
    // Runner rows looked at so far, and the positions of the messages.
    int FScanned = 0;
    std::vector<int> FMessageRows;
};

// The error count caption after one more error: the words "Errors" and
// "Error" are dropped (any case) and the rest read as the count (0 when it
// is none), then "%d Error" for 1, else "%d Errors". The new count goes to
// Count.
QString NextErrorCaption(const QString& Caption, int& Count);

// The message list as shown: all rows, or with "Only Errors" the errors only.
class TScriptMessagesFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit TScriptMessagesFilter(TScriptMessagesModel* Source, QObject* Parent = nullptr);

    bool OnlyErrors() const { return FOnlyErrors; }
    void SetOnlyErrors(bool Value);
    // The runner's row that shown row Row shows.
    const TRowData* ShownRow(int Row) const;

protected:
    bool filterAcceptsRow(int SourceRow, const QModelIndex& SourceParent) const override;

private:
    TScriptMessagesModel* FSource;
    bool FOnlyErrors = false;
};
