#pragma once

// Stand-ins for objects of other dialects. The SQL Server hooks pick their
// rules by words in the source's class name ("Oracle", "MySQL"); these
// names hold the words yet can never clash with a real class.

#include "model/base_table.h"
#include "model/constraint.h"
#include "model/fulltext_index.h"
#include "model/index.h"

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

// Registers the stand-ins; calling it again does nothing new.
void RegisterDialectFixtures();
