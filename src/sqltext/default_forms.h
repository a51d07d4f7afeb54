#pragma once

#include <QString>

// SQL Server writes a stored default, computed value or check clause in
// two forms: since 2005 with one more pair of parentheses around the whole
// text and a pair around every numeric literal ("((0))", "((1)+(2))"),
// before that without them ("(0)", "(1+2)"). These give a text in the
// other form so that texts of different server versions compare equal.
// Neither raises.

// The 2000 form of a 2005-style text; with Convert false the text unchanged.
// An empty text stays empty.
QString CvtDefaultTo2000(const QString& Text, bool Convert);

// The 2005 form of a 2000-style text: numbers get their own parentheses
// (a chain of additions and subtractions is nested from the left), blanks
// next to numbers and operators go, and the whole text gets one more pair.
// Digits inside names, quoted strings and quoted names are left alone.
// With Skip set, or an empty text, the text unchanged; with Raw the outer
// pair is not removed first. Unwrap is accepted and has no effect.
QString CvtDefaultTo2005(const QString& Text, bool Skip, bool Raw, bool Unwrap);
