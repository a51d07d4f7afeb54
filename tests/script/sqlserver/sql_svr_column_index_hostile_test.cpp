// The column, index, permission, property and full-text writers fed names that try to leave their quoting,
// as column, type owner, default, rule, index and constraint name and as
// the values written into literals, with brackets on and off: the text
// must stay well-formed and every sentinel quoted.

#include "script/sqlserver/sql_svr_column_script.h"

#include "model/constraint_col.h"
#include "model/sqlserver/sql_columns.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_fulltext_script.h"
#include "script/sqlserver/sql_svr_names.h"
#include "script/sqlserver/sql_svr_permission_script.h"
#include "script/sqlserver/sql_svr_property_script.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_svr_column_index_hostile_test {

namespace {

// This is the slot a hostile name fills. Each test maps a role onto several fields of its own, for
// example Constraint is the grantee in the permission test and the catalog in the full-text test.
enum class TRole { Column, TypeOwner, Default, Rule, Index, Constraint, Table };

// One case is a hostile name, the role it plays, and whether brackets are on.
struct HostileCase {
    THostileName Name;
    TRole Role;
    bool Brackets;
};

// The test name is built from the name's label, the role and Bare or Brackets. The roles array is
// indexed by int(Role), so its order must match the enum's order.
std::string CaseName(const ::testing::TestParamInfo<HostileCase>& Info)
{
    static const char* const roles[] = {"Column", "TypeOwner", "Default", "Rule", "Index", "Constraint", "Table"};
    return std::string(Info.param.Name.Label) + roles[int(Info.param.Role)] +
           (Info.param.Brackets ? "Brackets" : "Bare");
}

// The cases are the full cross product: every hostile name, in each of the 7 roles, with brackets
// on and off. For example, 3 names give 3 × 7 × 2 = 42 cases.
std::vector<HostileCase> AllCases()
{
    std::vector<HostileCase> cases;
    for (const THostileName& name : HostileNames()) {
        for (const TRole role : {TRole::Column, TRole::TypeOwner, TRole::Default, TRole::Rule, TRole::Index,
                                 TRole::Constraint, TRole::Table}) {
            for (const bool brackets : {true, false}) {
                cases.push_back({name, role, brackets});
            }
        }
    }
    return cases;
}

class ColumnIndexHostileTest : public ::testing::TestWithParam<HostileCase> {
protected:
    // The table is built here so every test shares it. It carries the hostile name only in the
    // Table role and is called T otherwise.
    ColumnIndexHostileTest()
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.ScriptOptions().SingleTransaction = true;
        Fx.ScriptOptions().UseTransactions = true;
        Fx.ScriptOptions().AddGO = true;
        Fx.ScriptOptions().ShowBrackets = GetParam().Brackets;
        Table = Fx.Object<TSQL2016Table>(QStringLiteral("dbo"), NameFor(TRole::Table, QStringLiteral("T")), otTable);
    }

    // Returns the hostile name only for fields tied to this case's role, and the plain name for
    // every other field.
    QString NameFor(TRole Role, const QString& Plain) const
    {
        return GetParam().Role == Role ? GetParam().Name.Name : Plain;
    }

    // Runs Write; the lists of the script (and any text Write answers)
    // must pass the check, or the name must be refused.
    void Check(const char* Writer, TSQLSvrScript& Script, const std::function<QString()>& Write)
    {
        SCOPED_TRACE(Writer);
        QString answer;
        try {
            answer = Write();
        } catch (const EScriptError& error) {
            EXPECT_TRUE(GetParam().Name.Refused) << error.what();
            return;
        }
        // An answer without a trailing line break gets one, so it starts its own line after the
        // lists.
        if (!answer.isEmpty() && !answer.endsWith(u'\n')) {
            answer += QStringLiteral("\r\n");
        }
        const QString text = AllLists(Script) + answer;
        // A refused name's sentinel must never appear in the text, even when nothing was thrown.
        EXPECT_FALSE(GetParam().Name.Refused && text.contains(HostileSentinel)) << text.toStdString();
        // The sentinel is handed to the checker only when the name has one and ends up quoted,
        // either because brackets are on or because the name is not a regular name.
        const bool quoted = GetParam().Brackets || !IsRegularSqlSvrName(GetParam().Name.Name);
        EXPECT_TRUE(WellFormedTsql(text, GetParam().Name.HasSentinel && quoted ? HostileSentinel : QString()));
    }

