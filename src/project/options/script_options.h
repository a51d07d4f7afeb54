#pragma once

#include "project/options/base_options.h"

#include <QString>
#include <QStringView>

// What a synchronisation script holds around the generated statements:
// comments, header, pre- and post-script, transactions, error handling. It
// is also the base of the data script options. Every class holds all
// switches; each publishes its own selection, and script generation reads
// the ones it does not publish at their factory values.
class TBaseScriptOptions : public TBaseOptions {
    Q_GADGET
    Q_PROPERTY(bool AddComments MEMBER AddComments)
    Q_PROPERTY(int IndentSpaces MEMBER IndentSpaces)
    Q_PROPERTY(int LogScriptErrors MEMBER LogScriptErrors)
    Q_PROPERTY(int StopOnErrors MEMBER StopOnErrors)
    Q_PROPERTY(QString PreScript MEMBER PreScript)
    Q_PROPERTY(QString PostScript MEMBER PostScript)

public:
    TBaseScriptOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;
    // The lists of LogScriptErrors and TransactionIsolation.
    QString GetOptionsList(const QString& PropName) const override;

    bool AddComments = false;
    bool AddHeaderComments = false;
    bool DropAndRecreateObjects = false;
    bool DropAndRecreateTables = false;
    QString Comments;              // header comment template with %ApplyServer% and similar keywords
    int IndentSpaces = 0;
    bool AllowAutoMap = false;
    bool SingleTransaction = false;
    int LogScriptErrors = 0;       // 0 none, 1 as text, 2 as HTML
    bool AutoMapTablespaces = false;
    QString PostScript;
    QString PreScript;
    int TransactionIsolation = 0;  // index into the isolation level list
    bool PreferAlterColumn = false;
    bool ForceAlterColumn = false;
};

// The script options of schema compare sets, holding the switches of every
// server.
class TScriptOptions : public TBaseScriptOptions {
    Q_GADGET
    Q_PROPERTY(bool AddHeaderComments MEMBER AddHeaderComments)
    Q_PROPERTY(bool AllowAutoMap MEMBER AllowAutoMap)
    Q_PROPERTY(QString Comments MEMBER Comments)
    Q_PROPERTY(bool DropAndRecreateTables MEMBER DropAndRecreateTables)
    Q_PROPERTY(bool DropAndRecreateObjects MEMBER DropAndRecreateObjects)

public:
    TScriptOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;

    // Set by script generation, not by the factory defaults.
    bool IncludeTriggerinTable = false;
    int GenScriptAs = 0;
    bool GenerateInlineConstraints = false;
    bool ShowHints = false;

    bool DisableDDLTriggers = false;
    bool UseDefaultEngine = false;
    bool ForceLowercase = false;
    bool AddUseInSchema = false;
    bool UseTransactions = false;
    bool ShowBrackets = false;     // delimited names
    bool AddSemi = false;          // statement-ending semicolons
    bool AddExistsDrops = false;
    bool ShowExtended = false;
    bool ShowProperties = false;
    bool AddNotExistCheck = false;
    bool AddSlash = false;
    bool EchoOn = false;
    bool BlankLines = false;
    bool Define = false;
    bool AddGO = false;            // batch separators
    bool ScriptColumnsIndividually = false;
    bool ForceTrustedAssemblies = false;
    bool ForceCurrentForDatabase = false;
};

class TSQLSvrScriptOptions : public TScriptOptions {
    Q_GADGET
    Q_PROPERTY(bool AddGo MEMBER AddGO)
    Q_PROPERTY(bool AddUseInSchema MEMBER AddUseInSchema)
    Q_PROPERTY(bool DisableDDLTriggers MEMBER DisableDDLTriggers)
    Q_PROPERTY(int TransactionIsolation MEMBER TransactionIsolation)
    Q_PROPERTY(bool UseTransactions MEMBER UseTransactions)
    Q_PROPERTY(bool ForceCurrentForDatabase MEMBER ForceCurrentForDatabase)
    Q_PROPERTY(bool SingleTransaction MEMBER SingleTransaction)
    Q_PROPERTY(bool AddNotExistCheck MEMBER AddNotExistCheck)
    Q_PROPERTY(bool ScriptColumnsIndividually MEMBER ScriptColumnsIndividually)
    Q_PROPERTY(bool ForceTrustedAssemblies MEMBER ForceTrustedAssemblies)
    Q_PROPERTY(bool PreferAlterColumn MEMBER PreferAlterColumn)
    Q_PROPERTY(bool ForceAlterColumn MEMBER ForceAlterColumn)

public:
    TSQLSvrScriptOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;
};

