/*
 * Compares list strings with the member QCollator. Before each comparison, the collator's case
 * setting is made to match the list's CaseSensitive flag.
 */
#include "model/util/string_list_ex.h"

int TStringListEx::CompareStrings(const QString& S1, const QString& S2) const
{
    const Qt::CaseSensitivity sensitivity = CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (FCollator.caseSensitivity() != sensitivity) {
        FCollator.setCaseSensitivity(sensitivity);
    }
    return FCollator.compare(S1, S2);
}
