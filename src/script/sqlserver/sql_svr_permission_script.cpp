/*
 * Turns a list of SQL Server permissions into GRANT and DENY statements, revokes a single
 * permission, and gives every script class entry points for writing permissions. CollectStatements
 * walks the list once and builds each statement from ActionText and OnClause. It sorts each
 * statement into object statements or database statements. Describe then writes the object group
 * before the database group. Any EScriptError raised while building aborts the whole list. The
 * TSQLSvrScript methods at the end find the permission list of the described object, or wrap one
 * permission in a single-item list, and pass it to a child TSQLSvrPermissionScript.
 */
#include "script/sqlserver/sql_svr_permission_script.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/catalog.h"
#include "model/definition.h"
#include "model/general_definition.h"
#include "model/sequence.h"
#include "model/sqlserver/sql_permission.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"

namespace {

// Action and securable-class keywords: upper-case words separated by
// single blanks ("SELECT", "VIEW DEFINITION", "SCHEMA", "XML SCHEMA
// COLLECTION"). They stand bare in the statement.
bool IsKeywordText(const QString& Text)
{
    // Rejects empty text and any leading, trailing or doubled blank, so words are separated by
    // exactly one blank; e.g. "VIEW DEFINITION" passes, while " SELECT" and "VIEW  DEFINITION"
    // fail.
    if (Text.isEmpty() || Text.startsWith(u' ') || Text.endsWith(u' ') || Text.contains(QStringLiteral("  "))) {
        return false;
    }
    for (const QChar c : Text) {
        // Only ASCII letters, underscore and blank pass, so a digit, quote, bracket or semicolon
        // makes the text unfit to stand bare and it is refused.
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u' ')) {
            return false;
        }
    }
    return true;
}

bool PermissionsIgnored(const TOptions* Options)
{
    // A missing options object or missing compare options counts as not ignoring, so permissions
    // are written.
    const TBaseCompareOptions* compare = Options ? Options->GetCompareOptions() : nullptr;
    return compare && compare->IgnorePermissions;
}

} // namespace

bool TSQLSvrPermissionScript::IgnoringPermissions() const
{
    return PermissionsIgnored(FOptions);
}

QString TSQLSvrPermissionScript::ActionText(const TSQLPermission& Permission) const
{
    // A non-empty ActionName takes precedence over the text derived from the action value;
    // whichever is used must pass the keyword check, else the EScriptError names the grantee and
    // the text.
    const QString action = Permission.ActionName.isEmpty() ? Permission.ActionAsString() : Permission.ActionName;
    if (!IsKeywordText(action)) {
        throw EScriptError(
            FormatInvariant(QStringLiteral("Cannot script the permission of %s: \"%s\" is no permission"),
                            Permission.User, action)
                .toStdString());
    }
    return action;
}

QString TSQLSvrPermissionScript::OnClause(const TSQLPermission& Permission, bool Mapped)
{
    if (Permission.DatabasePermission) {
        return {};
    }
    // object is null when FScriptObject is no TBaseObject; Describe and DescribeDrop check this
    // before anything calls here.
    const auto* object = dynamic_cast<const TBaseObject*>(FScriptObject);
    QString result = QStringLiteral(" ON ");
    // The class prefix is written only when GenScriptAs is above 2000 and the permission names a
    // class; e.g. OwnerClass "SCHEMA" gives " ON SCHEMA::" followed by the object name.
    if (!Permission.OwnerClass.isEmpty() && GenScriptAs > 2000) {
        if (!IsKeywordText(Permission.OwnerClass)) {
            throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the permission of %s: \"%s\" is no "
                                                              "securable class"),
                                               Permission.User, Permission.OwnerClass)
                                   .toStdString());
        }
        result += Permission.OwnerClass + QStringLiteral("::");
    }
    const bool noOwner = !Permission.IncludeOwner;
    // CollectStatements passes Mapped true and gets ObjectScriptName; DescribeDrop passes false
    // and gets ObjectUnmappedName.
    return result + (Mapped ? ObjectScriptName(object, noOwner) : ObjectUnmappedName(object, noOwner));
}

void TSQLSvrPermissionScript::CollectStatements(QStringList& ObjectStatements, QStringList& DatabaseStatements)
{
    const int count = FPermissionList->Count();
    for (int i = 0; i < count; ++i) {
        const auto* permission = FPermissionList->ItemAs<TSQLPermission>(i);
        if (!permission) {
            continue;
        }
        const QString action = ActionText(*permission);
        QString statement =
            (permission->ProtectType == TPermission::ptDeny ? QStringLiteral("DENY ") : QStringLiteral("GRANT ")) +
            action;
        if (!permission->Column.isEmpty()) {
            QStringList columns{QuoteName(permission->Column)};
            // Only adjacent entries merge, so the list order decides the result: entries (u,
            // SELECT, a), (u, SELECT, b), (v, SELECT, c) give one statement for u with columns a
            // and b, and a separate one for v.
            if (FHasColumns) {
                // Take in the columns of the following entries of the same
                // grantee, action and kind.
                while (i + 1 < count) {
                    const auto* next = FPermissionList->ItemAs<TSQLPermission>(i + 1);
                    if (!next || next->Column.isEmpty() || next->User != permission->User ||
                        next->ProtectType != permission->ProtectType || ActionText(*next) != action) {
                        break;
                    }
                    columns.append(QuoteName(next->Column));
                    // Advancing i consumes the merged entry so the outer loop does not write it a
                    // second time.
                    ++i;
                }
            }
            statement += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + u')';
        }
        statement += OnClause(*permission, true);
        statement += QStringLiteral(" TO ") + QuoteName(permission->User);
        // ptGrantWithGrant is not ptDeny, so it starts with GRANT and gets the grant-option
        // suffix.
        if (permission->ProtectType == TPermission::ptGrantWithGrant) {
            statement += QStringLiteral(" WITH GRANT OPTION");
        }
        (permission->DatabasePermission ? DatabaseStatements : ObjectStatements).append(statement);
    }
}