// Scripts an Oracle schema for a SQL Server target.
class TOraSSScriptOptions : public TScriptOptions {
    Q_GADGET
    Q_PROPERTY(bool AddUseInSchema MEMBER AddUseInSchema)
    Q_PROPERTY(bool DisableDDLTriggers MEMBER DisableDDLTriggers)
    Q_PROPERTY(int TransactionIsolation MEMBER TransactionIsolation)
    Q_PROPERTY(bool UseTransactions MEMBER UseTransactions)
    Q_PROPERTY(bool SingleTransaction MEMBER SingleTransaction)
    Q_PROPERTY(bool AddNotExistCheck MEMBER AddNotExistCheck)

public:
    TOraSSScriptOptions() = default;
    void SetFactoryDefaults() override;
};

class TMySQLScriptOptions : public TScriptOptions {
    Q_GADGET
    Q_PROPERTY(bool AddUseInSchema MEMBER AddUseInSchema)
    Q_PROPERTY(bool ForceLowercase MEMBER ForceLowercase)
    Q_PROPERTY(bool UseDefaultEngine MEMBER UseDefaultEngine)

public:
    TMySQLScriptOptions() = default;
    void SetFactoryDefaults() override;
    void LoadDefaults() override;
};

// Scripts a SQL Server schema for a MySQL target.
class TSSMySQLScriptOptions : public TScriptOptions {
    Q_GADGET
    Q_PROPERTY(bool AddUseInSchema MEMBER AddUseInSchema)
    Q_PROPERTY(bool ForceLowercase MEMBER ForceLowercase)
    Q_PROPERTY(bool UseDefaultEngine MEMBER UseDefaultEngine)

public:
    TSSMySQLScriptOptions() = default;
};

class TOraScriptOptions : public TScriptOptions {
    Q_GADGET
    Q_PROPERTY(bool AutoMapTablespaces MEMBER AutoMapTablespaces)
    Q_PROPERTY(bool AddSlash MEMBER AddSlash)
    Q_PROPERTY(bool SetDefine MEMBER Define)
    Q_PROPERTY(bool SetEchoOn MEMBER EchoOn)
    Q_PROPERTY(bool SetBlankLines MEMBER BlankLines)

public:
    TOraScriptOptions() = default;
    void SetFactoryDefaults() override;
};

// Scripts for an Oracle target from a MySQL schema or the other way round.
class TMyOraScriptOptions : public TScriptOptions {
    Q_GADGET
    Q_PROPERTY(bool AutoMapTablespaces MEMBER AutoMapTablespaces)
    Q_PROPERTY(bool AddSlash MEMBER AddSlash)
    Q_PROPERTY(bool SetDefine MEMBER Define)
    Q_PROPERTY(bool SetEchoOn MEMBER EchoOn)
    Q_PROPERTY(bool SetBlankLines MEMBER BlankLines)

public:
    TMyOraScriptOptions() = default;
    void SetFactoryDefaults() override;
};

// Scripts a SQL Server schema for an Oracle target; tablespaces map to the
// target's default.
class TSSOraScriptOptions : public TScriptOptions {
    Q_GADGET
    Q_PROPERTY(bool AddSlash MEMBER AddSlash)
    Q_PROPERTY(bool SetDefine MEMBER Define)
    Q_PROPERTY(bool SetEchoOn MEMBER EchoOn)
    Q_PROPERTY(bool SetBlankLines MEMBER BlankLines)

public:
    TSSOraScriptOptions() = default;
    void SetFactoryDefaults() override;
};

// Help texts the data script options share with the script options.
namespace ScriptHelpText {
inline constexpr QStringView StopOnErrors =
    u"Script processor will stop after so many errors within a specific object or group of tasks as defined by "
    u"this value. A value of 0 will ignore the stop option.";
inline constexpr QStringView HeaderComments = u"Insert the SQL Zarvo header comment.";
inline constexpr QStringView UseDatabase = u"Add USE <database> to the start of the synchronization script.";
inline constexpr QStringView Transactions =
    u"Add transactions to object scripts. If a error occurs during scripting when transactions have been disabled "
    u"may leave the database in an unstable state and we recommend always using transactions.";
} // namespace ScriptHelpText

void RegisterScriptOptionsClasses();
