// CLR assemblies: CREATE with its files, the trust block by target level and
// mode, the owner change, file changes rewriting a several-file assembly,
// contents that are no hexadecimal digits, and hostile names.

#include "script/sqlserver/sql_svr_assembly_script.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_names.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_svr_assembly_script_test {

namespace {

constexpr int AssemblyID = 65537;

// Each assembly built by Assembly() takes this ID, and its files point back to it through
// ParentID, so a file and its assembly are linked only while the two numbers agree.
class AssemblyScriptTest : public ::testing::Test {
protected:
    // Options are set before any script is made, so every script reads them through Fx.Options().
    // ForceTrustedAssemblies is on so that describing an assembly can write the trust block that
    // the golden and alert tests look for.
    AssemblyScriptTest()
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.ScriptOptions().AddGO = true;
        Fx.ScriptOptions().ShowBrackets = true;
        Fx.ScriptOptions().ForceTrustedAssemblies = true;
        Source = dynamic_cast<TSQLSvrSchema*>(Fx.Schema(2019, QStringLiteral("Src")));
    }

    // An assembly of Schema with a main file and Extra further files.
    TAssembly* Assembly(TSQLSvrSchema& Schema, const QString& Name, int Extra)
    {
        // Ownership passes to Schema's assembly list at the end. The returned raw pointer stays
        // usable only as long as that schema holds the assembly.
        auto assembly = std::make_unique<TAssembly>();
        assembly->SetName(Name);
        assembly->SetID(AssemblyID);
        assembly->SetPrincipal(QStringLiteral("clr_owner"));
        assembly->Clr_Name = Name + QStringLiteral(", version=1.0.0.0, culture=neutral, publickeytoken=null");
        assembly->Visible = true;
        // The loop runs Extra + 1 times: Extra = 2 gives three files with IDs 1, 2 and 3.
        for (int i = 0; i <= Extra; ++i) {
            auto file = std::make_unique<TAssemblyFile>();
            file->SetID(i + 1);
            file->ParentID = AssemblyID;
            // Only the first file gets the plain "<Name>.dll" name. Later files get bracketed
            // names such as "[Extra1].pdb", so the quoting of brackets inside a name is exercised.
            file->SetName(i == 0 ? Name + QStringLiteral(".dll") : QStringLiteral("[Extra%1].pdb").arg(i));
            // The index is padded to two digits, so file 1 holds "4D5A9001", and every file's
            // content differs.
            file->Content = QStringLiteral("4D5A90%1").arg(i, 2, 10, QChar(u'0'));
            assembly->Files()->Add(std::move(file));
        }
        TAssembly* result = assembly.get();
        Schema.Assemblies()->Add(std::move(assembly));
        return result;
    }

    // Returns the Index-th file, cast to TAssemblyFile.
    TAssemblyFile* File(TAssembly& Assembly, int Index)
    {
        return Assembly.Files()->ItemAs<TAssemblyFile>(Index);
    }

    // The script compares Source against Target, with Level as the version it writes for. Hints
    // and prints are on and alerts go to the fixture's Alerts, so tests can count them after a
    // call.
    std::unique_ptr<TSQLSvrAssemblyScript> Make(TBasicObject* Object, TSchema* Target, int Level,
                                                TGenScriptMode Mode = gsmScripter)
    {
        auto script = std::make_unique<TSQLSvrAssemblyScript>(Source, Target, Object, nullptr, nullptr);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        script->ShowHints = true;
        script->ShowPrint = true;
        script->SetAlerts(&Alerts);
        return script;
    }

    // Each section runs Write on a fresh script, then appends a "-- Label" line and everything
    // that script wrote to Text. The sections are matched against the golden file in the order
    // they were added.
    void Section(const char* Label, TBasicObject* Object, TSchema* Target, int Level,
                 const std::function<void(TSQLSvrAssemblyScript&)>& Write, TGenScriptMode Mode = gsmScripter)
    {
        auto script = Make(Object, Target, Level, Mode);
        Write(*script);
        Text += QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + AllLists(*script);
    }

    TSQLSvrSchema* Target(int Level)
    {
        return dynamic_cast<TSQLSvrSchema*>(Fx.Schema(Level, QStringLiteral("Tgt")));
    }

