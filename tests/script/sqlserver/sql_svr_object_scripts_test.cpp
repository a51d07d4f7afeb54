// Partition functions and schemes, sequences, synonyms, plan guides and
// diagrams: their create statements by level and mode, sequence alters,
// the diagram table once per final script, and the values refused.

#include "script/sqlserver/sql_svr_object_scripts.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/catalog.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/table_partition.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_script_factory.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_svr_object_scripts_test {

namespace {

// Fixture shared by every test in this file. Its constructor turns on AddNotExistCheck, so written
// statements carry an existence guard, which the IF EXISTS line in the sequence alter expectations
// shows.
class ObjectScriptTest : public ::testing::Test {
public:
    ObjectScriptTest() { Fx.ScriptOptions().AddNotExistCheck = true; }

    // Level picks both the fixture schema and GenScriptAs, so one number sets the schema and the
    // server level. The target is that same schema unless one is passed. Hints and PRINT lines
    // start off, so the output holds only statements. Tests that want hints or PRINT lines switch
    // them back on after this returns.
    template <class TScript>
    std::unique_ptr<TScript> Script(TBasicObject* Object, int Level, TGenScriptMode Mode = gsmScripter,
                                    TSchema* Target = nullptr)
    {
        auto script =
            std::make_unique<TScript>(Fx.Schema(Level), Target ? Target : Fx.Schema(Level), Object, nullptr, nullptr);
        // The script gets the fixture's options by pointer, so options a test sets through Fx
        // before building the script reach it.
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        script->ShowHints = false;
        script->ShowPrint = false;
        return script;
    }

    // Adds a partition function with no owner name and a single parameter column. The column
    // carries Type as both data type and base type, plus the given Collation, which may be empty.
    // Callers fill RangeList and RightBoundary themselves.
    TPartitionFunction* Function(const QString& Name, const QString& Type, const QString& Collation)
    {
        auto* function = Fx.Object<TPartitionFunction>(QString(), Name, otPartitionFunction);
        auto param = std::make_unique<TSQLParamColumn>();
        param->DataType = Type;
        param->BaseType = Type;
        param->Collation = Collation;
        function->Params()->Add(std::move(param));
        return function;
    }

    // The defaults are start 1, increment 1, the full signed 64-bit range, and caching with size
    // 50. The alter tests build source and target here and change only the source, so just the
    // fields a case sets can differ. Size is the value the bad-size case replaces.
    TSequence* Sequence(const QString& Owner, const QString& Name, const QString& UserType, const QString& SysType)
    {
        auto* sequence = Fx.Object<TSequence>(Owner, Name, otSequence);
        sequence->UserType = UserType;
        sequence->SysType = SysType;
        sequence->Size = QStringLiteral("18, 0");
        sequence->StartValue = 1;
        sequence->Increment = 1;
        // Written as the maximum negated minus one, because the literal 9223372036854775808 does
        // not fit in a long long.
        sequence->Minimum = -9223372036854775807LL - 1;
        sequence->Maximum = 9223372036854775807LL;
        sequence->isCached = true;
        sequence->CacheSize = 50;
        return sequence;
    }

    // SchemaBytes, which the refused cases call the principal, and Version are both the number 1,
    // and the data is plain hex digits. BadDiagramTest overwrites these three fields to build each
    // refused case.
    TDiagram* Diagram(const QString& Name, int ID)
    {
        auto* diagram = Fx.Object<TDiagram>(QString(), Name, otDiagram);
        diagram->SetID(ID);
        diagram->SchemaBytes = QStringLiteral("1");
        diagram->Version = QStringLiteral("1");
        diagram->DSRefData = QStringLiteral("D0CF11E0A1B11AE1");
        return diagram;
    }

