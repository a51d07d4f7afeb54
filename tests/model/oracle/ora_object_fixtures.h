#pragma once

#include "model/column.h"
#include "model/constraint_col.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"

// Columns and keys of the other servers as sources of a conversion into
// Oracle objects, where the other servers' own classes do not exist yet; the
// Oracle hooks tell them apart by class name.
class TFixtureMySQLColumn : public TColumn {
    Q_GADGET
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)
};

class TFixtureTSQLConstraintCol : public TConstraintCol {
    Q_GADGET
};

class TFixtureTSQLForeignKey : public TForeignKey {
    Q_GADGET
};

class TFixtureTSQLExtendedProperty : public TExtendedProperty {
    Q_GADGET
};

// Registers the classes above and the other dialects' stand-ins of the SQL
// Server tests; safe to call more than once.
void RegisterOraObjectFixtures();
