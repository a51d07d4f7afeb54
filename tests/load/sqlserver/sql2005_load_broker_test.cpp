/*
 * Checks how the SQL Server 2005 loader reads Service Broker objects: message types, contracts,
 * queues, services, routes, remote service bindings and broker priorities. Each test picks a
 * server version and load settings, sometimes an object filter, answers the count and main golden
 * statements with canned result text, then calls one Load step of TSQL2005Load and inspects its
 * return value, the alerts, the incomplete lists and the loaded items. Parameterised suites cover
 * which statement each version and setting asks, how queues differ per version, how routes are
 * filtered by the system objects setting and how a failing main statement is reported per kind.
 * The count is asked before the main statement, and a count of zero skips the main statement.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "core/string_list.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_broker.h"

#include <gtest/gtest.h>

namespace sql2005_load_broker_test {

namespace {

// Golden file holding every broker statement named in these tests.
const char* const BrokerGoldens = "broker_queries.golden";

// Result text with one int column "count" and one row, the form each broker count statement is
// answered with.
QString CountOf(int Count)
{
    return QStringLiteral("column: \"count\" int 10 0\nrow: \"%1\"\n").arg(Count);
}

// Three filter entries, for message types, services and routes, each holding a quote; set only for
// the filtered cases.
const QString BrokerFilter = QStringLiteral("\"<messagetype>O'Brien%\",\"<service>O'Brien%\",\"<route>O'Brien%\"");

// Fixture giving typed access to the schema; a wrong schema type makes the reference dynamic_cast
// throw and fail the test.
class BrokerLoadTest : public ModernLoadTest {
protected:
    TSQLSvrSchema& Broker() const { return dynamic_cast<TSQLSvrSchema&>(*Schema); }
};

// ---- Statements

struct BrokerStatementCase {
    // Label printed by PrintTo alongside the version.
    const char* Title;
    // Member pointer to the TSQL2005Load step under test, called through Loader.
    LoaderStep Step;
    const char* Version;
    // Picks lsSystemObjects instead of lsDefaultSettings.
    bool SystemObjects;
    bool Filtered;
    // Golden names to answer, the count first and then the main statement.
    std::vector<const char*> Goldens;
};

void PrintTo(const BrokerStatementCase& Case, std::ostream* Out)
{
    *Out << Case.Title << " on " << Case.Version;
}

class BrokerStatementTest : public BrokerLoadTest, public ::testing::WithParamInterface<BrokerStatementCase> {};

// The count statements answer 1, the others an empty result.
TEST_P(BrokerStatementTest, AsksTheGoldenStatementsInOrder)
{
    const BrokerStatementCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    UseSettings(Case.SystemObjects ? lsSystemObjects : lsDefaultSettings);
    if (Case.Filtered)
        Connect.SetObjFilter(BrokerFilter);
    for (const char* Golden : Case.Goldens) {
        const QString Name = QString::fromLatin1(Golden);
        // A count of one is needed so the main statement is reached; answering it with no rows
        // then leaves nothing to load.
        Answer(BrokerGoldens, Name, Name.endsWith(QLatin1String("count")) ? CountOf(1) : NoRows());
    }
    // The step must succeed with no alerts and leave no list marked incomplete.
    EXPECT_TRUE((Loader.*Case.Step)());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->IncompleteLists(), QStringList());
}

// The sv10 "queues 2008" case is answered under "queues 2005": that version asks the older queue
// statement, and "queues 2012" is only asked from sv11.
INSTANTIATE_TEST_SUITE_P(
    Broker, BrokerStatementTest,
    ::testing::Values(
        BrokerStatementCase{"message types", &TSQL2005Load::LoadMessageTypes, "sv9", false, false,
                            {"message type count", "message types"}},
        BrokerStatementCase{"message types system objects", &TSQL2005Load::LoadMessageTypes, "sv19", true, false,
                            {"message type count", "message types system objects"}},
        BrokerStatementCase{"message types filtered", &TSQL2005Load::LoadMessageTypes, "sv10", false, true,
                            {"message type count", "message types filtered"}},
        BrokerStatementCase{"message types system objects filtered", &TSQL2005Load::LoadMessageTypes, "sv16", true,
                            true, {"message type count", "message types system objects filtered"}},
        BrokerStatementCase{"contracts", &TSQL2005Load::LoadContracts, "sv11", false, false,
                            {"contract count", "contracts"}},
        BrokerStatementCase{"contracts system objects", &TSQL2005Load::LoadContracts, "sv9", true, false,
                            {"contract count", "contracts system objects"}},
        BrokerStatementCase{"queues 2005", &TSQL2005Load::LoadQueues, "sv9", false, false,
                            {"queue count", "queues 2005"}},
        BrokerStatementCase{"queues 2008 ask no poison flag", &TSQL2005Load::LoadQueues, "sv10", false, false,
                            {"queue count", "queues 2005"}},
        BrokerStatementCase{"queues 2012", &TSQL2005Load::LoadQueues, "sv11", false, false,
                            {"queue count", "queues 2012"}},
        BrokerStatementCase{"queues 2012 system objects", &TSQL2005Load::LoadQueues, "sv19", true, false,
                            {"queue count", "queues 2012 system objects"}},
        BrokerStatementCase{"services", &TSQL2005Load::LoadServices, "sv14", false, false,
                            {"service count", "services"}},
        BrokerStatementCase{"services system objects", &TSQL2005Load::LoadServices, "sv17", true, false,
                            {"service count", "services system objects"}},
        BrokerStatementCase{"services filtered", &TSQL2005Load::LoadServices, "sv9", false, true,
                            {"service count", "services filtered"}},
        BrokerStatementCase{"routes", &TSQL2005Load::LoadRoutes, "sv9", false, false, {"route count", "routes"}},
        BrokerStatementCase{"routes filtered", &TSQL2005Load::LoadRoutes, "sv19", false, true,
                            {"route count", "routes filtered"}},
        BrokerStatementCase{"remote service bindings", &TSQL2005Load::LoadRemoteServiceBindings, "sv10", false,
                            false, {"binding count", "bindings"}},
        BrokerStatementCase{"broker priorities", &TSQL2005Load::LoadBrokerPriorities, "sv10", false, true,
                            {"priority count", "priorities"}}));

// ---- Rows

TEST_F(BrokerLoadTest, MessageTypesTakeTheirValidationFromTheCode)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(BrokerGoldens, QStringLiteral("message type count"), CountOf(4));
    // Four rows, one per validation code, the last with a code none of the others use.
    Answer(BrokerGoldens, QStringLiteral("message types"),
           QStringLiteral("column: \"message_type_id\" int 10 0\n"
                          "column: \"name\" QString 128 0\n"
                          "column: \"owner\" QString 128 0\n"
                          "column: \"validation\" QString 2 0\n"
                          "column: \"collection_name\" QString 128 0\n"
                          "column: \"collection_owner\" QString 128 0\n"
                          "row: \"65536\" \"Empty\" \"dbo\" \"E\" NULL NULL\n"
                          "row: \"65537\" \"Free\" \"dbo\" \"N\" NULL NULL\n"
                          "row: \"65538\" \"Order\" \"sales\" \"X\" \"Orders\" \"dbo\"\n"
                          "row: \"65539\" \"Odd\" \"dbo\" \"Q\" NULL NULL\n"));
    ASSERT_TRUE(Loader.LoadMessageTypes());
    EXPECT_EQ(AlertTexts(), QStringList());
    const TBaseList& Types = *Broker().MessageTypes();
    ASSERT_EQ(Types.Count(), 4);
    const auto Type = [&Types](int Index) -> const TMessageType& {
        return dynamic_cast<const TMessageType&>(*Types.Items(Index));
    };
    // Validation codes map E to vtEmpty, N to vtNone and X to vtXML.
    EXPECT_EQ(Type(0).Validation, vtEmpty);
    EXPECT_EQ(Type(1).Validation, vtNone);
    EXPECT_EQ(Type(2).Validation, vtXML);
    // The owner column fills Principal() while Owner() stays empty.
    EXPECT_EQ(Type(2).Principal(), QStringLiteral("sales"));
    EXPECT_EQ(Type(2).Owner(), QString());
    // Only the XML type names a schema collection; the others carry NULL there.
    EXPECT_EQ(Type(2).CollectionName, QStringLiteral("Orders"));
    EXPECT_EQ(Type(2).CollectionOwner, QStringLiteral("dbo"));
    // A code not known keeps the type's own validation.
    EXPECT_EQ(Type(3).Validation, TMessageType().Validation);
}

TEST_F(BrokerLoadTest, AContractHoldsItsMessageTypesWithWhoSendsThem)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(BrokerGoldens, QStringLiteral("contract count"), CountOf(2));
    // Three rows share contract id 7, one per message type; the fourth row starts contract 8.
    Answer(BrokerGoldens, QStringLiteral("contracts"),
           QStringLiteral("column: \"service_contract_id\" int 10 0\n"
                          "column: \"name\" QString 128 0\n"
                          "column: \"owner\" QString 128 0\n"
                          "column: \"message_name\" QString 128 0\n"
                          "column: \"is_sent_by_initiator\" bool 1 0\n"
                          "column: \"is_sent_by_target\" bool 1 0\n"
                          "row: \"7\" \"Billing\" \"dbo\" \"Ack\" \"True\" \"True\"\n"
                          "row: \"7\" \"Billing\" \"dbo\" \"Invoice\" \"True\" \"False\"\n"
                          "row: \"7\" \"Billing\" \"dbo\" \"Receipt\" \"False\" \"False\"\n"
                          "row: \"8\" \"Shipping\" \"sales\" \"Parcel\" NULL \"True\"\n"));
    // Rows with one id fold into one contract with a message per row, in row order.
    ASSERT_TRUE(Loader.LoadContracts());
    EXPECT_EQ(AlertTexts(), QStringList());
    const TBaseList& Contracts = *Broker().Contracts();
    ASSERT_EQ(Contracts.Count(), 2);
    const auto& Billing = dynamic_cast<const TContract&>(*Contracts.Items(0));
    EXPECT_EQ(Billing.ID(), 7);
    EXPECT_EQ(Billing.Principal(), QStringLiteral("dbo"));
    ASSERT_EQ(Billing.Messages()->Count(), 3);
    const auto Message = [](const TContract& Contract, int Index) -> const TContractMessage& {
        return dynamic_cast<const TContractMessage&>(*Contract.Messages()->Items(Index));
    };
    EXPECT_EQ(Message(Billing, 0).Name(), QStringLiteral("Ack"));
    // Sent by both sides gives sbAny, by the initiator only sbInitiator.
    EXPECT_EQ(Message(Billing, 0).SentBy, sbAny);
    EXPECT_EQ(Message(Billing, 1).Name(), QStringLiteral("Invoice"));
    EXPECT_EQ(Message(Billing, 1).SentBy, sbInitiator);
    EXPECT_EQ(Message(Billing, 2).Name(), QStringLiteral("Receipt"));
    // A message with neither flag set loads as sbTarget.
    EXPECT_EQ(Message(Billing, 2).SentBy, sbTarget);
    const auto& Shipping = dynamic_cast<const TContract&>(*Contracts.Items(1));
    EXPECT_EQ(Shipping.Name(), QStringLiteral("Shipping"));
    ASSERT_EQ(Shipping.Messages()->Count(), 1);
    // A NULL initiator flag with the target flag set also gives sbTarget.
    EXPECT_EQ(Message(Shipping, 0).SentBy, sbTarget);
}

TEST_F(BrokerLoadTest, AServiceListsItsContractsOneALine)
{
    UseVersion(QStringLiteral("sv9"));
    Answer(BrokerGoldens, QStringLiteral("service count"), CountOf(2));
    // Service 5 has a row per contract; service 6 has one row with a NULL contract.
    Answer(BrokerGoldens, QStringLiteral("services"),
           QStringLiteral("column: \"service_id\" int 10 0\n"
                          "column: \"name\" QString 128 0\n"
                          "column: \"owner\" QString 128 0\n"
                          "column: \"queue_name\" QString 128 0\n"
                          "column: \"queue_owner\" QString 128 0\n"
                          "column: \"contract_name\" QString 128 0\n"
                          "row: \"5\" \"Orders\" \"dbo\" \"OrderQueue\" \"sales\" \"Billing\"\n"
                          "row: \"5\" \"Orders\" \"dbo\" \"OrderQueue\" \"sales\" \"Shipping\"\n"
                          "row: \"6\" \"Silent\" \"dbo\" \"SilentQueue\" \"dbo\" NULL\n"));
    ASSERT_TRUE(Loader.LoadServices());
    EXPECT_EQ(AlertTexts(), QStringList());
    const TBaseList& Services = *Broker().Services();
    ASSERT_EQ(Services.Count(), 2);
    const auto& Orders = dynamic_cast<const TService&>(*Services.Items(0));
    EXPECT_EQ(Orders.QueueName, QStringLiteral("OrderQueue"));
    EXPECT_EQ(Orders.QueueOwner, QStringLiteral("sales"));
    // Contracts of one service go into ContractList in row order.
    ASSERT_EQ(Orders.ContractList()->Count(), 2);
    EXPECT_EQ(Orders.ContractList()->Strings(0), QStringLiteral("Billing"));
    EXPECT_EQ(Orders.ContractList()->Strings(1), QStringLiteral("Shipping"));
    const auto& Silent = dynamic_cast<const TService&>(*Services.Items(1));
    // A NULL contract adds nothing, so both the list and the Contracts() text are empty.
    EXPECT_EQ(Silent.ContractList()->Count(), 0);
    EXPECT_EQ(Silent.Contracts(), QString());
}

// ---- Queues per version

const QString QueueColumns = QStringLiteral("column: \"object_id\" int 10 0\n"
                                            "column: \"name\" QString 128 0\n"
                                            "column: \"owner\" QString 128 0\n"
                                            "column: \"modify_date\" QDateTime 23 3\n"
                                            "column: \"max_readers\" int 10 0\n"
                                            "column: \"activation_procedure\" QString 128 0\n"
                                            "column: \"execute_as\" QString 128 0\n"
                                            "column: \"is_activation_enabled\" bool 1 0\n"
                                            "column: \"is_receive_enabled\" bool 1 0\n"
                                            "column: \"is_enqueue_enabled\" bool 1 0\n"
                                            "column: \"is_retention_enabled\" bool 1 0\n"
                                            "column: \"filegroup\" QString 128 0\n"
                                            "column: \"is_ms_shipped\" bool 1 0\n");
// The row carries no line end so the poison value and the newline can be appended when the version
// asks that column.
const QString QueueRow = QStringLiteral("row: \"901\" \"Inbox\" \"sales\" \"2024-01-02T03:04:05.000\" \"4\" "
                                        "\"[sales].[Drain]\" \"OWNER\" \"True\" \"True\" \"False\" \"True\" "
                                        "\"QUEUES\" \"False\"");

struct QueueCase {
    const char* Title;
    const char* Version;
    const char* Golden;
    // Whether the loaded queue is a TSQL2008Queue.
    bool Class2008;
    // Whether the answer holds the poison column, only for the statement that asks it.
    bool PoisonColumn;
    // Expected PoisonMsgHandling, checked only on a TSQL2008Queue.
    bool Poison;
    // Expected FileGroup(); the row always names QUEUES.
    QString FileGroup;
};

void PrintTo(const QueueCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class QueueLoadTest : public BrokerLoadTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueLoadTest, ReadsTheQueueOfTheVersion)
{
    const QueueCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    Answer(BrokerGoldens, QStringLiteral("queue count"), CountOf(1));
    // The poison column and its "True" value are appended together, so the column count and the
    // row stay matched.
    Answer(BrokerGoldens, QString::fromLatin1(Case.Golden),
           QueueColumns +
               (Case.PoisonColumn ? QStringLiteral("column: \"is_poison_message_handling_enabled\" bool 1 0\n")
                                  : QString()) +
               QueueRow + (Case.PoisonColumn ? QStringLiteral(" \"True\"\n") : QStringLiteral("\n")));
    ASSERT_TRUE(Loader.LoadQueues());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Broker().Queues()->Count(), 1);
    const auto& Queue = dynamic_cast<const TQueue&>(*Broker().Queues()->Items(0));
    EXPECT_EQ(Queue.Owner(), QStringLiteral("sales"));
    EXPECT_EQ(Queue.MaxReaders, 4);
    EXPECT_EQ(Queue.ActivationProcedure, QStringLiteral("[sales].[Drain]"));
    EXPECT_EQ(Queue.ExecuteAs, QStringLiteral("OWNER"));
    EXPECT_TRUE(Queue.ActivationEnabled);
    // The row reads True, True, False, True for activation, receive, enqueue and retention.
    EXPECT_FALSE(Queue.EnqueueEnabled);
    EXPECT_TRUE(Queue.RetentionEnabled);
    EXPECT_EQ(Queue.FileGroup(), Case.FileGroup);
    // A null pointer here means a plain TQueue was built.
    const auto* Queue2008 = dynamic_cast<const TSQL2008Queue*>(&Queue);
    EXPECT_EQ(Queue2008 != nullptr, Case.Class2008);
    if (Queue2008) {
        EXPECT_EQ(Queue2008->PoisonMsgHandling, Case.Poison);
    }
}

// sv10 builds the newer queue class yet reads it from the 2005 statement, so PoisonMsgHandling
// stays false; only sv11 reads True from the row. On svAZ12 the filegroup loads as primary even
// though the row names QUEUES.
INSTANTIATE_TEST_SUITE_P(
    Versions, QueueLoadTest,
    ::testing::Values(QueueCase{"2005: a plain queue", "sv9", "queues 2005", false, false, false,
                                QStringLiteral("QUEUES")},
                      QueueCase{"2008: the poison flag is not asked", "sv10", "queues 2005", true, false, false,
                                QStringLiteral("QUEUES")},
                      QueueCase{"2012: the poison flag is read", "sv11", "queues 2012", true, true, true,
                                QStringLiteral("QUEUES")},
                      QueueCase{"Azure: the primary filegroup", "svAZ12", "queues 2005", false, false, false,
                                QStringLiteral("primary")}));

TEST_F(BrokerLoadTest, AQueueOnTheDefaultFileGroupNamesNone)
{
    UseVersion(QStringLiteral("sv10"));
    // Setting the schema's default filegroup to the row's QUEUES makes the loader leave the
    // queue's filegroup unnamed.
    Broker().DefaultFileGroup = QStringLiteral("QUEUES");
    Answer(BrokerGoldens, QStringLiteral("queue count"), CountOf(1));
    Answer(BrokerGoldens, QStringLiteral("queues 2005"), QueueColumns + QueueRow + QStringLiteral("\n"));
    ASSERT_TRUE(Loader.LoadQueues());
    ASSERT_EQ(Broker().Queues()->Count(), 1);
    EXPECT_EQ(dynamic_cast<const TQueue&>(*Broker().Queues()->Items(0)).FileGroup(), QString());
}

// ---- Routes

const QString RouteRows = QStringLiteral("column: \"route_id\" int 10 0\n"
                                         "column: \"name\" QString 128 0\n"
                                         "column: \"owner\" QString 128 0\n"
                                         "column: \"remote_service_name\" QString 256 0\n"
                                         "column: \"broker_instance\" QString 128 0\n"
                                         "column: \"lifetime\" QDateTime 23 3\n"
                                         "column: \"address\" QString 256 0\n"
                                         "column: \"mirror_address\" QString 256 0\n"
                                         "row: \"65536\" \"AutoCreatedLocal\" \"dbo\" NULL NULL NULL \"LOCAL\" NULL\n"
                                         "row: \"65537\" \"Remote\" \"dbo\" \"//svc\" \"B-1\" "
                                         "\"2030-01-02T03:04:05.000\" \"TCP://host:4022\" NULL\n");

struct RouteCase {
    const char* Title;
    bool SystemObjects;
    QStringList Names;
};

void PrintTo(const RouteCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class RouteLoadTest : public BrokerLoadTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouteLoadTest, LeavesTheServersRouteOutUnlessSystemObjectsAreLoaded)
{
    UseVersion(QStringLiteral("sv10"));
    UseSettings(GetParam().SystemObjects ? lsSystemObjects : lsDefaultSettings);
    // Records the progress reports into Reports for the check below.
    RecordProgress();
    // The count of 2 includes the LOCAL route that the default settings drop.
    Answer(BrokerGoldens, QStringLiteral("route count"), CountOf(2));
    Answer(BrokerGoldens, QStringLiteral("routes"), RouteRows);
    ASSERT_TRUE(Loader.LoadRoutes());
    EXPECT_EQ(AlertTexts(), QStringList());
    QStringList Names;
    for (int Index = 0; Index < Broker().Routes()->Count(); ++Index)
        Names << Broker().Routes()->ItemAs<TBaseObject>(Index)->Name();
    EXPECT_EQ(Names, GetParam().Names);
    // The server's route still counts for the progress, which ends on the
    // count.
    EXPECT_EQ(Reports, QStringList({QStringLiteral("Loading Routes 2"), QStringLiteral("Loading Routes 2")}));
    // Remote is the last route in both cases: index 0 without system objects, 1 with them.
    const auto& Remote = dynamic_cast<const TRoute&>(*Broker().Routes()->Items(Names.size() - 1));
    EXPECT_EQ(Remote.ServiceName, QStringLiteral("//svc"));
    EXPECT_EQ(Remote.Address, QStringLiteral("TCP://host:4022"));
    // The row's lifetime replaces the default value.
    EXPECT_NE(Remote.Lifetime, TRoute().Lifetime);
}

// Without system objects the AutoCreatedLocal route with address LOCAL is left out; with them both
// load in row order.
INSTANTIATE_TEST_SUITE_P(
    Settings, RouteLoadTest,
    ::testing::Values(RouteCase{"system objects off", false, {QStringLiteral("Remote")}},
                      RouteCase{"system objects on", true,
                                {QStringLiteral("AutoCreatedLocal"), QStringLiteral("Remote")}}));

TEST_F(BrokerLoadTest, AStopAtTheLastRouteReportAnswersFalse)
{
    UseVersion(QStringLiteral("sv10"));
    // A count of one is answered while RouteRows still holds two rows.
    Answer(BrokerGoldens, QStringLiteral("route count"), CountOf(1));
    Answer(BrokerGoldens, QStringLiteral("routes"), RouteRows);
    // The only report is the closing one.
    RecordProgress(2);
    // A stop during progress reporting makes the step return false.
    EXPECT_FALSE(Loader.LoadRoutes());
}

TEST_F(BrokerLoadTest, ACountOfNoneRunsNoMainStatement)
{
    UseVersion(QStringLiteral("sv10"));
    // Only the count is answered: a main statement would fail.
    Answer(BrokerGoldens, QStringLiteral("service count"), CountOf(0));
    EXPECT_TRUE(Loader.LoadServices());
    EXPECT_EQ(AlertTexts(), QStringList());
    // With the count at zero the list stays empty.
    EXPECT_EQ(Broker().Services()->Count(), 0);
}

TEST_F(BrokerLoadTest, TheServiceKindInTheFilterSkipsOnlyTheServices)
{
    UseVersion(QStringLiteral("sv10"));
    // Filtering on the Service kind makes LoadServices succeed without any statement being
    // answered.
    Connect.SetObjFilter(QStringLiteral("{Service}"));
    Answer(BrokerGoldens, QStringLiteral("contract count"), CountOf(0));
    EXPECT_TRUE(Loader.LoadServices());
    // Contracts are still loaded, so their count must be answered; zero keeps it from asking the
    // main statement.
    EXPECT_TRUE(Loader.LoadContracts());
    EXPECT_EQ(AlertTexts(), QStringList());
}

TEST_F(BrokerLoadTest, APriorityForAnyContractLoadsWithItsNullAlert)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(BrokerGoldens, QStringLiteral("priority count"), CountOf(1));
    // A NULL service contract stands for a priority that applies to any contract.
    Answer(BrokerGoldens, QStringLiteral("priorities"),
           QStringLiteral("column: \"priority_id\" int 10 0\n"
                          "column: \"name\" QString 128 0\n"
                          "column: \"service_contract\" QString 128 0\n"
                          "column: \"local_service\" QString 128 0\n"
                          "column: \"remote_service_name\" QString 256 0\n"
                          "column: \"priority\" int 10 0\n"
                          "row: \"65536\" \"Urgent\" NULL \"Orders\" \"//remote\" \"9\"\n"));
    ASSERT_TRUE(Loader.LoadBrokerPriorities());
    // The NULL contract raises exactly one esBad alert naming the priority, yet the step still
    // returns true.
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("ServiceContract is Null in Urgent"))) << Alert(0)->Msg.toStdString();
    ASSERT_EQ(Broker().BrokerPriorities()->Count(), 1);
    const auto& Priority = dynamic_cast<const TSQLBrokerPriority&>(*Broker().BrokerPriorities()->Items(0));
    // The priority still loads, with an empty contract and the other columns as given.
    EXPECT_EQ(Priority.ServiceContract, QString());
    EXPECT_EQ(Priority.LocalService, QStringLiteral("Orders"));
    EXPECT_EQ(Priority.RemoteService, QStringLiteral("//remote"));
    EXPECT_EQ(Priority.Priority, 9);
}

// ---- Failures

struct BrokerFailureCase {
    const char* Title;
    LoaderStep Step;
    // Golden name of the count statement, answered with 3 so the main statement is reached.
    const char* Count;
    // Golden name of the main statement, made to fail with an invalid object name.
    const char* Golden;
    // Value the step must return after the failure.
    bool Result;
    // Text expected somewhere in the alert's header, object name or message.
    const char* Caption;
    // The list marked as incompletely loaded; none when the load ends.
    QString Incomplete;
};

void PrintTo(const BrokerFailureCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class BrokerFailureTest : public BrokerLoadTest, public ::testing::WithParamInterface<BrokerFailureCase> {};

TEST_P(BrokerFailureTest, AFailingStatementLeavesItsAlertAndTheKindsAnswer)
{
    const BrokerFailureCase& Case = GetParam();
    UseVersion(QStringLiteral("sv10"));
    Answer(BrokerGoldens, QString::fromLatin1(Case.Count), CountOf(3));
    // The count answer lets the step reach the main statement, whose failure produces the one
    // alert.
    Fail(BrokerGoldens, QString::fromLatin1(Case.Golden), QStringLiteral("Invalid object name"));
    EXPECT_EQ((Loader.*Case.Step)(), Case.Result);
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    // Joining the three alert fields lets one check find the caption in any of them.
    const QString Text = Alert(0)->Header + QLatin1Char('|') + Alert(0)->ObjectName + QLatin1Char('|') + Alert(0)->Msg;
    EXPECT_TRUE(Text.contains(QString::fromLatin1(Case.Caption))) << Text.toStdString();
    // Kinds that go on mark their list incomplete; kinds that end the load mark none.
    EXPECT_EQ(Schema->IncompleteLists(),
              Case.Incomplete.isEmpty() ? QStringList() : QStringList({Case.Incomplete}));
}

// Services and broker priorities end the load, returning false and marking no list; every other
// kind returns true and marks its own list incomplete.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BrokerFailureTest,
    ::testing::Values(
        BrokerFailureCase{"message types go on", &TSQL2005Load::LoadMessageTypes, "message type count",
                          "message types", true, "Message Types", QStringLiteral("Message Types")},
        BrokerFailureCase{"contracts go on", &TSQL2005Load::LoadContracts, "contract count", "contracts", true,
                          "Contracts", QStringLiteral("Contracts")},
        BrokerFailureCase{"queues go on", &TSQL2005Load::LoadQueues, "queue count", "queues 2005", true, "Queues",
                          QStringLiteral("Queues")},
        BrokerFailureCase{"services end the load", &TSQL2005Load::LoadServices, "service count", "services", false,
                          "Services", QString()},
        BrokerFailureCase{"routes go on", &TSQL2005Load::LoadRoutes, "route count", "routes", true, "Routes",
                          QStringLiteral("Routes")},
        BrokerFailureCase{"bindings go on", &TSQL2005Load::LoadRemoteServiceBindings, "binding count", "bindings",
                          true, "Remote Service Bindings", QStringLiteral("Remote Service Bindings")},
        BrokerFailureCase{"broker priorities end the load", &TSQL2005Load::LoadBrokerPriorities, "priority count",
                          "priorities", false, "Broker Priorities", QString()}));

} // namespace

}  // namespace sql2005_load_broker_test