    // Column writers work at 2016 with PRINT lines and hints on, so those paths also carry the
    // names.
    std::unique_ptr<TSQLSvr2005ColumnScript> ColumnScript(TColumn* Column, TGenScriptMode Mode)
    {
        auto script = std::make_unique<TSQLSvr2005ColumnScript>(Fx.Schema(2016), Fx.Schema(2016), Column, nullptr,
                                                                nullptr);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = 2016;
        script->ShowPrint = true;
        script->ShowHints = true;
        return script;
    }

    TSqlScriptFixture Fx;
    TSQL2016Table* Table = nullptr;
};

TEST_P(ColumnIndexHostileTest, ColumnDefinitionsDefaultsAndBindings)
{
    // The column uses a user type, encryption, masking, a named default and a rule. This lets one
    // role reach several fields, for example TypeOwner fills the type, default and rule owners.
    auto* column = Fx.Keep(std::make_unique<TSQL2016Column>());
    column->SetColName(NameFor(TRole::Column, QStringLiteral("c")));
    column->InTable = Table;
    column->DataType = QStringLiteral("Phone");
    column->BaseType = QStringLiteral("varchar");
    column->UDTType = 1;
    column->UDTOwner = NameFor(TRole::TypeOwner, QStringLiteral("app"));
    column->ColEncKey = NameFor(TRole::Constraint, QStringLiteral("CEK"));
    column->EncName = NameFor(TRole::Default, QStringLiteral("AEAD_AES_256_CBC_HMAC_SHA_256"));
    column->IsMasked = true;
    column->MaskFunction = NameFor(TRole::Rule, QStringLiteral("default()"));
    column->DefaultValue = QStringLiteral("((0))");
    column->SetDefaultName(NameFor(TRole::Default, QStringLiteral("DF")));
    column->SetDefaultOwner(NameFor(TRole::TypeOwner, QStringLiteral("dbo")));
    column->RuleName = NameFor(TRole::Rule, QStringLiteral("R"));
    column->RuleOwner = NameFor(TRole::TypeOwner, QStringLiteral("dbo"));

    auto create = ColumnScript(column, gsmScripter);
    Check("Describe", *create, [&] {
        create->Describe();
        return QString();
    });
    auto alter = ColumnScript(column, gsmScripter);
    Check("DescribeDefault alter", *alter, [&] { return alter->DescribeDefault(2); });
    auto select = ColumnScript(column, gsmScripter);
    Check("CastColToString", *select, [&] { return QStringLiteral("SELECT ") + select->CastColToString(); });

    // The default value is switched to a bracketed name for the legacy binding calls, which run in
    // display mode.
    column->DefaultValue = QStringLiteral("[") + NameFor(TRole::Default, QStringLiteral("D")) + u']';
    auto bind = ColumnScript(column, gsmDisplay);
    Check("legacy bindings", *bind, [&] {
        bind->DescribeLegacyDefault(true);
        bind->DescribeRule();
        return QString();
    });
}

