/*
 * Implements the SQL Server schema classes, one per server level plus two Azure levels, each
 * owning extra object lists. The constructors chain: each body resets the item classes of
 * inherited lists and sets its version, so the most derived constructor's choices win.
 * GetSearchList, FindAnyObject, ListImageIndex and CvtObjectType ask the parent first and fall
 * back to their own lists or tables. The exception is TSQL2016Schema's image lookup, which checks
 * its own captions first. ObjectIDPartofSchema decides which object kinds belong to a schema,
 * using exact kinds and inclusive enum ranges.
 */
#include "model/sqlserver/sql_schema.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/list_helpers.h"
#include "model/sqlserver/replication.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"
#include "core/string_list.h"

#include <QLatin1StringView>

#include <initializer_list>
#include <utility>

namespace {

using L = QLatin1StringView;

// Linear scan comparing the raw ID with each listed kind; an empty list gives false.
bool IsOneOf(int ID, std::initializer_list<TObjectType> Kinds)
{
    for (const TObjectType kind : Kinds) {
        if (ID == kind) {
            return true;
        }
    }
    return false;
}

// Inclusive at both ends and based on enum order: every kind whose value lies between First and
// Last counts.
bool InRange(int ID, TObjectType First, TObjectType Last)
{
    return ID >= First && ID <= Last;
}

// Pairs a list caption with its image index for FindImage.
struct TListImage {
    const char* Caption;
    int Image;
};

// The first exact, case-sensitive caption match wins. -1 means not found, and callers use that to
// fall back to another table.
int FindImage(const QString& ListName, std::initializer_list<TListImage> Images)
{
    for (const TListImage& image : Images) {
        if (ListName == L(image.Caption)) {
            return image.Image;
        }
    }
    return -1;
}

} // namespace

// ---- TSQLSvrBaseSchema

TSQLSvrBaseSchema::TSQLSvrBaseSchema()
    : FProperties(MakeList("Database Properties", u"TSQLDatabaseProperties")),
      FDefaults(MakeList("Defaults", u"TSQLDefault")),
      FRules(MakeList("Rules", u"TSQLRule")),
      FDiagrams(MakeList("Diagrams", u"TDiagram")),
      FPublisherInfo(std::make_unique<TSQLRepPublish>())
{
    // The properties list is kept but hidden from display.
    FProperties->IsVisible = false;
    // Derived levels overwrite these item classes in their own constructors after this body has
    // run.
    SetItemClass(*Tables(), u"TSQL2000Table");
    SetItemClass(*Views(), u"TSQLView");
    SetItemClass(*Procedures(), u"TSQLStoredProcedure");
    SetItemClass(*Functions(), u"TSQLUserFunction");
    SetItemClass(*UDTs(), u"TSQLUDT");
    SetItemClass(*Users(), u"TSQLUser");
    SetItemClass(*Roles(), u"TSQLRole");
    SetItemClass(*Synonyms(), u"TSQLSynonym");
    SetItemClass(*DDLTriggers(), u"TSQLTrigger");
    SetItemClass(*Catalogs(), u"TSQLCatalog");
    SetItemClass(*Sequences(), u"TBaseSequence");
}

TSQLSvrBaseSchema::~TSQLSvrBaseSchema() = default;

// TSQLAzure12Schema has its own version, which calls this one and also switches the table item
// class.
void TSQLSvrBaseSchema::SetAllowMemoryBased(bool Value)
{
    FAllowMemoryBased = Value;
}

bool TSQLSvrBaseSchema::ObjectIDPartofSchema(int ID) const
{
    // Accepts table, view, procedure and DDL trigger by kind, plus every kind whose value lies
    // from otFunction through otDiagram.
    return IsOneOf(ID, {otTable, otView, otSP, otDDLTrigger}) || InRange(ID, otFunction, otDiagram);
}

TBaseList* TSQLSvrBaseSchema::TriggersForObject(TBaseObject* Find) const
{
    // Only tables and views (or their subclasses) have trigger lists. Any other object, or null,
    // gives nullptr.
    if (const auto* table = dynamic_cast<const TSQLTable*>(Find)) {
        return table->Triggers();
    }
    if (const auto* view = dynamic_cast<const TSQLView*>(Find)) {
        return view->Triggers();
    }
    return nullptr;
}

