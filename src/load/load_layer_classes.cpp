/*
 * Holds the loading layer's registration call, whose body is empty.
 */
#include "load/load_layer_classes.h"

void RegisterLoadLayerClasses()
{
}
