#pragma once

#include "script/sqlserver/sql_svr_script.h"

#include <QString>

class TBaseList;
class TBaseObject;
class TSQL2005StoredProcedure;
class TSQL2005UserFunction;
class TSQLUserFunction;

// A scratch script in which a procedure or function script assembles the
// CREATE statement of a CLR module before copying it. It writes into its
// standard list whatever list its owner is writing, so that the statement
// can be guarded as a whole; the owner's list decides only the batch end.
class TSQLSvrCLRScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;

    // Writes nothing: the owner builds the statement piece by piece.
    bool Describe() override;
    // The parameter lines of a procedure (FromSP) or a function; a
    // function's return value becomes its RETURNS line. Raises for a
    // parameter name that T-SQL cannot take bare.
    virtual void DescribeParameters(TBaseList* Params, bool FromSP);
    // The RETURNS TABLE block of a table-valued function.
    virtual void DescribeTableColumns(TBaseList* Columns);

    // A line of the statement.
    void AddLine(const QString& Value);
    // Replaces the statement by its guarded form (a not-exists test on
    // Module and sp_executesql in scripter mode) and ends its batch.
    void FinishModule(TBaseObject* Module);
};

// Stored procedures: T-SQL procedures from their definition, the members of
// a numbered procedure group as batches of their own, and CLR procedures
// built from the model.
class TSQLSvrSPScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    // The EXECUTE AS clause and EXTERNAL NAME of Module, written into
    // Scratch: a dot after the assembly and after the class part whenever
    // text precedes it.
    virtual void DescribeExternalName(TBaseObject* Module, TSQLSvrCLRScript& Scratch);
    virtual void DescribeCLRProcedure(TSQL2005StoredProcedure* Procedure);
    bool DescribeNumberedProcs();
};

// SQL Server 2005 and later; writes as its base.
class TSQLSvr2005SPScript : public TSQLSvrSPScript {
    Q_GADGET

public:
    using TSQLSvrSPScript::TSQLSvrSPScript;

    bool Describe() override;
};

// User-defined functions: T-SQL functions from their definition, CLR
// scalar and table-valued functions and aggregates built from the model.
class TSQLSvrFuncScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    // The EXECUTE AS and NULL input clause (none for an aggregate) and the
    // EXTERNAL NAME of Module, written into Scratch: dots only between the
    // parts present.
    virtual void DescribeExternalName(TBaseObject* Module, TSQLSvrCLRScript& Scratch);
    virtual void DescribeCLRTableFunction(TSQL2005UserFunction* Function);
    virtual void DescribeAggregate(TSQL2005UserFunction* Function);
    virtual void DescribeCLRScalarFunction(TSQL2005UserFunction* Function);
    virtual bool DescribeDropAggregate(TSQLUserFunction* Aggregate);

private:
    // Hint, announcement, opening settings and the statement assembled in
    // a scratch script; WithColumns adds the RETURNS TABLE block.
    void DescribeCLRFunction(TSQL2005UserFunction* Function, const QString& Hint, const QString& Announce,
                             const QString& FirstLine, bool WithColumns);
};

// SQL Server 2005 and later; writes as its base.
class TSQLSvr2005FuncScript : public TSQLSvrFuncScript {
    Q_GADGET

public:
    using TSQLSvrFuncScript::TSQLSvrFuncScript;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
};
