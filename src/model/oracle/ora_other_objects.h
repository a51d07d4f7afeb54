#pragma once

#include "model/definition.h"
#include "model/sequence.h"
#include "model/synonym.h"
#include "model/xml_schema_collection.h"

#include <QString>

// The Oracle objects that stand beside the tables: sequences, synonyms,
// database links, queues, registered XML schemas and schema entries.

class TOracleSequence : public TBaseSequence {
    Q_GADGET
    Q_PROPERTY(QString IncValue MEMBER IncValue)
    Q_PROPERTY(QString MinValue MEMBER MinValue)
    Q_PROPERTY(QString MaxValue MEMBER MaxValue)
    Q_PROPERTY(bool Cycle MEMBER Cycle)
    Q_PROPERTY(QString Cache MEMBER Cache)
    Q_PROPERTY(bool Order MEMBER Order)
    Q_PROPERTY(QString LastNumber MEMBER LastNumber)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TOracleSequence();

    // From SQL Server the name is shortened.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString GetDictName(const TPersistent* AObject) const override;
    QString ScriptClass() const override { return QStringLiteral("TOracleSequenceScript"); }
};

// Filed by its callers under keys of their own.
class TOracleSynonym : public TSynonym {
    Q_GADGET
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TOracleSynonym();

    QString ScriptClass() const override { return QStringLiteral("TOracleSynonymScript"); }
};

class TOracleDBLink : public TBaseDefinition {
    Q_GADGET
    Q_PROPERTY(QString User MEMBER User)
    Q_PROPERTY(QString Host MEMBER Host)

public:
    TOracleDBLink();

    QString User;
    QString Host;

    QString ScriptClass() const override { return QStringLiteral("TOracleDBLinkScript"); }
};

// Keeps the first object kind; what kind a queue shows is the loader's.
class TOracleQueue : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(QString QueueTable MEMBER QueueTable)

public:
    TOracleQueue();

    QString QueueTable;

    QString GetDictName(const TPersistent* AObject) const override;
};

class TOraXMLSchemaCollection : public TBaseXMLSchemaCollection {
    Q_GADGET
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TOraXMLSchemaCollection();

    QString GetDictName(const TPersistent* AObject) const override;
    QString ScriptClass() const override { return QStringLiteral("TOracleXMLSchemaCollectionScript"); }
};

// A schema (owner) entry.
class TOraDBSchema : public TDefinition {
    Q_GADGET
    Q_PROPERTY(QString SchemaName MEMBER SchemaName)

public:
    TOraDBSchema();

    QString SchemaName;

    QString ScriptClass() const override { return QStringLiteral("TOraDBSchemaScript"); }
};
