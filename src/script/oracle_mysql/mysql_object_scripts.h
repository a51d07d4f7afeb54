#pragma once

#include "script/oracle_mysql/mysql_script.h"

// The scripts of the stored MySQL definitions: a view, a procedure, a
// function and a trigger. Each writes its optional hint row, its progress
// row and its definition with its CREATE head; routines and triggers go in
// a DELIMITER $$ block outside compare mode, so that the semicolons of
// their bodies do not end the statement.
//
// DescribeName gives the statement heads: 0 create, 1 alter, 2 drop.

class TMySQLViewScript : public TMySQLScript {
    Q_GADGET

public:
    using TMySQLScript::TMySQLScript;

    bool Describe() override;
    virtual QString DescribeName(int Style);
};

class TMySQLSPScript : public TMySQLScript {
    Q_GADGET

public:
    using TMySQLScript::TMySQLScript;

    bool Describe() override;
    virtual QString DescribeName(int Style);
};

class TMySQLFuncScript : public TMySQLScript {
    Q_GADGET

public:
    using TMySQLScript::TMySQLScript;

    bool Describe() override;
    virtual QString DescribeName(int Style);
};

class TMySQLTriggerScript : public TMySQLScript {
    Q_GADGET

public:
    using TMySQLScript::TMySQLScript;

    bool Describe() override;
    virtual QString DescribeName(int Style);
};

// Registers the MySQL script classes and the script factories of the
// object scripts under their class names.
void RegisterMySQLScriptClasses();
