#pragma once

// Registers the reflected classes of the compare layer with the class
// registry. Needs the loading layer's registration first; calling it again
// does nothing.
void RegisterCompareLayerClasses();
