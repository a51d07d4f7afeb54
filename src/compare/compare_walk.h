#pragma once

#include "model/schema.h"

// Helpers the parts of the compare engine share.

// The level a schema was loaded at: kept through a conversion, and the
// schema's own level for one that was never converted.
inline int OriginalLevel(const TSchema& Schema)
{
    return Schema.OriginalSchemaLevel >= 0 ? Schema.OriginalSchemaLevel : Schema.SchemaLevel();
}
