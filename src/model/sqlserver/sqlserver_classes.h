#pragma once

// Registers every SQL Server model class with the class registry, so that
// files and lists can create them by name. Needs RegisterTableClasses() and
// RegisterDefinitionClasses() first.
void RegisterSQLServerClasses();
