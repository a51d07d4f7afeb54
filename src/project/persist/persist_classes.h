#pragma once

// Registers the reflected classes of the persistence layer with the class
// registry. Needs the model registration first; calling it again does
// nothing.
void RegisterPersistClasses();
