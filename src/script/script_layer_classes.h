#pragma once

// Registers the reflected classes of the script layer with the class
// registry. Needs the compare layer's registration first; calling it again
// does nothing.
void RegisterScriptLayerClasses();
