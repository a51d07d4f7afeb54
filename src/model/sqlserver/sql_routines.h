#pragma once

#include "model/routines.h"

#include <QString>

#include <memory>

class TBaseList;
class TDataMapList;

// A stored procedure of SQL Server 7.0 or 2000, and the base of the later
// levels' procedures.
class TSQLStoredProcedure : public TStoredProcedure {
    Q_GADGET
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TSQLStoredProcedure();
    ~TSQLStoredProcedure() override;

    // An Oracle or MySQL procedure becomes a SQL Server one; a 2014
    // procedure loses what earlier levels lack.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString ScriptClass() const override;
    // Adds procedure number Number with the definition Text; this level has
    // no numbered procedures, so it only answers true.
    virtual bool AddNumberedProcedure(int Number, const QString& Text);

    // The numbered procedures of the same name (owned) and the parameters
    // (TSQLParamColumn, owned).
    TBaseList* NumberedProcedures() const { return FNumberedProcedures.get(); }
    TBaseList* Params() const { return FParams.get(); }

    QString ExecuteAs;
    bool NativeCompile = false;   // natively compiled

private:
    std::unique_ptr<TBaseList> FNumberedProcedures;
    std::unique_ptr<TBaseList> FParams;
};

// SQL Server 2005 and later: CLR procedures and EXECUTE AS.
class TSQL2005StoredProcedure : public TSQLStoredProcedure {
    Q_GADGET
    Q_PROPERTY(TBaseList* NumberedProcedures READ NumberedProcedures)
    Q_PROPERTY(TBaseList* Params READ Params)
    Q_PROPERTY(QString Assembly MEMBER Assembly)
    Q_PROPERTY(QString AssemblyClass MEMBER AssemblyClass)
    Q_PROPERTY(QString AssemblyMethod MEMBER AssemblyMethod)
    Q_PROPERTY(QString ExecuteAs MEMBER ExecuteAs)

public:
    TSQL2005StoredProcedure();

    QString ScriptClass() const override;
    // Appends a copy of this procedure as number Number with the definition
    // Text (encrypted when Text is empty); the list stays as it was when
    // that fails.
    bool AddNumberedProcedure(int Number, const QString& Text) override;

    QString Assembly;
    QString AssemblyMethod;
    QString AssemblyClass;
};

// Azure SQL Database.
class TSQLAzureStoredProcedure : public TSQLStoredProcedure {
    Q_GADGET
    Q_PROPERTY(TBaseList* Params READ Params)
    Q_PROPERTY(QString ExecuteAs MEMBER ExecuteAs)

public:
    TSQLAzureStoredProcedure();
};

// SQL Server 2014 and later: natively compiled procedures.
class TSQL2014StoredProcedure : public TSQL2005StoredProcedure {
    Q_GADGET
    Q_PROPERTY(bool NativeCompile MEMBER NativeCompile)

public:
    TSQL2014StoredProcedure() = default;
};

// A user-defined function of SQL Server 7.0 or 2000, and the base of the
// later levels' functions.
class TSQLUserFunction : public TUserFunction {
    Q_GADGET
    Q_PROPERTY(bool NullOnNullInput MEMBER NullOnNullInput)
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TSQLUserFunction();

    // An Oracle or MySQL function becomes a SQL Server one.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString ScriptClass() const override;

    bool NullOnNullInput = false;
};

// SQL Server 2005: table functions' result columns, parameters, CLR
// functions and EXECUTE AS.
class TSQL2005UserFunction : public TSQLUserFunction {
    Q_GADGET
    Q_PROPERTY(TBaseList* Columns READ Columns)
    Q_PROPERTY(TBaseList* Params READ Params)
    Q_PROPERTY(QString ExecuteAs MEMBER ExecuteAs)
    Q_PROPERTY(QString Assembly MEMBER Assembly)
    Q_PROPERTY(QString AssemblyClass MEMBER AssemblyClass)
    Q_PROPERTY(QString AssemblyMethod MEMBER AssemblyMethod)

public:
    TSQL2005UserFunction();
    ~TSQL2005UserFunction() override;

    // A 2008 function moved to this level loses what 2005 lacks.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString ScriptClass() const override;

    // The result columns of a table function and the parameters, both of
    // TSQLParamColumn, owned.
    TBaseList* Columns() const { return FColumns.get(); }
    TBaseList* Params() const { return FParams.get(); }

    QString ExecuteAs;
    QString Assembly;
    QString AssemblyClass;
    QString AssemblyMethod;

private:
    std::unique_ptr<TBaseList> FColumns;
    std::unique_ptr<TBaseList> FParams;
};

// SQL Server 2008 and later.
class TSQL2008UserFunction : public TSQL2005UserFunction {
    Q_GADGET

public:
    TSQL2008UserFunction() = default;
};

// Registers the procedure and function classes, parents first.
void RegisterSQLServerRoutineClasses();
