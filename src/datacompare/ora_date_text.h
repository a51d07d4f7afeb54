#pragma once

#include <QStringView>

// The dates and times an Oracle side holds as text: "[-]YYYY-MM-DD", with
// an optional " HH:MI:SS", an optional fraction of up to nine digits and an
// optional zone offset " +HH:MM". A year before Christ carries a minus sign
// ("-0044-03-15" is 44 BC, a day before "0044-03-15" by far more than the
// text's order says).

// The order of two such texts as moments: -1, 0 or 1 in Order; false when
// either text is not in the form (the caller compares them as texts).
// Texts without a zone compare by their fields, the sign of the year
// included. A text with a zone compares by the instant it names (a moment
// without a zone counts as UTC); two texts of one instant in different
// zones are then ordered by the zone's text, so they are never the same
// key: the value holds the zone as much as the instant.
bool CompareOraDateTexts(QStringView A, QStringView B, int& Order);
