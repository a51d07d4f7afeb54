#pragma once

#include "datacompare/zarvo_data.h"

#include <QString>
#include <QStringView>

// The one text form of a stored value, shared by the data comparison (which
// compares values as text), the row views, the exports and the data scripts.
// Locale-free whatever the user's settings: "." as the decimal point, ":" in
// times, ISO dates, so that two servers' values and the SQL written from them
// agree.

// Server modes: how a server's reader stored its text kinds.
inline constexpr int ServerModeSQLServer = 0;
inline constexpr int ServerModeMySQL = 1;
inline constexpr int ServerModeOracle = 2;

struct TRenderStyle {
    int ServerMode = ServerModeSQLServer;
    bool HexBinary = true;     // binary as "0x" and upper-case hex digits, else empty
    bool BoolAsWords = true;   // "True"/"False", else "1"/"0"
    // Floating-point values as the shortest text that reads back as the same
    // value, whatever their display precision: what a script writes.
    bool ExactFloats = false;
};

// The text of Cell's payload (the whole of it; a NULL cell gives an empty
// text). A value that cannot be shown gives "** Conversion Error **".
QString RenderValue(const TZarvoData& Cell, const TRenderStyle& Style);

// The shortest text that reads back as the same double, for SQL.
QString ScriptFloatText(double Value);
// General format with Precision significant digits (the shortest exact form
// for 0) and at least ExpDigits exponent digits: "1.5", "1E20", "1.25E-7".
QString FormatGeneralFloat(double Value, int Precision, int ExpDigits = 0);

// With ControlOnly: true for a character of code 0 to 8, 11, 12 or 14 to 24
// (tab, line feed and carriage return are no control here). Otherwise true
// for any code below 25 or from 128 to 254.
bool HasControlChars(QStringView Text, bool ControlOnly);
