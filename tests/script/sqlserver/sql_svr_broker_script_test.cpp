// Service Broker objects, XML schema collections and event notifications:
// their create statements by source and target level, owner changes,
// routes through dynamic SQL, dependency lists, and the values refused.

#include "script/sqlserver/sql_svr_broker_script.h"

#include "core/qstring_printer.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_xml_event_script.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

namespace sql_svr_broker_script_test {

namespace {

// Builds a TDateTime from local calendar fields through DateTimeFrom, down to the millisecond.
TDateTime Moment(int Year, int Month, int Day, int Hour, int Minute, int Second, int MSec)
{
    return DateTimeFrom(QDateTime(QDate(Year, Month, Day), QTime(Hour, Minute, Second, MSec)));
}

// Authorization is not ignored by default, so create scripts carry owners and Describe_AlterAuth
// has something to write.
class BrokerScriptTest : public ::testing::Test {
public:
    BrokerScriptTest()
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.CompareOptions().IgnoreAuthorization = false;
    }

    // The source and target schemas are looked up by version level, and the target level is also
    // the version the script writes for. Hints and prints are off unless a test turns them on.
    template <class TScript>
    std::unique_ptr<TScript> Script(TBasicObject* Object, int SourceLevel, int TargetLevel,
                                    TGenScriptMode Mode = gsmScripter)
    {
        auto script =
            std::make_unique<TScript>(Fx.Schema(SourceLevel), Fx.Schema(TargetLevel), Object, nullptr, nullptr);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = TargetLevel;
        script->ShowHints = false;
        script->ShowPrint = false;
        return script;
    }

    // Describe must succeed, and everything the script wrote is returned as one string.
    template <class TScript>
    QString Created(TBasicObject* Object, int SourceLevel, int TargetLevel, TGenScriptMode Mode = gsmScripter)
    {
        auto script = Script<TScript>(Object, SourceLevel, TargetLevel, Mode);
        EXPECT_TRUE(script->Describe());
        return AllLists(*script);
    }

    // Messages are added in the given order, each with its sender role, and the golden output
    // follows that order.
    TContract* Contract(const QString& Name, const std::vector<std::pair<QString, TSentBy>>& Messages)
    {
        auto* contract = Fx.Object<TContract>(QString(), Name, otContract);
        for (const auto& [name, sentBy] : Messages) {
            auto message = std::make_unique<TContractMessage>();
            message->SetName(name);
            message->SentBy = sentBy;
            contract->Messages()->Add(std::move(message));
        }
        return contract;
    }

    // The template lets a test build either a TQueue or a TSQL2008Queue with the same settings.
    // The file group "QueueGroup" differs from the default "PRIMARY" unless a test changes it.
    template <class TQueueClass> TQueueClass* Queue(const QString& Name)
    {
        auto* queue = Fx.Object<TQueueClass>(QStringLiteral("dbo"), Name, otQueue);
        queue->ReceiveEnabled = true;
        queue->RetentionEnabled = false;
        queue->ActivationProcedure = QStringLiteral("[Source].[dbo].[ProcessOrders]");
        queue->ActivationEnabled = true;
        queue->MaxReaders = 5;
        queue->ExecuteAs = QStringLiteral("SELF");
        queue->DefaultFileGroup = QStringLiteral("PRIMARY");
        queue->SetFileGroup(QStringLiteral("QueueGroup"));
        return queue;
    }

    // No Lifetime is set here; tests that need one assign it.
    TRoute* Route(const QString& Name)
    {
        auto* route = Fx.Object<TRoute>(QString(), Name, otRoute);
        route->Address = QStringLiteral("TCP://host.example:4022");
        route->ServiceName = QStringLiteral("//Orders/Service");
        route->BrokerInstance = QStringLiteral("D8D4D268-00A3-4C62-8F91-634B89C1E315");
        return route;
    }

