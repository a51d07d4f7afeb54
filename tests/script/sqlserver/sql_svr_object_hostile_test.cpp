// The script classes of single database objects fed names and values that
// try to leave their quoting, in every place a name or value goes, with
// brackets on and off: the text must stay well-formed with every sentinel
// quoted, or the name must be refused.

#include "core/qstring_printer.h"
#include "core/string_list.h"
#include "model/base_list.h"
#include "model/catalog.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_broker_script.h"
#include "script/sqlserver/sql_svr_catalog_script.h"
#include "script/sqlserver/sql_svr_names.h"
#include "script/sqlserver/sql_svr_object_scripts.h"
#include "script/sqlserver/sql_svr_xml_event_script.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_svr_object_hostile_test {

namespace {

// One test instance: a hostile name, plus the ShowBrackets setting it is scripted under.
struct ObjectHostileCase {
    THostileName Name;
    bool Brackets;
};

// Joins the hostile label with the bracket mode. A label X gives XBrackets and XBare, so the two
// instances of each name have different names.
std::string CaseName(const ::testing::TestParamInfo<ObjectHostileCase>& Info)
{
    return std::string(Info.param.Name.Label) + (Info.param.Brackets ? "Brackets" : "Bare");
}

// Crosses every hostile name with both bracket settings, brackets on first, so each name runs
// twice.
std::vector<ObjectHostileCase> AllCases()
{
    std::vector<ObjectHostileCase> cases;
    for (const THostileName& name : HostileNames()) {
        for (const bool brackets : {true, false}) {
            cases.push_back({name, brackets});
        }
    }
    return cases;
}

// The fixture turns on not-exists checks, transactions and GO before any script is made. Script
// passes Fx.Options() to every script it builds.
class ObjectHostileTest : public ::testing::TestWithParam<ObjectHostileCase> {
protected:
    ObjectHostileTest()
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.ScriptOptions().SingleTransaction = true;
        Fx.ScriptOptions().UseTransactions = true;
        Fx.ScriptOptions().AddGO = true;
        Fx.ScriptOptions().ShowBrackets = GetParam().Brackets;
        Fx.CompareOptions().IgnoreAuthorization = false;
    }

    // The hostile name of the current instance, used for every name and value the tests fill in.
    const QString& Hostile() const { return GetParam().Name.Name; }

    // The name and principal are always the hostile name. The owner is the hostile name only with
    // WithOwner; otherwise it is empty.
    template <class T> T* Object(TObjectType Kind, bool WithOwner = false)
    {
        T* object = Fx.Object<T>(WithOwner ? Hostile() : QString(), Hostile(), Kind);
        object->SetPrincipal(Hostile());
        return object;
    }

    // The schema of the given Level is passed as both schema arguments. GenScriptAs also takes
    // Level, and hints and PRINT output are on, so those branches write text too.
    template <class TScript>
    std::unique_ptr<TScript> Script(TBasicObject* Object, int Level, TGenScriptMode Mode = gsmScripter)
    {
        auto script = std::make_unique<TScript>(Fx.Schema(Level), Fx.Schema(Level), Object, nullptr, nullptr);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        script->ShowHints = true;
        script->ShowPrint = true;
        return script;
    }

    // Runs Write; its text must pass the check, or the name be refused.
    // BareIfRegular: the name may stand bare where SQL Server reads it so,
    // as system type names do.
    void Check(const char* What, const std::function<QString()>& Write, bool BareIfRegular = false)
    {
        SCOPED_TRACE(What);
        QString text;
        // An EScriptError counts as refusing the name. That is correct only for names marked
        // Refused, and then there is no text to check.
        try {
            text = Write();
        } catch (const EScriptError& error) {
            EXPECT_TRUE(GetParam().Name.Refused) << error.what();
            return;
        }
        // A refused name may still produce text only if the sentinel does not reach it.
        EXPECT_FALSE(GetParam().Name.Refused && text.contains(HostileSentinel)) << text.toStdString();
        // The name must come out quoted when brackets are on, unless BareIfRegular allows it bare,
        // or when it is not regular. For a regular name with brackets off it may stand bare, so no
        // sentinel is demanded.
        const bool quoted = (GetParam().Brackets && !BareIfRegular) || !IsRegularSqlSvrName(Hostile());
        // The sentinel is handed to the check only when the name carries one and must be quoted;
        // otherwise an empty string is passed.
        EXPECT_TRUE(WellFormedTsql(text, GetParam().Name.HasSentinel && quoted ? HostileSentinel : QString()));
    }

