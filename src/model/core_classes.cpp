#include "model/core_classes.h"

void RegisterCoreClasses()
{
}
