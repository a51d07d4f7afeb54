/*
 * Tests whole-script generation for SQL Server. Each test uses TScriptRun to build tiny source and
 * target schemas, run a real comparison, bind a recording engine and prepare it. It then calls
 * GenerateScript or GenerateSingleScript and splits the text into lines. The checks cover the
 * order of the START and END markers, the user's pre and post texts and the planned steps. They
 * also cover skipping blank user texts, closing a single transaction only when something is
 * scripted, and passing a planning exception up with no script left behind. Finally they check
 * that the existence-test option is restored, and that drops of target-only objects are held back
 * when a source list is marked incomplete.
 */
#include "script/sqlserver/sql_planning.h"

#include "compare/compare_engine.h"
#include "script/engine/engine_test_support.h"
#include "model/base_table.h"
#include "model/permission.h"
#include "model/sqlserver/sql_tables.h"
#include "model/views.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "sql_engine_test_support.h"

#include "core/class_registry.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

namespace sql_planning_runs_test {

namespace {

// Two small SQL Server schemas compared for real, every difference offered
// to the script as the comparison selected it, and the SQL Server engine
// with the recording manager bound to the project.
class TScriptRun {
public:
    // The user texts are cleared so that each test starts with none and sets only what it checks.
    TScriptRun()
    {
        Options().PreScript.clear();
        Options().PostScript.clear();
    }

    TScriptOptions& Options() { return *Run.Project().Options()->GetScriptOptions(); }

    // A table only in the source, a view only in the target.
    void OneOfEach()
    {
        Run.Table(Run.Source(), "New", 101, {"id"});
        Run.View(Run.Target(), "Old", 201);
    }

    // The comparison must run before the engine is bound and prepared. The returned engine is
    // owned by the fixture and lives as long as Run.
    TRecordingSQLEngine& Compare()
    {
        Run.CompareAndRecord(true);
        TRecordingSQLEngine& engine = Run.BindEngine(std::make_unique<TRecordingSQLEngine>());
        Run.Prepare();
        return engine;
    }

    // Splits on CRLF and discards empty pieces. Because of this, empty lines never appear, and
    // only lines holding whitespace can be detected afterwards.
    static QStringList Lines(const QString& Text) { return Text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }

    TEngineFixture Run;
};

TEST(SqlGenerateScriptTest, WritesTheSectionsInOrderWithTheUsersTextsAroundThem)
{
    TScriptRun run;
    run.OneOfEach();
    run.Options().PreScript = QStringLiteral("-- before");
    run.Options().PostScript = QStringLiteral("-- after");
    TRecordingSQLEngine& engine = run.Compare();
    engine.GenerateScript();
    const QStringList lines = TScriptRun::Lines(engine.ScriptText());
    // This guards the mid calls below, which assume at least the two leading and two trailing
    // lines exist.
    ASSERT_GE(lines.size(), 4) << engine.ScriptText().toStdString();
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"START", "-- before"})) << engine.ScriptText().toStdString();
    // The user's post text is expected after END, not before it.
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"END", "-- after"}));
    const qsizetype drop = lines.indexOf(QStringLiteral("tdDropView dbo.Old"));
    const qsizetype create = lines.indexOf(QStringLiteral("tdCreateObject dbo.New"));
    // An index of at least 2 puts the drop after START and the pre text. The create must follow
    // the drop and come before the last two lines.
    EXPECT_GE(drop, 2);
    EXPECT_GT(create, drop);
    EXPECT_LT(create, lines.size() - 2);
}

TEST(SqlGenerateScriptTest, BlankUserTextsAddNothing)
{
    TScriptRun run;
    run.OneOfEach();
    run.Options().PreScript = QStringLiteral("  \n ");
    run.Options().PostScript = QStringLiteral("\t");
    TRecordingSQLEngine& engine = run.Compare();
    engine.GenerateScript();
    const QStringList lines = TScriptRun::Lines(engine.ScriptText());
    EXPECT_EQ(lines.front(), QStringLiteral("START"));
    EXPECT_EQ(lines.back(), QStringLiteral("END"));
    // Empty lines were already removed by Lines, so this catches lines that consist only of spaces
    // or tabs, such as those from the blank texts above.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\s*$"))), QStringList());
}

TEST(SqlGenerateScriptTest, TheSingleTransactionEndsOnlyWhenThereIsSomethingToScript)
{
    // Without differences, no END TRAN is expected even though SingleTransaction is on. With
    // OneOfEach, it must appear.
    for (const bool differs : {false, true}) {
        TScriptRun run;
        auto* options = dynamic_cast<TSQLSvrScriptOptions*>(&run.Options());
        ASSERT_NE(options, nullptr);
        options->SingleTransaction = true;
        if (differs) {
            run.OneOfEach();
        }
        TRecordingSQLEngine& engine = run.Compare();
        engine.GenerateScript();
        EXPECT_EQ(TScriptRun::Lines(engine.ScriptText()).contains(QStringLiteral("END TRAN")), differs)
            << differs << engine.ScriptText().toStdString();
    }
}

TEST(SqlGenerateScriptTest, AFailingPlannerLeavesNoScriptAndTheErrorReachesTheCaller)
{
    TScriptRun run;
    // A table only in the target makes the planner drop it, which is where the hook throws.
    run.Run.Table(run.Run.Target(), "Gone", 201, {"id"});
    TRecordingSQLEngine& engine = run.Compare();
    engine.OnDropTable = [](TRecordingSQLEngine&) { throw std::runtime_error("planning failed"); };
    EXPECT_THROW(engine.GenerateScript(), std::runtime_error);
    // The script text is expected to be empty after the exception, with no partial output.
    EXPECT_EQ(engine.ScriptText(), QString());
}