    // Query holds a doubled quote, so the written guide must keep quotes escaped. Object scope
    // names an object with doubled closing brackets inside a bracketed name. Batch scope copies
    // Query into ScopeBatch and adds one parameter. Template scope sets only a parameter. Each
    // scope gets its own hint.
    TSQLPlanGuide* Guide(const QString& Name, TScopeType Scope, bool Disabled)
    {
        auto* guide = Fx.Object<TSQLPlanGuide>(QString(), Name, otPlanGuide);
        guide->ScopeType = Scope;
        guide->Disabled = Disabled;
        guide->Query = QStringLiteral("SELECT * FROM dbo.Orders WHERE Note = 'it''s'");
        // Any scope outside these three cases leaves every scope field empty and Hints unset.
        switch (Scope) {
        case stObject:
            guide->ScopeObject = QStringLiteral("[sa]]les].[Get]]Orders]");
            guide->Hints = QStringLiteral("OPTION (MAXDOP 1)");
            break;
        case stSQL:
            guide->ScopeBatch = guide->Query;
            guide->Parameters = QStringLiteral("@p int");
            guide->Hints = QStringLiteral("OPTION (RECOMPILE)");
            break;
        case stTemplate:
            guide->Parameters = QStringLiteral("@0 int");
            guide->Hints = QStringLiteral("OPTION (PARAMETERIZATION FORCED)");
            break;
        }
        return guide;
    }