TBaseList* TSQLSvrBaseSchema::GetSearchList(TObjectType ValueType) const
{
    // A parent list wins. This level answers only the five kinds below; any other kind gives
    // nullptr.
    if (TBaseList* list = TBaseSchema::GetSearchList(ValueType)) {
        return list;
    }
    switch (ValueType) {
    case otDefault:
        return Defaults();
    case otRule:
        return Rules();
    case otCatalog:
        return Catalogs();
    case otDiagram:
        return Diagrams();
    case otDDLTrigger:
        return DDLTriggers();
    default:
        return nullptr;
    }
}

TBaseObject* TSQLSvrBaseSchema::FindAnyObject(const TBaseObject* Value, bool IgnoreCase,
                                              const QString& MapOwnerName) const
{
    // The parent search gets an empty owner map name. MapOwnerName goes only to the lookups of the
    // extra kinds.
    if (TBaseObject* found = TBaseSchema::FindAnyObject(Value, IgnoreCase, QString())) {
        return found;
    }
    // Tried in this order; the first kind that yields an object ends the search.
    for (const TObjectType kind : {otDefault, otRule, otCatalog, otDiagram, otDDLTrigger}) {
        if (TBaseObject* found = FindSchemaObject(Value, kind, IgnoreCase, MapOwnerName)) {
            return found;
        }
    }
    return nullptr;
}

TBaseObject* TSQLSvrBaseSchema::GetObjectByID(int AID, TObjectType ObjType) const
{
    // Only tables are searched by ID. Any other type, or a missing table list, gives nullptr.
    const TBaseList* tables = Tables();
    if (ObjType != otTable || !tables) {
        return nullptr;
    }
    // Linear scan; if IDs repeat, the first table in list order is returned.
    for (int i = 0; i < tables->Count(); ++i) {
        auto* table = tables->ItemAs<TBaseObject>(i);
        if (table && table->ID() == AID) {
            return table;
        }
    }
    return nullptr;
}

// ---- TSQL2000Schema

TSQL2000Schema::TSQL2000Schema()
{
    // Replaces the base's TSQLCatalog and TSQLUDT choices for this level.
    SetItemClass(*Catalogs(), u"TCatalog");
    SetItemClass(*UDTs(), u"TSQL2000UDT");
}

// ---- TSQLSvrSchema

TSQLSvrSchema::TSQLSvrSchema()
    : FStoplists(MakeList("FullText Stoplists", u"TSQLStoplist")),
      FPlanGuides(MakeList("Plan Guides", u"TSQLPlanGuide")),
      FBrokerPriorities(MakeList("Broker Priorities", u"TSQLBrokerPriority")),
      FAssemblies(MakeList("Assemblies", u"TAssembly")),
      FXMLSchemaCollections(MakeList("XML Schema Collections", u"TXMLSchemaCollection")),
      FMessageTypes(MakeList("Message Types", u"TMessageType")),
      FContracts(MakeList("Contracts", u"TContract")),
      FQueues(MakeList("Queues", u"TQueue")),
      FServices(MakeList("Services", u"TService")),
      FRoutes(MakeList("Routes", u"TRoute")),
      FRemoteServiceBindings(MakeList("Remote Service Bindings", u"TRemoteServiceBinding")),
      FSchemas(MakeList("Schemas", u"TDBSchema")),
      FPartitionFunctions(MakeList("Partition Functions", u"TPartitionFunction")),
      FPartitionSchemes(MakeList("Partition Schemes", u"TPartitionScheme")),
      FCertificates(MakeList("Certificates", u"TCertificate")),
      FAsymmetricKeys(MakeList("Asymmetric Keys", u"TAsymmetricKey")),
      FSymmetricKeys(MakeList("Symmetric Keys", u"TSymmetricKey")),
      FEventNotifications(MakeList("Event Notifications", u"TEventNotification")),
      FFileSpaces(MakeList("File Spaces", u"TSQLFileSpace")),
      FSecurityPolicy(MakeList("Security Policy", u"TSQLSecurityPolicy")),
      FColEncKeys(MakeList("Column Enc Key", u"TColumnEncKey")),
      FColMasterKeys(MakeList("Column Master Key", u"TColumnMasterKey"))
{
    // File spaces are kept but hidden from display.
    FFileSpaces->IsVisible = false;
    SetItemClass(*Tables(), u"TSQL2005Table");
    SetItemClass(*Views(), u"TSQL2005View");
    SetItemClass(*Procedures(), u"TSQL2005StoredProcedure");
    SetItemClass(*Functions(), u"TSQL2005UserFunction");
    SetItemClass(*UDTs(), u"TSQL2005UDT");
    SetItemClass(*Users(), u"TSQL2005User");
    SetItemClass(*Roles(), u"TSQL2005Role");
    // Later constructors run after this one and set their own version, so the most derived level's
    // value stays.
    SetVersion(sv9);
}