    TSqlScriptFixture Fx;
    TSQLSvrSchema* Source = nullptr;
    TAlertList Alerts;
    QString Text;
};

// The sections cover the trust block by target level and mode, an existing target assembly with
// and without a trusted listing, owner changes, and file changes.
TEST_F(AssemblyScriptTest, AssembliesGolden)
{
    const auto describe = [](TSQLSvrAssemblyScript& S) { S.Describe(); };
    TAssembly* single = Assembly(*Source, QStringLiteral("Utils"), 0);
    // The content is split over backslash-CRLF continuation rows between hexadecimal runs. This
    // form is accepted here, while the refusal test rejects a continuation at the start or end, or
    // two in a row.
    File(*single, 0)->Content = QStringLiteral("4D5A9000\\\r\n03000000\\\r\n04000000");
    single->Access = alExternal;
    Section("long content, trusted for 2019", single, Target(2019), 2019, describe);
    Section("2017 target", single, Target(2017), 2017, describe);
    Section("2016 target: no trust block", single, Target(2016), 2016, describe);
    Section("display mode: no trust block", single, Target(2019), 2019, describe, gsmDisplay);
    TSQLSvrSchema* trusted = Target(2019);
    // The target already holds an assembly of the same name, marked as listed as trusted. The next
    // case marks it as not listed, so the two sections can be compared.
    Assembly(*trusted, QStringLiteral("Utils"), 0)->HasTrustedListing = true;
    Section("already trusted", single, trusted, 2019, describe);
    TSQLSvrSchema* untrusted = Target(2019);
    Assembly(*untrusted, QStringLiteral("Utils"), 0)->HasTrustedListing = false;
    Section("on the target but not trusted", single, untrusted, 2019, describe);

    // This assembly has one extra file named "[Extra1].pdb", no CLR name and no principal. It is
    // also hidden and unsafe, all written for a 2016 target.
    TAssembly* hidden = Assembly(*Source, QStringLiteral("Hidden"), 1);
    hidden->Visible = false;
    hidden->Access = alUnsafe;
    hidden->Clr_Name.clear();
    hidden->SetPrincipal(QString());
    Section("hidden assembly with a bracketed file", hidden, Target(2016), 2016, describe);
    // AsAlter together with Describe_AlterAuth writes only the owner change, with hints off.
    Section("owner change", single, Target(2016), 2016, [](TSQLSvrAssemblyScript& S) {
        S.ShowHints = false;
        S.AsAlter = true;
        S.Describe_AlterAuth();
    });

    Section("file of a one-file assembly", File(*single, 0), Target(2016), 2016,
            [](TSQLSvrAssemblyScript& S) { S.Describe_AlterFile(); });
    // The assembly's ID moves to AssemblyID + 1, and every one of its three files is repointed, so
    // ParentID still names this assembly rather than the others built with AssemblyID.
    TAssembly* three = Assembly(*Source, QStringLiteral("Three"), 2);
    three->SetID(AssemblyID + 1);
    for (int i = 0; i < 3; ++i) {
        File(*three, i)->ParentID = AssemblyID + 1;
    }
    three->Visible = false;
    Section("one file of three changed", File(*three, 1), Target(2016), 2016,
            [](TSQLSvrAssemblyScript& S) { S.Describe_AlterFile(); });
    TSQLSvrSchema* withFile = Target(2016);
    TAssembly* targetAssembly = Assembly(*withFile, QStringLiteral("Old"), 1);
    Section("file only in the target", File(*targetAssembly, 1), withFile, 2016,
            [](TSQLSvrAssemblyScript& S) { S.Decribe_DropFile(); });
    // ParentID 42 matches no assembly built here, and Describe_AlterFile must report false for it.
    auto* orphan = Fx.Object<TAssemblyFile>(QString(), QStringLiteral("lost.dll"), otAssemblyFile);
    orphan->ParentID = 42;
    Section("file whose assembly is missing", orphan, withFile, 2016,
            [](TSQLSvrAssemblyScript& S) { EXPECT_FALSE(S.Describe_AlterFile()); });

    // The collected text must equal the stored golden file and also parse as well-formed T-SQL.
    EXPECT_TRUE(MatchesGolden(Text, QStringLiteral("assemblies.sql")));
    EXPECT_TRUE(WellFormedTsql(Text));
}