TEST_P(ColumnIndexHostileTest, IndexesAndTheirDrops)
{
    // The plain index is disabled and has a fill factor, a file group, a partition column and an
    // included column, so every optional clause carries a name.
    auto index = std::make_unique<TSQL2014Index>();
    index->SetIndexName(NameFor(TRole::Index, QStringLiteral("IX")));
    index->IndexType = itIndex;
    index->InTableView = Table;
    index->Disabled = true;
    index->FillFactor = 80;
    index->SetIndexGroup(NameFor(TRole::Constraint, QStringLiteral("FG")));
    index->PartitionCol = NameFor(TRole::Column, QStringLiteral("c"));
    index->Included()->Add(NameFor(TRole::Column, QStringLiteral("d")));
    auto column = std::make_unique<TConstraintCol>();
    column->SetColName(NameFor(TRole::Column, QStringLiteral("c")));
    index->Columns()->Add(std::move(column));
    // Raw pointers are kept before ownership passes to the table, for the drop and disabled calls
    // below.
    TSQL2014Index* plain = index.get();
    Table->Indexes()->Add(std::move(index));

    auto pk = std::make_unique<TSQL2014Index>();
    pk->SetIndexName(NameFor(TRole::Constraint, QStringLiteral("PK")));
    pk->IndexType = itPrimary;
    pk->InTableView = Table;
    auto key = std::make_unique<TConstraintCol>();
    key->SetColName(NameFor(TRole::Column, QStringLiteral("c")));
    pk->Columns()->Add(std::move(key));
    TSQL2014Index* primary = pk.get();
    Table->Indexes()->Add(std::move(pk));

    auto script = Fx.Script(Table, Fx.Schema(2016), Fx.Schema(2016));
    script->GenScriptAs = 2016;
    Check("DescribeIndexes", *script, [&] {
        script->DescribeIndexes();
        // The index text is returned as well, so it is checked together with the lists.
        return script->Indexes().Text();
    });
    auto drops = Fx.Script(Table, Fx.Schema(2016), Fx.Schema(2016));
    Check("drops", *drops, [&] {
        drops->DescribeDropIndex(plain);
        drops->DescribeDropIndex(primary);
        return QString();
    });
    auto disabled = Fx.Script(Table, Fx.Schema(2016), Fx.Schema(2016));
    Check("DescribeDisabledIndex", *disabled, [&] {
        // The table's own name and owner are passed, so the Table role also reaches the
        // disabled-index text.
        return disabled->DescribeDisabledIndex(plain, Table->Name(), Table->Owner(), false, false);
    });
}

// Grantee (in the constraint role), column and table, granted and revoked.
TEST_P(ColumnIndexHostileTest, PermissionsAndRevokes)
{
    TBaseList permissions(QStringLiteral("Permissions"));
    // Three permissions are built with ProtectType 204, 205 and 206. Only 206 gets the OBJECT
    // class, and all three name a column and include the owner.
    for (const int kind : {204, 205, 206}) {
        auto permission = std::make_unique<TSQLPermission>();
        permission->User = NameFor(TRole::Constraint, QStringLiteral("u"));
        permission->ActionName = QStringLiteral("SELECT");
        permission->ProtectType = kind;
        permission->Column = NameFor(TRole::Column, QStringLiteral("c"));
        permission->IncludeOwner = true;
        permission->OwnerClass = kind == 206 ? QStringLiteral("OBJECT") : QString();
        permissions.Add(std::move(permission));
    }
    TSQLSvrPermissionScript script(Fx.Schema(2016), Fx.Schema(2016), Table, nullptr, nullptr);
    script.SetOptions(&Fx.Options());
    script.GenScriptMode = gsmScripter;
    script.GenScriptAs = 2016;
    script.SetPermissionList(&permissions);
    script.SetHasColumns(true);
    Check("grants", script, [&] {
        // A name that cannot be written leaves the whole list out.
        const TRole role = GetParam().Role;
        const bool used = role == TRole::Constraint || role == TRole::Column || role == TRole::Table;
        // Describe returns false exactly when a refused name sits in a role the permissions use:
        // grantee, column or table. It returns true in every other case.
        EXPECT_EQ(script.Describe(), !(GetParam().Name.Refused && used));
        return QString();
    });
    // The revoke uses a fresh writer without an output level and drops only the first permission.
    TSQLSvrPermissionScript revoke(Fx.Schema(2016), Fx.Schema(2016), Table, nullptr, nullptr);
    revoke.SetOptions(&Fx.Options());
    revoke.GenScriptMode = gsmScripter;
    Check("revoke", revoke, [&] {
        revoke.DescribeDrop(permissions.ItemAs<TSQLPermission>(0));
        return QString();
    });
}

// Property name (column role), value (default role), schema (type owner),
// object (table) and sub-object (rule), added, altered and dropped.
TEST_P(ColumnIndexHostileTest, ExtendedProperties)
{
    // A single property is reused for both forms, and every name and value in it can carry the
    // hostile text.
    TExtendedProperty property;
    property.SetPropName(NameFor(TRole::Column, QStringLiteral("P")));
    property.SetPropValue(NameFor(TRole::Default, QStringLiteral("value")));
    property.SetPropValueDT(QStringLiteral("nvarchar"));
    property.SetParentOwner(NameFor(TRole::TypeOwner, QStringLiteral("dbo")));
    property.SetParentType(QStringLiteral("TABLE"));
    property.SetParent(NameFor(TRole::Table, QStringLiteral("T")));
    property.SetOwnerType(QStringLiteral("COLUMN"));
    property.SetOwnerName(NameFor(TRole::Rule, QStringLiteral("c")));
    // Each form gets a fresh writer, and it runs the add or alter and then the drop.
    for (const bool alter : {false, true}) {
        TSQLSvrPropertyScript script(Fx.Schema(2016), Fx.Schema(2016), Table, nullptr, nullptr);
        script.SetOptions(&Fx.Options());
        script.GenScriptMode = gsmScripter;
        script.GenScriptAs = 2016;
        script.ShowPrint = true;
        script.AsAlter = alter;
        Check("property", script, [&] {
            script.DescribeProp(&property);
            script.DescribeDrop(&property, false);
            return QString();
        });
    }
}

