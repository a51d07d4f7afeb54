#pragma once

#include "script/sqlserver/sql_svr_script.h"

class TBaseList;
class TSQLPermission;

// GRANT and DENY statements of an object's permissions, and the REVOKE of
// one. The securable of a statement follows from the permission itself: a
// database permission has no ON clause, any other names the described
// object (with its class where the permission names one).
class TSQLSvrPermissionScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;

    bool Describe() override;
    // Revokes one permission (SchemaTargetObject) on the described object.
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;

    // Not owned.
    TBaseList* PermissionList() const { return FPermissionList; }
    void SetPermissionList(TBaseList* Value) { FPermissionList = Value; }
    // Consecutive column permissions of one grantee, action and kind are
    // merged into one statement.
    bool HasColumns() const { return FHasColumns; }
    void SetHasColumns(bool Value) { FHasColumns = Value; }

private:
    bool IgnoringPermissions() const;
    // The action keyword; raises for a text that is no keyword.
    QString ActionText(const TSQLPermission& Permission) const;
    // " ON " and the securable, or nothing for a database permission.
    QString OnClause(const TSQLPermission& Permission, bool Mapped);
    // Builds the object and the database statements of the list.
    void CollectStatements(QStringList& ObjectStatements, QStringList& DatabaseStatements);

    TBaseList* FPermissionList = nullptr;
    bool FHasColumns = false;
};