    // Every operation of a script of class TScript on Object, its text
    // and answers joined.
    template <class TScript>
    void CheckAll(const char* What, TBasicObject* Object, int Level, const std::function<QString(TScript&)>& Operation,
                  TGenScriptMode Mode = gsmScripter)
    {
        // The script is built inside Write, so a throw from its constructor is caught as a
        // refusal, the same as a throw from Operation.
        Check(What, [&] {
            auto script = Script<TScript>(Object, Level, Mode);
            QString answer = Operation(*script);
            if (!answer.isEmpty()) {
                // The line break ends the answer's last line, so the joined text ends on a full
                // line.
                answer += QStringLiteral("\r\n");
            }
            return AllLists(*script) + answer;
        });
    }

    TSqlScriptFixture Fx;
};

TEST_P(ObjectHostileTest, FullTextCatalogs)
{
    auto* catalog = Object<TSQLCatalog>(otCatalog);
    catalog->Path = QStringLiteral("C:\\") + Hostile();
    catalog->DefaultFileGroup = QStringLiteral("PRIMARY");
    catalog->SetFileGroup(Hostile());
    for (const bool alter : {false, true}) {
        CheckAll<TSQLSvrCatalogScript>("catalog", catalog, 2016, [&](TSQLSvrCatalogScript& S) {
            S.AsAlter = alter;
            S.Describe();
            return QString();
        });
    }
    CheckAll<TSQLSvrCatalogScript>("catalog drop", catalog, 2016, [&](TSQLSvrCatalogScript& S) {
        S.DescribeDrop(catalog);
        return QString();
    });
    auto* old = Object<TCatalog>(otCatalog);
    for (const TGenScriptMode mode : {gsmScripter, gsmDisplay}) {
        CheckAll<TSQLSvrCatalogScript>(
            "2000 catalog", old, 2000,
            [&](TSQLSvrCatalogScript& S) {
                S.Describe();
                S.DescribeDrop(old);
                return QString();
            },
            mode);
    }
}

// One stopword goes into each of the added and deleted lists, marked Dropped only in the deleted
// one. The deleted word is then scripted as an object of its own.
TEST_P(ObjectHostileTest, StoplistsAndWords)
{
    auto* list = Object<TSQLStoplist>(otStoplist);
    list->UseSystemList = true;
    for (TBaseList* words : {list->AddedStopwords(), list->DeletedStopwords()}) {
        auto word = std::make_unique<TSQLStopword>();
        word->Word = Hostile();
        word->OwnerName = Hostile();
        word->Dropped = words == list->DeletedStopwords();
        words->Add(std::move(word));
    }
    CheckAll<TSQLSvrStopListScript>("stoplist", list, 2016, [&](TSQLSvrStopListScript& S) {
        S.Describe();
        return S.Describe_AlterAuth();
    });
    CheckAll<TSQLSvrStopListScript>("stoplist drop", list, 2016, [&](TSQLSvrStopListScript& S) {
        S.DescribeDrop(list);
        return QString();
    });
    CheckAll<TSQLSvrStopListScript>("stopword", list->DeletedStopwords()->ItemAs<TBasicObject>(0), 2016,
                                    [](TSQLSvrStopListScript& S) {
                                        S.Describe();
                                        return QString();
                                    });
}

// The hostile text goes into the property's name and description, and inside the braces of its set
// GUID.
TEST_P(ObjectHostileTest, SearchPropertyLists)
{
    auto* list = Object<TSearchPropertyList>(otSearchPropertyList);
    auto item = std::make_unique<TSearchPropertyItem>();
    item->SetName(Hostile());
    item->PropertySetGUID = QStringLiteral("{") + Hostile() + u'}';
    item->Description = Hostile();
    list->SearchProperties()->Add(std::move(item));
    CheckAll<TSQLSvrSearchPropertyListScript>("search property list", list, 2016,
                                              [&](TSQLSvrSearchPropertyListScript& S) {
                                                  S.Describe();
                                                  return QString();
                                              });
    CheckAll<TSQLSvrSearchPropertyListScript>("search property list drop", list, 2016,
                                              [&](TSQLSvrSearchPropertyListScript& S) {
                                                  S.DescribeDrop(list);
                                                  return QString();
                                              });
}

