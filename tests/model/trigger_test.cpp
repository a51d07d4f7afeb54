#include "model/trigger.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

