// For the executables whose highest layer is the SQL text layer.

#include "fuzz_targets.h"

bool IsProjectError(const std::exception& E)
{
    return IsSqlTextLayerError(E);
}
