#pragma once

#include "model/sqlserver/sql_fulltext.h"
#include "model/views.h"

#include <memory>

class TBaseList;
class TDataMapList;

// A view of SQL Server 7.0 or 2000, and the base of the later levels' views.
class TSQLView : public TBaseView {
    Q_GADGET
    Q_PROPERTY(TBaseList* Indexes READ Indexes)
    Q_PROPERTY(TBaseList* Columns READ Columns)
    Q_PROPERTY(TBaseList* Triggers READ Triggers)
    Q_PROPERTY(bool SchemaBound MEMBER SchemaBound)
    Q_PROPERTY(bool ViewMetadata MEMBER ViewMetadata)
    Q_PROPERTY(bool WithCheck MEMBER WithCheck)
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TSQLView();
    ~TSQLView() override;

    // An Oracle or MySQL view definition becomes a SQL Server one.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString ScriptClass() const override;

    // The view's full-text index, owned; nullptr when it has none. Setting
    // it frees the one held before.
    TSQLFullTextIndex* FullTextIndex() const { return FFullTextIndex.get(); }
    void SetFullTextIndex(TSQLFullTextIndex* Value);

private:
    std::unique_ptr<TSQLFullTextIndex> FFullTextIndex;
};

// SQL Server 2005.
class TSQL2005View : public TSQLView {
    Q_GADGET
    Q_PROPERTY(TSQLFullTextIndex* FullTextIndex READ FullTextIndex WRITE SetFullTextIndex)

public:
    TSQL2005View();

    QString ScriptClass() const override;
};

// Azure SQL Database of the first generation, which has no full-text
// indexes to store.
class TSQLAzureView : public TSQL2005View {
    Q_GADGET
    Q_PROPERTY(TSQLFullTextIndex* FullTextIndex READ FullTextIndex WRITE SetFullTextIndex STORED false)

public:
    TSQLAzureView() = default;
};

// SQL Server 2008.
class TSQL2008View : public TSQL2005View {
    Q_GADGET

public:
    TSQL2008View();
};

// SQL Server 2012 and later.
class TSQL2012View : public TSQL2008View {
    Q_GADGET

public:
    TSQL2012View();
};

// Azure SQL Database V12.
class TSQLAzure12View : public TSQL2005View {
    Q_GADGET

public:
    TSQLAzure12View();
};

// Registers the view classes, parents first.
void RegisterSQLServerViewClasses();
