#pragma once

#include <QtGlobal>

// The window messages of the connection panel and its frames, beside the
// shared numbers of project/window_messages.h. The first parameter is
// WParam, the second LParam; "item" is a project list item's identifier.

// Lay the receiving project editor or connection panel out again.
inline constexpr quint32 WM_RELAYOUT = 11024;
// A connection test of the item ended: first 1 for the target side, 0 for
// the source; second the item.
inline constexpr quint32 WM_TEST_CONNECT_DONE = 11056;
// A connection frame of the item changed its details; second the item.
inline constexpr quint32 WM_CONNECT_DETAILS_CHANGED = 11060;
