#pragma once

#include "model/permission.h"

#include <QString>

class TBaseList;

// One object or system privilege. User is the grantee; Owner and Name name
// the object (a system privilege has the grantee as Name and no owner).
// ProtectType is 204 for a privilege the grantee may pass on, else 205.
class TOraclePermission : public TPermission {
    Q_GADGET
    Q_PROPERTY(QString Grantor MEMBER Grantor)
    Q_PROPERTY(QString Owner MEMBER Owner)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(bool Hierarchy MEMBER Hierarchy)
    Q_PROPERTY(QString ActionName MEMBER ActionName)

public:
    TOraclePermission() = default;

    // The object the privilege is on, filed as objects are: "owner.name",
    // or the name alone when there is no owner.
    QString ObjectKey() const;

    // Orders the privileges of one object by grantee, grantor, privilege,
    // protect type, column and hierarchy option, ignoring letter case as the
    // user's locale does; 0 unless both items are Oracle permissions.
    static int SortPermission(const TPersistent* Item1, const TPersistent* Item2);
    // Orders loaded privileges by object name and owner, the same way.
    static int TempSortPermission(const TPersistent* Item1, const TPersistent* Item2);

    // A list walk step (TBaseSchema::BaseListLoop): moves every privilege of
    // Permissions (a TBaseList) whose ObjectKey is the DisplayName of an
    // object of Objects into that object's permission list. Tables,
    // sequences and definition objects take privileges; a user's privileges
    // lose their Name. Privileges that no object takes stay in Permissions
    // in their order. Items taken out of a list that does not own them pass
    // to the taking object. False when either list is missing.
    static bool AssignPermissions(TBaseList* Objects, void* Permissions, void* Unused);

    QString Grantor;
    QString Owner;
    QString Name;
    bool Hierarchy = false;   // granted with the hierarchy option
};

void RegisterOraclePermissionClasses();
