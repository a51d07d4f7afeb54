#pragma once

#include "script/sqlserver/sql_svr_script.h"

// The script of a SQL Server view, always from the definition the server
// stored: the SET options it was created with, the create, its change
// through ALTER VIEW or its drop where a schema binding must go, and its
// indexes and triggers in place (display) or as steps of their own
// (scripter); in compare mode only the definition, converted to the
// target's names. This class writes 7.0 and 2000 views.
class TSQLSvrViewScript : public TSQLSvrScript {
    Q_GADGET
    Q_PROPERTY(bool Remove_SchemaBound MEMBER Remove_SchemaBound)
    Q_PROPERTY(bool TrueAlter MEMBER TrueAlter)

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    // exec sp_refreshview with the view's name as a literal.
    void DescribeRefreshView(bool DoClear);

    bool Remove_SchemaBound = false;
    bool TrueAlter = false;

private:
    void DescribeCreate();
    QString DefinitionText();
};

// SQL Server 2005 and later, Azure SQL included: the view's triggers in
// place, its authorization and its full-text index.
class TSQLSvr2005ViewScript : public TSQLSvrViewScript {
    Q_GADGET

public:
    using TSQLSvrViewScript::TSQLSvrViewScript;

    bool Describe() override;
    bool DescribeDropFullTextIndex() override;
    virtual bool DescribeFullTextIndex();
    void DescribeFTIWithDepend();
};
