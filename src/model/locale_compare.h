#pragma once

#include <QString>

// Case-insensitive, locale-aware comparison, as the windows order names:
// negative, zero or positive.
int CompareTextLocale(const QString& A, const QString& B);
