#pragma once

// Registers the reflected classes of the project layer (options, settings,
// connections, lists, projects) with the class registry. Needs the
// persistence registration first; calling it again does nothing.
void RegisterProjectLayerClasses();
