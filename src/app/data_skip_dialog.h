#pragma once

#include "datacompare/dc_engine.h"

#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;

// The dialog of a paused data comparison: the tables it still has, each
// switchable between compare (state 0) and skip (state 3) while it has not
// started. The list is edited in place and handed back whole, as pairs of
// state and table, so no table name is ever split. It frees itself when it
// closes.
class TfDataSkip : public QWidget {
    Q_OBJECT

public:
    explicit TfDataSkip(QWidget* Parent = nullptr);

    // Keeps List (not owned) for the first show.
    void Load(TBreakTables* List);
    // Called once, by OK (true) or Cancel (false), before the dialog closes.
    std::function<void(QObject* Sender, bool OK)> FOnDone;
    bool Shown() const { return FShown; }

    // Switches the row between compare and skip; a row already compared,
    // failed or beyond the list stays as it is.
    void ToggleRow(int Row);
    // What a row shows: its table and its state's image.
    QString RowText(int Row) const;
    int RowImage(int Row) const;
    int RowCount() const;

    QListWidget* Grid() const { return FGrid; }
    QPushButton* OKButton() const { return bOK; }
    QPushButton* CancelButton() const { return bCancel; }

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FillGrid();
    void UpdateRow(int Row);
    void Finish(bool OK);

    TBreakTables* AList = nullptr;
    bool FShown = false;
    bool FDone = false;
    QListWidget* FGrid;
    QPushButton* bOK;
    QPushButton* bCancel;
};

// The image of a table's compare state in the small image list; -1 none.
int DataSkipStateImage(int State);
