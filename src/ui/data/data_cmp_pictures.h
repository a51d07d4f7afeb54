#pragma once

#include <QPixmap>

// The row view's own pictures, drawn by the program: the status pictures
// of the rows (11 only in the target, 12 only in the source, 13 differs, 14
// identical), the tool bar's (9 above - below, 10 side by side, 14 show the
// identical rows again, 17 hide them) and header picture 0 (a column with
// differences). An unknown index gives a null pixmap.
// Drawn once and kept in the pixmap cache.
QPixmap DataCmpStatusPicture(int Index);
QPixmap DataCmpButtonPicture(int Index);
QPixmap DataCmpHeaderPicture();
