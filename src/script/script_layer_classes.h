#pragma once

// Registers the reflected classes of the script layer with the class
// registry, and makes the loaders fill definitions through the layer's SQL
// Server script manager. Needs the compare layer's registration first;
// calling it again does nothing.
void RegisterScriptLayerClasses();
