#pragma once

// Registers the reflected classes of the data compare layer with the class
// registry. Needs the script layer's registration first; calling it again
// does nothing.
void RegisterDataCompareLayerClasses();
