#pragma once

// Registers the reflected classes of the SQL text layer (keyword lists, name
// maps, definition converters, dependency extractors) with the class
// registry. Needs the core registration first; calling it again does nothing.
void RegisterSQLTextClasses();
