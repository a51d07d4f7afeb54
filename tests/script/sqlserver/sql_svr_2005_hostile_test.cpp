// The 2005-and-later index and constraint writers fed names that try to
// leave their quoting, as table, owner, index, constraint, XML path and
// filegroup name and in the texts written into literals, with brackets on
// and off: every statement must stay well-formed and every sentinel quoted.

#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/sqlserver/sql_svr_names.h"
#include "sql_2005_definitions_support.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_2005_hostile_test {

namespace {

// Pairs every name from HostileNames, plus one holding parentheses, with each of seven roles and
// with brackets on and off. For each pairing it writes a disk table and a memory-optimised table
// through TSQL2005DefinitionsScript and checks the text. NameFor is the single switch: only the
// field whose role matches the case takes the test name, and every other field keeps its plain
// default, so a failure points at one role. WriteAll builds every index and constraint kind in the
// fixture, runs the 2016 and 2008 writers and then the 2017 memory-index writer, and joins their
// output. A name marked Refused may end the run with an EScriptError. Otherwise the text must pass
// WellFormedTsql. A last test checks the older key-column writer's bracket doubling directly.
enum class TRole { Table, Owner, Index, Constraint, Path, FileGroup, Column };

// One test parameter: the name under test, the single role it fills and whether brackets are
// switched on.
struct HostileCase {
    THostileName Name;
    TRole Role;
    bool Brackets;
};

// Each name yields 14 cases, 7 roles times 2 bracket settings, in name-major order.
std::vector<HostileCase> AllCases()
{
    std::vector<HostileCase> cases;
    // A key column's name holding parentheses is still a name: SQL Server
    // keys hold no expressions.
    std::vector<THostileName> names = HostileNames();
    // Appended after the shared list, so the parenthesised name's cases come last in the suite.
    names.push_back({"Parenthesised", QStringLiteral("a(b) x") + HostileSentinel, true, false});
    for (const THostileName& name : names) {
        for (const TRole role : {TRole::Table, TRole::Owner, TRole::Index, TRole::Constraint, TRole::Path,
                                 TRole::FileGroup, TRole::Column}) {
            for (const bool brackets : {true, false}) {
                cases.push_back({name, role, brackets});
            }
        }
    }
    return cases;
}

class Hostile2005Test : public ::testing::TestWithParam<HostileCase> {
protected:
    // Options are set here, before any script exists, because each script reads them through
    // SetOptions; IgnoreFileGroups is cleared so filegroup names are written and the FileGroup
    // role reaches the output.
    Hostile2005Test()
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.ScriptOptions().SingleTransaction = true;
        Fx.ScriptOptions().UseTransactions = true;
        Fx.ScriptOptions().ShowBrackets = GetParam().Brackets;
        Fx.Options().GetTableOptions()->IgnoreFileGroups = false;
    }

    // Returns the test name only when this case's role matches, otherwise the plain default, so
    // one run varies one role at a time.
    QString NameFor(TRole Role, const QString& Plain) const
    {
        return GetParam().Role == Role ? GetParam().Name.Name : Plain;
    }

    // The index name, its single key column and its filegroup all go through NameFor; the table
    // takes ownership on Add, and the returned raw pointer stays usable while the table lives.
    TSQL2019Index* NewIndex(TBaseTable& Table, const QString& Name, TIndexType Kind, const QString& Column)
    {
        auto index = std::make_unique<TSQL2019Index>();
        index->SetIndexName(NameFor(TRole::Index, Name));
        index->IndexType = Kind;
        index->InTableView = &Table;
        AddKeyColumns(*index, {NameFor(TRole::Column, Column)});
        index->SetIndexGroup(NameFor(TRole::FileGroup, QStringLiteral("FG1")));
        TSQL2019Index* result = index.get();
        Table.Indexes()->Add(std::move(index));
        return result;
    }

