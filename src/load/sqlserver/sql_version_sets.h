#pragma once

#include "sqltext/model_enums.h"

// The groups of server versions whose catalogs share a column, a view or a
// condition; the 2005-and-later loaders choose their statement lines by
// them.
enum class TVersionSet {
    AllButAzure,        // every version but the first Azure SQL Database
    AllBut2005,         // every version but SQL Server 2005
    OnPremises2008Up,   // SQL Server 2008 and later, not Azure
    Since2012,          // SQL Server 2012 and later, not Azure
    Since2014,          // SQL Server 2014 and later, not Azure
    Azure,              // both Azure SQL Database versions
};

// Whether Version belongs to Set; sv7, sv8 and svNA belong to none.
bool InVersionSet(TVersionSet Set, TSQLServerVersion Version);
