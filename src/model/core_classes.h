#pragma once

// Registers every reflected class of the engine with the class registry.
// The program and the tests call it once at start-up, before the first file
// is read; calling it again does nothing.
void RegisterCoreClasses();