    // Both the path name and the path text take the test name under the Path role, so the same
    // name is written as an identifier and inside a literal.
    TSQLXMLPath* AddPath(TSQLIndex& Index, const QString& Name, int PathType)
    {
        auto path = std::make_unique<TSQLXMLPath>();
        path->PathName = NameFor(TRole::Path, Name);
        path->Path = NameFor(TRole::Path, QStringLiteral("/a/b"));
        path->PathType = PathType;
        TSQLXMLPath* result = path.get();
        Index.XMLPaths()->Add(std::move(path));
        return result;
    }

    // Every kind of index and constraint on a disk table and a
    // memory-optimised one, written as statements and inline.
    QString WriteAll()
    {
        const QString owner = NameFor(TRole::Owner, QStringLiteral("dbo"));
        auto* table = Fx.Object<TSQL2017Table>(owner, NameFor(TRole::Table, QStringLiteral("T")), otTable);
        TSQL2019Index* key = NewIndex(*table, QStringLiteral("PK_T"), itPrimary, QStringLiteral("Id"));
        key->PartitionCol = QStringLiteral("Id");
        TSQL2019Index* filtered = NewIndex(*table, QStringLiteral("IX_T"), itIndex, QStringLiteral("Name"));
        filtered->IsUnique = true;
        filtered->Included()->Add(NameFor(TRole::Column, QStringLiteral("Qty")));
        filtered->FilterDefinition = QStringLiteral("([Qty]>(0))");
        // Under the FileGroup role the filtered index's partition column also carries the test
        // name.
        filtered->PartitionCol = NameFor(TRole::FileGroup, QStringLiteral("Id"));
        filtered->Disabled = true;
        NewIndex(*table, QStringLiteral("ST_T"), itIndex, QStringLiteral("Qty"))->Statistic = true;
        NewIndex(*table, QStringLiteral("PX_T"), itPXML, QStringLiteral("Doc"));
        TSQL2019Index* secondary = NewIndex(*table, QStringLiteral("SX_T"), itXML, QStringLiteral("Doc"));
        // Goes through NameFor too, so under the Index role the reference matches the primary XML
        // index that NewIndex renamed.
        secondary->XMLPrimaryIndex = NameFor(TRole::Index, QStringLiteral("PX_T"));
        secondary->XMLSecondaryType = QStringLiteral("VALUE");
        TSQL2019Index* selective = NewIndex(*table, QStringLiteral("SXI_T"), itPXML, QStringLiteral("Doc"));
        // Type 2 is written as a selective XML index; the companion test on the 2005 writers shows
        // its CREATE SELECTIVE XML INDEX form.
        selective->XML_Index_Type = 2;
        selective->XML_URI = NameFor(TRole::Path, QStringLiteral("urn:x"));
        selective->XML_NS_Prefix = QStringLiteral("ns");
        AddPath(*selective, QStringLiteral("p1"), 1)->DataType = QStringLiteral("nvarchar");
        TSQLXMLPath* typed = AddPath(*selective, QStringLiteral("p2"), 0);
        typed->XQ_TypeDesc = NameFor(TRole::Path, QStringLiteral("xs:string"));
        typed->IsSingleton = true;
        TSQL2019Index* second = NewIndex(*table, QStringLiteral("SXI_T2"), itXML, QStringLiteral("Doc"));
        // Type 3 refers to the selective index by XML_Second_Name, which follows the Index role
        // like the renamed SXI_T.
        second->XML_Index_Type = 3;
        second->XML_Second_Name = NameFor(TRole::Index, QStringLiteral("SXI_T"));
        AddPath(*second, QStringLiteral("p1"), 1);
        TSQL2019Index* spatial = NewIndex(*table, QStringLiteral("SP_T"), itSpatial, QStringLiteral("Shape"));
        spatial->SpatialIndexType = siGeometry;
        spatial->BoxXMax = 10.5;
        spatial->SetLvl2Grid(glHigh);
        NewIndex(*table, QStringLiteral("CS_T"), itColumnStore, QStringLiteral("Qty"))->Included()->Add(
            QStringLiteral("Qty"));
        NewIndex(*table, QStringLiteral("CCS_T"), itClusterColumnStore, QStringLiteral("Qty"));

        auto unique = std::make_unique<TSQL2008Constraint>();
        unique->ConstraintName = NameFor(TRole::Constraint, QStringLiteral("UQ_T"));
        unique->ConstraintType = ctUnique;
        unique->SetConstraintGroup(NameFor(TRole::FileGroup, QStringLiteral("FG1")));
        unique->PartitionCol = QStringLiteral("Code");
        AddKeyColumns(*unique, {NameFor(TRole::Column, QStringLiteral("Code"))});
        table->Constraints()->Add(std::move(unique));
        auto check = std::make_unique<TSQL2008Constraint>();
        check->ConstraintName = NameFor(TRole::Constraint, QStringLiteral("CK_T"));
        check->ConstraintType = ctCheck;
        check->CheckClause = QStringLiteral("([Qty]>(0))");
        check->NotTrusted = true;
        check->Disabled = true;
        table->CheckConstraints()->Add(std::move(check));

        QString text;
        // Each level gets a fresh script over the same objects, and both outputs are appended so
        // 2016 and 2008 forms are checked in one text.
        for (const int level : {2016, 2008}) {
            auto script = Script(level, table);
            ApplyOptions(*script);
            // The CREATE TABLE shell wraps the inline indexes and constraints so those clauses are
            // checked inside a complete statement.
            script->AddStr(QStringLiteral("CREATE TABLE ") + script->OwnerQualifiedName(owner, table->Name()) +
                               QStringLiteral(" ("),
                           teNo);
            script->AddStr(QStringLiteral("   [Id] [int] NOT NULL"), teNo);
            script->DescribeInlineIndexes();
            script->DescribeConstraint(table->Constraints()->ItemAs<TConstraint>(0), table->Name(), owner, true,
                                       false);
            script->DescribeConstraint(table->CheckConstraints()->ItemAs<TConstraint>(0), table->Name(), owner,
                                       true, false);
            script->AddStr(QStringLiteral(")"), teGO);
            script->DescribeNonInlineIndexes();
            script->AddStrs(script->Indexes(), teNone);
            // Switched off once the inline part is done, so the following constraint passes write
            // the same constraints outside the table body.
            script->GenerateInlineConstraints = false;
            script->Describe2008Constraints();
            script->AddStrs(script->Constraints(), teNone);
            script->DescribeCheckConstraints();
            script->AddStrs(script->Constraints(), teNone);
            // Every index is also written on its own in pass 0, each followed by GO.
            for (int i = 0; i < table->Indexes()->Count(); ++i) {
                auto* index = table->Indexes()->ItemAs<TIndex>(i);
                text += script->DescribeIndex(index, table->Name(), owner, false, 0, false) +
                        QStringLiteral("\r\nGO\r\n");
            }
            text += AllLists(*script);
        }

        // Under the Table role both tables take the same test name, since NameFor ignores the
        // plain default then.
        auto* memory = Fx.Object<TSQL2017Table>(owner, NameFor(TRole::Table, QStringLiteral("M")), otTable);
        memory->IsMemoryOpt = true;
        TSQL2019Index* hashKey = NewIndex(*memory, QStringLiteral("PK_M"), itHashIndex, QStringLiteral("Id"));
        hashKey->IsPrimaryKey = true;
        NewIndex(*memory, QStringLiteral("IX_M"), itHashIndex, QStringLiteral("Code"));
        auto script = Script(2017, memory);
        ApplyOptions(*script);
        for (int i = 0; i < memory->Indexes()->Count(); ++i) {
            // The flag is true only for the second index, IX_M, so both the adding and the
            // bucket-count-rebuild forms are written.
            script->DescribeMemIndex(memory->Indexes()->ItemAs<TIndex>(i), i == 1);
        }
        return text + AllLists(*script);
    }

