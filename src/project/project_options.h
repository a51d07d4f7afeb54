#pragma once

#include "sqltext/model_enums.h"
#include "project/options/option_enums.h"

// The option-set types of the projects by the load types of their
// connections. A load type outside the three servers throws EProjectError.
TOptionsType ViewOptionsType(TLoadType Source);
TOptionsType CompareOptionsType(TLoadType Source, TLoadType Target);
// The same server on both sides gives its own type; two different servers
// give their pair's type whichever side each is on.
TOptionsType DataCompareOptionsType(TLoadType Source, TLoadType Target);
