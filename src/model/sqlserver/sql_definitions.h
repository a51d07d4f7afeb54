#pragma once

#include "model/catalog.h"
#include "model/database_properties.h"
#include "model/synonym.h"
#include "model/sqlserver/sql_bases.h"
#include "model/xml_schema_collection.h"

#include <QByteArray>
#include <QString>

// A bound default object (CREATE DEFAULT).
class TSQLDefault : public TSQLDefinition {
    Q_GADGET

public:
    TSQLDefault();

    int Get_ObjectScriptPosition() const override { return 25; }
    QString ScriptClass() const override;
};

// A bound rule object (CREATE RULE).
class TSQLRule : public TSQLDefinition {
    Q_GADGET

public:
    TSQLRule();

    int Get_ObjectScriptPosition() const override { return 26; }
    QString ScriptClass() const override;
};

class TSQLSynonym : public TSynonym {
    Q_GADGET
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    // Permissions hold TSQL2005Permission entries.
    TSQLSynonym();

    QString ScriptClass() const override;
};

class TXMLSchemaCollection : public TBaseXMLSchemaCollection {
    Q_GADGET
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    // Permissions hold TSQLPermission entries.
    TXMLSchemaCollection();

    QString ScriptClass() const override;
};

// A database diagram. The texts hold the stored diagram data; the loader
// keeps the binary forms in DSRefStream and SchemaStream.
class TDiagram : public TSQLBaseObject {
    Q_GADGET
    Q_PROPERTY(QString Version MEMBER Version)
    Q_PROPERTY(QString SchemaGUID MEMBER SchemaGUID)
    Q_PROPERTY(QString DSRefBytes MEMBER DSRefBytes)
    Q_PROPERTY(QString DSRefData MEMBER DSRefData)
    Q_PROPERTY(QString SchemaBytes MEMBER SchemaBytes)
    Q_PROPERTY(QString SchemaData MEMBER SchemaData)

public:
    // Permissions hold TSQLPermission entries.
    TDiagram();

    QString ScriptClass() const override;

    QString Version;
    QString SchemaGUID;
    QString DSRefBytes;
    QString DSRefData;
    QString SchemaBytes;
    QString SchemaData;
    QByteArray DSRefStream;
    QByteArray SchemaStream;
};

// A full-text catalog.
class TSQLCatalog : public TCatalog {
    Q_GADGET
    Q_PROPERTY(bool AccentSensitive MEMBER AccentSensitive)
    Q_PROPERTY(QString FileGroup READ FileGroup WRITE SetFileGroup)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    // Permissions hold TSQLPermission entries.
    TSQLCatalog();

    // The owner of a catalog is compared.
    QString NoCompareList() const override;
};

// The extended properties of a SQL Server database.
class TSQLDatabaseProperties : public TDatabaseProperties {
    Q_GADGET

public:
    TSQLDatabaseProperties() = default;

    QString ScriptClass() const override;
};

void RegisterSQLServerDefinitionClasses();
