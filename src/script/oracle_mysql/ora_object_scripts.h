#pragma once

#include "script/oracle_mysql/ora_script.h"

class TOracleMaterializedView;

// The Oracle object scripts beside tables and columns, one per object kind.
// Each writes the CREATE text of its object (Describe) and the statement
// heads of its kind (DescribeName: 0 the create head a definition without
// CREATE gets, 1 the alter head, 2 the drop text; the type adds 3, the head
// of its body, and 5, the drop of its body). Every drop text is the plain
// DROP: no Oracle release accepts DROP ... IF EXISTS.

class TOracleViewScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    QString DescribeName(int Style) override;
};

class TOracleMaterialViewScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;
    using TOracleScript::DescribeAlter;

    bool Describe() override;
    QString DescribeName(int Style) override;
    // The ALTER MATERIALIZED VIEW text of the rewrite and refresh changes
    // against TgtView. Answers false: the text is all it gives.
    bool DescribeAlter(const TOracleMaterializedView* TgtView);
};

class TOracleSPScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    QString DescribeName(int Style) override;
};

class TOracleFuncScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    QString DescribeName(int Style) override;
};

class TOracleTriggerScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    // Drops the script's own trigger, whatever object is passed.
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    QString DescribeName(int Style) override;
    // ALTER TRIGGER name DISABLE (Active) or ENABLE.
    bool DescribeDoDisable(bool Active, bool WithClear);
};

class TOracleSynonymScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    QString DescribeName(int Style) override;
};

class TOracleUDTScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    QString DescribeName(int Style) override;
};

class TOracleSequenceScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    QString DescribeName(int Style) override;
};

class TOraclePackageScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    QString DescribeName(int Style) override;
};

class TOraclePackageBodyScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    QString DescribeName(int Style) override;
};

// An Oracle schema is its user: the entry is written as a comment.
class TOraDBSchemaScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    QString DescribeName(int Style) override;
};

// Passwords: a catalog hash is written (IDENTIFIED BY VALUES) only into
// deployment scripts (gsmScripter); every other text shows it masked. A
// user the catalog gave no hash is created with the configured default
// password (the Oracle system setting the user loader reads) and an alert.
class TOracleUserScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    QString DescribeName(int Style) override;
};

class TOracleDBLinkScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    QString DescribeName(int Style) override;
};

// An XML schema collection is SQL Server's; it reaches an Oracle script
// only from a SQL Server source and is written as a comment with an alert.
class TOracleXMLSchemaCollectionScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    QString Describe_AlterAuth() override;
};

// Tablespaces are not scripted.
class TOracleCatalogScript : public TOracleScript {
    Q_GADGET

public:
    using TOracleScript::TOracleScript;

    bool Describe() override;
    QString DescribeName(int Style) override;
};

// Registers the Oracle script classes with the class registry and their
// script factories under their class names (the column script stays
// unregistered: its table script makes it).
void RegisterOracleScriptClasses();
