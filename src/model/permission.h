#pragma once

#include "model/basic_object.h"

#include <QString>

// One grant or deny of an action on an object (or one of its columns) to a
// user or role.
class TPermission : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString User MEMBER User)
    Q_PROPERTY(int ProtectType MEMBER ProtectType)
    Q_PROPERTY(QString Column MEMBER Column)
    Q_PROPERTY(int ID MEMBER ID)

public:
    // Protect types as the catalogs number them.
    static constexpr int ptGrantWithGrant = 204;
    static constexpr int ptGrant = 205;
    static constexpr int ptDeny = 206;

    TPermission() = default;

    QString DisplayName() const override;
    QString NoCompareList() const override;

    // The SQL keyword of the action ("SELECT", "CREATE VIEW"), from the low
    // byte of Action; empty for an unknown code.
    virtual QString ActionAsString() const;
    // "Grant With Grant", "Grant" or "Deny", from the low byte; empty for
    // any other value.
    static QString ProtectTypeAsString(int Value);

    // Orders permissions by user, action name, protect type and column,
    // ignoring letter case; 0 unless both items are permissions.
    static int SortPermission(const TPersistent* Item1, const TPersistent* Item2);

    QString User;                  // the grantee
    int ProtectType = ptGrantWithGrant;
    QString Column;                // empty for the whole object
    int ID = 0;
    int Action = 26;               // the catalogs' action code
    QString ActionName;
};

// The action as an identifier ("Select", "CreateView"), from the low byte of
// the code; empty for an unknown code.
QString PermissionActionIdentifier(int Action);
// "Grant_W_Grant", "Grant" or "Deny", from the low byte; empty otherwise.
QString ProtectTypeIdentifier(int ProtectType);
