#pragma once

// Registers every MySQL model class with the class registry, so that
// files and lists can create them by name. Needs RegisterTableClasses() and
// RegisterDefinitionClasses() first.
void RegisterMySQLClasses();
