#pragma once

// Registers the Oracle views, code objects, types, sequences, synonyms,
// links, queues, XML schemas, schema entries and comments. Needs the Oracle
// column and key classes first.
void RegisterOracleCodeClasses();
