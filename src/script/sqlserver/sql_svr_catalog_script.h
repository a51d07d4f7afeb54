#pragma once

#include "script/sqlserver/sql_svr_script.h"

class TCatalog;
class TSQLStoplist;
class TSQLStopword;

// Full-text catalogs: CREATE, ALTER ... REBUILD and DROP FULLTEXT CATALOG
// from SQL Server 2005, the sp_fulltext_catalog calls of SQL Server 2000.
class TSQLSvrCatalogScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;

private:
    bool Uses2005Form(const TBasicObject* Catalog) const;
    void Describe2005(const TCatalog& Catalog);
    void Describe2000(const TCatalog& Catalog);
};

// Full-text stoplists (SQL Server 2008 and later) with their words, single
// words added or removed, the owner change and the drop. The create and
// the words run after the transaction, the drop before it: the server
// refuses full-text statements inside a user transaction.
class TSQLSvrStopListScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    // The ALTER AUTHORIZATION statement, also added to the script as a
    // batch line; empty when none is wanted.
    QString Describe_AlterAuth() override;
    // Adds or removes the word that is the script object.
    bool DescribeStopword();

private:
    void WriteWord(const QString& ListName, const TSQLStopword& Word, bool Dropped);
    bool FullTextIgnored() const;
};

// Search property lists and their properties (SQL Server 2012 and later).
class TSQLSvrSearchPropertyListScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    // Adds the property Item to the list List.
    bool DescribeProperties(TBasicObject* Item, TBasicObject* ItemObject);

private:
    bool Skipped() const;
};