// The hostile text appears as the parameter's data type and inside a range value made with
// SqlSvrLiteral. The scheme gets it as the function name and as the first of two file groups,
// joined by CommaText.
TEST_P(ObjectHostileTest, PartitionFunctionsAndSchemes)
{
    auto* function = Object<TPartitionFunction>(otPartitionFunction);
    auto param = std::make_unique<TSQLParamColumn>();
    param->DataType = Hostile();
    function->Params()->Add(std::move(param));
    function->RangeList = SqlSvrLiteral(Hostile()) + QStringLiteral(", NULL");
    CheckAll<TSQLSvrPartitionFunctionScript>("partition function", function, 2016,
                                             [](TSQLSvrPartitionFunctionScript& S) {
                                                 S.Describe();
                                                 return QString();
                                             });
    auto* scheme = Object<TPartitionScheme>(otPartitionScheme);
    scheme->FunctionName = Hostile();
    TStringList groups;
    groups.Add(Hostile());
    groups.Add(QStringLiteral("FG2"));
    scheme->FileGroups = groups.CommaText();
    CheckAll<TSQLSvrPartitionSchemeScript>("partition scheme", scheme, 2016, [](TSQLSvrPartitionSchemeScript& S) {
        S.Describe();
        return QString();
    });
}

// The first Describe's text is kept as the answer before DescribeAlter runs against a target whose
// only set field is a start value of 5. The alter's text then reaches CheckAll through AllLists.
TEST_P(ObjectHostileTest, Sequences)
{
    auto* sequence = Object<TSequence>(otSequence, true);
    sequence->UserType = Hostile();
    sequence->SysType = Hostile();
    auto* target = Object<TSequence>(otSequence, true);
    target->StartValue = 5;
    CheckAll<TSQLSvrSequenceScript>("sequence", sequence, 2016, [&](TSQLSvrSequenceScript& S) {
        S.Describe();
        QString text = AllLists(S);
        S.DescribeAlter(target, 0);
        return text;
    });
    // With UserType sys, the type name is a system type, so BareIfRegular lets a regular name
    // stand bare even with brackets on.
    sequence->UserType = QStringLiteral("sys");
    Check(
        "sequence of a system type",
        [&] {
            auto script = Script<TSQLSvrSequenceScript>(sequence, 2016);
            script->Describe();
            return AllLists(*script);
        },
        true);
}

TEST_P(ObjectHostileTest, Synonyms)
{
    auto* synonym = Object<TSQLSynonym>(otSynonym, true);
    // The reference is a four-part name whose last two parts are bracketed hostile names, and it
    // is scripted at two levels in both modes.
    synonym->Reference = QStringLiteral("srv.db.") + SqlSvrBracketed(Hostile()) + u'.' + SqlSvrBracketed(Hostile());
    for (const int level : {2016, 2013}) {
        for (const TGenScriptMode mode : {gsmScripter, gsmDisplay}) {
            CheckAll<TSQLSvrSynonymScript>(
                "synonym", synonym, level,
                [](TSQLSvrSynonymScript& S) {
                    S.Describe();
                    return QString();
                },
                mode);
        }
    }
}

TEST_P(ObjectHostileTest, PlanGuides)
{
    // A fresh guide is made for each scope type, so the scope-specific fields are read once per
    // kind.
    for (const TScopeType scope : {stObject, stSQL, stTemplate}) {
        auto* guide = Object<TSQLPlanGuide>(otPlanGuide);
        guide->ScopeType = scope;
        guide->Disabled = true;
        // The hostile text sits inside an N'...' literal in the query, and also fills the scope,
        // batch, parameter and hint fields.
        guide->Query = QStringLiteral("SELECT N'") + Hostile() + u'\'';
        guide->ScopeObject = SqlSvrBracketed(Hostile());
        guide->ScopeBatch = Hostile();
        guide->Parameters = Hostile();
        guide->Hints = Hostile();
        CheckAll<TSQLSvrPlanGuideScript>("plan guide", guide, 2016, [&](TSQLSvrPlanGuideScript& S) {
            S.Describe();
            QString text = AllLists(S);
            S.DescribeDrop(guide);
            return text;
        });
    }
}