TSQLSvrSchema::~TSQLSvrSchema()
{
    // Frees each list the constructor created, in this order, while the rest of the object is
    // still intact. The member destructors then only see null pointers.
    for (std::unique_ptr<TBaseList>* list :
         {&FStoplists, &FPlanGuides, &FBrokerPriorities, &FAssemblies, &FXMLSchemaCollections, &FMessageTypes,
          &FContracts, &FQueues, &FServices, &FRoutes, &FRemoteServiceBindings, &FSchemas, &FPartitionFunctions,
          &FPartitionSchemes, &FCertificates, &FAsymmetricKeys, &FSymmetricKeys, &FEventNotifications,
          &FFileSpaces, &FColEncKeys, &FColMasterKeys, &FSecurityPolicy}) {
        list->reset();
    }
}

QString TSQLSvrSchema::CvtObjectType(TObjectType Value, bool AsPlural, bool AsDisplay) const
{
    // A name from the parent wins; only an empty result falls through to the kinds below.
    QString result = TSQLSvrBaseSchema::CvtObjectType(Value, AsPlural, AsDisplay);
    if (!result.isEmpty()) {
        return result;
    }
    switch (Value) {
    // Both assembly kinds share one name with an irregular plural, so they return directly instead
    // of taking the 's' suffix.
    case otAssembly:
    case otAssemblyFile:
        return AsPlural ? QStringLiteral("Assemblies") : QStringLiteral("Assembly");
    case otXMLSchemaCollection:
        result = QStringLiteral("XML Schema Collection");
        break;
    case otRemoteServiceBinding:
        result = QStringLiteral("Remote Service Binding");
        break;
    case otAsymmetricKey:
        result = QStringLiteral("Asymmetric Key");
        break;
    case otSymmetricKey:
        result = QStringLiteral("Symmetric Key");
        break;
    case otEventNotification:
        result = QStringLiteral("Event Notification");
        break;
    case otStoplist:
        result = QStringLiteral("FullText Stoplist");
        break;
    case otPlanGuide:
        result = QStringLiteral("Plan Guide");
        break;
    case otFileTable:
        result = QStringLiteral("File Table");
        break;
    default:
        return {};
    }
    // Regular plural: "Plan Guide" with AsPlural gives "Plan Guides". An unknown kind has already
    // returned empty, and AsDisplay affects only the parent's names.
    return AsPlural ? result + QLatin1Char('s') : result;
}

bool TSQLSvrSchema::ObjectIDPartofSchema(int ID) const
{
    // Replaces the parent's test instead of extending it: two inclusive ranges, otTable through
    // otSP and otFunction through otEventNotification.
    return InRange(ID, otTable, otSP) || InRange(ID, otFunction, otEventNotification);
}

QString TSQLSvrSchema::OwnerNameList() const
{
    // Comma-separated property names, each followed by a comma, the last one included.
    return QStringLiteral(
        "Owner,OwnerOwner,ParentOwner,SchemaName,CollectionOwner,DefaultOwner,RuleOwner,UDTOwner,Principal,");
}

int TSQLSvrSchema::ListImageIndex(const QString& ListName) const
{
    // The parent's table is consulted first, and its match wins over any caption repeated in the
    // table below.
    const int inherited = TSQLSvrBaseSchema::ListImageIndex(ListName);
    if (inherited != -1) {
        return inherited;
    }
    // Captions must match list names exactly: "Plan Guides" gives 33, "Plan guides" gives -1.
    return FindImage(ListName, {{"Assemblies", 15},
                                {"XML Schema Collections", 16},
                                {"Message Types", 17},
                                {"Contracts", 18},
                                {"Queues", 19},
                                {"Services", 20},
                                {"Routes", 21},
                                {"Remote Service Bindings", 22},
                                {"Schemas", 23},
                                {"Partition Functions", 24},
                                {"Partition Schemes", 25},
                                {"Certificates", 26},
                                {"Asymmetric Keys", 27},
                                {"Symmetric Keys", 28},
                                {"Event Notifications", 29},
                                {"Sequences", 30},
                                {"Packages", 31},
                                {"FullText Stoplists", 32},
                                {"Plan Guides", 33},
                                {"Broker Priorities", 34}});
}

