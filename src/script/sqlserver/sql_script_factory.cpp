/*
 * Chooses and builds the SQL Server script classes. SqlVersionGroup folds a server version into
 * one of three groups, and SqlScriptClassName reads the class name for a kind in that group from
 * KindClasses. RegisterSqlSvrScriptClasses registers each class in two places: with the general
 * script class registry, through a factory that builds from a manager's schemas and map list, and
 * in a local map keyed by the lowercased class name. MakeSqlSvrScript reads that map to build a
 * script from explicitly given schemas, and it finds nothing until registration has run.
 */
#include "script/sqlserver/sql_script_factory.h"

#include "core/class_registry.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_svr_assembly_script.h"
#include "script/sqlserver/sql_svr_broker_script.h"
#include "script/sqlserver/sql_svr_catalog_script.h"
#include "script/sqlserver/sql_svr_column_script.h"
#include "script/sqlserver/sql_svr_database_scripts.h"
#include "script/sqlserver/sql_svr_fulltext_script.h"
#include "script/sqlserver/sql_svr_object_scripts.h"
#include "script/sqlserver/sql_svr_permission_script.h"
#include "script/sqlserver/sql_svr_principal_scripts.h"
#include "script/sqlserver/sql_svr_property_script.h"
#include "script/sqlserver/sql_svr_routine_scripts.h"
#include "script/sqlserver/sql_svr_script.h"
#include "script/sqlserver/sql_svr_security_scripts.h"
#include "script/sqlserver/sql_svr_table_script.h"
#include "script/sqlserver/sql_svr_trigger_script.h"
#include "script/sqlserver/sql_svr_udt_scripts.h"
#include "script/sqlserver/sql_svr_view_script.h"
#include "script/sqlserver/sql_svr_xml_event_script.h"

#include <QHash>

#include <array>
#include <functional>

