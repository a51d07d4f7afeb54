#pragma once

#include "project/options/script_options.h"

// The data synchronisation script: what is switched off while it runs,
// transactions, line breaks in values and the header. It has the script
// fields, value lists and help of the script options as well.
class TBaseDataScriptOptions : public TBaseScriptOptions {
    Q_GADGET
    Q_PROPERTY(bool AddHeaderComments MEMBER AddHeaderComments)
    Q_PROPERTY(QString Comments MEMBER Comments)
    Q_PROPERTY(bool DisableForeignKeys MEMBER DisableForeignKeys)
    Q_PROPERTY(bool DisableIndexes_andConstraints MEMBER DisableIndexes_andConstraints)
    Q_PROPERTY(bool DisableTriggers MEMBER DisableTriggers)
    Q_PROPERTY(bool Keep_CR_or_LF MEMBER KeepCRorLF)
    Q_PROPERTY(bool Default_AutoDelete MEMBER Default_AutoDelete)

public:
    TBaseDataScriptOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;

    bool DisableForeignKeys = false;
    bool DisableIndexes_andConstraints = false;
    bool DisableTriggers = false;
    bool KeepCRorLF = false;               // write lone CR and LF characters as they are
    bool AddTransactions_toScript = false;
    bool Default_AutoDelete = false;       // the data script's Auto Delete button
};

class TSQLSvrDataScriptOptions : public TBaseDataScriptOptions {
    Q_GADGET
    Q_PROPERTY(bool AddUseDatabase_toScript MEMBER AddUseDatabase_toScript)
    Q_PROPERTY(bool AddTransactions_toScript MEMBER AddTransactions_toScript)
    Q_PROPERTY(int TransactionIsolation MEMBER TransactionIsolation)
    Q_PROPERTY(bool DisableDataDDLTriggers MEMBER DisableDataDDLTriggers)

public:
    TSQLSvrDataScriptOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;

    bool AddUseDatabase_toScript = false;
    bool DisableDataDDLTriggers = false;
};

class TMySQLDataScriptOptions : public TBaseDataScriptOptions {
    Q_GADGET
    Q_PROPERTY(bool AddTransactions_toScript MEMBER AddTransactions_toScript)

public:
    TMySQLDataScriptOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;

    bool DisableDataDDLTriggers = false;
};

// With transactions an Oracle data script stops at its first failure and
// rolls every change back (WHENEVER SQLERROR EXIT FAILURE ROLLBACK); off by
// default, as Oracle scripts ran before it could be chosen.
class TOraDataScriptOptions : public TBaseDataScriptOptions {
    Q_GADGET
    Q_PROPERTY(bool AddTransactions_toScript MEMBER AddTransactions_toScript)

public:
    TOraDataScriptOptions() = default;
    void LoadDefaults() override;
};

void RegisterDataScriptOptionsClasses();
