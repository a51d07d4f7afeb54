#pragma once

#include <QObject>

// Enumerations of connections and of the per-server settings; files store
// them by their ordinal number.
namespace ConnectionEnums {
Q_NAMESPACE

// Where one side of a project comes from.
enum TConnectType : int { ctSQLServer, ctOracle, ctMySQL, ctSnapshot, ctBackup, ctFolder };
Q_ENUM_NS(TConnectType)

// How an Oracle connection finds its server.
enum TOraConnectType : int { octBasic, octManual, octTNS, octLDAP, octAdvanced, octLocal };
Q_ENUM_NS(TOraConnectType)

// The client driver of SQL Server connections.
enum TADODriverType : int { adtUnknown, adtOLEDB, adtNative10, adtNative11, adtNative12, adtMSOLEDB };
Q_ENUM_NS(TADODriverType)

// Whether a worker runs a connection's query text or its script file.
enum TExecScriptAction : int { esaRunQuery, esaRunQryFile };
Q_ENUM_NS(TExecScriptAction)

} // namespace ConnectionEnums

// The values clash with those of the SQL-text dialects (ctMySQL, ctOracle),
// so they are named through their type: TConnectType::ctOracle.
using ConnectionEnums::TConnectType;
using ConnectionEnums::TOraConnectType;
using enum ConnectionEnums::TOraConnectType;
using ConnectionEnums::TADODriverType;
using enum ConnectionEnums::TADODriverType;
using ConnectionEnums::TExecScriptAction;
using enum ConnectionEnums::TExecScriptAction;