    TSqlScriptFixture Fx;
};

TEST_F(BrokerScriptTest, BrokerGolden)
{
    QString text;
    auto section = [&text](const QString& Label, const QString& Lists) {
        text += QStringLiteral("-- ") + Label + QStringLiteral("\r\n") + Lists;
    };

    // The principal contains a space, so the owner clause must quote it.
    auto* untyped = Fx.Object<TMessageType>(QString(), QStringLiteral("//Orders/Request"), otMessageType);
    untyped->Validation = vtXML;
    untyped->SetPrincipal(QStringLiteral("broker owner"));
    {
        auto script = Script<TSQLSvrMessageTypeScript>(untyped, 2008, 2016);
        script->ShowHints = true;
        script->ShowPrint = true;
        ASSERT_TRUE(script->Describe());
        section(QStringLiteral("message type, well-formed XML"), AllLists(*script));
        // Clearing between the two calls keeps the create output out of the owner section.
        script->ClearAllScript();
        EXPECT_FALSE(script->Describe_AlterAuth().isEmpty());
        section(QStringLiteral("message type owner"), AllLists(*script));
    }
    // This type validates against a collection given by owner and name.
    auto* typed = Fx.Object<TMessageType>(QString(), QStringLiteral("//Orders/Typed"), otMessageType);
    typed->Validation = vtXML;
    typed->CollectionOwner = QStringLiteral("app");
    typed->CollectionName = QStringLiteral("OrderSchemas");
    section(QStringLiteral("message type, valid XML"), Created<TSQLSvrMessageTypeScript>(typed, 2008, 2016));
    auto* empty = Fx.Object<TMessageType>(QString(), QStringLiteral("//Orders/End"), otMessageType);
    empty->Validation = vtEmpty;
    section(QStringLiteral("message type, empty"), Created<TSQLSvrMessageTypeScript>(empty, 2008, 2016));

    auto* one = Contract(QStringLiteral("//Orders/One"), {{QStringLiteral("//Orders/Request"), sbInitiator}});
    section(QStringLiteral("contract of one message"), Created<TSQLSvrContractScript>(one, 2008, 2016));
    auto* three = Contract(QStringLiteral("//Orders/Three"), {{QStringLiteral("//Orders/Request"), sbInitiator},
                                                              {QStringLiteral("//Orders/Reply"), sbTarget},
                                                              {QStringLiteral("//Orders/End"), sbAny}});
    three->SetPrincipal(QStringLiteral("dbo"));
    {
        auto script = Script<TSQLSvrContractScript>(three, 2008, 2016);
        ASSERT_TRUE(script->Describe());
        section(QStringLiteral("contract of three messages"), AllLists(*script));
        script->ClearAllScript();
        script->Describe_AlterAuth();
        section(QStringLiteral("contract owner"), AllLists(*script));
    }

    // A 2005 source builds a plain TQueue and a 2008 source a TSQL2008Queue. Each is written for
    // three target levels, giving six sections.
    for (const int source : {2005, 2008}) {
        for (const int target : {2008, 2016, 2013}) {
            TQueue* queue = source == 2005 ? Queue<TQueue>(QStringLiteral("OrderQueue"))
                                           : Queue<TSQL2008Queue>(QStringLiteral("OrderQueue"));
            section(QStringLiteral("queue from a %1 source for %2").arg(source).arg(target),
                    Created<TSQLSvrQueueScript>(queue, source, target));
        }
    }
    // Without an activation procedure, and on the same file group as the default.
    auto* plain = Queue<TQueue>(QStringLiteral("PlainQueue"));
    plain->ActivationProcedure.clear();
    plain->SetFileGroup(QStringLiteral("PRIMARY"));
    section(QStringLiteral("2005 queue without activation on the default file group"),
            Created<TSQLSvrQueueScript>(plain, 2005, 2016));
    auto* named = Queue<TSQL2008Queue>(QStringLiteral("NamedQueue"));
    // The apostrophe in the principal must be escaped in the EXECUTE AS clause.
    named->ExecuteAs = QStringLiteral("O'Brien");
    named->PoisonMsgHandling = true;
    section(QStringLiteral("queue executing as a named principal"), Created<TSQLSvrQueueScript>(named, 2016, 2016));

    auto* bare = Fx.Object<TService>(QString(), QStringLiteral("//Orders/Bare"), otService);
    bare->QueueOwner = QStringLiteral("dbo");
    bare->QueueName = QStringLiteral("OrderQueue");
    section(QStringLiteral("service without contracts"), Created<TSQLSvrServiceScript>(bare, 2008, 2016));
    auto* service = Fx.Object<TService>(QString(), QStringLiteral("//Orders/Service"), otService);
    service->QueueOwner = QStringLiteral("dbo");
    service->QueueName = QStringLiteral("OrderQueue");
    // Contracts are given as CRLF-separated rows, including DEFAULT.
    service->SetContracts(QStringLiteral("//Orders/One\r\n//Orders/Three\r\nDEFAULT"));
    service->SetPrincipal(QStringLiteral("dbo"));
    {
        auto script = Script<TSQLSvrServiceScript>(service, 2008, 2016);
        ASSERT_TRUE(script->Describe());
        section(QStringLiteral("service with contracts"), AllLists(*script));
        script->ClearAllScript();
        script->Describe_AlterAuth();
        section(QStringLiteral("service owner"), AllLists(*script));
    }

    auto* route = Route(QStringLiteral("OrderRoute"));
    route->SetPrincipal(QStringLiteral("dbo"));
    {
        auto script = Script<TSQLSvrRouteScript>(route, 2008, 2016);
        ASSERT_TRUE(script->Describe());
        section(QStringLiteral("route without lifetime"), AllLists(*script));
        script->ClearAllScript();
        script->Describe_AlterAuth();
        section(QStringLiteral("route owner"), AllLists(*script));
    }
    // Both the route name and its address contain an apostrophe. The route also has a mirror
    // address and a lifetime, which the golden text writes through dynamic SQL.
    auto* expiring = Route(QStringLiteral("Bob's Route"));
    expiring->Address = QStringLiteral("TCP://o'host:4022");
    expiring->MirrorAddress = QStringLiteral("TCP://mirror:4022");
    expiring->Lifetime = Moment(2030, 1, 2, 3, 4, 5, 678);
    section(QStringLiteral("route with lifetime"), Created<TSQLSvrRouteScript>(expiring, 2008, 2016));

    auto* binding = Fx.Object<TRemoteServiceBinding>(QString(), QStringLiteral("OrderBinding"), otRemoteServiceBinding);
    binding->ServiceName = QStringLiteral("//Remote/O'Service");
    binding->RemoteUser = QStringLiteral("remote user");
    binding->Anonymous = true;
    binding->SetPrincipal(QStringLiteral("dbo"));
    {
        auto script = Script<TSQLSvrRemoteServiceBindingScript>(binding, 2008, 2016);
        ASSERT_TRUE(script->Describe());
        section(QStringLiteral("remote service binding"), AllLists(*script));
        script->ClearAllScript();
        script->Describe_AlterAuth();
        section(QStringLiteral("remote service binding owner"), AllLists(*script));
    }

    auto* usual = Fx.Object<TSQLBrokerPriority>(QString(), QStringLiteral("UsualPriority"), otBrokerPriority);
    // Level 5 is what the section label calls the default level.
    usual->Priority = 5;
    section(QStringLiteral("priority at the default level"), Created<TSQLSvrBrokerPriorityScript>(usual, 2008, 2016));
    auto* high = Fx.Object<TSQLBrokerPriority>(QString(), QStringLiteral("HighPriority"), otBrokerPriority);
    high->Priority = 7;
    high->ServiceContract = QStringLiteral("//Orders/One");
    high->LocalService = QStringLiteral("//Orders/Service");
    high->RemoteService = QStringLiteral("//Remote/O'Service");
    section(QStringLiteral("priority at level 7"), Created<TSQLSvrBrokerPriorityScript>(high, 2008, 2016));
    {
        // A fresh script holds only the drop statement.
        auto script = Script<TSQLSvrBrokerPriorityScript>(high, 2008, 2016);
        ASSERT_TRUE(script->DescribeDrop(high));
        section(QStringLiteral("priority drop"), AllLists(*script));
    }

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("broker.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

TEST_F(BrokerScriptTest, XmlAndEventGolden)
{
    QString text;
    auto section = [&text](const QString& Label, const QString& Lists) {
        text += QStringLiteral("-- ") + Label + QStringLiteral("\r\n") + Lists;
    };

    auto* collection =
        Fx.Object<TXMLSchemaCollection>(QStringLiteral("app"), QStringLiteral("OrderSchemas"), otXMLSchemaCollection);
    // The apostrophe inside the XML must survive the N'...' literal the collection is written as.
    collection->Content = QStringLiteral("<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n"
                                         "  <xsd:element name=\"note\" fixed=\"it's\"/>\r\n</xsd:schema>");
    collection->SetPrincipal(QStringLiteral("xml owner"));
    {
        auto script = Script<TSQLSvrXMLSchemaCollectionScript>(collection, 2008, 2016);
        script->ShowHints = true;
        script->ShowPrint = true;
        ASSERT_TRUE(script->Describe());
        section(QStringLiteral("collection with its owner"), AllLists(*script));
        script->ClearAllScript();
        EXPECT_FALSE(script->Describe_AlterAuth().isEmpty());
        section(QStringLiteral("collection owner"), AllLists(*script));
    }

    auto* onDatabase = Fx.Object<TEventNotification>(QString(), QStringLiteral("DdlEvents"), otEventNotification);
    onDatabase->DatabaseScope = true;
    onDatabase->EventType = QStringLiteral("DDL_TABLE_EVENTS, CREATE_PROCEDURE");
    onDatabase->ServiceName = QStringLiteral("//Audit/Service");
    onDatabase->CurrentDatabase = true;
    auto* onQueue = Fx.Object<TEventNotification>(QString(), QStringLiteral("QueueEvents"), otEventNotification);
    onQueue->QueueOwner = QStringLiteral("app");
    onQueue->QueueName = QStringLiteral("OrderQueue");
    onQueue->FanIn = true;
    onQueue->EventType = QStringLiteral("QUEUE_ACTIVATION");
    onQueue->ServiceName = QStringLiteral("//Audit/O'Service");
    onQueue->BrokerInstance = QStringLiteral("D8D4D268-00A3-4C62-8F91-634B89C1E315");
    // Each notification is written twice, with IgnoreOwners off and then on. Each pass adds a
    // created and a dropped section.
    for (TEventNotification* notification : {onDatabase, onQueue}) {
        for (const bool ownersIgnored : {false, true}) {
            Fx.CompareOptions().IgnoreOwners = ownersIgnored;
            auto script = Script<TSQLSvrEventNotificationScript>(notification, 2008, 2016);
            const QString label =
                notification->Name() + (ownersIgnored ? QStringLiteral(", owners ignored") : QString());
            ASSERT_TRUE(script->Describe());
            section(label + QStringLiteral(" created"), AllLists(*script));
            ASSERT_TRUE(script->DescribeDrop(notification));
            section(label + QStringLiteral(" dropped"), AllLists(*script));
        }
    }

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("xml_events.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// With GO rows off and in display mode, the exact text is checked. Without XMLDef the statement is
// two lines; a set XMLDef sits as its own line between the header and the literal.
TEST_F(BrokerScriptTest, CollectionWithoutDefinitionLineIsTwoLines)
{
    Fx.ScriptOptions().AddGO = false;
    auto* collection =
        Fx.Object<TXMLSchemaCollection>(QStringLiteral("dbo"), QStringLiteral("C"), otXMLSchemaCollection);
    collection->Content = QStringLiteral("<x/>");
    EXPECT_EQ(Created<TSQLSvrXMLSchemaCollectionScript>(collection, 2016, 2016, gsmDisplay),
              QStringLiteral("CREATE XML SCHEMA COLLECTION [dbo].[C] AS\r\nN'<x/>'\r\n"));
    collection->XMLDef = QStringLiteral("-- kept");
    EXPECT_EQ(Created<TSQLSvrXMLSchemaCollectionScript>(collection, 2016, 2016, gsmDisplay),
              QStringLiteral("CREATE XML SCHEMA COLLECTION [dbo].[C] AS\r\n-- kept\r\nN'<x/>'\r\n"));
}

// The default locale is switched to German while the route is written and restored before
// checking. The lifetime must still appear twice in the invariant ISO form, with 5 ms written as
// ".005".
TEST_F(BrokerScriptTest, RouteLifetimeReadsTheSameUnderAnyLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* route = Route(QStringLiteral("R"));
    route->Lifetime = Moment(2030, 12, 31, 23, 59, 58, 5);
    const QString text = Created<TSQLSvrRouteScript>(route, 2016, 2016);
    QLocale::setDefault(saved);
    EXPECT_EQ(text.count(QStringLiteral("CAST('2030-12-31T23:59:58.005' AS DATETIME)")), 2) << text.toStdString();
}

// Days is the raw TDateTime value; Text is the expected ISO text.
struct IsoTextCase {
    double Days;
    const char* Text;
};

class IsoDateTimeTextTest : public ::testing::TestWithParam<IsoTextCase> {};

TEST_P(IsoDateTimeTextTest, WritesTheMomentToTheMillisecond)
{
    EXPECT_EQ(IsoDateTimeText(TDateTime{GetParam().Days}), QString::fromLatin1(GetParam().Text));
}

// 47484.75 is three quarters of a day past midnight, so 18:00. The last case is 1e-10 days, about
// 0.0000086 ms, short of the next day, far below half a millisecond, so it rounds up to midnight
// of 2030-01-02.
INSTANTIATE_TEST_SUITE_P(Moments, IsoDateTimeTextTest,
                         ::testing::Values(IsoTextCase{2.0, "1900-01-01T00:00:00.000"},
                                           IsoTextCase{47484.75, "2030-01-01T18:00:00.000"},
                                           // A fraction a hair below the next day rounds into it.
                                           IsoTextCase{47484.9999999999, "2030-01-02T00:00:00.000"}));

// A Lifetime of -1 must yield a plain statement, with no exec( call and no @Lifetime variable.
TEST_F(BrokerScriptTest, NonExpiringRoutesAreNotDynamic)
{
    auto* route = Route(QStringLiteral("R"));
    route->Lifetime = TDateTime{-1};
    const QString text = Created<TSQLSvrRouteScript>(route, 2016, 2016);
    EXPECT_FALSE(text.contains(QStringLiteral("exec(")));
    EXPECT_FALSE(text.contains(QStringLiteral("@Lifetime")));
}

// A contract lists its owner, then its messages. A service lists its queue as owner.queue, then
// its contracts. A route lists its service. A notification lists its queue, then its service. With
// IgnoreOwners on, the queue appears without its owner.
TEST_F(BrokerScriptTest, DependencyLists)
{
    Fx.CompareOptions().IgnoreOwners = false;
    auto* contract = Contract(QStringLiteral("C"), {{QStringLiteral("M1"), sbAny}, {QStringLiteral("M2"), sbAny}});
    contract->SetOwner(QStringLiteral("app"));
    auto* service = Fx.Object<TService>(QString(), QStringLiteral("S"), otService);
    service->QueueOwner = QStringLiteral("app");
    service->QueueName = QStringLiteral("Q");
    service->SetContracts(QStringLiteral("C1\r\nC2"));
    auto* route = Route(QStringLiteral("R"));
    auto* notification = Fx.Object<TEventNotification>(QString(), QStringLiteral("N"), otEventNotification);
    notification->QueueOwner = QStringLiteral("app");
    notification->QueueName = QStringLiteral("Q");
    notification->ServiceName = QStringLiteral("S");
    // Tag is always a null pointer, used only to choose the script class through its type.
    auto depends = [this](auto* Object, auto* Tag) {
        using TScript = std::remove_pointer_t<decltype(Tag)>;
        auto script = Script<TScript>(Object, 2016, 2016);
        TStringList list;
        EXPECT_TRUE(script->GetDependentItems(list, false));
        return list.ToStringList();
    };
    EXPECT_EQ(depends(contract, static_cast<TSQLSvrContractScript*>(nullptr)),
              QStringList({QStringLiteral("app"), QStringLiteral("M1"), QStringLiteral("M2")}));
    EXPECT_EQ(depends(service, static_cast<TSQLSvrServiceScript*>(nullptr)),
              QStringList({QStringLiteral("app.Q"), QStringLiteral("C1"), QStringLiteral("C2")}));
    EXPECT_EQ(depends(route, static_cast<TSQLSvrRouteScript*>(nullptr)),
              QStringList({QStringLiteral("//Orders/Service")}));
    EXPECT_EQ(depends(notification, static_cast<TSQLSvrEventNotificationScript*>(nullptr)),
              QStringList({QStringLiteral("app.Q"), QStringLiteral("S")}));
    Fx.CompareOptions().IgnoreOwners = true;
    EXPECT_EQ(depends(service, static_cast<TSQLSvrServiceScript*>(nullptr)),
              QStringList({QStringLiteral("Q"), QStringLiteral("C1"), QStringLiteral("C2")}));
}

TEST_F(BrokerScriptTest, OwnerChangesOnlyWhenWanted)
{
    auto* route = Route(QStringLiteral("R"));
    auto none = Script<TSQLSvrRouteScript>(route, 2016, 2016);
    // With no principal there is no owner change, yet the lists still hold a lone GO row.
    EXPECT_EQ(none->Describe_AlterAuth(), QString());
    EXPECT_EQ(AllLists(*none), QStringLiteral("GO\r\n"));
    route->SetPrincipal(QStringLiteral("p"));
    // Once authorization is ignored, neither the owner change nor the create statement mentions
    // AUTHORIZATION, even though a principal is set.
    Fx.CompareOptions().IgnoreAuthorization = true;
    auto ignored = Script<TSQLSvrRouteScript>(route, 2016, 2016);
    EXPECT_EQ(ignored->Describe_AlterAuth(), QString());
    EXPECT_FALSE(Created<TSQLSvrRouteScript>(route, 2016, 2016).contains(QStringLiteral("AUTHORIZATION")));
}

struct EventTypeCase {
    const char* Text;
    bool Accepted;
};

class EventTypeTest : public BrokerScriptTest, public ::testing::WithParamInterface<EventTypeCase> {};

// A comma-separated list of event names, with or without spaces, is accepted. An empty list, a
// trailing comma, extra SQL or a GO row must throw an error naming the notification and leave
// nothing written.
TEST_P(EventTypeTest, OnlyListsOfEventNamesAreWritten)
{
    auto* notification = Fx.Object<TEventNotification>(QString(), QStringLiteral("Audit me"), otEventNotification);
    notification->DatabaseScope = true;
    notification->CurrentDatabase = true;
    notification->ServiceName = QStringLiteral("S");
    notification->EventType = QString::fromUtf8(GetParam().Text);
    auto script = Script<TSQLSvrEventNotificationScript>(notification, 2016, 2016);
    if (GetParam().Accepted) {
        EXPECT_TRUE(script->Describe());
        return;
    }
    try {
        script->Describe();
        FAIL() << "accepted";
    } catch (const EScriptError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(u"Audit me")) << error.what();
    }
    EXPECT_EQ(AllLists(*script), QString());
}

INSTANTIATE_TEST_SUITE_P(Lists, EventTypeTest,
                         ::testing::Values(EventTypeCase{"DDL_EVENTS", true},
                                           EventTypeCase{"CREATE_TABLE, ALTER_TABLE,DROP_TABLE", true},
                                           EventTypeCase{"", false}, EventTypeCase{"CREATE_TABLE,", false},
                                           EventTypeCase{"DDL_EVENTS TO SERVICE 'x', 'y'; DROP TABLE t --", false},
                                           EventTypeCase{"DDL_EVENTS\r\nGO", false}));

// The procedure text carries more than a name, so Describe must throw.
TEST_F(BrokerScriptTest, ActivationProcedureThatIsNoNameIsRefused)
{
    auto* queue = Queue<TSQL2008Queue>(QStringLiteral("Q"));
    queue->ActivationProcedure = QStringLiteral("dbo.p, MAX_QUEUE_READERS = 1) --");
    auto script = Script<TSQLSvrQueueScript>(queue, 2016, 2016);
    EXPECT_THROW(script->Describe(), EScriptError);
}

// A contract message is written as part of its contract, so its own script succeeds with empty
// output. Given the contract itself, the same script class returns false.
TEST_F(BrokerScriptTest, ContractMessagesWriteNothing)
{
    auto* contract = Contract(QStringLiteral("C"), {{QStringLiteral("M"), sbAny}});
    auto script = Script<TSQLSvrContractMessageScript>(contract->Messages()->ItemAs<TBasicObject>(0), 2016, 2016);
    EXPECT_TRUE(script->Describe());
    EXPECT_EQ(AllLists(*script), QString());
    auto wrong = Script<TSQLSvrContractMessageScript>(contract, 2016, 2016);
    EXPECT_FALSE(wrong->Describe());
}

} // namespace

}  // namespace sql_svr_broker_script_test