// Each forced trust must raise exactly one alert that names the assembly and its permission set.
// SAFE counts as a warning; EXTERNAL_ACCESS and UNSAFE count as bad.
TEST_F(AssemblyScriptTest, EveryForcedTrustIsReportedBadUnlessSafe)
{
    struct TCase {
        TAccessLevel Access;
        TErrorState Level;
        const char* SetName;
    };
    for (const TCase& c : {TCase{alSafe, esWarning, "SAFE"}, TCase{alExternal, esBad, "EXTERNAL_ACCESS"},
                           TCase{alUnsafe, esBad, "UNSAFE"}}) {
        Alerts.Clear();
        // The name is prefixed with "A" plus the set name, so each case adds a distinct assembly
        // to Source.
        TAssembly* assembly = Assembly(*Source, QStringLiteral("A") + QString::fromLatin1(c.SetName), 0);
        assembly->Access = c.Access;
        auto script = Make(assembly, Target(2017), 2017);
        ASSERT_TRUE(script->Describe());
        ASSERT_EQ(Alerts.Count(), 1) << c.SetName;
        EXPECT_EQ(Alerts.Items(0)->AlertType, c.Level) << c.SetName;
        EXPECT_TRUE(Alerts.Items(0)->Msg.contains(assembly->Name())) << ::testing::PrintToString(Alerts.Items(0)->Msg);
        EXPECT_TRUE(Alerts.Items(0)->Msg.contains(QString::fromLatin1(c.SetName)))
            << ::testing::PrintToString(Alerts.Items(0)->Msg);
    }
    // No trust, no alert.
    Alerts.Clear();
    // With forcing off, no sp_add_trusted_assembly call is written and no alert is raised.
    Fx.ScriptOptions().ForceTrustedAssemblies = false;
    auto script = Make(Assembly(*Source, QStringLiteral("Plain"), 0), Target(2017), 2017);
    script->Describe();
    EXPECT_FALSE(AllLists(*script).contains(QStringLiteral("sp_add_trusted_assembly")));
    EXPECT_EQ(Alerts.Count(), 0);
}

// Each bad content is placed first in file 0 and then in file 1, and is run through both create
// and alter. The call must throw EScriptError naming the assembly "Bad" and the offending file,
// and must leave the script empty.
TEST_F(AssemblyScriptTest, ContentThatIsNoHexadecimalDigitsIsRefused)
{
    TAssembly* assembly = Assembly(*Source, QStringLiteral("Bad"), 1);
    for (const QString& bad :
         {QStringLiteral("4D5A; DROP TABLE t"), QStringLiteral(""), QStringLiteral("4D5A\r\nGO\r\n00"),
          QStringLiteral("4D5A\\\r\n"), QStringLiteral("\\\r\n4D5A"), QStringLiteral("4D\\\r\n\\\r\n5A"),
          QStringLiteral("4D5A\\\n00"), QStringLiteral("0x4D5A")}) {
        for (const int index : {0, 1}) {
            // The good content is saved and put back after each pass, so only one file is bad at a
            // time.
            const QString good = File(*assembly, index)->Content;
            File(*assembly, index)->Content = bad;
            for (const auto& [label, write] :
                 {std::pair<const char*, std::function<bool(TSQLSvrAssemblyScript&)>>{
                      "create", [](TSQLSvrAssemblyScript& S) { return S.Describe(); }},
                  {"alter", [](TSQLSvrAssemblyScript& S) { return S.Describe_AlterFile(); }}}) {
                // Alter always runs on file 0, yet the message must name the file at index. So
                // changing one file of this two-file assembly must also check its sibling's
                // content.
                auto script = Make(label[0] == 'c' ? static_cast<TBasicObject*>(assembly) : File(*assembly, 0),
                                   Target(2019), 2019);
                try {
                    write(*script);
                    // Reaching this line means no exception was thrown, which counts as a failure.
                    ADD_FAILURE() << label << " accepted " << ::testing::PrintToString(bad);
                } catch (const EScriptError& error) {
                    const QString message = QString::fromUtf8(error.what());
                    EXPECT_TRUE(message.contains(QStringLiteral("Bad"))) << ::testing::PrintToString(message);
                    EXPECT_TRUE(message.contains(File(*assembly, index)->Name())) << ::testing::PrintToString(message);
                }
                EXPECT_EQ(AllLists(*script), QString()) << label << ::testing::PrintToString(bad);
            }
            File(*assembly, index)->Content = good;
        }
    }
}

