/*
 * Hands the data compare layer's class registration on to RegisterDataCompareClasses.
 */
#include "datacompare/datacompare_layer_classes.h"

#include "datacompare/dc_data.h"

void RegisterDataCompareLayerClasses()
{
    RegisterDataCompareClasses();
}