TEST_P(ObjectHostileTest, Diagrams)
{
    auto* diagram = Object<TDiagram>(otDiagram);
    // The diagram fields are fixed plain values, so only the name and principal carry hostile
    // text.
    diagram->SchemaBytes = QStringLiteral("1");
    diagram->Version = QStringLiteral("1");
    diagram->DSRefData = QStringLiteral("00");
    CheckAll<TSQLSvrDiagramScript>("diagram", diagram, 2016, [&](TSQLSvrDiagramScript& S) {
        S.Describe();
        QString text = AllLists(S);
        S.DescribeDrop(diagram);
        return text;
    });
}

TEST_P(ObjectHostileTest, MessageTypesAndContracts)
{
    // XML validation is chosen so the collection owner and name are used.
    auto* type = Object<TMessageType>(otMessageType);
    type->Validation = vtXML;
    type->CollectionOwner = Hostile();
    type->CollectionName = Hostile();
    CheckAll<TSQLSvrMessageTypeScript>("message type", type, 2016, [](TSQLSvrMessageTypeScript& S) {
        S.Describe();
        return S.Describe_AlterAuth();
    });
    auto* contract = Object<TContract>(otContract);
    // The two messages get the same hostile name, so a contract naming one message twice is
    // covered too.
    for (int i = 0; i < 2; ++i) {
        auto message = std::make_unique<TContractMessage>();
        message->SetName(Hostile());
        contract->Messages()->Add(std::move(message));
    }
    CheckAll<TSQLSvrContractScript>("contract", contract, 2016, [](TSQLSvrContractScript& S) {
        S.Describe();
        return S.Describe_AlterAuth();
    });
}

TEST_P(ObjectHostileTest, Queues)
{
    for (const bool named : {false, true}) {
        // ExecuteAs is either the hostile name or the keyword OWNER. The activation procedure is a
        // bracketed two-part name.
        auto* queue = Object<TSQL2008Queue>(otQueue, true);
        queue->ActivationProcedure = SqlSvrBracketed(Hostile()) + u'.' + SqlSvrBracketed(Hostile());
        queue->ExecuteAs = named ? Hostile() : QStringLiteral("OWNER");
        queue->DefaultFileGroup = QStringLiteral("PRIMARY");
        queue->SetFileGroup(Hostile());
        CheckAll<TSQLSvrQueueScript>("queue", queue, 2016, [](TSQLSvrQueueScript& S) {
            S.Describe();
            return QString();
        });
    }
}

TEST_P(ObjectHostileTest, ServicesBindingsAndPriorities)
{
    // The hostile text reaches the queue owner and name, and the contracts, both as bracketed text
    // and as a list entry.
    auto* service = Object<TService>(otService);
    service->QueueOwner = Hostile();
    service->QueueName = Hostile();
    service->SetContracts(SqlSvrBracketed(Hostile()));
    service->ContractList()->Add(Hostile());
    CheckAll<TSQLSvrServiceScript>("service", service, 2016, [](TSQLSvrServiceScript& S) {
        S.Describe();
        return S.Describe_AlterAuth();
    });
    auto* binding = Object<TRemoteServiceBinding>(otRemoteServiceBinding);
    binding->ServiceName = Hostile();
    binding->RemoteUser = Hostile();
    CheckAll<TSQLSvrRemoteServiceBindingScript>("binding", binding, 2016, [](TSQLSvrRemoteServiceBindingScript& S) {
        S.Describe();
        return S.Describe_AlterAuth();
    });
    auto* priority = Object<TSQLBrokerPriority>(otBrokerPriority);
    priority->ServiceContract = Hostile();
    priority->LocalService = Hostile();
    priority->RemoteService = Hostile();
    CheckAll<TSQLSvrBrokerPriorityScript>("priority", priority, 2016, [&](TSQLSvrBrokerPriorityScript& S) {
        S.Describe();
        QString text = AllLists(S);
        S.DescribeDrop(priority);
        return text;
    });
}

