#pragma once

#include "project/options/option_enums.h"

#include <QString>

// The root element of default option files and of the option files a user
// saves from the options page.
inline constexpr char DefaultOptionsRoot[] = "SQLZarvoOptions";

// The file in the folder of default option files that holds the stored
// defaults of Type ("Zarvo_GO_SSComp.xml"); empty for a type without one.
QString DefaultOptionsFileName(TOptionsType Type);

// The file earlier versions kept the defaults of Type in when it differs
// from DefaultOptionsFileName: Oracle to SQL Server compares shared the file
// of SQL Server to Oracle compares. Empty otherwise.
QString EarlierDefaultOptionsFileName(TOptionsType Type);
