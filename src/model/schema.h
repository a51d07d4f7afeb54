#pragma once

#include "model/basic_object.h"
#include "core/date_time.h"
#include "model/list_kind.h"
#include "sqltext/model_enums.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TAlertList;
class TBaseList;
class TClassInfo;
class TDataMapList;

// The root of one loaded database schema or schema snapshot: where it came
// from, the alerts of its load, its dependency lists, and the questions
// every server's schema class answers (its kind, its level, the texts of its
// object kinds, the property names the comparison treats specially).
class TSchema : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString ServerName MEMBER ServerName)
    Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
    Q_PROPERTY(QString DatabaseFilename MEMBER DatabaseFilename)
    Q_PROPERTY(QString DatabaseCollation MEMBER DatabaseCollation)
    Q_PROPERTY(QString SchemasList MEMBER SchemasList)
    Q_PROPERTY(QString ServerVersion MEMBER ServerVersion)

public:
    TSchema();
    ~TSchema() override;

    QString ServerName;
    QString DatabaseName;
    QString DatabaseFilename;
    QString DatabaseCollation;
    QString SchemasList;   // the schema names, as text
    QString ServerVersion;

    // Warnings and errors of the load.
    TAlertList* SchemaAlerts() const { return FSchemaAlerts.get(); }
    // Replaces the alerts by copies of Value's; nullptr keeps them. Value
    // stays with the caller.
    void SetSchemaAlerts(const TAlertList* Value);

    TBaseList* DependencyList() const { return FDependencyList.get(); }
    // The result of the dependency analysis; the schema owns it.
    TBaseList* ComplexDependencyList() const { return FComplexDependencyList.get(); }
    void SetComplexDependencyList(std::unique_ptr<TBaseList> Value);
    // A list handed over by the loader; the schema owns it.
    TBaseList* SchemaDependList() const { return FSchemaDependList.get(); }
    void SetSchemaDependList(std::unique_ptr<TBaseList> Value);

    TLoadType SchemaType() const { return GetSchemaType(); }

    QString OriginalSchemaType;       // the kind a converted schema came from
    int OriginalSchemaLevel = -1;     // the level it came from
    int MaxPacketSize = 0;            // as the server reported it
    TDateTime Created;                // time of the load
    TDataMapList* FuncMapList = nullptr;                  // made and owned by descendants
    const TClassInfo* OriginalSchemaClass = nullptr;     // class a converted schema came from

    // The lists that the loader could not read completely: an object missing
    // from such a list may exist in the database, so the comparison never
    // offers the other side's objects for dropping. A list is marked by the
    // list object itself, or by its kind where every object has one.
    void MarkListIncomplete(const TBaseList& List);
    void MarkListIncomplete(TListKind Kind);
    // Marks every list that Other has marked: a copy or conversion of a
    // schema knows no more than the schema it came from.
    void MarkListsIncompleteAs(const TSchema& Other);
    // By the name of the list compared (its ListName).
    bool ListIncomplete(const QString& ListName) const { return FIncompleteLists.contains(ListName); }
    bool ListIncomplete(const TBaseList& List) const;
    bool ListIncomplete(TListKind Kind) const { return ListIncomplete(QString::fromLatin1(ListKindName(Kind))); }
    const QStringList& IncompleteLists() const { return FIncompleteLists; }

    // The data-type and function map of the conversion that made this
    // schema: the converted objects keep pointers to it, so it lives as long
    // as they do, whatever becomes of the schema converted from. Warnings
    // raised through it from now on go to this schema. nullptr for a schema
    // that was not converted.
    void AdoptConversionMap(std::unique_ptr<TDataMapList> Map);
    TDataMapList* ConversionMap() const { return FConversionMap.get(); }

    virtual TLoadType GetSchemaType() const;
    // The display text of an object kind; the generic texts here, which the
    // server classes complete.
    virtual QString CvtObjectType(TObjectType Value, bool AsPlural, bool AsDisplay) const;
    virtual int SchemaLevel() const;
    virtual bool ObjectIDPartofSchema(int ID) const;
    virtual std::vector<TBaseList*> GetObjectLists() const;
    // Property names, each followed by a comma, looked up as PropName + ",":
    // values that are owner names, expressions, object names and file groups.
    virtual QString OwnerNameList() const;
    virtual QString BrackCalcList() const;
    virtual QString ObjectNameList() const;
    virtual QString FileGroupName() const;
    virtual void SortTables();
    // Called after the schema has been read from a snapshot file.
    virtual void SnapshotLoad_Cleanup();

private:
    void MarkNameIncomplete(const QString& ListName);

    QStringList FIncompleteLists;
    std::unique_ptr<TDataMapList> FConversionMap;
    std::unique_ptr<TAlertList> FSchemaAlerts;
    std::unique_ptr<TBaseList> FDependencyList;
    std::unique_ptr<TBaseList> FComplexDependencyList;
    std::unique_ptr<TBaseList> FSchemaDependList;
};
