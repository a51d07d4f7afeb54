#pragma once

#include <QImage>

// The marks of the compare panel's centre bar, drawn once at the given size
// on a transparent background.
enum class TCmpCenterImage {
    ciAdded,          // a line only the right text has
    ciModified,       // a changed line
    ciDeletedBlue,    // a line only the left text has
    ciDeletedGreen,   // the same, for hosts that show the comparison reversed
};

QImage CmpCenterImage(TCmpCenterImage Which, int Size = 16);
