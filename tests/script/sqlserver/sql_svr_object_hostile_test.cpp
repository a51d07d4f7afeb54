// The script classes of single database objects fed names and values that
// try to leave their quoting, in every place a name or value goes, with
// brackets on and off: the text must stay well-formed with every sentinel
// quoted, or the name must be refused.

#include "core/qstring_printer.h"
#include "core/string_list.h"
#include "model/base_list.h"
#include "model/catalog.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_catalog_script.h"
#include "script/sqlserver/sql_svr_names.h"
#include "script/sqlserver/sql_svr_object_scripts.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct ObjectHostileCase {
    THostileName Name;
    bool Brackets;
};

std::string CaseName(const ::testing::TestParamInfo<ObjectHostileCase>& Info)
{
    return std::string(Info.param.Name.Label) + (Info.param.Brackets ? "Brackets" : "Bare");
}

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

    const QString& Hostile() const { return GetParam().Name.Name; }

    template <class T>
    T* Object(TObjectType Kind, bool WithOwner = false)
    {
        T* object = Fx.Object<T>(WithOwner ? Hostile() : QString(), Hostile(), Kind);
        object->SetPrincipal(Hostile());
        return object;
    }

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
        try {
            text = Write();
        } catch (const EScriptError& error) {
            EXPECT_TRUE(GetParam().Name.Refused) << error.what();
            return;
        }
        EXPECT_FALSE(GetParam().Name.Refused && text.contains(HostileSentinel)) << text.toStdString();
        const bool quoted = (GetParam().Brackets && !BareIfRegular) || !IsRegularSqlSvrName(Hostile());
        EXPECT_TRUE(WellFormedTsql(text, GetParam().Name.HasSentinel && quoted ? HostileSentinel : QString()));
    }

    // Every operation of a script of class TScript on Object, its text
    // and answers joined.
    template <class TScript>
    void CheckAll(const char* What, TBasicObject* Object, int Level,
                  const std::function<QString(TScript&)>& Operation, TGenScriptMode Mode = gsmScripter)
    {
        Check(What, [&] {
            auto script = Script<TScript>(Object, Level, Mode);
            QString answer = Operation(*script);
            if (!answer.isEmpty()) {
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
        CheckAll<TSQLSvrCatalogScript>("2000 catalog", old, 2000, [&](TSQLSvrCatalogScript& S) {
            S.Describe();
            S.DescribeDrop(old);
            return QString();
        }, mode);
    }
}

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
    sequence->UserType = QStringLiteral("sys");
    Check("sequence of a system type", [&] {
        auto script = Script<TSQLSvrSequenceScript>(sequence, 2016);
        script->Describe();
        return AllLists(*script);
    }, true);
}

TEST_P(ObjectHostileTest, Synonyms)
{
    auto* synonym = Object<TSQLSynonym>(otSynonym, true);
    synonym->Reference = QStringLiteral("srv.db.") + SqlSvrBracketed(Hostile()) + u'.' + SqlSvrBracketed(Hostile());
    for (const int level : {2016, 2013}) {
        for (const TGenScriptMode mode : {gsmScripter, gsmDisplay}) {
            CheckAll<TSQLSvrSynonymScript>("synonym", synonym, level, [](TSQLSvrSynonymScript& S) {
                S.Describe();
                return QString();
            }, mode);
        }
    }
}

TEST_P(ObjectHostileTest, PlanGuides)
{
    for (const TScopeType scope : {stObject, stSQL, stTemplate}) {
        auto* guide = Object<TSQLPlanGuide>(otPlanGuide);
        guide->ScopeType = scope;
        guide->Disabled = true;
        guide->Query = QStringLiteral("SELECT N'") + Hostile() + u'\'';
        guide->ScopeObject = SqlSvrBracketed(Hostile());
        guide->ScopeBatch = Hostile();
        guide->Parameters = Hostile();
        guide->Hints = Hostile();
        CheckAll<TSQLSvrPlanGuideScript>("plan guide", guide, 2016, [](TSQLSvrPlanGuideScript& S) {
            S.Describe();
            return QString();
        });
    }
}

TEST_P(ObjectHostileTest, Diagrams)
{
    auto* diagram = Object<TDiagram>(otDiagram);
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

INSTANTIATE_TEST_SUITE_P(Names, ObjectHostileTest, ::testing::ValuesIn(AllCases()), CaseName);

} // namespace
