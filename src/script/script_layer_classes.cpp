#include "script/script_layer_classes.h"

void RegisterScriptLayerClasses()
{
}
