#pragma once

#include "script/sqlserver/sql_svr_script.h"

#include <QString>

class TBaseList;
class TBaseObject;

// Lines that the script classes of single database objects (full-text
// catalogs, storage, broker and XML objects) share: hints, existence
// guards, the AUTHORIZATION clause and the extended properties. Each works
// through the script's own quoting, options and lists.

// A comment line written only while the script shows hints.
void AddHint(TSQLSvrScript& Script, const QString& Hint);

// The existence guard of form FromWhere on Name as a line of its own; in
// the modes and with the options that ask for none, nothing.
void AddGuard(TSQLSvrScript& Script, const QString& Name, bool IsCreate, int FromWhere,
              const QString& OtherName = QString());

// An existence guard on a catalog view the shared guard forms do not
// cover: "IF [NOT] EXISTS ( SELECT 1 FROM <View> WHERE name = N'...' )",
// written where the shared forms would be.
void AddViewGuard(TSQLSvrScript& Script, const QString& View, const QString& Name, bool IsCreate);

// The compare options are SQL Server ones that do not ignore authorization,
// and Object names a principal.
bool AuthorizationWanted(const TSQLSvrScript& Script, const TBaseObject& Object);

// The principal of Object passed through the map list, bracketed.
QString MappedPrincipal(TSQLSvrScript& Script, const TBaseObject& Object);

// "AUTHORIZATION [principal]" when AuthorizationWanted, else empty.
QString AuthorizationClause(TSQLSvrScript& Script, const TBaseObject& Object);

// Writes the AUTHORIZATION clause as a line when one is wanted.
void AddAuthorizationLine(TSQLSvrScript& Script, const TBaseObject& Object);

// The extended properties of PropList while the script shows them.
void AddExtendedProperties(TSQLSvrScript& Script, TBaseList* PropList);

// A literal without the N prefix ('...'), for the places whose syntax
// takes a plain string; quotes doubled as in every literal.
QString PlainLiteral(const TSQLSvrScript& Script, const QString& Value);

// The compare options are SQL Server ones that ignore owners.
bool OwnersIgnoredBy(const TSQLSvrScript& Script);

// The error that refuses to script Object because of Problem.
EScriptError ObjectError(const TBaseObject* Object, const QString& Problem);

// Names owners for as long as it lives, as drops do.
class TOwnersWritten {
public:
    explicit TOwnersWritten(TSQLSvrScript& Script) : FScript(Script) { FScript.SetOverrideNoOwner(true); }
    ~TOwnersWritten() { FScript.SetOverrideNoOwner(false); }
    TOwnersWritten(const TOwnersWritten&) = delete;
    TOwnersWritten& operator=(const TOwnersWritten&) = delete;

private:
    TSQLSvrScript& FScript;
};
