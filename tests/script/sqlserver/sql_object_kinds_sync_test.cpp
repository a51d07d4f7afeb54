// Whole synchronisation scripts over one object of every kind a server
// level holds: two schemas compared for real, planned by the SQL Server
// engine and written by the SQL Server manager into one framed script; and
// each object alone as the schema view shows its creation and its drop.

#include "compare/compare_engine.h"
#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/base_table.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/engine/engine_test_support.h"
#include "script/sqlserver/sql_planning.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace sql_object_kinds_sync_test {

namespace {

using TNamer = std::function<QString(const char*)>;

// The identity namer: object names are the base names as written.
QString Plain(const char* Base)
{
    return QString::fromLatin1(Base);
}

// The list holds items of class T at this schema's level.
template <class T>
bool Holds(const TBaseList* List)
{
    // Answers by probing: a throwaway item of the list's store class is made and tested with
    // dynamic_cast. A null list, a missing class, or one that cannot be created all answer false.
    const TClassInfo* store = List ? List->StoreClass() : nullptr;
    std::unique_ptr<TPersistent> probe = store && store->CanCreate() ? store->CreateInstance() : nullptr;
    return dynamic_cast<T*>(probe.get()) != nullptr;
}

// Makes an item of the list's store class, adds it and returns a pointer the list owns. A class
// other than T throws logic_error naming the list, and the wrong item is destroyed, not added.
template <class T>
T* NewItem(TBaseList* List)
{
    std::unique_ptr<TPersistent> made = List->StoreClass()->CreateInstance();
    auto* item = dynamic_cast<T*>(made.get());
    if (!item) {
        throw std::logic_error("unexpected item class of " + List->ListName.toStdString());
    }
    List->Add(std::move(made));
    return item;
}

// Restores the generated login password setting after the test.
class TPasswordSetting {
public:
    // Saves the current setting before overwriting it, so the destructor puts back whatever was
    // set before, even when the test leaves by exception.
    explicit TPasswordSetting(const QString& Value) : FSaved(GeneratedLoginPassword())
    {
        SetGeneratedLoginPassword(Value);
    }
    ~TPasswordSetting() { SetGeneratedLoginPassword(FSaved); }
    // Copying is barred so that only one object restores the setting.
    TPasswordSetting(const TPasswordSetting&) = delete;
    TPasswordSetting& operator=(const TPasswordSetting&) = delete;

private:
    QString FSaved;
};

// Every kind the schema class holds, once: the source's objects are
// created, the target's own ones dropped. Both sides share a table.
class TKindsSync {
public:
    // Run is given the target class before the source class. Script classes are registered and
    // options set before Build, so both schemas are filled under the same settings. The script
    // carries no pre- or post-scripts and no header comments, and uses transactions, but not a
    // single one.
    TKindsSync(const QString& SourceClass, const QString& TargetClass, const TNamer& Name)
        : Run(TargetClass, SourceClass), N(Name)
    {
        RegisterSqlSvrScriptClasses();
        auto* options = dynamic_cast<TSQLSvrScriptOptions*>(Run.Project().Options()->GetScriptOptions());
        options->PreScript.clear();
        options->PostScript.clear();
        options->AddHeaderComments = false;
        options->UseTransactions = true;
        options->SingleTransaction = false;
        // Partition functions and schemes are compared with file groups.
        Run.Project().Options()->GetTableOptions()->IgnoreFileGroups = false;
        Build(Run.Source(), true);
        Build(Run.Target(), false);
    }

    QString Name(const char* Base) const { return N(Base); }

    // The owner goes through the namer too, so a hostile namer changes owner names as well; a null
    // Owner leaves the owner empty.
    template <class T = TBaseObject>
    T* Object(TBaseList* List, const char* Name, int ID, const char* Owner = "dbo")
    {
        auto* object = NewItem<T>(List);
        object->SetName(N(Name));
        object->SetOwner(Owner ? N(Owner) : QString());
        object->SetID(ID);
        return object;
    }

    // The name bracketed, as a definition text writes it.
    QString Bracketed(const char* Base) const
    {
        // Closing brackets are doubled inside the brackets, e.g. a]b becomes [a]]b].
        QString name = N(Base);
        return u'[' + name.replace(u']', QStringLiteral("]]")) + u']';
    }

