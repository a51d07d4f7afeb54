#pragma once

// Registers every option class and the option set with the class registry,
// each after its parent.
void RegisterOptionClasses();
