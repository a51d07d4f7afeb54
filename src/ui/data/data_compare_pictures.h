#pragma once

#include <QPixmap>

// The six pictures of the script options of a table pair, drawn by the
// program: 0 and 1 foreign keys kept or disabled, 2 and 3 triggers kept or
// disabled, 4 and 5 indexes and constraints kept or dropped and made again.
// An unknown index gives a null pixmap. Drawn once and kept in the pixmap
// cache.
QPixmap DataCompareOptionPicture(int Index);
