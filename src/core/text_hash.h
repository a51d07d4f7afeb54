#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <span>

// Stable, non-negative 31-bit hashes of texts: equal texts give equal values
// on every machine and in every run, so the values may be stored in files.
// A text of exactly one character hashes to that character's code.
int TextHash(QStringView Text);
// The same for single-byte texts.
int AnsiTextHash(QByteArrayView Text);

// Lookups by the single-byte hash of Name in the system code page, so names
// that differ only in characters outside the code page count as the same.
bool NameHashInList(std::span<const int> List, QStringView Name);
int IndexOfNameHash(std::span<const int> List, QStringView Name);
