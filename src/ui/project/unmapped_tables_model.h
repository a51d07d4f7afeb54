#pragma once

#include <QAbstractListModel>
#include <QString>

#include <vector>

class TDC_Tables;
class TDCTable;

// One side's tables without a partner: the source side lists the entries
// without a target (or ignored) as owner "." name, the target side those
// without a source (or ignored). Each row refers to its entry of the
// project's unmapped list, which stays where it is.
class TUnmappedTablesModel : public QAbstractListModel {
    Q_OBJECT

public:
    TUnmappedTablesModel(bool SourceSide, QObject* Parent = nullptr);

    // Refills the rows from Unmapped (not owned; nullptr empties them).
    void Fill(const TDC_Tables* Unmapped);
    TDCTable* Entry(int Row) const;
    // The row of the entry whose text is Text; the last one wins; -1.
    int LastRowWithText(const QString& Text) const;
    // The row of the last entry whose name after the first "." is Name; -1.
    int LastRowWithName(const QString& Name) const;
    void RemoveEntry(const TDCTable* Entry);

    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

private:
    bool FSourceSide;
    std::vector<TDCTable*> FEntries;
};

// The text an unmapped entry shows on its side: owner "." name, or just the
// source name when the source owner is blank.
QString UnmappedEntryText(const TDCTable& Entry, bool SourceSide);
// The part of an entry's text after its first "."; the whole text without one.
QString UnmappedEntryName(const QString& Text);
