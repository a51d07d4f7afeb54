// Every script class the SQL Server manager's factory can be asked for is
// registered and constructs: the classes of the kind and version-group
// table, the class every model object in a schema's lists names, and the
// classes the registry must hold.

#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/sqlserver/sql_schema.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "script/sqlserver/sql_svr_script.h"
#include "sql_script_harness.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace sql_script_registry_test {

namespace {

// Every server level a schema can be made at, Azure SQL included.
const std::vector<int> Levels = {2000, 2005, 2006, 2008, 2012, 2013, 2014, 2016, 2017, 2019};

// The classes the registry must hold, by the names the model objects and
// the factory table use.
const std::vector<const char*> RequiredClasses = {
    "TSQLSvrScript", "TSQLSvrColumnScript", "TSQLSvr2005ColumnScript", "TSQLSvrTableScript",
    "TSQLSvr2005TableScript", "TSQLSvr2008TableScript", "TSQLSvr2012TableScript", "TSQLSvrFileTableScript",
    "TSQLSvrPropertyScript", "TSQLFileSpaceScript", "TSQLSvrPermissionScript", "TSQLSvrFullTextScript",
    "TSQLSvr2005FullTextScript", "TSQLSvrUDTScript", "TSQLSvr2005UDTScript", "TSQLSvr2008UDTScript",
    "TSQLSvrViewScript", "TSQLSvr2005ViewScript", "TSQLSvrCLRScript", "TSQLSvrSPScript", "TSQLSvr2005SPScript",
    "TSQLSvrDBScript", "TSQLSvrFuncScript", "TSQLSvr2005FuncScript", "TSQLSvrTriggerScript", "TSQLSvrRuleScript",
    "TSQLSvrDefaultScript", "TSQLSvrRoleScript", "TSQLSvr2005RoleScript", "TSQLSvrSynonymScript",
    "TSQLSvrCatalogScript", "TSQLSvrEventNotificationScript", "TSQLSvrAssemblyScript", "TSQLSvrAsymmetricKeyScript",
    "TSQLSvrSymmetricKeyScript", "TSQLSvrCertificateScript", "TSQLSvrXMLSchemaCollectionScript",
    "TSQLSvrMessageTypeScript", "TSQLSvrContractScript", "TSQLSvrContractMessageScript", "TSQLSvrQueueScript",
    "TSQLSvrServiceScript", "TSQLSvrRouteScript", "TSQLSvrRemoteServiceBindingScript", "TSQLSvrDBSchemaScript",
    "TSQLSvrPartitionFunctionScript", "TSQLSvrPartitionSchemeScript", "TSQLSvrStopListScript",
    "TSQLSvrBrokerPriorityScript", "TSQLSvrSearchPropertyListScript", "TSQLSvrPlanGuideScript",
    "TSQLSvrSequenceScript", "TSQLSvrLoginScript", "TSQLSvrUserScript", "TSQLSvr2005UserScript",
    "TSQLSvrDiagramScript", "TSQLSvrMasterKeyScript", "TSQLSvrColEncKeyScript", "TSQLSvrEncKeyValuesScript",
    "TSQLSecurityPolicyScript"};

// The file-table script comes with the table-property scripts; until it is
// registered a file table cannot be scripted, which its own tests show.
const std::set<QString> BuiltElsewhere = {QStringLiteral("TSQLSvrFileTableScript")};

// Two names of one class: the file space model names the class by a longer
// name.
QString RegisteredAs(const QString& Name)
{
    return Name == QStringLiteral("TSQLSvrFileSpaceScript") ? QStringLiteral("TSQLFileSpaceScript") : Name;
}

// The item classes a holder's published lists store (the schema's own
// objects), and one level down the item classes of those objects' own
// lists (a view's triggers, an assembly's files, a stoplist's words),
// each with the level it was first found at.
void CollectItemClasses(const TPersistent& Holder, int Depth, std::map<const TClassInfo*, int>& Found)
{
    const TClassInfo* info = TClassRegistry::Find(typeid(Holder));
    if (!info || Depth > 1) {
        return;
    }
    for (const TPropInfo& property : info->Properties()) {
        if (property.Kind() != TPropKind::Class) {
            continue;
        }
        const auto* list = dynamic_cast<const TBaseList*>(property.GetObject(&Holder));
        const TClassInfo* stored = list ? list->StoreClass() : nullptr;
        if (!stored || !stored->CanCreate() || !Found.emplace(stored, Depth).second) {
            continue;
        }
        std::unique_ptr<TPersistent> item = stored->CreateInstance();
        CollectItemClasses(*item, Depth + 1, Found);
    }
}

// Classes the loaders make for a server level that no list declares as
// its item class.
const std::vector<const char*> LoadedClasses = {
    "TSQL2005Trigger", "TSQL2008Trigger", "TSQL2014Trigger", "TSQL2014StoredProcedure", "TSQL2016Table",
    "TSQL2017Table",   "TSQLAzure12Table", "TSQLFileTable",  "TSQL2005Login",           "TUDTTable"};

class ScriptRegistryTest : public ::testing::Test {
protected:
    ScriptRegistryTest() { RegisterSqlSvrScriptClasses(); }

