#pragma once

#include <QAbstractListModel>
#include <QIcon>

#include <array>
#include <vector>

struct TRowData;

class TResultRows;

// The script display's message list: one column "Results" over the rows a
// runner keeps, read in place. Rows arrive during a run; ShowNewRows adds
// the ones the runner kept since the last call, so that the view never
// copies them. A select's data rows belong to the result grid and are left
// out. The list keeps only the positions of its rows, and those of its error
// rows, so that "Only Errors" switches between the two without a filter
// model that would map every row once more.
class TScriptMessagesModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TScriptMessagesModel(QObject* Parent = nullptr);

    // The runner whose rows to show (not owned; nullptr for none).
    void SetRows(const TResultRows* Rows);
    const TResultRows* Rows() const { return FRows; }
    // Takes the rows the runner kept since the last call.
    void ShowNewRows();

    // "Only Errors": the list shows the rows the filter keeps; selected and
    // current rows stay where they are still shown.
    bool OnlyErrors() const { return FOnlyErrors; }
    void SetOnlyErrors(bool Value);

    // The runner's row that shown row Row shows.
    const TRowData* MessageRow(int Row) const;
    // Every message row taken so far, whatever the filter shows.
    std::vector<const TRowData*> AllMessageRows() const;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

    // The image of a row in the shared small image list.
    static int ImageIndexOf(bool ErrorRow);

private:
    void TakeRowsFrom(int First);
    // Adds the error rows among the messages taken since the last call.
    void SortErrorRows();
    QIcon IconOf(bool ErrorRow) const;
    const std::vector<int>& ShownRows() const { return FOnlyErrors ? FErrorRows : FMessageRows; }

    const TResultRows* FRows = nullptr;
    bool FOnlyErrors = false;
    // Runner rows looked at so far, the positions of the messages and of
    // the error rows among them (both ascending), and the rows the view has
    // been told of.
    int FScanned = 0;
    // The data rows among the runner rows looked at.
    int FDataRowsScanned = 0;
    std::vector<int> FMessageRows;
    std::vector<int> FErrorRows;
    // The messages sorted into FErrorRows so far: only while the list shows
    // the error rows alone, or once it is asked to, so that taking a run's
    // messages reads no row's texts, long after they left the cache.
    size_t FErrorsSorted = 0;
    int FShownCount = 0;
    // The information and error images, made on first use.
    mutable std::array<QIcon, 2> FIcons;
};

// The error count caption after one more error: the words "Errors" and
// "Error" are dropped (any case) and the rest read as the count (0 when it
// is none), then "%d Error" for 1, else "%d Errors". The new count goes to
// Count.
QString NextErrorCaption(const QString& Caption, int& Count);
