#include "model/trigger.h"

#include "model/class_registry.h"

#include <gtest/gtest.h>

