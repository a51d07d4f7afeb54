/*
 * Forwards to CompareNames, so both orders always agree.
 */
#include "core/locale_compare.h"

#include "core/text_routines.h"

int CompareTextLocale(const QString& A, const QString& B)
{
    return CompareNames(A, B);
}