// Catalog (constraint role), key index, column, type column (default role),
// stoplist (rule role) and table of a full-text index, in both forms.
TEST_P(ColumnIndexHostileTest, FullTextIndexes)
{
    // The 2012 index names a stoplist and a property list. The 2000 copy on a second table of the
    // same name repeats only the catalog, key index and first column.
    auto index = std::make_unique<TSQL2012FullTextIndex>();
    index->Catalog = NameFor(TRole::Constraint, QStringLiteral("Cat"));
    index->UniqueIndex = NameFor(TRole::Index, QStringLiteral("PK"));
    index->Stoplist = NameFor(TRole::Rule, QStringLiteral("Stop"));
    index->SearchPropertyList = NameFor(TRole::TypeOwner, QStringLiteral("SPL"));
    auto column = std::make_unique<TSQLFullTextColumn>();
    column->ColName = NameFor(TRole::Column, QStringLiteral("c"));
    column->TypeCol = NameFor(TRole::Default, QStringLiteral("t"));
    TSQLFullTextColumn* first = column.get();
    index->FullTextColumns()->Add(std::move(column));
    Table->FullTextIndexes()->Add(std::move(index));
    // This table reuses Table->Name(), so the Table role reaches the 2000 form too.
    auto* old = Fx.Object<TSQL2000Table>(QStringLiteral("dbo"), Table->Name(), otTable);
    auto copy = std::make_unique<TSQLFullTextIndex>();
    copy->Catalog = NameFor(TRole::Constraint, QStringLiteral("Cat"));
    copy->UniqueIndex = NameFor(TRole::Index, QStringLiteral("PK"));
    auto oldColumn = std::make_unique<TSQLFullTextColumn>();
    oldColumn->ColName = first->ColName;
    oldColumn->TypeCol = first->TypeCol;
    copy->FullTextColumns()->Add(std::move(oldColumn));
    old->FullTextIndexes()->Add(std::move(copy));

    // When later is false, the 2000 writer runs on the old table. When it is true, the 2005 writer
    // runs on the 2016 table.
    for (const bool later : {false, true}) {
        std::unique_ptr<TSQLSvrFullTextScript> script;
        if (later) {
            script = std::make_unique<TSQLSvr2005FullTextScript>(Fx.Schema(2016), Fx.Schema(2016), Table, nullptr,
                                                                 nullptr);
        } else {
            script = std::make_unique<TSQLSvrFullTextScript>(Fx.Schema(2000), Fx.Schema(2000), old, nullptr, nullptr);
        }
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = gsmScripter;
        script->GenScriptAs = later ? 2016 : 2000;
        script->ShowPrint = true;
        // The owner is cast to the common base because the two tables have different types.
        TBaseObject* owner = later ? static_cast<TBaseObject*>(Table) : old;
        Check("create", *script, [&] {
            script->Describe();
            return QString();
        });
        Check("drop", *script, [&] {
            script->DescribeDrop(owner);
            return QString();
        });
        Check("column add", *script, [&] {
            // first belongs to the 2012 index. The old column copies its names, so both forms add
            // and drop a column with the same names.
            script->DescribeFTColAdd(first, owner);
            return QString();
        });
        Check("column drop", *script, [&] {
            script->DescribeFTColDrop(first, owner);
            return QString();
        });
    }
}

// One test instance runs per case, named by CaseName.
INSTANTIATE_TEST_SUITE_P(Names, ColumnIndexHostileTest, ::testing::ValuesIn(AllCases()), CaseName);

} // namespace

}  // namespace sql_svr_column_index_hostile_test