namespace {

// One row per kind: the class of the 7.0/2000, the 2005 and the 2008-and-
// later group.
struct TKindClasses {
    const char* V2000;
    const char* V2005;
    const char* V2008Up;
};

// Rows are indexed by the Kind argument of SqlScriptClassName and columns by version group. A null
// entry gives an empty name for that kind and group, as in the all-null row at index 8 and the
// first column of row 10.
const std::array<TKindClasses, 11> KindClasses = {{
    {"TSQLSvrTableScript", "TSQLSvr2005TableScript", "TSQLSvr2008TableScript"},
    {"TSQLSvrColumnScript", "TSQLSvr2005ColumnScript", "TSQLSvr2005ColumnScript"},
    {"TSQLSvrPropertyScript", "TSQLSvrPropertyScript", "TSQLSvrPropertyScript"},
    {"TSQLSvrSPScript", "TSQLSvr2005SPScript", "TSQLSvr2005SPScript"},
    {"TSQLSvrUDTScript", "TSQLSvr2005UDTScript", "TSQLSvr2008UDTScript"},
    {"TSQLSvrViewScript", "TSQLSvr2005ViewScript", "TSQLSvr2005ViewScript"},
    {"TSQLSvrFuncScript", "TSQLSvrFuncScript", "TSQLSvr2005FuncScript"},
    {"TSQLSvrTriggerScript", "TSQLSvrTriggerScript", "TSQLSvrTriggerScript"},
    {nullptr, nullptr, nullptr},
    {"TSQLSvrScript", "TSQLSvr2005TableScript", "TSQLSvr2008TableScript"},
    {nullptr, "TSQLSvrSearchPropertyListScript", "TSQLSvrSearchPropertyListScript"},
}};

// KindClasses as texts, made once: every script made asks for its class's
// name, and a copy of a made text allocates nothing.
const std::array<std::array<QString, 3>, KindClasses.size()>& KindClassNames()
{
    // Filled on the first call only. A null entry becomes an empty QString.
    static const auto names = [] {
        const auto text = [](const char* Name) { return Name ? QString::fromLatin1(Name) : QString(); };
        std::array<std::array<QString, 3>, KindClasses.size()> made;
        for (size_t kind = 0; kind < KindClasses.size(); ++kind) {
            const TKindClasses& row = KindClasses[kind];
            made[kind] = {text(row.V2000), text(row.V2005), text(row.V2008Up)};
        }
        return made;
    }();
    return names;
}

using TSqlSvrMaker = std::function<std::unique_ptr<TSQLSvrScript>(TSchema*, TSchema*, TBasicObject*, TMapList*,
                                                                     TScriptManager*)>;

// Maps lowercased class names to makers. It is empty until SqlSvrFactory runs for a class, and the
// shown code only ever adds to it.
QHash<QString, TSqlSvrMaker>& SqlSvrMakers()
{
    static QHash<QString, TSqlSvrMaker> makers;
    return makers;
}

// Makes a script class over the manager's schemas and map list; the class
// is also kept for the child scripts a script makes over its own, and
// known to the class registry, which names a script's class (ClassName).
template <class T>
TScriptClassFactory SqlSvrFactory()
{
    // RegisterClass<T> is called on every registration, so a class registered under two names goes
    // through it twice.
    RegisterClass<T>();
    // The key is the class's meta-object name, not the name given to RegisterScriptClass. Both
    // file space entries use TSQLFileSpaceScript, so the second insert replaces the first maker
    // under the same key. Lowercasing matches the lookup in MakeSqlSvrScript, so the case of the
    // name does not matter.
    SqlSvrMakers().insert(QString::fromLatin1(T::staticMetaObject.className()).toLower(),
                          [](TSchema* Source, TSchema* Target, TBasicObject* Object, TMapList* Map,
                             TScriptManager* Manager) -> std::unique_ptr<TSQLSvrScript> {
                              return std::make_unique<T>(Source, Target, Object, Map, Manager);
                          });
    // The registry's factory reads the manager's source schema, target schema and map list at each
    // call, not at registration time.
    return [](TScriptManager& Manager, TBasicObject* ScriptObject) -> std::unique_ptr<TBaseScript> {
        return std::make_unique<T>(Manager.SourceSchema(), Manager.TargetSchema(), ScriptObject, Manager.MapList(),
                                   &Manager);
    };
}

} // namespace

// sv7 and sv8 share the 7.0/2000 classes, sv9 uses the 2005 ones, and each later version listed
// uses the last column. Any other value gives None, for which SqlScriptClassName returns an empty
// name.
TSqlVersionGroup SqlVersionGroup(TSQLServerVersion Version)
{
    switch (Version) {
    case sv7:
    case sv8:
        return TSqlVersionGroup::V2000;
    case sv9:
        return TSqlVersionGroup::V2005;
    case svAZ:
    case sv10:
    case svAZ12:
    case sv11:
    case sv14:
    case sv16:
    case sv17:
    case sv19:
        return TSqlVersionGroup::V2008Up;
    default:
        return TSqlVersionGroup::None;
    }
}

QString SqlScriptClassName(int Kind, TSqlVersionGroup Group)
{
    // A kind outside 0 to 10 gives an empty name rather than indexing past the table.
    if (Kind < 0 || Kind >= int(KindClasses.size())) {
        return {};
    }
    // Example: Kind 1 with V2008Up reads row 1, column 2, giving TSQLSvr2005ColumnScript. The same
    // kind with V2000 gives TSQLSvrColumnScript.
    switch (Group) {
    case TSqlVersionGroup::V2000:
        return KindClassNames()[size_t(Kind)][0];
    case TSqlVersionGroup::V2005:
        return KindClassNames()[size_t(Kind)][1];
    case TSqlVersionGroup::V2008Up:
        return KindClassNames()[size_t(Kind)][2];
    case TSqlVersionGroup::None:
        break;
    }
    // None, like a null table entry, ends in an empty name.
    return {};
}