bool TSQLSvrPermissionScript::Describe()
{
    // These cases return true before ClearAllScript, so callers see success and nothing is
    // written.
    if (IgnoringPermissions() || GenScriptAs == 2006) {
        return true;
    }
    ClearAllScript();
    if (!dynamic_cast<TBaseObject*>(FScriptObject) || !FPermissionList) {
        return false;
    }
    QStringList objectStatements;
    QStringList databaseStatements;
    // Every statement is built before any is added, so a refused entry leaves the script empty
    // rather than half written.
    try {
        CollectStatements(objectStatements, databaseStatements);
    } catch (const EScriptError&) {
        // A name or keyword that cannot be written safely: none of the
        // list's statements are written.
        return false;
    }
    if (ShowHints && FPermissionList->Count() > 0) {
        AddStr(QStringLiteral("-- Permissions"), teNo);
        DoShowPrint(QStringLiteral("Permissions"), false);
    }
    // Each non-empty group is followed by its own GO when WithGO is set.
    for (const QStringList* statements : {&objectStatements, &databaseStatements}) {
        for (const QString& statement : *statements) {
            AddStr(statement, teNo);
        }
        if (WithGO && !statements->isEmpty()) {
            AddGo(nullptr);
        }
    }
    return true;
}

bool TSQLSvrPermissionScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    if (IgnoringPermissions()) {
        return true;
    }
    // SchemaTargetObject must itself be the TSQLPermission to revoke; anything else returns false.
    const auto* permission = dynamic_cast<const TSQLPermission*>(SchemaTargetObject);
    if (!permission || !dynamic_cast<TBaseObject*>(FScriptObject)) {
        return false;
    }
    QString action;
    QString rest;
    try {
        action = ActionText(*permission);
        if (!permission->Column.isEmpty()) {
            rest = QStringLiteral(" (") + QuoteName(permission->Column) + u')';
        }
        rest += OnClause(*permission, false);
        rest += QStringLiteral(" TO ") + QuoteName(permission->User);
    } catch (const EScriptError&) {
        return false;
    }
    // A permission held with grant option first loses the grant option, with CASCADE, and then the
    // permission itself; both statements share action and rest.
    if (permission->ProtectType == TPermission::ptGrantWithGrant) {
        AddStr(QStringLiteral("REVOKE GRANT OPTION FOR ") + action + rest + QStringLiteral(" CASCADE "), teGO);
    }
    AddStr(QStringLiteral("REVOKE ") + action + rest, teGO);
    return true;
}

// ---------------------------------------------------------------------------
// The permission writers of every script

namespace {

TBaseList* PermissionsOf(TBasicObject* Object)
{
    // The first matching kind wins; any object that is not a catalog, general definition or
    // sequence gives null.
    if (auto* catalog = dynamic_cast<TCatalog*>(Object)) {
        return catalog->Permissions();
    }
    if (auto* definition = dynamic_cast<TGeneralDefinition*>(Object)) {
        return definition->Permissions();
    }
    if (auto* sequence = dynamic_cast<TBaseSequence*>(Object)) {
        return sequence->Permissions();
    }
    return nullptr;
}

} // namespace

bool TSQLSvrScript::DescribePermissions()
{
    if (!dynamic_cast<TBaseDefinition*>(FScriptObject) && !dynamic_cast<TCatalog*>(FScriptObject) &&
        !dynamic_cast<TBaseSequence*>(FScriptObject)) {
        return false;
    }
    if (PermissionsIgnored(FOptions)) {
        return true;
    }
    TBaseList* permissions = PermissionsOf(FScriptObject);
    // A TBaseDefinition that is not a TGeneralDefinition reaches this point without a list and
    // returns false.
    if (!permissions) {
        return false;
    }
    // The child's Describe result is discarded; the method reports true once a list was found.
    DescribeChild<TSQLSvrPermissionScript>(FScriptObject, [permissions](TSQLSvrPermissionScript& Child) {
        Child.SetPermissionList(permissions);
        Child.Describe();
    });
    return true;
}

bool TSQLSvrScript::DescribePermission(TBasicObject* Perm)
{
    if (PermissionsIgnored(FOptions)) {
        return true;
    }
    // single lives on this stack frame and the child gets its address, so the child may use it
    // only during DescribeChild.
    TBaseList single(QStringLiteral("DP"), nullptr, false);
    single.AddRef(Perm);
    DescribeChild<TSQLSvrPermissionScript>(FScriptObject, [&single](TSQLSvrPermissionScript& Child) {
        Child.SetPermissionList(&single);
        Child.Describe();
    });
    return true;
}

bool TSQLSvrScript::DescribeDropPermission(TBasicObject* Perm)
{
    if (PermissionsIgnored(FOptions)) {
        return true;
    }
    DescribeChild<TSQLSvrPermissionScript>(FScriptObject,
                                           [Perm](TSQLSvrPermissionScript& Child) { Child.DescribeDrop(Perm); });
    return true;
}