    // An N'...' string literal with each single quote doubled, e.g. it's becomes N'it''s'.
    QString Literal(const char* Base) const
    {
        QString name = N(Base);
        return QStringLiteral("N'") + name.replace(u'\'', QStringLiteral("''")) + u'\'';
    }

    // The definition names schema [dbo] as written, while the object's owner goes through the
    // namer; HasExtDef is set on every module made here.
    template <class T = TGeneralDefinition>
    T* Module(TBaseList* List, const char* Kind, const char* Name, int ID, const QString& Body)
    {
        auto* module = Object<T>(List, Name, ID);
        module->SetDefinition(QStringLiteral("CREATE %1 [dbo].%2 ").arg(QString::fromLatin1(Kind), Bracketed(Name)) +
                              Body);
        module->SetHasExtDef(true);
        return module;
    }

    void Build(TBaseSchema& Schema, bool Source)
    {
        auto* sql = dynamic_cast<TSQLSvrBaseSchema*>(&Schema);
        auto* later = dynamic_cast<TSQLSvrSchema*>(&Schema);
        // Target IDs are offset by 100, so the shared table is 1 on the source and 101 on the
        // target.
        const int base = Source ? 0 : 100;

        // The shared table is made on both sides, with one int column, before the target branches
        // off to its own objects.
        TBaseTable* orders = Run.Table(Schema, N("Orders"), base + 1, {});
        Run.TypedColumn(*orders, QStringLiteral("Id int"));
        if (!Source) {
            return BuildTargetOnly(Schema);
        }

        // A trigger of the shared table.
        auto* trigger = NewItem<TSQLTrigger>(orders->Triggers());
        trigger->SetName(N("OrdersAudit"));
        trigger->SetOwner(N("dbo"));
        trigger->SetID(2);
        // OwnerOwner and OwnerName tie the trigger to the shared table by name, both through the
        // namer, as the table's own name is.
        trigger->OwnerOwner = N("dbo");
        trigger->OwnerName = N("Orders");
        trigger->IsInsert = true;
        trigger->Quoted = true;
        trigger->AnsiNulls = true;
        trigger->SetDefinition(QStringLiteral("CREATE TRIGGER [dbo].%1 ON [dbo].%2 AFTER INSERT AS SELECT 1")
                                   .arg(Bracketed("OrdersAudit"), Bracketed("Orders")));
        trigger->SetHasExtDef(true);

        // A view with an extended property and a permission.
        auto* view = Module(Schema.Views(), "VIEW", "OrderView", 3, QStringLiteral("AS SELECT 1 AS One"));
        if (auto* withLists = dynamic_cast<TGeneralDefinition*>(view)) {
            auto property = std::make_unique<TExtendedProperty>();
            property->SetPropName(QStringLiteral("MS_Description"));
            property->SetPropValue(N("Orders seen by sales"));
            property->SetPropValueDT(QStringLiteral("nvarchar"));
            // The property names its parent by owner, type and name; all but the type go through
            // the namer.
            property->SetParentOwner(N("dbo"));
            property->SetParentType(QStringLiteral("VIEW"));
            property->SetParent(N("OrderView"));
            withLists->Properties()->Add(std::move(property));
            auto permission = NewItem<TSQLPermission>(withLists->Permissions());
            permission->User = N("reader");
            permission->ActionName = QStringLiteral("SELECT");
            permission->ProtectType = 205;
            permission->IncludeOwner = true;
        }

        // A default and a rule object.
        if (sql && Holds<TSQLDefault>(sql->Defaults())) {
            Module<TSQLDefault>(sql->Defaults(), "DEFAULT", "Zero", 4, QStringLiteral("AS 0"));
        }
        // A role and a user of a login.
        Object(Schema.Roles(), "Clerks", 6, nullptr);
        // The user is built as whichever user class the level's list stores, trying TSQL2005User
        // first; the login name is set through the user's Login().
        if (Holds<TSQL2005User>(Schema.Users())) {
            auto* user = Object<TSQL2005User>(Schema.Users(), "Clerk", 7, nullptr);
            user->UserType = utSQL;
            user->Login()->SetName(N("ClerkLogin"));
            user->Login()->LoginType = utSQL;
        } else if (Holds<TSQLUser>(Schema.Users())) {
            auto* user = Object<TSQLUser>(Schema.Users(), "Clerk", 7, nullptr);
            user->Login()->SetName(N("ClerkLogin"));
        }
        // Schemas that do not cast to TSQLSvrSchema stop here, holding only the table, trigger,
        // view, role and, where their lists allow, the default and user.
        if (!later) {
            return;
        }
        // Storage, full-text, CLR, Service Broker, XML and security objects.
        auto* function = Object<TPartitionFunction>(later->PartitionFunctions(), "ByYear", 8, nullptr);
        auto parameter = std::make_unique<TSQLParamColumn>();
        parameter->DataType = QStringLiteral("int");
        parameter->BaseType = QStringLiteral("int");
        function->Params()->Add(std::move(parameter));
        function->RangeList = QStringLiteral("2020, 2021");
        function->RightBoundary = true;
        auto* scheme = Object<TPartitionScheme>(later->PartitionSchemes(), "ByYearScheme", 9, nullptr);
        // The scheme names its function through the namer, so a hostile name changes both
        // together.
        scheme->FunctionName = N("ByYear");
        scheme->FileGroups = QStringLiteral("PRIMARY,PRIMARY,PRIMARY");
        auto* catalog = Object<TSQLCatalog>(Schema.Catalogs(), "Documents", 10, nullptr);
        catalog->Default = false;
        auto* assembly = Object<TAssembly>(later->Assemblies(), "Tools", 11, nullptr);
        assembly->SetPrincipal(QStringLiteral("dbo"));
        assembly->Access = alSafe;
        assembly->Clr_Name = QStringLiteral("tools, version=1.0.0.0, culture=neutral, publickeytoken=null");
        auto file = std::make_unique<TAssemblyFile>();
        file->SetName(QStringLiteral("tools.dll"));
        file->SetID(1);
        // ParentID 11 ties the file to the assembly's own ID.
        file->ParentID = 11;
        file->Content = QStringLiteral("4D5A9000");
        assembly->Files()->Add(std::move(file));
        auto* message = Object<TMessageType>(later->MessageTypes(), "//Orders/Request", 12, nullptr);
        message->Validation = vtXML;
        auto* contract = Object<TContract>(later->Contracts(), "//Orders/Contract", 13, nullptr);
        auto part = std::make_unique<TContractMessage>();
        // The part names the message type through the same namer, as the service below names its
        // queue and contract, so each reference follows the name of the object it points to.
        part->SetName(N("//Orders/Request"));
        part->SentBy = sbInitiator;
        contract->Messages()->Add(std::move(part));
        // The queue and the XML schema collection keep the default dbo owner; the other objects at
        // this level are made without an owner.
        auto* queue = Object<TQueue>(later->Queues(), "OrderQueue", 14);
        queue->ReceiveEnabled = true;
        queue->EnqueueEnabled = true;
        auto* service = Object<TService>(later->Services(), "//Orders/Service", 15, nullptr);
        service->QueueName = N("OrderQueue");
        service->QueueOwner = N("dbo");
        service->SetContracts(N("//Orders/Contract"));
        auto* collection = Object<TXMLSchemaCollection>(later->XMLSchemaCollections(), "OrderSchemas", 16);
        collection->Content = QStringLiteral("<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
                                            "<xsd:element name=\"order\" type=\"xsd:int\"/></xsd:schema>");
        auto* certificate = Object<TCertificate>(later->Certificates(), "SigningCert", 17, nullptr);
        certificate->SetPrincipal(QStringLiteral("dbo"));
        certificate->Issuer = QStringLiteral("CN=Signing");
        certificate->StartDate = TDateTime{45352.5};
        certificate->ExpiryDate = TDateTime{45717.5};
        // Security policies where the level publishes them (2016 and later).
        if (Schema.ClassType().FindProperty(u"SecurityPolicy") && Holds<TSQLSecurityPolicy>(later->SecurityPolicy())) {
            Module(Schema.Functions(), "FUNCTION", "OwnRows", 18,
                   QStringLiteral("(@Id int) RETURNS TABLE WITH SCHEMABINDING AS RETURN SELECT 1 AS Allowed"));
            auto* policy = Object<TSQLSecurityPolicy>(later->SecurityPolicy(), "OrderFilter", 19);
            policy->IsEnabled = true;
            auto predicate = std::make_unique<TSQLSecurityPredicates>();
            // The predicate calls the function on the shared table's Id column and binds to that
            // table by owner and name.
            predicate->PredicateValue = QStringLiteral("[dbo].%1([Id])").arg(Bracketed("OwnRows"));
            predicate->BoundOwner = N("dbo");
            predicate->BoundName = N("Orders");
            policy->Predicates()->Add(std::move(predicate));
        }
    }

