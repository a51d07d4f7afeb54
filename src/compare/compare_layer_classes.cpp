#include "compare/compare_layer_classes.h"

void RegisterCompareLayerClasses()
{
}
