#pragma once

#include "model/data_rows.h"
#include "sqltext/model_enums.h"

#include <memory>

// What a worker hands to a LoadData callback, owned from then on: the header
// for dsHeader, otherwise the row (either may be missing).
struct TLoadDataParts {
    std::unique_ptr<TRowHeader> Header;
    std::unique_ptr<TRowData> Row;
};

inline TLoadDataParts TakeLoadData(void* Data, TDataStatus Status)
{
    TLoadDataParts Parts;
    if (Status == dsHeader)
        Parts.Header.reset(static_cast<TRowHeader*>(Data));
    else
        Parts.Row.reset(static_cast<TRowData*>(Data));
    return Parts;
}
