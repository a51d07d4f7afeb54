#pragma once

class TLoadThread;
class TSchema;

// The dependency analysis of a loaded schema, in the dialect of the schema's
// server, between the "Mapping Schema..." progress texts. Its lists stay on
// the schema. The worker's return value: 0 with the analysis' text as the
// error text when it failed.
int AnalyseDependencies(TLoadThread& Worker, TSchema& Schema);
