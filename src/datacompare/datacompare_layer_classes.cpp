#include "datacompare/datacompare_layer_classes.h"

void RegisterDataCompareLayerClasses()
{
}