    TSqlScriptFixture Fx;
};

// Every section goes into one text, which is compared with the stored golden file and then checked
// as T-SQL as a whole. Each section header is a T-SQL comment line, so the combined text stays
// parseable.
TEST_F(ObjectScriptTest, ObjectsGolden)
{
    QString text;
    // Each header is "-- Label" and CRLF, followed directly by the section's text, which already
    // ends in CRLF.
    auto section = [&text](const char* Label, const QString& Lists) {
        text += QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + Lists;
    };
    // A failing Describe is reported by EXPECT, so the test goes on and whatever the lists hold
    // still reaches the golden comparison.
    auto created = [](auto* Script) {
        EXPECT_TRUE(Script->Describe());
        return AllLists(*Script);
    };

    auto* function = Function(QStringLiteral("PF_Range"), QStringLiteral("int"), QString());
    // This function is RIGHT. PF_Names below keeps the default, which its section label calls
    // left.
    function->RightBoundary = true;
    function->RangeList = QStringLiteral("1, 100, 1000");
    {
        auto script = Script<TSQLSvrPartitionFunctionScript>(function, 2008);
        // Only the first partition function and the first sequence show hints and PRINT lines. The
        // other sections use the fixture's off setting.
        script->ShowHints = true;
        script->ShowPrint = true;
        section("partition function 2008", created(script.get()));
    }
    auto* byName =
        Function(QStringLiteral("PF_Names"), QStringLiteral("nvarchar"), QStringLiteral("Latin1_General_CI_AS"));
    // The boundaries mix a plain N literal, a literal with a doubled quote and NULL, so boundary
    // parsing must take all three.
    byName->RangeList = QStringLiteral("N'K', N'O''Brien', NULL");
    section("partition function left with collation 2016",
            created(Script<TSQLSvrPartitionFunctionScript>(byName, 2016).get()));

    auto* scheme = Fx.Object<TPartitionScheme>(QString(), QStringLiteral("PS_Range"), otPartitionScheme);
    scheme->FunctionName = QStringLiteral("PF_Range");
    // The same scheme is written twice: first with no file groups, then with a list holding a
    // double-quoted name with a space and a name with a closing bracket.
    section("partition scheme without file groups 2008",
            created(Script<TSQLSvrPartitionSchemeScript>(scheme, 2008).get()));
    scheme->FileGroups = QStringLiteral("FG1,\"FG 2\",FG]3");
    section("partition scheme with file groups 2016",
            created(Script<TSQLSvrPartitionSchemeScript>(scheme, 2016).get()));

    auto* numeric =
        Sequence(QStringLiteral("dbo"), QStringLiteral("SeqNumeric"), QStringLiteral("sys"), QStringLiteral("numeric"));
    {
        auto script = Script<TSQLSvrSequenceScript>(numeric, 2012);
        script->ShowHints = true;
        script->ShowPrint = true;
        section("sequence numeric 2012", created(script.get()));
    }
    auto* big =
        Sequence(QStringLiteral("dbo"), QStringLiteral("SeqBig"), QStringLiteral("sys"), QStringLiteral("bigint"));
    // The sequence is still cached, but with CacheSize 0, which the label calls cache without
    // size.
    big->isCycling = true;
    big->CacheSize = 0;
    section("sequence bigint cache without size 2012", created(Script<TSQLSvrSequenceScript>(big, 2012).get()));
    auto* typed =
        Sequence(QStringLiteral("app"), QStringLiteral("SeqTyped"), QStringLiteral("app"), QStringLiteral("OrderNo"));
    // Caching is off here, while the other two sequences keep the default caching with size 50.
    typed->isCached = false;
    section("sequence of a user type 2016", created(Script<TSQLSvrSequenceScript>(typed, 2016).get()));

    auto* synonym = Fx.Object<TSQLSynonym>(QStringLiteral("dbo"), QStringLiteral("SynT"), otSynonym);
    synonym->Reference = QStringLiteral("server.db.dbo.T");
    section("synonym 2016", created(Script<TSQLSvrSynonymScript>(synonym, 2016).get()));
    // At 2013 the synonym is written once in display mode with a dotted reference, then in
    // scripter mode with a bracketed four-part reference containing a space.
    section("synonym for Azure in display mode 2013",
            created(Script<TSQLSvrSynonymScript>(synonym, 2013, gsmDisplay).get()));
    synonym->Reference = QStringLiteral("[far server].[db].[dbo].[T]");
    section("synonym for Azure in scripter mode 2013", created(Script<TSQLSvrSynonymScript>(synonym, 2013).get()));

    // Each of the three scopes is written enabled and then disabled, giving six sections. Each
    // gets its own header, because the label joins two values.
    for (const auto& [scope, label] :
         {std::pair{stObject, "object"}, std::pair{stSQL, "batch"}, std::pair{stTemplate, "template"}}) {
        for (const bool disabled : {false, true}) {
            auto* guide = Guide(QStringLiteral("Guide"), scope, disabled);
            text +=
                QStringLiteral("-- plan guide 2016, %1 scope, %2\r\n")
                    .arg(QString::fromLatin1(label), disabled ? QStringLiteral("disabled") : QStringLiteral("enabled"));
            text += created(Script<TSQLSvrPlanGuideScript>(guide, 2016).get());
        }
    }
    {
        // The name holds an apostrophe, so the drop section shows how a quoted name is written.
        // The guide passed to DescribeDrop is the script's own object.
        auto* guide = Guide(QStringLiteral("Bob's guide"), stSQL, false);
        auto script = Script<TSQLSvrPlanGuideScript>(guide, 2016);
        ASSERT_TRUE(script->DescribeDrop(guide));
        section("plan guide drop 2016", AllLists(*script));
    }

    // Both diagrams below go to this one target with AsFinalScript set. The first final script
    // marks the target as holding the diagram table, so the table is written only in the first
    // section.
    TSchema* target = Fx.Schema(2016);
    // The apostrophe in the name and ID 2 set this diagram apart from the first one in the output.
    TDiagram* broken = Diagram(QStringLiteral("Bob's view"), 2);
    // Long definitions come from the loader in lines continued by a backslash.
    broken->DSRefData = QStringLiteral("D0CF11E0\\\r\nA1B11AE1");
    for (TDiagram* diagram : {Diagram(QStringLiteral("Overview"), 1), broken}) {
        auto script = Script<TSQLSvrDiagramScript>(diagram, 2016, gsmScripter, target);
        script->AsFinalScript = true;
        section("diagram in a final script 2016", created(script.get()));
    }
    {
        // The script is built for diagram ID 1, but DescribeDrop is handed a different object with
        // the same name and ID 7. This section therefore shows which object the drop takes its
        // values from.
        auto script = Script<TSQLSvrDiagramScript>(Diagram(QStringLiteral("Overview"), 1), 2016);
        ASSERT_TRUE(script->DescribeDrop(Diagram(QStringLiteral("Overview"), 7)));
        section("diagram drop 2016", AllLists(*script));
    }

    // The whole text must match storage_objects.sql exactly, in addition to parsing as T-SQL.
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("storage_objects.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// One alter case. The source is given these values, and the target keeps the defaults of
// Sequence(). Expected is the exact complete output, which is empty when no value differs.
struct SequenceAlterCase {
    const char* Title;
    qint64 StartValue;
    qint64 Increment;
    int CacheSize;
    bool Cycling;
    const char* Expected;
};

// gtest prints a parameter through PrintTo, so failures and listings show the case title instead
// of the struct's raw bytes.
void PrintTo(const SequenceAlterCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class SequenceAlterTest : public ObjectScriptTest, public ::testing::WithParamInterface<SequenceAlterCase> {};

// DescribeAlter must succeed even in the nothing case, where it writes no text at all.
TEST_P(SequenceAlterTest, WritesEverySettingThatDiffers)
{
    const SequenceAlterCase& c = GetParam();
    auto* source = Sequence(QStringLiteral("app"), QStringLiteral("Seq"), QStringLiteral("sys"), QStringLiteral("int"));
    auto* target = Sequence(QStringLiteral("app"), QStringLiteral("Seq"), QStringLiteral("sys"), QStringLiteral("int"));
    source->StartValue = c.StartValue;
    source->Increment = c.Increment;
    source->CacheSize = c.CacheSize;
    source->isCycling = c.Cycling;
    auto script = Script<TSQLSvrSequenceScript>(source, 2016);
    script->AsAlter = true;
    EXPECT_TRUE(script->DescribeAlter(target, 0));
    EXPECT_EQ(AllLists(*script), QString::fromUtf8(c.Expected));
}

// Trace: a start of 1000 against 1 writes only RESTART WITH 1000. Increment -5 and cache 10 are
// written together in one ALTER. Cycling alone writes CYCLE. Each ALTER is wrapped in the IF
// EXISTS guard from the fixture's AddNotExistCheck.
INSTANTIATE_TEST_SUITE_P(
    Settings, SequenceAlterTest,
    ::testing::Values(
        SequenceAlterCase{"start only", 1000, 1, 50, false,
                          "IF EXISTS ( SELECT 1 FROM sys.objects WHERE object_id = OBJECT_ID(N'[app].[Seq]') )\r\n"
                          "ALTER SEQUENCE [app].[Seq]\r\nRESTART WITH 1000\r\nGO\r\n"},
        SequenceAlterCase{"increment and cache", 1, -5, 10, false,
                          "IF EXISTS ( SELECT 1 FROM sys.objects WHERE object_id = OBJECT_ID(N'[app].[Seq]') )\r\n"
                          "ALTER SEQUENCE [app].[Seq]\r\nINCREMENT BY -5\r\nCACHE 10\r\nGO\r\n"},
        SequenceAlterCase{"cycling", 1, 1, 50, true,
                          "IF EXISTS ( SELECT 1 FROM sys.objects WHERE object_id = OBJECT_ID(N'[app].[Seq]') )\r\n"
                          "ALTER SEQUENCE [app].[Seq]\r\nCYCLE\r\nGO\r\n"},
        SequenceAlterCase{"nothing", 1, 1, 50, false, ""}));

// A synonym with the same owner and name is not a sequence, so DescribeAlter returns false and
// leaves the lists empty. A matching name alone does not lead to an alter.
TEST_F(ObjectScriptTest, SequenceAlterOfOtherClassesWritesNothing)
{
    auto* source = Sequence(QStringLiteral("app"), QStringLiteral("Seq"), QStringLiteral("sys"), QStringLiteral("int"));
    auto* synonym = Fx.Object<TSQLSynonym>(QStringLiteral("app"), QStringLiteral("Seq"), otSynonym);
    auto script = Script<TSQLSvrSequenceScript>(source, 2016);
    EXPECT_FALSE(script->DescribeAlter(synonym, 0));
    EXPECT_EQ(AllLists(*script), QString());
}

// Three scripts for the same target: a non-final scripter script writes the table, a display
// script does not, and neither does a script whose target already has the flag set.
TEST_F(ObjectScriptTest, DiagramTableOnlyInScripterModeAndWhereTheTargetLacksIt)
{
    auto* target = Fx.Schema(2016);
    const QString table = QStringLiteral("CREATE TABLE [dbo].[sysdiagrams]");
    auto notFinal = Script<TSQLSvrDiagramScript>(Diagram(QStringLiteral("D"), 1), 2016, gsmScripter, target);
    ASSERT_TRUE(notFinal->Describe());
    EXPECT_TRUE(AllLists(*notFinal).contains(table));
    // Only a final script marks the table as written.
    EXPECT_FALSE(target->HasSysDiagrams);

    auto display = Script<TSQLSvrDiagramScript>(Diagram(QStringLiteral("D"), 1), 2016, gsmDisplay, target);
    ASSERT_TRUE(display->Describe());
    EXPECT_FALSE(AllLists(*display).contains(table));

    // Setting the flag by hand stands for a target that already holds the diagram table.
    target->HasSysDiagrams = true;
    auto present = Script<TSQLSvrDiagramScript>(Diagram(QStringLiteral("D"), 1), 2016, gsmScripter, target);
    ASSERT_TRUE(present->Describe());
    EXPECT_FALSE(AllLists(*present).contains(table));
}

// The text fields of one refused diagram, placed into SchemaBytes, Version and DSRefData in that
// order.
struct BadDiagramCase {
    const char* Title;
    const char* SchemaBytes;
    const char* Version;
    const char* Data;
};

void PrintTo(const BadDiagramCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class BadDiagramTest : public ObjectScriptTest, public ::testing::WithParamInterface<BadDiagramCase> {};

// Describe must throw an EScriptError whose message contains the diagram's name. The lists must
// then be empty, so no partial statement is left behind.
TEST_P(BadDiagramTest, IsRefusedNamingTheDiagram)
{
    TDiagram* diagram = Diagram(QStringLiteral("Broken one"), 1);
    diagram->SchemaBytes = QString::fromUtf8(GetParam().SchemaBytes);
    diagram->Version = QString::fromUtf8(GetParam().Version);
    diagram->DSRefData = QString::fromUtf8(GetParam().Data);
    auto script = Script<TSQLSvrDiagramScript>(diagram, 2016);
    try {
        script->Describe();
        // This is reached only if Describe returns without throwing.
        FAIL() << "no error";
    } catch (const EScriptError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(u"Broken one")) << error.what();
    }
    EXPECT_EQ(AllLists(*script), QString());
}

// The refused cases are: data that is not hex digits, data with a 0x prefix, and data broken by a
// line without a backslash continuation, unlike the accepted continued data in the golden test.
// They also cover an empty or non-numeric principal, and a version with a decimal point.
INSTANTIATE_TEST_SUITE_P(
    Values, BadDiagramTest,
    ::testing::Values(BadDiagramCase{"data not hexadecimal", "1", "1", "00AB); DROP TABLE dbo.x; --"},
                      BadDiagramCase{"data with a prefix", "1", "1", "0x00AB"},
                      BadDiagramCase{"data broken without continuation", "1", "1", "00AB\r\nGO\r\n00"},
                      BadDiagramCase{"principal not a number", "1); DROP TABLE dbo.x; --", "1", "00"},
                      BadDiagramCase{"principal empty", "", "1", "00"},
                      BadDiagramCase{"version not a number", "1", "1.5", "00"}));

// Make receives the running fixture, because the case list is built before any fixture object
// exists.
struct BadValueCase {
    const char* Title;
    std::function<std::unique_ptr<TSQLSvrScript>(ObjectScriptTest&)> Make;
};

void PrintTo(const BadValueCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class BadValueTest : public ObjectScriptTest, public ::testing::WithParamInterface<BadValueCase> {};

// A refused value throws EScriptError and writes nothing, with no half-built statement left in the
// lists.
TEST_P(BadValueTest, IsRefusedWithNothingWritten)
{
    std::unique_ptr<TSQLSvrScript> script = GetParam().Make(*this);
    EXPECT_THROW(script->Describe(), EScriptError);
    EXPECT_EQ(AllLists(*script), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadValueTest,
    ::testing::Values(
        BadValueCase{"boundary that is no literal",
                     [](ObjectScriptTest& T) -> std::unique_ptr<TSQLSvrScript> {
                         auto* f = T.Function(QStringLiteral("PF"), QStringLiteral("int"), QString());
                         // The boundary closes the parenthesis early and adds a further statement,
                         // so it is not a single literal.
                         f->RangeList = QStringLiteral("1); DROP TABLE dbo.x; --");
                         return T.Script<TSQLSvrPartitionFunctionScript>(f, 2016);
                     }},
        BadValueCase{"boundary literal left open",
                     [](ObjectScriptTest& T) -> std::unique_ptr<TSQLSvrScript> {
                         auto* f = T.Function(QStringLiteral("PF"), QStringLiteral("int"), QString());
                         // The second literal opens a quote that never closes.
                         f->RangeList = QStringLiteral("N'a', N'b");
                         return T.Script<TSQLSvrPartitionFunctionScript>(f, 2016);
                     }},
        BadValueCase{"collation that is no name",
                     [](ObjectScriptTest& T) -> std::unique_ptr<TSQLSvrScript> {
                         auto* f = T.Function(QStringLiteral("PF"), QStringLiteral("varchar"),
                                              QStringLiteral("Latin1 x) AS RANGE LEFT FOR VALUES (1) --"));
                         f->RangeList = QStringLiteral("'a'");
                         return T.Script<TSQLSvrPartitionFunctionScript>(f, 2016);
                     }},
        BadValueCase{"sequence size that is no precision",
                     [](ObjectScriptTest& T) -> std::unique_ptr<TSQLSvrScript> {
                         auto* s = T.Sequence(QStringLiteral("dbo"), QStringLiteral("S"), QStringLiteral("sys"),
                                              QStringLiteral("decimal"));
                         // The size closes the parenthesis and adds clauses and a statement, so it
                         // is not a precision.
                         s->Size = QStringLiteral("18) START WITH 1; DROP TABLE dbo.x; --");
                         return T.Script<TSQLSvrSequenceScript>(s, 2016);
                     }},
        BadValueCase{"synonym reference that is no name",
                     [](ObjectScriptTest& T) -> std::unique_ptr<TSQLSvrScript> {
                         auto* s = T.Fx.Object<TSQLSynonym>(QStringLiteral("dbo"), QStringLiteral("S"), otSynonym);
                         s->Reference = QStringLiteral("dbo.T; DROP TABLE dbo.x");
                         return T.Script<TSQLSvrSynonymScript>(s, 2016);
                     }},
        BadValueCase{"synonym reference with an open bracket",
                     [](ObjectScriptTest& T) -> std::unique_ptr<TSQLSvrScript> {
                         auto* s = T.Fx.Object<TSQLSynonym>(QStringLiteral("dbo"), QStringLiteral("S"), otSynonym);
                         s->Reference = QStringLiteral("[dbo].[T");
                         return T.Script<TSQLSvrSynonymScript>(s, 2016);
                     }},
        BadValueCase{"plan guide without statement", [](ObjectScriptTest& T) -> std::unique_ptr<TSQLSvrScript> {
                         auto* g = T.Guide(QStringLiteral("G"), stSQL, false);
                         // ScopeBatch was copied from Query in Guide() and keeps that text. Only
                         // the statement itself is missing.
                         g->Query.clear();
                         return T.Script<TSQLSvrPlanGuideScript>(g, 2016);
                     }}));

// A synonym with no reference is not refused. Describe succeeds, writes two comment lines in place
// of a statement, and adds exactly one esBad alert naming the synonym as owner.name without
// brackets.
TEST_F(ObjectScriptTest, SynonymWithoutReferenceIsCommentedAndAlerted)
{
    TAlertList alerts;
    auto* synonym = Fx.Object<TSQLSynonym>(QStringLiteral("dbo"), QStringLiteral("Lost"), otSynonym);
    auto script = Script<TSQLSvrSynonymScript>(synonym, 2016);
    // The alerts go to this local list, which must be set before Describe for the count below to
    // see them.
    script->SetAlerts(&alerts);
    ASSERT_TRUE(script->Describe());
    EXPECT_EQ(AllLists(*script), QStringLiteral("-- SYNONYM [dbo].[Lost] does not have a reference object\r\n"
                                                "-- The script is not valid\r\n"));
    ASSERT_EQ(alerts.Count(), 1);
    EXPECT_EQ(alerts.Items(0)->AlertType, esBad);
    EXPECT_TRUE(alerts.Items(0)->Msg.contains(u"dbo.Lost")) << alerts.Items(0)->Msg.toStdString();
}

TEST_F(ObjectScriptTest, SynonymKeepsItsReferenceUnlessAskedToCut)
{
    auto* synonym = Fx.Object<TSQLSynonym>(QStringLiteral("dbo"), QStringLiteral("S"), otSynonym);
    synonym->Reference = QStringLiteral("db..T");
    auto kept = Script<TSQLSvrSynonymScript>(synonym, 2016);
    ASSERT_TRUE(kept->Describe());
    EXPECT_TRUE(AllLists(*kept).contains(QStringLiteral("\r\ndb..T\r\nGO")));

    // Only scripts created after this change are checked against it. Trace: db..T loses the
    // database db, its schema part is empty, and only T is left.
    Fx.CompareOptions().IgnoreDatabaseNameInSynonyms = true;
    auto cut = Script<TSQLSvrSynonymScript>(synonym, 2016);
    ASSERT_TRUE(cut->Describe());
    // The default schema of db..T has no name to keep.
    EXPECT_TRUE(AllLists(*cut).contains(QStringLiteral("\r\nT\r\nGO"))) << AllLists(*cut).toStdString();
}

// Every model class of these objects names a script class that is
// registered, and that class writes the object or, for the parts written
// with their whole, nothing.
struct NamedClassCase {
    // Make creates a fresh unowned model object. Writes tells whether the output of Describe must
    // contain the name Thing.
    const char* Title;
    std::function<std::unique_ptr<TBaseObject>()> Make;
    bool Writes;
};

void PrintTo(const NamedClassCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class NamedScriptClassTest : public ObjectScriptTest, public ::testing::WithParamInterface<NamedClassCase> {};

// Registration runs before the lookup. MakeSqlSvrScript finds the script class by the name the
// object returns from ScriptClass(), and an empty result fails with that name. Describe's return
// value is not checked. Only the presence of Thing in the output decides the case, so parts
// written with their whole pass by writing nothing.
TEST_P(NamedScriptClassTest, IsRegisteredAndWrites)
{
    RegisterSqlSvrScriptClasses();
    // The fixture keeps the object alive for as long as the script uses it.
    TBaseObject* object = Fx.Keep(GetParam().Make());
    object->SetName(QStringLiteral("Thing"));
    std::unique_ptr<TSQLSvrScript> script =
        MakeSqlSvrScript(object->ScriptClass(), Fx.Schema(2016), Fx.Schema(2016), object, nullptr, nullptr);
    ASSERT_TRUE(script) << object->ScriptClass().toStdString();
    script->SetOptions(&Fx.Options());
    script->GenScriptMode = gsmScripter;
    script->GenScriptAs = 2016;
    script->Describe();
    EXPECT_EQ(AllLists(*script).contains(u"Thing"), GetParam().Writes) << AllLists(*script).toStdString();
}

// Fill is optional and sets the fields an object needs before it writes anything. Each call of the
// returned function builds a new object.
template <class T> std::function<std::unique_ptr<TBaseObject>()> Maker(std::function<void(T&)> Fill = nullptr)
{
    return [Fill] {
        auto object = std::make_unique<T>();
        if (Fill) {
            Fill(*object);
        }
        return std::unique_ptr<TBaseObject>(std::move(object));
    };
}

INSTANTIATE_TEST_SUITE_P(
    ModelClasses, NamedScriptClassTest,
    ::testing::Values(
        NamedClassCase{"catalog", Maker<TCatalog>(), true}, NamedClassCase{"2005 catalog", Maker<TSQLCatalog>(), true},
        NamedClassCase{"stoplist", Maker<TSQLStoplist>(), true},
        NamedClassCase{"stopword", Maker<TSQLStopword>([](TSQLStopword& W) {
                           W.OwnerName = QStringLiteral("Thing");
                       }),
                       true},
        NamedClassCase{"search property list", Maker<TSearchPropertyList>(), true},
        NamedClassCase{"search property item", Maker<TSearchPropertyItem>(), false},
        NamedClassCase{"partition function", Maker<TPartitionFunction>(), true},
        NamedClassCase{"partition scheme", Maker<TPartitionScheme>(), true},
        NamedClassCase{"table partition", Maker<TSQLTablePartition>(), false},
        NamedClassCase{"sequence", Maker<TSequence>([](TSequence& S) {
                           S.UserType = S.SysType = QStringLiteral("int");
                       }),
                       true},
        NamedClassCase{"synonym", Maker<TSQLSynonym>([](TSQLSynonym& S) {
                           S.Reference = QStringLiteral("dbo.T");
                       }),
                       true},
        NamedClassCase{"plan guide", Maker<TSQLPlanGuide>([](TSQLPlanGuide& G) {
                           G.Query = QStringLiteral("SELECT 1");
                       }),
                       true},
        NamedClassCase{"diagram", Maker<TDiagram>([](TDiagram& D) {
                           D.SchemaBytes = D.Version = QStringLiteral("1");
                       }),
                       true},
        NamedClassCase{"message type", Maker<TMessageType>(), true},
        NamedClassCase{"contract", Maker<TContract>(), true},
        NamedClassCase{"contract message", Maker<TContractMessage>(), false},
        NamedClassCase{"queue", Maker<TQueue>(), true}, NamedClassCase{"2008 queue", Maker<TSQL2008Queue>(), true},
        NamedClassCase{"service", Maker<TService>(), true}, NamedClassCase{"route", Maker<TRoute>(), true},
        NamedClassCase{"remote service binding", Maker<TRemoteServiceBinding>(), true},
        NamedClassCase{"broker priority", Maker<TSQLBrokerPriority>(), true},
        NamedClassCase{"XML schema collection", Maker<TXMLSchemaCollection>(), true},
        NamedClassCase{"event notification", Maker<TEventNotification>([](TEventNotification& N) {
                           N.EventType = QStringLiteral("DDL_EVENTS");
                       }),
                       true}));

} // namespace

}  // namespace sql_svr_object_scripts_test
