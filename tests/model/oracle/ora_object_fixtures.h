#pragma once

#include "model/column.h"
#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/index.h"

// Columns and keys of the other servers as sources of a conversion into
// Oracle objects; the Oracle hooks tell them apart by class name.
class TFixtureTSQLColumn : public TColumn {
    Q_GADGET
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)
};

class TFixtureMySQLColumn : public TColumn {
    Q_GADGET
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)
};

class TFixtureTSQLConstraintCol : public TConstraintCol {
    Q_GADGET
};

class TFixtureTSQLConstraint : public TConstraint {
    Q_GADGET
};

class TFixtureTSQLIndex : public TIndex {
    Q_GADGET
};

class TFixtureMySQLIndex : public TIndex {
    Q_GADGET
};

class TFixtureTSQLForeignKey : public TForeignKey {
    Q_GADGET
};

// Registers the classes above; safe to call more than once.
void RegisterOraObjectFixtures();
