/*
 * Holds a schema's owned alert and dependency lists, the set of list names marked incomplete and
 * the adopted conversion map. It also gives the base answers for the schema kind, level, object
 * lists and special property-name lists, which subclasses can override.
 */
#include "model/schema.h"

#include "model/alert_list.h"
#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/object_type_names.h"
#include "sqltext/data_map_list.h"

// The hidden dependency list takes TBasicObject as its item class. The complex and schema
// dependency lists stay nullptr until their setters hand them over.
TSchema::TSchema()
    : FSchemaAlerts(std::make_unique<TAlertList>()),
      FDependencyList(std::make_unique<TBaseList>(QStringLiteral("Reserved Dependency List"),
                                                  &TClassRegistry::ClassOf(typeid(TBasicObject))))
{
    FDependencyList->IsVisible = false;
}

TSchema::~TSchema()
{
    // The alerts are cleared before their list is destroyed, and then the dependency lists go. The
    // conversion map is not reset here and is destroyed with the remaining members after this
    // body.
    FSchemaAlerts->Clear();
    FSchemaAlerts.reset();
    FDependencyList.reset();
    FComplexDependencyList.reset();
    FSchemaDependList.reset();
}

void TSchema::SetSchemaAlerts(const TAlertList* Value)
{
    if (Value) {
        FSchemaAlerts->Assign(Value);
    }
}

void TSchema::SetComplexDependencyList(std::unique_ptr<TBaseList> Value)
{
    FComplexDependencyList = std::move(Value);
}

void TSchema::SetSchemaDependList(std::unique_ptr<TBaseList> Value)
{
    FSchemaDependList = std::move(Value);
}

void TSchema::MarkListIncomplete(const TBaseList& List)
{
    MarkNameIncomplete(List.ListName);
}

bool TSchema::ListIncomplete(const TBaseList& List) const
{
    return ListIncomplete(List.ListName);
}

void TSchema::MarkListIncomplete(TListKind Kind)
{
    MarkNameIncomplete(QString::fromLatin1(ListKindName(Kind)));
}

void TSchema::MarkListsIncompleteAs(const TSchema& Other)
{
    // Goes through MarkNameIncomplete, so names already marked here are not added twice.
    for (const QString& listName : Other.FIncompleteLists) {
        MarkNameIncomplete(listName);
    }
}

void TSchema::MarkNameIncomplete(const QString& ListName)
{
    // Empty names are ignored, and each name is stored once, so marking the same list twice leaves
    // one entry.
    if (!ListName.isEmpty() && !FIncompleteLists.contains(ListName)) {
        FIncompleteLists.append(ListName);
    }
}

TLoadType TSchema::GetSchemaType() const
{
    // Base defaults: SQL Server kind, level 0, no object ID belonging to the schema and no object
    // lists.
    return ltSQLServer;
}

QString TSchema::CvtObjectType(TObjectType Value, bool AsPlural, bool) const
{
    return ObjectTypeText(Value, AsPlural);
}

int TSchema::SchemaLevel() const
{
    return 0;
}

bool TSchema::ObjectIDPartofSchema(int) const
{
    return false;
}

std::vector<TBaseList*> TSchema::GetObjectLists() const
{
    return {};
}

QString TSchema::OwnerNameList() const
{
    // The trailing commas let a lookup of PropName + "," match whole names: "Owner," is found,
    // "Own," is not.
    return QStringLiteral("Owner,OwnerOwner,ParentOwner,SchemaName,CollectionOwner,DefaultOwner,RuleOwner,UDTOwner,");
}

QString TSchema::BrackCalcList() const
{
    return QStringLiteral("DefaultValue,ComputedValue,FilterDefinition,");
}

QString TSchema::ObjectNameList() const
{
    return QStringLiteral("ColName,Name,Owner,DatabaseName,Column,ActionName,User,DefaultName,RuleName,RuleOwner,"
                          "DefaultOwner,CollectionName,CollectionOwner,UDTOwner,ConstraintName,IndexName,KeyName,");
}

QString TSchema::FileGroupName() const
{
    return QStringLiteral("FileGroup, IndexGroup, Tablespace,");
}

void TSchema::SortTables() {}

void TSchema::SnapshotLoad_Cleanup() {}

void TSchema::AdoptConversionMap(std::unique_ptr<TDataMapList> Map)
{
    // The back pointer is set only for a non-null map. A nullptr argument deletes any map held
    // before.
    if (Map) {
        Map->OwnerSchema = this;
    }
    FConversionMap = std::move(Map);
}