std::unique_ptr<TStringList> TSQLSvrSchema::GetSchemaList() const
{
    // Starts from the parent's names and appends each schema's name in lower case.
    std::unique_ptr<TStringList> names = TSQLSvrBaseSchema::GetSchemaList();
    for (int i = 0; i < FSchemas->Count(); ++i) {
        const auto* schema = FSchemas->ItemAs<TDBSchema>(i);
        if (!schema) {
            continue;
        }
        // dbo, in any case, is always listed, so "DBO" adds "dbo". Other schemas are added only
        // when AllowSysSchema is set or they are not system schemas. For example, a non-system
        // "Sales" adds "sales", while a system "sys" is skipped unless AllowSysSchema is set.
        const bool isDbo = schema->SchemaName.compare(L("dbo"), Qt::CaseInsensitive) == 0;
        if (isDbo || AllowSysSchema || !schema->IsSystem) {
            names->Add(schema->SchemaName.toLower());
        }
    }
    return names;
}

TBaseList* TSQLSvrSchema::GetSearchList(TObjectType ValueType) const
{
    // Parent lists come first. Synonyms and assemblies are answered here; every other kind gives
    // nullptr.
    if (TBaseList* list = TSQLSvrBaseSchema::GetSearchList(ValueType)) {
        return list;
    }
    switch (ValueType) {
    case otSynonym:
        return Synonyms();
    case otAssembly:
        return Assemblies();
    default:
        return nullptr;
    }
}

TBaseObject* TSQLSvrSchema::FindAnyObject(const TBaseObject* Value, bool IgnoreCase,
                                          const QString& MapOwnerName) const
{
    // The parent search gets an empty owner map name; only the assembly lookup receives
    // MapOwnerName.
    if (TBaseObject* found = TSQLSvrBaseSchema::FindAnyObject(Value, IgnoreCase, QString())) {
        return found;
    }
    return FindSchemaObject(Value, otAssembly, IgnoreCase, MapOwnerName);
}

TAssembly* TSQLSvrSchema::GetAssemblyFromFileID(int Value) const
{
    // Compares Value with each assembly's ID() and returns the first match. Gives nullptr when
    // nothing matches or the list is absent.
    for (int i = 0; FAssemblies && i < FAssemblies->Count(); ++i) {
        auto* assembly = FAssemblies->ItemAs<TAssembly>(i);
        if (assembly && assembly->ID() == Value) {
            return assembly;
        }
    }
    return nullptr;
}

void TSQLSvrSchema::SortStopLists()
{
    // Items that are not TSQLStoplist are skipped; each stoplist sorts its own words.
    for (int i = 0; i < FStoplists->Count(); ++i) {
        if (auto* stoplist = FStoplists->ItemAs<TSQLStoplist>(i)) {
            stoplist->SortWords();
        }
    }
}

// ---- TSQL2008Schema

TSQL2008Schema::TSQL2008Schema()
{
    // Replaces the inherited classes for tables, views, functions, UDTs and queues. Users and
    // roles are set again to the 2005 classes.
    SetItemClass(*Tables(), u"TSQL2008Table");
    SetItemClass(*Views(), u"TSQL2008View");
    SetItemClass(*Functions(), u"TSQL2008UserFunction");
    SetItemClass(*UDTs(), u"TSQL2008UDT");
    SetItemClass(*Users(), u"TSQL2005User");
    SetItemClass(*Roles(), u"TSQL2005Role");
    SetItemClass(*Queues(), u"TSQL2008Queue");
    SetVersion(sv10);
}

bool TSQL2008Schema::ObjectIDPartofSchema(int ID) const
{
    // The parent's kinds plus stoplists, plan guides and broker priorities.
    return TSQL2005Schema::ObjectIDPartofSchema(ID) || IsOneOf(ID, {otStoplist, otPlanGuide, otBrokerPriority});
}

// ---- TSQL2012Schema

TSQL2012Schema::TSQL2012Schema()
    : FFileTables(MakeList("File Tables", u"TSQLFileTable")),
      FSearchPropertyList(MakeList("Search Property Lists", u"TSearchPropertyList"))
{
    SetItemClass(*Tables(), u"TSQL2012Table");
    SetItemClass(*Views(), u"TSQL2012View");
    // From this level on, sequences use TSequence instead of the base's TBaseSequence.
    SetItemClass(*Sequences(), u"TSequence");
    SetVersion(sv11);
}

TSQL2012Schema::~TSQL2012Schema() = default;

bool TSQL2012Schema::ObjectIDPartofSchema(int ID) const
{
    // Written out in full rather than calling the parent: ranges otTable–otSP,
    // otFunction–otSequence and otStoplist–otBrokerPriority, plus search property lists and file
    // tables.
    return InRange(ID, otTable, otSP) || InRange(ID, otFunction, otSequence) || InRange(ID, otStoplist, otBrokerPriority)
        || IsOneOf(ID, {otSearchPropertyList, otFileTable});
}