// ---------------------------------------------------------------------------
// One block per object

TEST(SqlGenerateSingleScriptTest, WritesTheStartOnceBeforeTheFirstBlockAndTheEndOnce)
{
    TScriptRun run;
    run.OneOfEach();
    TRecordingSQLEngine& engine = run.Compare();
    // FileSpaces is expected exactly once, directly after the single START.
    engine.Manager()->FileSpaces = QStringLiteral("FILESPACE");
    engine.GenerateSingleScript();
    const QStringList lines = TScriptRun::Lines(engine.ScriptText());
    EXPECT_EQ(lines.count(QStringLiteral("START")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("FILESPACE")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("END")), 1);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"START", "FILESPACE"}));
    EXPECT_EQ(lines.back(), QStringLiteral("END"));
    EXPECT_TRUE(lines.contains(QStringLiteral("tdDropView dbo.Old")));
    EXPECT_TRUE(lines.contains(QStringLiteral("tdCreateObject dbo.New")));
}

TEST(SqlGenerateSingleScriptTest, TheExistenceTestOptionIsRestoredAfterSuccessAndFailure)
{
    for (const bool fail : {false, true}) {
        TScriptRun run;
        run.Run.Table(run.Run.Target(), "Gone", 201, {"id"});
        // The option starts false. The hook records its value during planning, where it must be
        // true, and afterwards it must be false again in both passes.
        run.Options().AddNotExistCheck = false;
        TRecordingSQLEngine& engine = run.Compare();
        bool seenDuringRun = false;
        // The lambda captures run and fail by reference, which is valid because it is only called
        // inside this loop iteration.
        engine.OnDropTable = [&](TRecordingSQLEngine&) {
            seenDuringRun = run.Options().AddNotExistCheck;
            if (fail) {
                throw std::runtime_error("planning failed");
            }
        };
        if (fail) {
            EXPECT_THROW(engine.GenerateSingleScript(), std::runtime_error);
        } else {
            engine.GenerateSingleScript();
        }
        EXPECT_TRUE(seenDuringRun) << fail;
        EXPECT_FALSE(run.Options().AddNotExistCheck) << fail;
    }
}

// An object with text outside the transaction keeps all its lines; its post
// lines follow its block.
TEST(SqlGenerateSingleScriptTest, AnObjectsPostLinesAreKeptBesideItsTransactionFreeText)
{
    TScriptRun run;
    // No differences are set up, so the manager holds only the five lines added below.
    TRecordingSQLEngine& engine = run.Compare();
    TScriptManager& manager = *engine.Scripter();
    manager.PreTransScript().Add(QStringLiteral("pre-trans"));
    manager.PreScript().Add(QStringLiteral("pre"));
    manager.Script().Add(QStringLiteral("main"));
    manager.PostScript().Add(QStringLiteral("post"));
    manager.PostTransScript().Add(QStringLiteral("post-trans"));
    TStringList master;
    // The expected order puts the two transaction-free lines first and last around the block, with
    // post-trans ahead of post. The counts are expected to be 2 and 3.
    engine.SetSingleScripts(master, false, false);
    EXPECT_EQ(master.ToStringList(), (QStringList{"pre-trans", "pre", "main", "post-trans", "post"}));
    EXPECT_EQ(engine.LastNonTransCount(), 2);
    EXPECT_EQ(engine.LastTransCount(), 3);
}

// ---------------------------------------------------------------------------
// Lists the source could not read completely

// A complete source list, as the control, lets the drop through.
TEST(SqlScriptSafetyTest, NoTargetOnlyViewIsDroppedWhenTheSourcesViewsAreIncomplete)
{
    // The first pass is the control and expects the view drop. In the second, Views is marked
    // incomplete and only the drop disappears, while the create of New stays.
    for (const bool incomplete : {false, true}) {
        TScriptRun run;
        run.OneOfEach();
        if (incomplete) {
            run.Run.Source().MarkListIncomplete(*run.Run.Source().Views());
        }
        TRecordingSQLEngine& engine = run.Compare();
        engine.GenerateScript();
        const QString text = engine.ScriptText();
        EXPECT_EQ(text.contains(QStringLiteral("tdDropView")), !incomplete) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("tdCreateObject dbo.New")));
    }
}

TEST(SqlScriptSafetyTest, NoTargetOnlyPermissionIsDroppedWhenTheSourcesPermissionsAreIncomplete)
{
    for (const bool incomplete : {false, true}) {
        TScriptRun run;
        run.Run.Table(run.Run.Source(), "T", 101, {"id"});
        TBaseTable* target = run.Run.Table(run.Run.Target(), "T", 201, {"id"});
        auto* permissions = dynamic_cast<TSQLTable&>(*target).Permissions();
        // The permission for reader is added to the target table only, so a complete comparison
        // plans its drop.
        std::unique_ptr<TPersistent> made = permissions->StoreClass()->CreateInstance();
        dynamic_cast<TPermission&>(*made).User = QStringLiteral("reader");
        permissions->Add(std::move(made));
        if (incomplete) {
            // The test expects the drop to disappear once this permissions list is marked
            // incomplete through the source schema.
            run.Run.Source().MarkListIncomplete(*permissions);
        }
        TRecordingSQLEngine& engine = run.Compare();
        engine.GenerateScript();
        const QString text = engine.ScriptText();
        EXPECT_EQ(text.contains(QStringLiteral("tdDropPerm")), !incomplete) << text.toStdString();
    }
}

} // namespace

}  // namespace sql_planning_runs_test
