#pragma once

#include <QString>

// The program's version, as the build gives it ("0.1").
QString AppVersionText();