    // The same schema serves as both source and target; no manager or alert list is passed.
    std::unique_ptr<TSQL2005DefinitionsScript> Script(int Level, TBasicObject* Object)
    {
        auto script = std::make_unique<TSQL2005DefinitionsScript>(Fx.Schema(Level), Fx.Schema(Level), Object,
                                                                  nullptr, nullptr);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = gsmScripter;
        script->GenScriptAs = Level;
        script->ShowPrint = true;
        script->ShowHints = true;
        return script;
    }

    // Kept apart from the options because WithBrackets lives on the script, and each new script
    // needs it set again.
    void ApplyOptions(TSQLSvrScript& Script) const { Script.WithBrackets = GetParam().Brackets; }

    TSqlScriptFixture Fx;
};

// Exactly one of two outcomes is accepted per case: an EScriptError, which is allowed only for a
// Refused name, or text that WellFormedTsql accepts.
TEST_P(Hostile2005Test, StatementsStayWellFormed)
{
    QString text;
    try {
        text = WriteAll();
    } catch (const EScriptError& error) {
        EXPECT_TRUE(GetParam().Name.Refused) << error.what();
        return;
    }
    // A Refused name may also pass without an error, but its sentinel must not then reach the
    // text.
    EXPECT_FALSE(GetParam().Name.Refused && text.contains(HostileSentinel)) << text.toStdString();
    // The name ends up quoted when brackets are on or when IsRegularSqlSvrName rejects it; only
    // then, and only for a name carrying the sentinel, is HostileSentinel handed to the check.
    const bool quoted = GetParam().Brackets || !IsRegularSqlSvrName(GetParam().Name.Name);
    EXPECT_TRUE(WellFormedTsql(text, GetParam().Name.HasSentinel && quoted ? HostileSentinel : QString()));
}

