/*
 * Registers the compare layer's order item and compare engine classes with the class registry.
 */
#include "compare/compare_layer_classes.h"

#include "compare/compare_engine.h"
#include "compare/order_item.h"
#include "core/class_registry.h"

void RegisterCompareLayerClasses()
{
    RegisterClass<TOrderItem>();
    RegisterClass<TCompareEngine>();
}
