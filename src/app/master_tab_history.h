#pragma once

#include <QList>

// The tabs of the main window's bar, most recently used first, by position,
// and the walk a Ctrl+Tab run makes through them. The order changes only
// when a run ends (Push); closing or moving a tab keeps the positions right.
class TMasterTabHistory {
public:
    void Push(int Tab);
    // Forgets a closed tab; the tabs after it move one place left.
    void TabClosed(int Tab);
    void TabMoved(int From, int To);

    // The next tab of a forward run: the next entry that is not Selected.
    // -1 with fewer than two entries.
    int Forward(int Selected);
    // The previous entry of a backward run; -1 with fewer than two entries.
    int Backward();

    const QList<int>& Items() const { return FItems; }

private:
    QList<int> FItems;
    int FPosition = 0;
};
