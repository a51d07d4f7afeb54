#pragma once

#include <QString>

// Case-insensitive comparison by the model's one fixed collation (see
// CompareNames), as the windows order names: negative, zero or positive.
int CompareTextLocale(const QString& A, const QString& B);
