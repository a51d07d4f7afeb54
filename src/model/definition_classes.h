#pragma once

// Registers the generic definition, principal and schema classes: permissions,
// extended properties, definitions with their lists, triggers, views,
// routines, types and the other definitions, users, roles, dependency
// records and the generic schema. Needs RegisterModelRootClasses() first.
void RegisterDefinitionClasses();
