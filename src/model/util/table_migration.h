#pragma once

#include <QString>

class TBaseTable;

// A Laravel (PHP) migration that creates the table: one Blueprint statement
// per column whose base type has one, with its nullable, default and key
// modifiers, then the indexes of more than one column. Lines end in CR LF.
// Every name and text default is a single-quoted PHP string with its
// backslashes and quotes escaped; a default of a numeric column is written
// bare only when it is a plain number, so no stored text becomes code.
QString MakeLaravelTable(const TBaseTable& Table);
