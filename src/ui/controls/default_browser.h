#pragma once

#include <QString>

// Opens Address in the user's default browser; false when no browser
// took it.
bool OpenInDefaultBrowser(const QString& Address);
