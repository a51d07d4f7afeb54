#pragma once

#include "core/date_time.h"

#include <QString>

class TProjectListItem;

// A time as the rows and the history show it: the locale's short date and
// long time.
QString ProjectItemDateTimeText(TDateTime Value);

// The headline of a progress message: its text before the first "|",
// trimmed.
QString ProjectMessageHeadline(const QString& Msg);

// What the last-run label of a row says: the progress of a run, the start
// or the last run. A wide action zone adds the words a narrow one leaves
// out.
QString ProjectLastRunText(const TProjectListItem& Item, bool WideZone);

// An action zone at least this wide has room for the long last-run texts.
inline constexpr int ProjectWideActionZone = 176;

// The error line of a row: the alert's first part on one line, with the
// alert's target after a blank.
QString ProjectAlertLine(const TProjectListItem& Item);
// The error line's hint: the whole alert, its "<br>", "|" and "\n"
// (backslash and n) each a line break.
QString ProjectAlertHint(const TProjectListItem& Item);

// The hints of the row images whose text depends on the settings.
QString ProjectDeleteHint(bool AllowDelete);
