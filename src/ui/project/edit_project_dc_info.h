#pragma once

#include <QString>

class TDataCompareProject;

// The line under the connection panels of a data compare project that says
// how its tables are chosen, and the line's hint.
struct TDCInfoLine {
    QString Text;
    QString Hint;
};

TDCInfoLine DataCompareInfoLine(TDataCompareProject& Project);
