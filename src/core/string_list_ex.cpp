/*
 * Replaces the base comparison with CompareNames, keeping the list's case-sensitivity setting.
 */
#include "core/string_list_ex.h"

#include "core/text_routines.h"

int TStringListEx::CompareStrings(const QString& S1, const QString& S2) const
{
    return CompareNames(S1, S2, CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive);
}