int TSQL2012Schema::ListImageIndex(const QString& ListName) const
{
    // The parent's tables come first; only captions they leave unknown reach the two 2012 entries.
    const int inherited = TSQL2008Schema::ListImageIndex(ListName);
    if (inherited != -1) {
        return inherited;
    }
    return FindImage(ListName, {{"Search Property Lists", 43}, {"File Tables", 44}});
}

// ---- TSQL2014Schema and later

TSQL2014Schema::TSQL2014Schema()
{
    // At this level only the table class and the version change.
    SetItemClass(*Tables(), u"TSQL2014Table");
    SetVersion(sv14);
}

TSQL2016Schema::TSQL2016Schema()
{
    SetVersion(sv16);
}

bool TSQL2016Schema::ObjectIDPartofSchema(int ID) const
{
    // The parent's kinds plus master keys, column keys and security policies.
    return TSQL2014Schema::ObjectIDPartofSchema(ID) || IsOneOf(ID, {otMasterKey, otColumnKey, otSecurityPolicy});
}

int TSQL2016Schema::ListImageIndex(const QString& ListName) const
{
    // Checked before the parent's tables, unlike the other levels, so these three captions always
    // get these images.
    const int own = FindImage(ListName, {{"Security Policy", 51}, {"Column Enc Key", 49}, {"Column Master Key", 50}});
    return own != -1 ? own : TSQL2014Schema::ListImageIndex(ListName);
}

TSQL2017Schema::TSQL2017Schema()
{
    SetVersion(sv17);
}

TSQL2019Schema::TSQL2019Schema()
{
    SetVersion(sv19);
}

// ---- Azure SQL

TSQLAzureSchema::TSQLAzureSchema()
{
    // Replaces the table, view, procedure and UDT classes chosen by the constructors this one
    // builds on.
    SetItemClass(*Tables(), u"TSQLAzureTable");
    SetItemClass(*Views(), u"TSQLAzureView");
    SetItemClass(*Procedures(), u"TSQLAzureStoredProcedure");
    SetItemClass(*UDTs(), u"TSQLAzureUDT");
    SetVersion(svAZ);
}

bool TSQLAzureSchema::ObjectIDPartofSchema(int ID) const
{
    // A fixed set of nine kinds, with no call to the parent.
    return IsOneOf(ID, {otTable, otView, otSP, otFunction, otUDT, otUser, otRole, otSynonym, otSchema});
}

TSQLAzure12Schema::TSQLAzure12Schema()
{
    // Re-applies the current flag so the table item class matches it. Inside this constructor the
    // unqualified call reaches TSQLAzure12Schema's own SetAllowMemoryBased.
    SetAllowMemoryBased(AllowMemoryBased());
    SetItemClass(*Views(), u"TSQLAzure12View");
    SetItemClass(*Procedures(), u"TSQLAzureStoredProcedure");
    SetItemClass(*UDTs(), u"TSQLAzure12UDT");
    SetItemClass(*Sequences(), u"TSequence");
    SetVersion(svAZ12);
}

QString TSQLAzure12Schema::NoCompareList() const
{
    // Starts from TBasicObject's list and adds AllowMemoryBased, so the flag never counts as a
    // difference.
    return TBasicObject::NoCompareList() + QStringLiteral(" AllowMemoryBased,");
}

void TSQLAzure12Schema::SetAllowMemoryBased(bool Value)
{
    // Stores the flag through the parent, then picks the table class: true gives
    // TSQLAzure12MTable, false gives TSQLAzure12Table.
    TSQLAzureSchema::SetAllowMemoryBased(Value);
    SetItemClass(*Tables(), Value ? u"TSQLAzure12MTable" : u"TSQLAzure12Table");
}

void RegisterSQLServerSchemaClasses()
{
    // Parents are registered before their subclasses.
    RegisterClass<TSQLSvrBaseSchema>();
    RegisterClass<TSQL2000Schema>();
    RegisterClass<TSQLSvrSchema>();
    RegisterClass<TSQL2005Schema>();
    RegisterClass<TSQL2008Schema>();
    RegisterClass<TSQL2012Schema>();
    RegisterClass<TSQL2014Schema>();
    RegisterClass<TSQL2016Schema>();
    RegisterClass<TSQL2017Schema>();
    RegisterClass<TSQL2019Schema>();
    RegisterClass<TSQLAzureSchema>();
    RegisterClass<TSQLAzure12Schema>();
}
