#pragma once

#include <QAbstractListModel>

class TResultRows;

// The script display's message list: one column "Results" over the rows a
// runner keeps, read in place. Rows arrive during a run; ShowNewRows adds
// the ones the runner kept since the last call, so that the view never
// copies them.
class TScriptMessagesModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TScriptMessagesModel(QObject* Parent = nullptr);

    // The runner whose rows to show (not owned; nullptr for none).
    void SetRows(const TResultRows* Rows);
    const TResultRows* Rows() const { return FRows; }
    // Takes the rows the runner kept since the last call.
    void ShowNewRows();

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

    // The image of a row in the shared small image list.
    static int ImageIndexOf(bool ErrorRow);

private:
    const TResultRows* FRows = nullptr;
    int FShown = 0;
};

// The error count caption after one more error: the words "Errors" and
// "Error" are dropped (any case) and the rest read as the count (0 when it
// is none), then "%d Error" for 1, else "%d Errors". The new count goes to
// Count.
QString NextErrorCaption(const QString& Caption, int& Count);