    // What only the target holds is dropped.
    void BuildTargetOnly(TBaseSchema& Schema)
    {
        // Only the target holds the rule, the procedure and the symmetric key, so the script must
        // drop them; the procedure also carries an extended property.
        auto* sql = dynamic_cast<TSQLSvrBaseSchema*>(&Schema);
        if (sql && Holds<TSQLRule>(sql->Rules())) {
            Module<TSQLRule>(sql->Rules(), "RULE", "Positive", 105, QStringLiteral("AS @value > 0"));
        }
        auto* report = Module(Schema.Procedures(), "PROCEDURE", "OldReport", 106, QStringLiteral("AS SELECT 1"));
        auto property = std::make_unique<TExtendedProperty>();
        property->SetPropName(QStringLiteral("MS_Description"));
        property->SetPropValue(N("Monthly report"));
        property->SetPropValueDT(QStringLiteral("nvarchar"));
        property->SetParentOwner(N("dbo"));
        property->SetParentType(QStringLiteral("PROCEDURE"));
        property->SetParent(N("OldReport"));
        report->Properties()->Add(std::move(property));
        if (auto* later = dynamic_cast<TSQLSvrSchema*>(&Schema)) {
            auto* key = Object<TSymmetricKey>(later->SymmetricKeys(), "OldKey", 107, nullptr);
            key->SetPrincipal(QStringLiteral("dbo"));
        }
    }

