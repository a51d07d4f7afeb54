#pragma once

#include "model/constraint.h"

#include <memory>

class TBaseList;
class TDataMapList;

// A key or check constraint of a SQL Server table, with the index options
// of a key.
class TSQLBaseConstraint : public TConstraint {
    Q_GADGET
    Q_PROPERTY(int FillFactor MEMBER FillFactor)
    Q_PROPERTY(bool NotTrusted MEMBER NotTrusted)
    Q_PROPERTY(bool NotReplicated MEMBER NotReplicated)
    Q_PROPERTY(QString ConstraintGroup READ ConstraintGroup WRITE SetConstraintGroup)
    Q_PROPERTY(int ForceTrusted MEMBER ForceTrusted)
    Q_PROPERTY(bool NoRecompute MEMBER NoRecompute)
    Q_PROPERTY(bool AllowRowLocks MEMBER AllowRowLocks)
    Q_PROPERTY(bool AllowPageLocks MEMBER AllowPageLocks)
    Q_PROPERTY(bool PadIndex MEMBER PadIndex)
    Q_PROPERTY(QString PartitionCol MEMBER PartitionCol)
    Q_PROPERTY(bool IgnoreDupKey MEMBER IgnoreDupKey)
    Q_PROPERTY(int ID MEMBER ID)

public:
    TSQLBaseConstraint() = default;

    // An Oracle primary key is dropped here (the table makes it an index)
    // and an Oracle check clause gets the parentheses SQL Server expects.
    void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;
};

// SQL Server 7.0 and 2000.
class TSQL2000Constraint : public TSQLBaseConstraint {
    Q_GADGET

public:
    TSQL2000Constraint() = default;

    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
};

// SQL Server 2005.
class TSQL2005Constraint : public TSQLBaseConstraint {
    Q_GADGET

public:
    TSQL2005Constraint() = default;

    // An Oracle NOT NULL check is not carried over: the column's
    // nullability says the same.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
};

// SQL Server 2008 and later: partitioned keys.
class TSQL2008Constraint : public TSQL2005Constraint {
    Q_GADGET
    Q_PROPERTY(TBaseList* Partitions READ Partitions)

public:
    TSQL2008Constraint();
    ~TSQL2008Constraint() override;

    // The key's partitions (TSQLTablePartition), owned.
    TBaseList* Partitions() const { return FPartitions.get(); }

private:
    std::unique_ptr<TBaseList> FPartitions;
};

// Registers the constraint classes, parents first.
void RegisterSQLServerConstraintClasses();
