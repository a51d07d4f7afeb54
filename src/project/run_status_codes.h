#pragma once

// The codes a project run puts into the first parameter of the project
// status message (WM_PROJECT_STATUS), read by the windows that advise the
// user. Both sides use these names, so a code always means one thing: the
// source side's codes are 10 and 11, the target side's 20 and 21.
enum TRunStatusCode : int {
    rscStatusChanged = 0,
    rscProjectUnreadable = 4,
    rscNoSourceConnection = 5,
    rscSourceIncomplete = 10,
    rscSourcePasswordMissing = 11,
    rscTargetIncomplete = 20,
    rscTargetPasswordMissing = 21,
};

// What a window that shows a failed run should advise for a status code.
enum class TRunStatusAdvice { None, CheckDetails, CheckPassword };

TRunStatusAdvice RunStatusAdvice(int Code);
