#pragma once

// Registers the reflected classes of the schema model (the generic, SQL
// Server, Oracle and MySQL classes) with the class registry. Needs the core
// and SQL text registrations first; calling it again does nothing.
void RegisterModelClasses();
