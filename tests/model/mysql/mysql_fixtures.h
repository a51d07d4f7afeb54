#pragma once

#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/views.h"

// Stand-ins for other servers' classes: the MySQL conversion hooks tell a
// source's server by its class name ("TSQL", "Oracle"), so these carry
// such names without being the real classes.

class TFixtureTSQLColumn : public TColumn {
    Q_GADGET
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)
    Q_PROPERTY(bool Computed MEMBER Computed)
    Q_PROPERTY(QString ComputedValue MEMBER ComputedValue)

public:
    TFixtureTSQLColumn() = default;
};

class TFixtureTSQLTable : public TBaseTable {
    Q_GADGET
    Q_PROPERTY(TBaseList* Constraints READ Constraints)
    Q_PROPERTY(TBaseList* ForeignKeys READ ForeignKeys)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TFixtureTSQLTable();
};

class TFixtureOracleConstraint : public TConstraint {
    Q_GADGET

public:
    TFixtureOracleConstraint() = default;
};

class TFixtureOracleTable : public TBaseTable {
    Q_GADGET
    Q_PROPERTY(TBaseList* Constraints READ Constraints)

public:
    TFixtureOracleTable();
};

class TFixtureOracleView : public TBaseView {
    Q_GADGET

public:
    TFixtureOracleView() = default;
};

// Schemas whose tables are of the classes above.
class TFixtureTSQLSchema : public TBaseSchema {
    Q_GADGET

public:
    TFixtureTSQLSchema();
};

class TFixtureOracleSchema : public TBaseSchema {
    Q_GADGET

public:
    TFixtureOracleSchema();
};

// Registers the classes above; safe to call more than once.
void RegisterMySQLFixtureClasses();
