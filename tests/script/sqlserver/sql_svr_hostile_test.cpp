// Every writer of the SQL Server script base fed names that try to leave
// their quoting, as object, owner, column and principal, with brackets on
// and off: the text must stay well-formed and every sentinel quoted.

#include "script/sqlserver/sql_svr_script.h"

#include "core/qstring_printer.h"
#include "model/general_definition.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_names.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_svr_hostile_test {

namespace {

// Where the hostile name goes.
enum class TRole { Object, Owner, Column, Principal };

// One parameter: a name from HostileNames, the role it plays, and whether ShowBrackets is on.
struct HostileCase {
    THostileName Name;
    TRole Role;
    bool Brackets;
};

std::string CaseName(const ::testing::TestParamInfo<HostileCase>& Info)
{
    // Indexed by int(Role), so its order must follow TRole's enumerators. A name labelled X in the
    // owner role with brackets off becomes XOwnerBare.
    static const char* const roles[] = {"Object", "Owner", "Column", "Principal"};
    return std::string(Info.param.Name.Label) + roles[int(Info.param.Role)] +
           (Info.param.Brackets ? "Brackets" : "Bare");
}

std::vector<HostileCase> AllCases()
{
    // Puts every name in all four roles with brackets on and off, giving eight cases per name.
    std::vector<HostileCase> cases;
    for (const THostileName& name : HostileNames()) {
        for (const TRole role : {TRole::Object, TRole::Owner, TRole::Column, TRole::Principal}) {
            for (const bool brackets : {true, false}) {
                cases.push_back({name, role, brackets});
            }
        }
    }
    return cases;
}

class HostileNameTest : public ::testing::TestWithParam<HostileCase> {
protected:
    HostileNameTest()
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.ScriptOptions().SingleTransaction = true;
        Fx.ScriptOptions().UseTransactions = true;
        Fx.ScriptOptions().AddGO = true;
        // GetParam works in the constructor of a parameterised fixture, so the bracket setting
        // comes from the case. Source and target are both 2016 schemas.
        Fx.ScriptOptions().ShowBrackets = GetParam().Brackets;
        Fx.ScriptOptions().AddUseInSchema = false;
        Source = Fx.Schema(2016, QStringLiteral("Src"));
        Target = Fx.Schema(2016, QStringLiteral("Tgt"));
    }

    const QString& Hostile() const { return GetParam().Name.Name; }
    // Gives the hostile name only when Role is the role under test, and the plain name passed in
    // otherwise, so one case changes only one name.
    QString NameFor(TRole Role, const QString& Plain) const
    {
        return GetParam().Role == Role ? Hostile() : Plain;
    }

    template <class T>
    T* Object(TObjectType Kind)
    {
        // The owner, the object name and the principal each come through NameFor, so at most one
        // of them is hostile. In the column role none of them is.
        T* object = Fx.Object<T>(NameFor(TRole::Owner, QStringLiteral("dbo")),
                                 NameFor(TRole::Object, QStringLiteral("obj")), Kind);
        object->SetPrincipal(NameFor(TRole::Principal, QStringLiteral("someone")));
        return object;
    }

    std::unique_ptr<TSQLSvrScript> Script(TBasicObject* Object)
    {
        auto script = Fx.Script(Object, Source, Target);
        // Hints are on, so hint rows are part of the checked lists too.
        script->ShowHints = true;
        return script;
    }

    // Runs Write on a new script of Object; the lists (and any text Write
    // answers) must pass the check, or the name must be refused.
    void Check(const char* Writer, TBasicObject* Object, const std::function<QString(TSQLSvrScript&)>& Write)
    {
        SCOPED_TRACE(Writer);
        auto script = Script(Object);
        QString answer;
        // An EScriptError passes only for a name marked Refused, and nothing more is checked after
        // it.
        try {
            answer = Write(*script);
        } catch (const EScriptError& error) {
            EXPECT_TRUE(GetParam().Name.Refused) << error.what();
            return;
        }
        // Ends the answer's last row so it follows the lists on rows of its own. An empty answer
        // adds nothing.
        if (!answer.isEmpty() && !answer.endsWith(u'\n')) {
            answer += QStringLiteral("\r\n");
        }
        const QString text = AllLists(*script) + answer;
        // A name with a GO row is refused wherever a writer uses it.
        EXPECT_FALSE(GetParam().Name.Refused && text.contains(HostileSentinel)) << text.toStdString();
        // A regular name may stand bare while brackets are off.
        const bool quoted = GetParam().Brackets || !IsRegularSqlSvrName(Hostile());
        // The sentinel goes to the check only when the name carries one and stands quoted.
        EXPECT_TRUE(WellFormedTsql(text, GetParam().Name.HasSentinel && quoted ? HostileSentinel : QString()));
        // Collects every checked text of one test so the test can search it afterwards.
        Written += text;
    }

    TSqlScriptFixture Fx;
    TSQLSvrBaseSchema* Source = nullptr;
    TSQLSvrBaseSchema* Target = nullptr;
    QString Written;
};

