#pragma once

#include "sqltext/model_enums.h"

#include <QString>

class TLoadThread;
class TMapList;
class TOptions;
class TSchema;

// A schema side read from a snapshot (or backup or folder) file in place of
// a live database: filtered, ordered and completed as a live load of the
// same database would be, so that a comparison cannot tell them apart.

// Reads the worker's snapshot connection into the worker's schema; the
// worker's return value (0 failure with the text in ErrorMsg).
int LoadSnapshot(TLoadThread& Worker);

// Puts the object lists into a live load's order and fills the definitions
// a live loader of the server family fills. False with the reason in Failure
// when the definitions could not be filled.
bool SortSnapshotSchema(TSchema& Schema, TLoadType LoadType, TOptions* LoadOptions, TMapList* MapList,
    QString& Failure);