    std::unique_ptr<TSQLScriptManager> Manager(int Level)
    {
        TSchema* schema = Fx.Schema(Level);
        auto manager = std::make_unique<TSQLScriptManager>(schema, schema, false);
        manager->SetOptions(&Fx.Options());
        return manager;
    }

    TSqlScriptFixture Fx;
};

TEST_F(ScriptRegistryTest, EveryRequiredClassIsRegisteredAndConstructsUnderItsName)
{
    TSchema* schema = Fx.Schema(2016);
    for (const char* raw : RequiredClasses) {
        const QString name = QString::fromLatin1(raw);
        if (!FindScriptClass(name) && BuiltElsewhere.count(name)) {
            continue;
        }
        EXPECT_TRUE(FindScriptClass(name)) << raw;
        std::unique_ptr<TSQLSvrScript> script = MakeSqlSvrScript(name, schema, schema, nullptr, nullptr, nullptr);
        ASSERT_TRUE(script) << raw;
        EXPECT_EQ(script->ClassName(), name);
    }
}

// Each cell of the kind and version-group table names a class the factory
// builds, at every level of the group.
TEST_F(ScriptRegistryTest, EveryCellOfTheKindTableConstructsItsClass)
{
    for (const int level : Levels) {
        std::unique_ptr<TSQLScriptManager> manager = Manager(level);
        const auto* schema = dynamic_cast<const TSQLSvrBaseSchema*>(manager->SourceSchema());
        ASSERT_TRUE(schema) << level;
        const TSqlVersionGroup group = SqlVersionGroup(schema->SchemaVersion);
        for (int kind = 0; kind <= skSearchPropertyList; ++kind) {
            if (kind == skByObject) {
                continue;
            }
            const QString expected = SqlScriptClassName(kind, group);
            if (expected.isEmpty()) {
                EXPECT_THROW(manager->CreateObjectScript(nullptr, kind), std::exception) << level << " " << kind;
                continue;
            }
            std::unique_ptr<TSQLSvrScript> script = manager->CreateObjectScript(nullptr, kind);
            ASSERT_TRUE(script) << level << " " << kind;
            EXPECT_EQ(script->ClassName(), expected) << level << " " << kind;
        }
    }
}

// What the manager asks for every object that is not a table: the class
// the object names, made by the factory at the schema's own level.
TEST_F(ScriptRegistryTest, EveryObjectInTheSchemasListsGetsTheClassItNames)
{
    std::set<QString> checked;
    QStringList failures;
    for (const int level : Levels) {
        std::unique_ptr<TSQLScriptManager> manager = Manager(level);
        std::map<const TClassInfo*, int> classes;
        CollectItemClasses(*manager->SourceSchema(), 0, classes);
        ASSERT_FALSE(classes.empty()) << level;
        for (const char* loaded : LoadedClasses) {
            const TClassInfo* info = TClassRegistry::Find(QString::fromLatin1(loaded));
            ASSERT_TRUE(info) << loaded;
            classes.emplace(info, 0);
        }
        for (const auto& [info, depth] : classes) {
            std::unique_ptr<TPersistent> made = info->CreateInstance();
            auto* object = dynamic_cast<TBaseObject*>(made.get());
            if (!object) {
                continue;
            }
            object->SetName(QStringLiteral("Thing"));
            object->SetOwner(QStringLiteral("dbo"));
            const QString named = object->ScriptClass();
            if (!FindScriptClass(named) && BuiltElsewhere.count(named)) {
                continue;
            }
            // An item that names no script class of its own is written by
            // the script of the object holding it.
            if (depth > 0 && named == QStringLiteral("TBaseScript")) {
                continue;
            }
            const QString where = QStringLiteral("%1 at %2 names %3").arg(info->Name()).arg(level).arg(named);
            try {
                std::unique_ptr<TSQLSvrScript> script = manager->CreateObjectScript(object, skByObject);
                if (script->ClassName() != RegisteredAs(named)) {
                    failures << where + QStringLiteral(" but gets ") + script->ClassName();
                }
                checked.insert(info->Name());
            } catch (const std::exception& error) {
                failures << where + QStringLiteral(": ") + QString::fromUtf8(error.what());
            }
        }
    }
    failures.removeDuplicates();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    // The walk reached the kinds of every family, not a handful.
    for (const char* kind : {"TSQL2014Table", "TSQL2008View", "TSQL2005StoredProcedure", "TSQL2008UserFunction",
                             "TSQLTrigger", "TSQL2005User", "TSQLRole", "TAssembly",
                             "TAssemblyFile", "TCertificate", "TSymmetricKey", "TAsymmetricKey", "TQueue",
                             "TSQLStoplist", "TSQLStopword", "TSequence", "TSQLSecurityPolicy", "TSQLDefault",
                             "TSQLRule", "TXMLSchemaCollection", "TPartitionFunction", "TPartitionScheme"}) {
        EXPECT_TRUE(checked.count(QString::fromLatin1(kind))) << kind;
    }
}

} // namespace

}  // namespace sql_script_registry_test
