#pragma once

// Registers every layer's classes, bottom-up, and so installs the script
// managers through which the catalog loaders fill definitions. The program
// calls it once as it starts; calling it again does nothing.
void RegisterAllLayerClasses();
