#pragma once

#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/views.h"

// Stand-ins for other servers' classes: the MySQL conversion hooks tell a
// source's server by its class name ("TSQL", "Oracle"), so these carry
// such names without being the real classes.

class TMySrcTSQLColumn : public TColumn {
    Q_GADGET
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)
    Q_PROPERTY(bool Computed MEMBER Computed)
    Q_PROPERTY(QString ComputedValue MEMBER ComputedValue)

public:
    TMySrcTSQLColumn() = default;
};

class TMySrcTSQLTable : public TBaseTable {
    Q_GADGET
    Q_PROPERTY(TBaseList* Constraints READ Constraints)
    Q_PROPERTY(TBaseList* ForeignKeys READ ForeignKeys)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TMySrcTSQLTable();
};

class TMySrcOracleConstraint : public TConstraint {
    Q_GADGET

public:
    TMySrcOracleConstraint() = default;
};

class TMySrcOracleTable : public TBaseTable {
    Q_GADGET
    Q_PROPERTY(TBaseList* Constraints READ Constraints)

public:
    TMySrcOracleTable();
};

class TMySrcOracleView : public TBaseView {
    Q_GADGET

public:
    TMySrcOracleView() = default;
};

// Schemas whose tables are of the classes above.
class TMySrcTSQLSchema : public TBaseSchema {
    Q_GADGET

public:
    TMySrcTSQLSchema();
};

class TMySrcOracleSchema : public TBaseSchema {
    Q_GADGET

public:
    TMySrcOracleSchema();
};

// Registers the classes above; safe to call more than once.
void RegisterMySQLFixtureClasses();
