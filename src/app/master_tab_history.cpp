/*
 * Keeps tab positions in most-recently-used order and walks them for tab-switch runs; Push starts
 * over at the front, and closing or moving tabs renumbers the stored positions.
 */
#include "app/master_tab_history.h"

void TMasterTabHistory::Push(int Tab)
{
    FItems.removeAll(Tab);
    FItems.prepend(Tab);
    FPosition = 0;
}

void TMasterTabHistory::TabClosed(int Tab)
{
    FItems.removeAll(Tab);
    // Closing tab 2 with {4, 2, 0} leaves {3, 0}.
    for (int& item : FItems) {
        if (item > Tab) {
            --item;
        }
    }
    FPosition = 0;
}

void TMasterTabHistory::TabMoved(int From, int To)
{
    for (int& item : FItems) {
        if (item == From) {
            item = To;
        } else if (From < To && item > From && item <= To) {
            --item;
        } else if (To < From && item >= To && item < From) {
            ++item;
        }
    }
}

int TMasterTabHistory::Forward(int Selected)
{
    if (FItems.size() < 2) {
        return -1;
    }
    for (qsizetype step = 0; step < FItems.size(); ++step) {
        // Wraps around and makes one lap at most, so -1 comes back only when every entry equals
        // Selected.
        FPosition = (FPosition + 1) % static_cast<int>(FItems.size());
        if (FItems[FPosition] != Selected) {
            return FItems[FPosition];
        }
    }
    return -1;
}

int TMasterTabHistory::Backward()
{
    if (FItems.size() < 2) {
        return -1;
    }
    FPosition = FPosition > 0 ? FPosition - 1 : static_cast<int>(FItems.size()) - 1;
    return FItems[FPosition];
}
