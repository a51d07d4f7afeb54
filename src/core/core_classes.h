#pragma once

// Registers the reflected classes of the core (collections and string lists)
// with the class registry. Every layer's registration comes after this one;
// the program and the test mains call them bottom-up, once at start-up before
// the first file is read. Calling it again does nothing.
void RegisterCoreClasses();
