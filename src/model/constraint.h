#pragma once

#include "model/constraint_object.h"
#include "model/key_enums.h"

class TBaseObject;

// A unique, check or primary-key constraint of a table or view.
class TConstraint : public TConstraintObject {
    Q_GADGET
    Q_PROPERTY(QString ConstraintName MEMBER ConstraintName)
    Q_PROPERTY(TConstraintType ConstraintType MEMBER ConstraintType)
    Q_PROPERTY(bool IsClustered MEMBER IsClustered)
    Q_PROPERTY(QString CheckClause MEMBER CheckClause)
    Q_PROPERTY(bool Disabled MEMBER Disabled)

public:
    TConstraint() = default;

    QString ConstraintName;
    TConstraintType ConstraintType = ctUnique;
    bool IsClustered = false;
    QString CheckClause;   // the check expression
    bool Disabled = false;

    bool SystemGeneratedName = false;
    TBaseObject* InTable = nullptr;   // the owning table or view; not owned
    int FillFactor = 0;
    bool NotTrusted = false;
    bool NotReplicated = false;
    int ForceTrusted = 0;
    bool NoRecompute = false;
    bool AllowRowLocks = true;
    bool AllowPageLocks = true;
    bool PadIndex = false;
    QString PartitionCol;
    bool IgnoreDupKey = false;
    int ID = 0;
    QString DefaultFileGroup;

    // The file group, read as empty when it is the default one.
    QString ConstraintGroup() const;
    void SetConstraintGroup(const QString& Value) { FConstraintGroup = Value; }

    QString DisplayName() const override { return ConstraintName; }
    QString GetCompareName() const override { return ConstraintName; }
    bool IsPK() const override { return ConstraintType == ctPrimary; }
    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override { return 34; }

    // Binds a converted constraint to its new table or view.
    Q_INVOKABLE virtual void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject);

    // Unique constraints first, then check constraints, then primary keys,
    // each by name ignoring case (0 unless both are constraints).
    static int SortConstraint(const TPersistent* Item1, const TPersistent* Item2);
    // By compare name ignoring case (0 unless both are keys or indexes).
    static int SortConstraintName(const TPersistent* Item1, const TPersistent* Item2);

private:
    QString FConstraintGroup;
};
