#pragma once

#include <QStringList>
#include <QStringView>

// The words an unquoted Oracle identifier must not be, upper case, sorted by
// code unit and free of duplicates. Safe to call from any thread.
const QStringList& OracleReservedWords();

// True when Word is one of OracleReservedWords() (exact match).
bool IsOracleReservedWord(QStringView Word);