// Builds names like "ParenthesisedColumnBare": label, role and bracket setting.
std::string CaseName(const ::testing::TestParamInfo<HostileCase>& Info)
{
    // Indexed by the TRole value, so this array must keep the enum's order.
    static const char* const roles[] = {"Table", "Owner", "Index", "Constraint", "Path", "FileGroup", "Column"};
    return std::string(Info.param.Name.Label) + roles[int(Info.param.Role)] +
           (Info.param.Brackets ? "Brackets" : "Bare");
}

INSTANTIATE_TEST_SUITE_P(Names, Hostile2005Test, ::testing::ValuesIn(AllCases()), CaseName);

// The 7.0/2000-level writer brackets such a key column too.
TEST(KeyColumns, NameHoldingParenthesesStaysBracketed)
{
    TSqlScriptFixture fx;
    auto* table = fx.Object<TSQL2017Table>(QStringLiteral("dbo"), QStringLiteral("T"), otTable);
    auto index = std::make_unique<TSQL2019Index>();
    index->SetIndexName(QStringLiteral("IX"));
    index->IndexType = itIndex;
    index->InTableView = table;
    // The closing bracket inside the first name is doubled when bracketed: "a(b]" becomes
    // "[a(b]]]".
    AddKeyColumns(*index, {QStringLiteral("a(b]"), QStringLiteral("c")});
    // A descending first column checks that the sort direction follows the bracketed name and not
    // the parenthesis inside it.
    index->Columns()->ItemAs<TConstraintCol>(0)->SortDir = sdDesc;
    auto script = fx.Script(table, fx.Schema(2008), fx.Schema(2008));
    script->GenScriptAs = 2008;
    EXPECT_EQ(script->KeyColumns(*index), QStringLiteral("[a(b]]] DESC, [c]"));
    const QString text =
        script->DescribeIndex(index.get(), QStringLiteral("T"), QStringLiteral("dbo"), false, 0, false);
    EXPECT_TRUE(text.contains(QStringLiteral("([a(b]]] DESC, [c])"))) << text.toStdString();
    EXPECT_TRUE(WellFormedTsql(text));
}

} // namespace

}  // namespace sql_svr_2005_hostile_test
