#pragma once

#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/mysql/mysql_enums.h"

#include <QString>

#include <memory>

// One storage engine of a MySQL server.
class TMySQLEngines : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString EngineName MEMBER EngineName)
    Q_PROPERTY(bool HasTransactions MEMBER HasTransactions)
    Q_PROPERTY(bool IsDefault MEMBER IsDefault)

public:
    TMySQLEngines() = default;

    QString EngineName;
    bool HasTransactions = false;
    bool IsDefault = false;
};

// A MySQL database: the generic lists with MySQL item classes, the
// database's properties, its server's engines and its default character
// set.
class TMySQLSchema : public TBaseSchema {
    Q_GADGET
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(TMySQLVersion SchemaVersion MEMBER SchemaVersion)
    Q_PROPERTY(QString DefaultEngine MEMBER DefaultEngine)
    Q_PROPERTY(TBaseList* Catalogs READ Catalogs STORED false)
    Q_PROPERTY(QString DefaultCharSet MEMBER DefaultCharSet)
    Q_PROPERTY(int LowercaseNames MEMBER LowercaseNames)

public:
    TMySQLSchema();
    ~TMySQLSchema() override;

    TBaseList* Properties() const { return FProperties.get(); }
    TBaseList* Engines() const { return FEngines.get(); }

    TMySQLVersion SchemaVersion = svMyNA;
    QString DefaultEngine;
    QString DefaultCharSet;
    int LowercaseNames = 0;   // the server's lower_case_table_names
    bool IgnoreExtendedProperties = false;

    TLoadType GetSchemaType() const override { return ltMySQL; }
    int SchemaLevel() const override { return 5; }
    bool ObjectIDPartofSchema(int ID) const override;
    // Each table's indexes, full-text indexes and triggers, then the common
    // sort of the table's members.
    void SortTables() override;
    bool ClearLists() override;
    // The database names of SchemasList.
    std::unique_ptr<TStringList> GetSchemaList() const override;

private:
    std::unique_ptr<TBaseList> FProperties;
    std::unique_ptr<TBaseList> FEngines;
};
