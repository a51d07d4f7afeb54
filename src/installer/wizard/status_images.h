#pragma once

#include <QPixmap>

// The small round images of the wizard's status rows and result.
enum class TStatusImage { Info, Ok, Failed, Warning };

QPixmap StatusImage(TStatusImage Kind);
