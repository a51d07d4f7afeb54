/*
 * Forwards to CompareNames, so locale-aware comparison and name ordering give the same result.
 */
#include "model/locale_compare.h"

#include "model/util/text_routines.h"

int CompareTextLocale(const QString& A, const QString& B)
{
    return CompareNames(A, B);
}
