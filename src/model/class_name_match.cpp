#include "model/class_name_match.h"

#include "model/persistent.h"

// A substring test, so Part may match anywhere in the class name.
bool ClassNameContains(const TPersistent* Object, QLatin1StringView Part)
{
    return Object && Object->ClassName().contains(Part, Qt::CaseInsensitive);
}
