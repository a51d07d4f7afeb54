/*
 * Small free functions that append lines shared by the single-object scripts to a TSQLSvrScript
 * through its own AddStr, DescribeIfExists, Literal, QuoteName and MapName, so each line follows
 * that script's hint, guard, quoting and extended-property settings. The authorization and owner
 * checks read the SQL Server compare options through one lookup that yields null when the script
 * has no options or they are of another kind, and both checks then answer false. ObjectError
 * builds the EScriptError that the script classes throw when they refuse an object.
 */
#include "script/sqlserver/sql_svr_object_lines.h"

#include "core/format_invariant.h"
#include "model/base_object.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"

namespace {

// Null both when the script has no options and when its compare options are not SQL Server ones;
// callers treat null as every option being off.
const TSQLSvrCompareOptions* CompareOptionsOf(const TSQLSvrScript& Script)
{
    const TOptions* options = Script.Options();
    return options ? dynamic_cast<const TSQLSvrCompareOptions*>(options->GetCompareOptions()) : nullptr;
}

} // namespace

void AddHint(TSQLSvrScript& Script, const QString& Hint)
{
    if (Script.ShowHints) {
        Script.AddStr(Hint, teNo);
    }
}

void AddGuard(TSQLSvrScript& Script, const QString& Name, bool IsCreate, int FromWhere, const QString& OtherName)
{
    // An empty answer means the current mode and options want no guard, so no blank line is added.
    const QString guard = Script.DescribeIfExists(Name, IsCreate, FromWhere, OtherName);
    if (!guard.isEmpty()) {
        Script.AddStr(guard, teNo);
    }
}

void AddViewGuard(TSQLSvrScript& Script, const QString& View, const QString& Name, bool IsCreate)
{
    // The shared forms know when guards are wanted; form 0 always has one.
    if (Script.DescribeIfExists(Name, IsCreate, 0, QString()).isEmpty()) {
        return;
    }
    Script.AddStr(FormatInvariant(QStringLiteral("%s ( SELECT 1 FROM %s WHERE name = %s )"),
                                  IsCreate ? QStringLiteral("IF NOT EXISTS ") : QStringLiteral("IF EXISTS"), View,
                                  Script.Literal(Name)),
                  teNo);
}

bool AuthorizationWanted(const TSQLSvrScript& Script, const TBaseObject& Object)
{
    const TSQLSvrCompareOptions* compare = CompareOptionsOf(Script);
    return compare && !compare->IgnoreAuthorization && !Object.Principal().isEmpty();
}

QString MappedPrincipal(TSQLSvrScript& Script, const TBaseObject& Object)
{
    // The principal goes through the script's map list first and is quoted only afterwards, so the
    // quoting applies to the mapped name.
    return Script.QuoteName(Script.MapName(Object.Principal(), true));
}

QString AuthorizationClause(TSQLSvrScript& Script, const TBaseObject& Object)
{
    if (!AuthorizationWanted(Script, Object)) {
        return {};
    }
    return QStringLiteral("AUTHORIZATION ") + MappedPrincipal(Script, Object);
}

void AddAuthorizationLine(TSQLSvrScript& Script, const TBaseObject& Object)
{
    const QString clause = AuthorizationClause(Script, Object);
    if (!clause.isEmpty()) {
        Script.AddStr(clause, teNo);
    }
}

void AddExtendedProperties(TSQLSvrScript& Script, TBaseList* PropList)
{
    if (Script.ShowExtended && PropList) {
        Script.DescribeExtendedProperties(PropList);
    }
}

// Dropping the first character turns N'a''b' into 'a''b'; the doubled quote inside stays as
// Literal wrote it.
QString PlainLiteral(const TSQLSvrScript& Script, const QString& Value)
{
    // Literal always answers N'...'.
    return Script.Literal(Value).mid(1);
}

bool OwnersIgnoredBy(const TSQLSvrScript& Script)
{
    const TSQLSvrCompareOptions* compare = CompareOptionsOf(Script);
    return compare && compare->IgnoreOwners;
}

EScriptError ObjectError(const TBaseObject* Object, const QString& Problem)
{
    QString name = Object ? Object->DisplayName() : QString();
    // Carriage returns and line feeds become the two-character escapes \r and \n so the message
    // stays on one line; a null Object gives an empty name, as in "Cannot script : problem".
    name.replace(u'\r', QStringLiteral("\\r"));
    name.replace(u'\n', QStringLiteral("\\n"));
    return EScriptError(FormatInvariant(QStringLiteral("Cannot script %s: %s"), name, Problem).toStdString());
}