// A table is no assembly or assembly file. Every entry point must return false or an empty string
// and write nothing.
TEST_F(AssemblyScriptTest, NothingForForeignObjects)
{
    auto* table = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("t"), otTable);
    auto script = Make(table, Target(2016), 2016);
    EXPECT_FALSE(script->Describe());
    EXPECT_FALSE(script->Describe_AlterFile());
    EXPECT_FALSE(script->Decribe_DropFile());
    EXPECT_EQ(script->Describe_AlterAuth(), QString());
    EXPECT_EQ(AllLists(*script), QString());
}


// The suite is parameterised over HostileNames(); each parameter carries the name, whether it is
// refused, and whether it holds the sentinel.
class AssemblyHostileTest : public AssemblyScriptTest, public ::testing::WithParamInterface<THostileName> {};

TEST_P(AssemblyHostileTest, EveryNameStaysQuoted)
{
    const QString& h = GetParam().Name;
    // The hostile name is used at once as the assembly name, owner, CLR name and second file name,
    // in both source and target.
    TAssembly* assembly = Assembly(*Source, h, 2);
    assembly->SetPrincipal(h);
    assembly->Clr_Name = h;
    assembly->Visible = false;
    File(*assembly, 1)->SetName(h);
    TSQLSvrSchema* target = Target(2019);
    TAssembly* targetAssembly = Assembly(*target, h, 1);
    File(*targetAssembly, 1)->SetName(h);
    const std::vector<std::pair<const char*, std::function<void(TSQLSvrAssemblyScript&)>>> writers = {
        {"create", [](TSQLSvrAssemblyScript& S) { S.Describe(); }},
        {"owner", [](TSQLSvrAssemblyScript& S) { S.Describe_AlterAuth(); }},
    };
    // A comment takes any name, made safe; a statement refuses one with a
    // GO row.
    const auto check = [&](const char* Label, TBasicObject* Object,
                           const std::function<void(TSQLSvrAssemblyScript&)>& Write, bool Commented = false) {
        SCOPED_TRACE(Label);
        auto script = Make(Object, target, 2019);
        try {
            Write(*script);
        } catch (const EScriptError& error) {
            // Throwing is allowed only for names marked Refused.
            EXPECT_TRUE(GetParam().Refused) << error.what();
            return;
        }
        const QString text = AllLists(*script);
        // For a refused name, the sentinel may appear only where output is commented, as in the
        // missing-assembly case.
        EXPECT_FALSE(GetParam().Refused && !Commented && text.contains(HostileSentinel))
            << ::testing::PrintToString(text);
        EXPECT_TRUE(WellFormedTsql(text, GetParam().HasSentinel ? HostileSentinel : QString()));
    };
    for (const auto& [label, write] : writers) {
        check(label, assembly, write);
    }
    check("alter file", File(*assembly, 1), [](TSQLSvrAssemblyScript& S) { S.Describe_AlterFile(); });
    check("drop file", File(*targetAssembly, 1), [](TSQLSvrAssemblyScript& S) { S.Decribe_DropFile(); });
    auto* orphan = Fx.Object<TAssemblyFile>(QString(), h, otAssemblyFile);
    // A missing assembly is reported in a comment, so Commented is true and the sentinel may
    // appear in the text.
    check("missing assembly", orphan, [](TSQLSvrAssemblyScript& S) { S.Describe_AlterFile(); }, true);
}

// Each instance is named by the case's Label field.
INSTANTIATE_TEST_SUITE_P(Names, AssemblyHostileTest, ::testing::ValuesIn(HostileNames()),
                         [](const ::testing::TestParamInfo<THostileName>& Info) {
                             return std::string(Info.param.Label);
                         });

} // namespace

}  // namespace sql_svr_assembly_script_test