TEST_P(HostileNameTest, DropsOfEveryClassRow)
{
    // One maker per kind, each building a fresh object through Object so the hostile name lands in
    // the same role. DescribeDrop writes to the lists, so the lambda answers nothing.
    const std::vector<std::function<TBaseObject*()>> makers = {
        [this] { return Object<TXMLSchemaCollection>(otXMLSchemaCollection); },
        [this] { return Object<TAssembly>(otAssembly); },
        [this] { return Object<TSQL2005User>(otUser); },
        [this] { return Object<TRemoteServiceBinding>(otRemoteServiceBinding); },
        [this] { return Object<TPartitionScheme>(otPartitionScheme); },
        [this] { return Object<TPartitionFunction>(otPartitionFunction); },
        [this] { return Object<TRoute>(otRoute); },
        [this] { return Object<TMessageType>(otMessageType); },
        [this] { return Object<TColumnEncKey>(otColumnKey); },
        [this] { return Object<TService>(otService); },
        [this] { return Object<TContract>(otContract); },
        [this] { return Object<TSQLSecurityPolicy>(otSecurityPolicy); },
        [this] { return Object<TSearchPropertyList>(otSearchPropertyList); },
        [this] { return Object<TSQLStoplist>(otStoplist); },
        [this] { return Object<TBaseObject>(otTable); },
    };
    for (const auto& make : makers) {
        TBaseObject* object = make();
        Check("DescribeDrop", object, [object](TSQLSvrScript& S) {
            S.DescribeDrop(object);
            return QString();
        });
    }
}

TEST_P(HostileNameTest, EveryGuardForm)
{
    TBaseObject* table = Object<TBaseObject>(otTable);
    const QString column = NameFor(TRole::Column, QStringLiteral("col"));
    // Every form, as both a create and an exists test, on the table, with the column name as the
    // other name.
    for (int form = 0; form < 27; ++form) {
        for (const bool create : {true, false}) {
            Check("DescribeIfExists", table, [&](TSQLSvrScript& S) {
                // Runs once with the script name and the column, and once with the plain name and
                // the owner. That way both the qualified name and the separate names meet the
                // hostile name.
                return S.DescribeIfExists(S.ObjectScriptName(table), create, form, column) + QStringLiteral("\r\n") +
                       S.DescribeIfExists(table->Name(), create, form, table->Owner());
            });
            Check("Describe_IfE_Def", table, [&](TSQLSvrScript& S) {
                // A create test uses the form itself and an exists test uses -form-1, so form 3
                // becomes -4. The statement creates a schema named by the quoted column.
                return S.Describe_IfE_Def(table, QStringLiteral("CREATE SCHEMA ") + S.QuoteName(column),
                                          create ? form : -form - 1);
            });
        }
    }
}

TEST_P(HostileNameTest, AltersAuthorizationAndModules)
{
    auto* view = Object<TComplexDefinition>(otView);
    view->SetDefinition(QStringLiteral("CREATE VIEW v AS SELECT 1 AS c"));
    view->AnsiNulls = false;
    Check("DescribeAlter", view, [view](TSQLSvrScript& S) {
        S.DescribeAlter(view, 0);
        return QString();
    });
    Check("Describe_AlterAuth", view, [](TSQLSvrScript& S) { return S.Describe_AlterAuth(); });
    Check("Describe_SpecialSchema", view, [view](TSQLSvrScript& S) { return S.Describe_SpecialSchema(view); });
    Check("DescribeRefreshModule", view, [](TSQLSvrScript& S) { return S.DescribeRefreshModule(); });
    Check("DescribeSetIdent", view, [view](TSQLSvrScript& S) { return S.DescribeSetIdent(view, false); });
    Check("OwnerQualifiedName", view, [view](TSQLSvrScript& S) {
        return QStringLiteral("SELECT 1 FROM ") + S.OwnerQualifiedName(view->Owner(), view->Name());
    });
    // Written holds every text this test checked, so the bracketed name must appear in at least
    // one writer's output.
    if (!GetParam().Name.HasSentinel && !GetParam().Name.Refused && GetParam().Role == TRole::Object) {
        // A reserved word is bracketed even with brackets off.
        EXPECT_TRUE(Written.contains(QStringLiteral("[") + Hostile() + QStringLiteral("]"))) << Written.toStdString();
    }
}

// Database names play only the object's part.
class HostileDatabaseNameTest : public HostileNameTest {};

TEST_P(HostileDatabaseNameTest, DatabaseStatements)
{
    // The hostile name becomes the target's database name, while table t stays plain.
    Target->DatabaseName = Hostile();
    auto* table = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("t"), otTable);
    // Database statements get no object.
    Check("Describe_CreateDB", nullptr, [this](TSQLSvrScript& S) {
        const QString folder = QStringLiteral("C:\\") + Hostile();
        // Names and folders travel in a comma text; quote them as one.
        TStringList details;
        // The name, two folders and NONE are joined into one comma text by TStringList. The writer
        // must keep each item whole when it reads them back.
        for (const QString& item : {Hostile(), folder, folder, QStringLiteral("NONE")}) {
            details.Add(item);
        }
        return S.Describe_CreateDB(details.CommaText());
    });
    Check("Describe_AlterDatabase", nullptr, [](TSQLSvrScript& S) { return S.Describe_AlterDatabase(); });
    // Source came from Fx.Schema(2016). The change-tracking writer runs with a retention unit set
    // on it.
    auto* source = dynamic_cast<TSQL2008Schema*>(Source);
    source->Retention_Desc = QStringLiteral("DAYS");
    Check("Describe_Alter_DB_Change_Track", table, [](TSQLSvrScript& S) { return S.Describe_Alter_DB_Change_Track(); });
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest, ::testing::ValuesIn(AllCases()), CaseName);

// Keeps the object-role cases of AllCases, brackets on and off, giving two per name.
std::vector<HostileCase> ObjectCases()
{
    std::vector<HostileCase> cases;
    for (const HostileCase& c : AllCases()) {
        if (c.Role == TRole::Object) {
            cases.push_back(c);
        }
    }
    return cases;
}

// The subclass shares HostileNameTest's constructor, so the same options and schemas apply.
INSTANTIATE_TEST_SUITE_P(Names, HostileDatabaseNameTest, ::testing::ValuesIn(ObjectCases()), CaseName);

} // namespace

}  // namespace sql_svr_hostile_test
