#pragma once

// Stand-ins for objects of other dialects. The SQL Server hooks pick their
// rules by words in the source's class name ("Oracle", "MySQL"); these
// names hold the words yet can never clash with a real class.

#include "model/base_table.h"
#include "model/constraint.h"
#include "model/fulltext_index.h"
#include "model/index.h"
#include "model/routines.h"
#include "model/trigger.h"
#include "model/views.h"

class TFixtureOracleIndex : public TIndex {
    Q_GADGET
};

class TFixtureMySQLIndex : public TIndex {
    Q_GADGET
};

class TFixtureOracleConstraint : public TConstraint {
    Q_GADGET
};

// Holds "MySQL" but is not the MySQL full-text class itself.
class TFixtureMySQLFullTextIndex : public TFullTextIndex {
    Q_GADGET
};

class TFixtureOracleView : public TBaseView {
    Q_GADGET
};

class TFixtureMySQLView : public TBaseView {
    Q_GADGET
};

class TFixtureOracleProcedure : public TStoredProcedure {
    Q_GADGET
};

class TFixtureMySQLProcedure : public TStoredProcedure {
    Q_GADGET
};

// Holds "MySQL" and the event of a MySQL trigger, but is not the MySQL
// trigger class itself.
class TFixtureMySQLTrigger : public TTrigger {
    Q_GADGET
    Q_PROPERTY(QString TriggerEvent MEMBER TriggerEvent)

public:
    QString TriggerEvent;
};

// Oracle and MySQL tables as far as the SQL Server table rules read them.
class TFixtureOracleTable : public TBaseTable {
    Q_GADGET
    Q_PROPERTY(TBaseList* Constraints READ Constraints)
    Q_PROPERTY(QString FileGroup READ FileGroup WRITE SetFileGroup)
};

class TFixtureMySQLFileGroupTable : public TBaseTable {
    Q_GADGET
    Q_PROPERTY(QString FileGroup READ FileGroup WRITE SetFileGroup)
};

// Registers the stand-ins; calling it again does nothing new.
void RegisterDialectFixtures();