// The statement an exec('...') runs, its quotes halved, with the lifetime
// the server would join to it in its place.
QString UnnestedRoute(const QString& Script)
{
    // Finds exec(' and then the lifetime join and the closing ')\r\nGO after it, in that order. If
    // any is missing or out of order, it returns an empty string.
    const QString join = QStringLiteral("' + @Lifetime + '");
    const qsizetype start = Script.indexOf(QStringLiteral("exec('"));
    const qsizetype joined = Script.indexOf(join, start);
    const qsizetype end = Script.indexOf(QStringLiteral("')\r\nGO"), joined);
    if (start < 0 || joined < start || end < joined) {
        return {};
    }
    // The 6 skips exec('. For exec('A ''x'' ' + @Lifetime + ' B')\r\nGO, before is "A ''x'' " and
    // after is " B". Halving the quotes and putting in 100 gives "A 'x' 100 B\r\n".
    QString before = Script.mid(start + 6, joined - start - 6);
    QString after = Script.mid(joined + join.size(), end - joined - join.size());
    before.replace(QStringLiteral("''"), QStringLiteral("'"));
    after.replace(QStringLiteral("''"), QStringLiteral("'"));
    return before + QStringLiteral("100") + after + QStringLiteral("\r\n");
}

TEST_P(ObjectHostileTest, Routes)
{
    for (const bool expires : {false, true}) {
        auto* route = Object<TRoute>(otRoute);
        route->Address = Hostile();
        route->ServiceName = Hostile();
        route->BrokerInstance = Hostile();
        route->MirrorAddress = Hostile();
        // A lifetime of 0 is used for the route that does not expire; the expiring case uses a
        // non-zero date value.
        route->Lifetime = TDateTime{expires ? 47000.5 : 0};
        QString written;
        CheckAll<TSQLSvrRouteScript>("route", route, 2016, [&](TSQLSvrRouteScript& S) {
            S.Describe();
            written = AllLists(S);
            return S.Describe_AlterAuth();
        });
        // For the expiring route, the statement run inside exec is also checked on its own, so
        // hostile text that is quoted only at the outer level is caught. If no exec form is found,
        // the ASSERT ends the test.
        if (expires && !written.isEmpty()) {
            const QString statement = UnnestedRoute(written);
            ASSERT_FALSE(statement.isEmpty()) << written.toStdString();
            Check("route run by exec", [&] {
                return statement;
            });
        }
    }
}

TEST_P(ObjectHostileTest, XmlSchemaCollectionsAndEventNotifications)
{
    auto* collection = Object<TXMLSchemaCollection>(otXMLSchemaCollection, true);
    // The hostile text sits inside a single-quoted XML attribute of the collection's content.
    collection->Content = QStringLiteral("<x a='") + Hostile() + QStringLiteral("'/>");
    CheckAll<TSQLSvrXMLSchemaCollectionScript>("collection", collection, 2016, [](TSQLSvrXMLSchemaCollectionScript& S) {
        S.Describe();
        return S.Describe_AlterAuth();
    });
    // Each notification is scripted with server scope and with database scope; its queue, service
    // and broker fields are all hostile.
    for (const bool onDatabase : {false, true}) {
        auto* notification = Object<TEventNotification>(otEventNotification);
        notification->DatabaseScope = onDatabase;
        notification->QueueOwner = Hostile();
        notification->QueueName = Hostile();
        notification->EventType = QStringLiteral("QUEUE_ACTIVATION");
        notification->ServiceName = Hostile();
        notification->BrokerInstance = Hostile();
        CheckAll<TSQLSvrEventNotificationScript>("notification", notification, 2016,
                                                 [&](TSQLSvrEventNotificationScript& S) {
                                                     S.Describe();
                                                     QString text = AllLists(S);
                                                     S.DescribeDrop(notification);
                                                     return text;
                                                 });
    }
}

// Every hostile name is run with brackets on and off, and CaseName gives each pair its own name.
INSTANTIATE_TEST_SUITE_P(Names, ObjectHostileTest, ::testing::ValuesIn(AllCases()), CaseName);

} // namespace

}  // namespace sql_svr_object_hostile_test
