/*
 * Maps a project status code to the advice a window shows for a failed run; every other code gets
 * none.
 */
#include "project/run_status_codes.h"

TRunStatusAdvice RunStatusAdvice(int Code)
{
    switch (Code) {
    case rscSourceIncomplete:
    case rscTargetIncomplete: return TRunStatusAdvice::CheckDetails;
    case rscSourcePasswordMissing:
    case rscTargetPasswordMissing: return TRunStatusAdvice::CheckPassword;
    default: return TRunStatusAdvice::None;
    }
}