    QString Script()
    {
        Run.CompareAndRecord();
        // The plain TSQLSvr_MakeScriptEngine is bound, not the recording one, after the compare,
        // and is prepared before generating; the returned text is the engine's whole script.
        TSQLSvr_MakeScriptEngine& engine = Run.BindEngine(std::make_unique<TSQLSvr_MakeScriptEngine>());
        Run.Prepare();
        engine.GenerateScript();
        return engine.ScriptText();
    }

    TEngineFixture Run;
    TNamer N;
};

struct KindsCase {
    const char* Label;
    const char* SourceClass;
    const char* TargetClass;
    const char* Golden;
    bool KeyDropped;
};

class ObjectKindsSyncTest : public ::testing::TestWithParam<KindsCase> {};

TEST_P(ObjectKindsSyncTest, TheFramedScriptIsTheReviewedOne)
{
    const KindsCase& c = GetParam();
    // The generated login password is fixed, so the script matches its golden file from run to
    // run.
    TPasswordSetting password(QStringLiteral("Temp#Pass1"));
    TKindsSync sync(QString::fromLatin1(c.SourceClass), QString::fromLatin1(c.TargetClass), &Plain);
    const QString script = sync.Script();
    // The script must parse as T-SQL and match the golden file named by the case.
    EXPECT_TRUE(WellFormedTsql(script));
    EXPECT_TRUE(MatchesGolden(script, QString::fromLatin1(c.Golden)));
    // What the script cannot do well is said: the temporary password of the
    // new login and, where keys exist, the key material gone for good.
    const QStringList alerts = sync.Run.Alerts();
    // Exactly one alert must mention the temporary password, and a key-material alert must appear
    // once only where the case sets KeyDropped.
    EXPECT_EQ(alerts.filter(QStringLiteral("temporary password")).size(), 1) << alerts.join(u'\n').toStdString();
    EXPECT_EQ(alerts.filter(QStringLiteral("Key material dropped")).size(), c.KeyDropped ? 1 : 0)
        << alerts.join(u'\n').toStdString();
}

TEST(ObjectKindsHostileTest, EveryHostileNameStaysInsideItsQuoting)
{
    TPasswordSetting password(QStringLiteral("Temp#Pass1"));
    for (const THostileName& hostile : HostileNames()) {
        if (hostile.Refused) {
            continue;
        }
        // Each base name gets the hostile name appended, and anything over 128 characters, SQL
        // Server's identifier limit, is cut from the left, so the hostile tail is what remains.
        const TNamer name = [&hostile](const char* Base) {
            const QString full = QString::fromLatin1(Base) + hostile.Name;
            return full.size() > 128 ? full.right(128) : full;
        };
        // Each hostile name is run with the 2016 and the 2000 schema class, the same class on both
        // sides.
        for (const char* schema : {"TSQL2016Schema", "TSQL2000Schema"}) {
            TKindsSync sync(QString::fromLatin1(schema), QString::fromLatin1(schema), name);
            const QString script = sync.Script();
            // CREATE VIEW must appear, so an empty or cut-short script cannot pass on the
            // well-formedness check alone.
            EXPECT_TRUE(script.contains(QStringLiteral("CREATE VIEW"))) << hostile.Label << " " << schema;
            // Where the hostile name carries the sentinel, the sentinel is handed to the checker
            // as well.
            EXPECT_TRUE(WellFormedTsql(script, hostile.HasSentinel ? HostileSentinel : QString()))
                << hostile.Label << " " << schema;
        }
    }
}

// The label names each instance; only the 2000 case expects no key-material alert.
INSTANTIATE_TEST_SUITE_P(
    Targets, ObjectKindsSyncTest,
    ::testing::Values(KindsCase{"Sql2016", "TSQL2016Schema", "TSQL2016Schema", "object_kinds_2016.sql", true},
                      KindsCase{"Sql2008", "TSQL2008Schema", "TSQL2008Schema", "object_kinds_2008.sql", true},
                      KindsCase{"Sql2000", "TSQL2000Schema", "TSQL2000Schema", "object_kinds_2000.sql", false}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// The schema view's script of one object: a manager over the one schema in
// display mode writes its creation, then its drop.
TEST(ObjectKindsDisplayTest, EveryObjectIsShownAsCreationAndAsDrop)
{
    // Only the source schema, a 2016 one, is shown, so the text covers the objects Build makes on
    // the source side.
    TPasswordSetting password(QStringLiteral("Temp#Pass1"));
    TKindsSync sync(QStringLiteral("TSQL2016Schema"), QStringLiteral("TSQL2016Schema"), &Plain);
    TBaseSchema& schema = sync.Run.Source();
    QString text;
    TAlertList alerts;
    // Every class-valued property of the schema that is a list is walked in the class's property
    // order, which fixes the order of the text held in the golden file.
    for (const TPropInfo& property : schema.ClassType().Properties()) {
        auto* list = property.Kind() == TPropKind::Class ? dynamic_cast<TBaseList*>(property.GetObject(&schema))
                                                          : nullptr;
        for (int i = 0; list && i < list->Count(); ++i) {
            auto* object = list->ItemAs<TBaseObject>(i);
            if (!object) {
                continue;
            }
            // Each object gets a fresh manager and dependents list, so nothing from one object's
            // script reaches the next.
            TBaseList dependents{QStringLiteral("Dependents")};
            TSQLScriptManager manager(&schema, &schema, false);
            manager.SetOptions(sync.Run.Project().Options());
            manager.SetDependentList(&dependents);
            manager.SetAlerts(&alerts);
            // Display mode runs with the same schema as source and target, with extended texts and
            // properties shown, scripting as 2016.
            manager.GenScriptMode = gsmDisplay;
            manager.BasicMode = true;
            manager.ShowExtended = true;
            manager.ShowProperties = true;
            manager.GenScriptAs = 2016;
            // Each object's block is headed by its list and display name, so a golden-file
            // difference points at the object.
            text += QStringLiteral("-- ") + list->ListName + QStringLiteral(": ") + object->DisplayName() +
                    QStringLiteral("\r\n");
            manager.DescribeScriptAsCreate(object, true);
            text += manager.AllScriptsAsText();
            // The view shows the object whole: nothing is left for later.
            EXPECT_EQ(dependents.Count(), 0) << object->DisplayName().toStdString();
            // Scripts are cleared between creation and drop, so the drop's text is read on its
            // own.
            manager.ClearAllScripts();
            text += QStringLiteral("-- drop\r\n");
            manager.DescribeScriptAsDrop(object);
            text += manager.AllScriptsAsText();
            EXPECT_EQ(dependents.Count(), 0) << "drop of " << object->DisplayName().toStdString();
        }
    }
    // The golden match and the parse check are both reported even if the first fails, since EXPECT
    // does not stop the test.
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("object_kinds_display.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

} // namespace

}  // namespace sql_object_kinds_sync_test
