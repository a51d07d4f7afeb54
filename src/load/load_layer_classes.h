#pragma once

// Registers the reflected classes of the loading layer (connections and
// catalog loaders) with the class registry. Needs the project layer's
// registration first; calling it again does nothing.
void RegisterLoadLayerClasses();
