#pragma once

#include "model/base_table.h"

// Tables of the other servers as sources of a conversion; the Oracle hooks
// tell them apart by class name.
class TSourceTSQLTable : public TBaseTable {
    Q_GADGET
};

class TSourceMySQLTable : public TBaseTable {
    Q_GADGET
};

// Registers the classes above; safe to call more than once.
void RegisterOraSourceFixtures();
