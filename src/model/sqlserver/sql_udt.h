#pragma once

#include "model/sqlserver/sql_tables.h"
#include "model/udt.h"

#include <QString>

#include <memory>

// A user-defined type of SQL Server: an alias type, a CLR type or a table
// type, whose columns, indexes and constraints Table holds.
class TSQLUDT : public TUDT {
    Q_GADGET
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    // Permissions hold TSQLPermission entries.
    TSQLUDT();
    ~TSQLUDT() override;

    // Type permissions are compared.
    QString NoCompareList() const override;
    // Every type comes over, whatever its kind.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;
    QString ScriptClass() const override;
    // Also rebuilds Size as SQL Server columns write it.
    void SetRawSize(int Value) override;

    // The definition of a table type, owned and filled in place: the setter
    // keeps it and frees any other object it is given.
    TUDTTable* Table() const { return FTable.get(); }
    void SetTable(TUDTTable* Value);

    // Makes the type a table type whose definition has this ID, name, owner
    // and memory optimisation. Always true.
    bool AddTable(int ID, const QString& Name, const QString& Owner, bool IsMem);

private:
    std::unique_ptr<TUDTTable> FTable;
};

class TSQL2000UDT : public TSQLUDT {
    Q_GADGET
    Q_PROPERTY(int DefaultID MEMBER DefaultID)
    Q_PROPERTY(QString DefaultName MEMBER DefaultName)
    Q_PROPERTY(QString DefaultOwner MEMBER DefaultOwner)
    Q_PROPERTY(int RuleID MEMBER RuleID)
    Q_PROPERTY(QString RuleName MEMBER RuleName)
    Q_PROPERTY(QString RuleOwner MEMBER RuleOwner)

public:
    TSQL2000UDT() = default;
};

class TSQL2005UDT : public TSQLUDT {
    Q_GADGET
    Q_PROPERTY(int DefaultID MEMBER DefaultID)
    Q_PROPERTY(QString DefaultName MEMBER DefaultName)
    Q_PROPERTY(QString DefaultOwner MEMBER DefaultOwner)
    Q_PROPERTY(int RuleID MEMBER RuleID)
    Q_PROPERTY(QString RuleName MEMBER RuleName)
    Q_PROPERTY(QString RuleOwner MEMBER RuleOwner)
    Q_PROPERTY(QString Assembly MEMBER Assembly)
    Q_PROPERTY(QString AssemblyClass MEMBER AssemblyClass)

public:
    // Permissions hold TSQL2005Permission entries.
    TSQL2005UDT();

    QString ScriptClass() const override;
};

// Types of SQL Server 2008 and later, with table types.
class TSQL2008UDT : public TSQL2005UDT {
    Q_GADGET
    Q_PROPERTY(TUDTTable* Table READ Table WRITE SetTable)

public:
    // Permissions hold TSQLPermission entries.
    TSQL2008UDT();

    QString NoCompareList() const override;
    QString ScriptClass() const override;
};

class TSQLAzureUDT : public TSQL2008UDT {
    Q_GADGET

public:
    TSQLAzureUDT() = default;

    // Azure has no bound defaults and rules to compare on alias types.
    QString NoCompareList() const override;
};

// Publishes what TSQL2008UDT does, CLR assembly and table definition included.
class TSQLAzure12UDT : public TSQLAzureUDT {
    Q_GADGET

public:
    TSQLAzure12UDT() = default;
};

void RegisterSQLServerUDTClasses();