// Heads a message about a class that was not found. V2000 and V2005 each have their own text,
// while V2008Up and None share the last one.
QString UnknownClassPrefix(TSqlVersionGroup Group)
{
    switch (Group) {
    case TSqlVersionGroup::V2000:
        return QStringLiteral("Unknown Class Type SV8: ");
    case TSqlVersionGroup::V2005:
        return QStringLiteral("Unknown Class Type SV9: ");
    default:
        return QStringLiteral("Unknown Class Type SV10+: ");
    }
}

// Must run before MakeSqlSvrScript, or the registry, can build any of these classes. Every name
// that KindClasses holds is registered here.
void RegisterSqlSvrScriptClasses()
{
    RegisterScriptClass(QStringLiteral("TSQLSvrScript"), SqlSvrFactory<TSQLSvrScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrColumnScript"), SqlSvrFactory<TSQLSvrColumnScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvr2005ColumnScript"), SqlSvrFactory<TSQLSvr2005ColumnScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrPermissionScript"), SqlSvrFactory<TSQLSvrPermissionScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrPropertyScript"), SqlSvrFactory<TSQLSvrPropertyScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrFullTextScript"), SqlSvrFactory<TSQLSvrFullTextScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvr2005FullTextScript"), SqlSvrFactory<TSQLSvr2005FullTextScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrTableScript"), SqlSvrFactory<TSQLSvrTableScript>());
    // Procedures, functions, CLR modules and triggers.
    RegisterScriptClass(QStringLiteral("TSQLSvrSPScript"), SqlSvrFactory<TSQLSvrSPScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvr2005SPScript"), SqlSvrFactory<TSQLSvr2005SPScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrFuncScript"), SqlSvrFactory<TSQLSvrFuncScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvr2005FuncScript"), SqlSvrFactory<TSQLSvr2005FuncScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrCLRScript"), SqlSvrFactory<TSQLSvrCLRScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrTriggerScript"), SqlSvrFactory<TSQLSvrTriggerScript>());
    // Full-text catalogs, stoplists, search property lists and the objects
    // written from their properties.
    RegisterScriptClass(QStringLiteral("TSQLSvrCatalogScript"), SqlSvrFactory<TSQLSvrCatalogScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrStopListScript"), SqlSvrFactory<TSQLSvrStopListScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrSearchPropertyListScript"),
                        SqlSvrFactory<TSQLSvrSearchPropertyListScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrPartitionFunctionScript"),
                        SqlSvrFactory<TSQLSvrPartitionFunctionScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrPartitionSchemeScript"), SqlSvrFactory<TSQLSvrPartitionSchemeScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrSequenceScript"), SqlSvrFactory<TSQLSvrSequenceScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrSynonymScript"), SqlSvrFactory<TSQLSvrSynonymScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrPlanGuideScript"), SqlSvrFactory<TSQLSvrPlanGuideScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrDiagramScript"), SqlSvrFactory<TSQLSvrDiagramScript>());
    // Service Broker objects, XML schema collections and event notifications.
    RegisterScriptClass(QStringLiteral("TSQLSvrMessageTypeScript"), SqlSvrFactory<TSQLSvrMessageTypeScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrContractScript"), SqlSvrFactory<TSQLSvrContractScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrContractMessageScript"), SqlSvrFactory<TSQLSvrContractMessageScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrQueueScript"), SqlSvrFactory<TSQLSvrQueueScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrServiceScript"), SqlSvrFactory<TSQLSvrServiceScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrRouteScript"), SqlSvrFactory<TSQLSvrRouteScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrRemoteServiceBindingScript"),
                        SqlSvrFactory<TSQLSvrRemoteServiceBindingScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrBrokerPriorityScript"), SqlSvrFactory<TSQLSvrBrokerPriorityScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrXMLSchemaCollectionScript"),
                        SqlSvrFactory<TSQLSvrXMLSchemaCollectionScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrEventNotificationScript"),
                        SqlSvrFactory<TSQLSvrEventNotificationScript>());
    // Principals, security objects and assemblies.
    RegisterScriptClass(QStringLiteral("TSQLSvrLoginScript"), SqlSvrFactory<TSQLSvrLoginScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrUserScript"), SqlSvrFactory<TSQLSvrUserScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvr2005UserScript"), SqlSvrFactory<TSQLSvr2005UserScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrRoleScript"), SqlSvrFactory<TSQLSvrRoleScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvr2005RoleScript"), SqlSvrFactory<TSQLSvr2005RoleScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrDBSchemaScript"), SqlSvrFactory<TSQLSvrDBSchemaScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrAsymmetricKeyScript"), SqlSvrFactory<TSQLSvrAsymmetricKeyScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrSymmetricKeyScript"), SqlSvrFactory<TSQLSvrSymmetricKeyScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrCertificateScript"), SqlSvrFactory<TSQLSvrCertificateScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrMasterKeyScript"), SqlSvrFactory<TSQLSvrMasterKeyScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrColEncKeyScript"), SqlSvrFactory<TSQLSvrColEncKeyScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrEncKeyValuesScript"), SqlSvrFactory<TSQLSvrEncKeyValuesScript>());
    RegisterScriptClass(QStringLiteral("TSQLSecurityPolicyScript"), SqlSvrFactory<TSQLSecurityPolicyScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrAssemblyScript"), SqlSvrFactory<TSQLSvrAssemblyScript>());
    // Tables of 2005 and later, and views.
    RegisterScriptClass(QStringLiteral("TSQLSvr2005TableScript"), SqlSvrFactory<TSQLSvr2005TableScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvr2008TableScript"), SqlSvrFactory<TSQLSvr2008TableScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvr2012TableScript"), SqlSvrFactory<TSQLSvr2012TableScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrFileTableScript"), SqlSvrFactory<TSQLSvrFileTableScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrViewScript"), SqlSvrFactory<TSQLSvrViewScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvr2005ViewScript"), SqlSvrFactory<TSQLSvr2005ViewScript>());
    // Database properties and file spaces; the file space model names the
    // class by its longer name too.
    RegisterScriptClass(QStringLiteral("TSQLSvrDBScript"), SqlSvrFactory<TSQLSvrDBScript>());
    // Two registry names map to one class, so both reach the same factory type.
    RegisterScriptClass(QStringLiteral("TSQLFileSpaceScript"), SqlSvrFactory<TSQLFileSpaceScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrFileSpaceScript"), SqlSvrFactory<TSQLFileSpaceScript>());
    // User-defined types, rules and defaults.
    RegisterScriptClass(QStringLiteral("TSQLSvrUDTScript"), SqlSvrFactory<TSQLSvrUDTScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvr2005UDTScript"), SqlSvrFactory<TSQLSvr2005UDTScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvr2008UDTScript"), SqlSvrFactory<TSQLSvr2008UDTScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrRuleScript"), SqlSvrFactory<TSQLSvrRuleScript>());
    RegisterScriptClass(QStringLiteral("TSQLSvrDefaultScript"), SqlSvrFactory<TSQLSvrDefaultScript>());
}

// Builds a script by class name, with the given schemas, object, map list and manager. The name is
// lowercased first, so any letter case matches. An unknown name returns nullptr, which callers
// must check.
std::unique_ptr<TSQLSvrScript> MakeSqlSvrScript(const QString& ClassName, TSchema* ASchema, TSchema* ATargetSchema,
                                                TBasicObject* AScriptObject, TMapList* AMapList,
                                                TScriptManager* ScriptMgr)
{
    const auto found = SqlSvrMakers().constFind(ClassName.toLower());
    if (found == SqlSvrMakers().constEnd()) {
        return nullptr;
    }
    // Each call builds a new script, owned by the returned pointer.
    return found.value()(ASchema, ATargetSchema, AScriptObject, AMapList, ScriptMgr);
}
