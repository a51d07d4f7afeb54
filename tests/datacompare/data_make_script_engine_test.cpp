/*
 * Drives TData_MakeScriptEngine end to end over a small test project: each test adds table pairs,
 * writes compare-result files with TDCResultWriter, generates a script file and checks its text.
 * TTestDataScriptEngine supplies a minimal dialect and swaps in TRecordingDataScripter, so the
 * disable and enable steps appear as comment lines instead of statements. The fixture pins the
 * clock, collects progress messages and points the settings at a temporary folder, and Generate
 * checks the written file's UTF-16 LE mark before decoding it. The cases cover phase order,
 * foreign key ordering, blocks, key predicates, value formats, file naming, row picks, failures
 * and shutdown.
 */
#include "datacompare/data_make_script_engine.h"

#include "core/sql_literals.h"
#include "datacompare/data_script_test_project.h"
#include "datacompare/dc_data.h"
#include "datacompare/dc_result_writer.h"
#include "datacompare/dc_test_support.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/foreign_key.h"
#include "model/trigger.h"
#include "project/dc_result.h"
#include "project/options/data_script_options.h"
#include "project/options/options.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "script/script_manager.h"
#include "script/script_steps.h"

#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace data_make_script_engine_test {

namespace {

using namespace DataCompareIndex;

// Writes the collected items as one comment line each, in registration
// order, so a test sees which disable and enable steps were asked for.
class TRecordingDataScripter : public TScriptManager {
public:
    explicit TRecordingDataScripter(TSchema* Schema)
        : TScriptManager(Schema, Schema, false)
    {
    }

    // Walks the dependent list the base manager built: an item with a drop action gives a drop
    // line naming its target object and table, and one with a create action a create line naming
    // its source object and table, so one item can yield both lines.
    void GoMakeScripts() override
    {
        // DependentList is tested for null on every pass, so an absent list writes nothing.
        for (int i = 0; DependentList() && i < DependentList()->Count(); ++i) {
            const auto* item = DependentList()->ItemAs<TDependItem>(i);
            if (item->DropAction != tdNone) {
                FScript.Add(QStringLiteral("-- drop %1 %2 of %3")
                                .arg(StepName(item->DropAction), NameOf(item->TgtDepend), NameOf(item->TgtTable)));
            }
            if (item->CreateAction != tdNone) {
                FScript.Add(QStringLiteral("-- create %1 %2 of %3")
                                .arg(StepName(item->CreateAction), NameOf(item->SrcDepend), NameOf(item->SrcTable)));
            }
        }
    }

private:
    static QString StepName(TDescription Step)
    {
        // Qt's meta-enum turns the step value into its enumerator name, the tdDropRefFK-style
        // words the expected scripts match.
        return QString::fromLatin1(QMetaEnum::fromType<TDescription>().valueToKey(Step));
    }
    static QString NameOf(const TBasicObject* Object)
    {
        // Objects deriving from TBaseObject are named by Name() and all others by DisplayName();
        // the index steps name the table itself, as in Parent of Parent.
        const auto* named = dynamic_cast<const TBaseObject*>(Object);
        return named ? named->Name() : Object->DisplayName();
    }
};

// A small dialect: bracket quoting, every value a quoted literal, blocks and
// transactions as marker lines.
class TTestDataScriptEngine : public TData_MakeScriptEngine {
public:
    TTestDataScriptEngine()
    {
        // These fields shape what the base writes: brackets around column names, IS NULL for a
        // null key part, and ; after every statement.
        LeftBracket = QStringLiteral("[");
        RightBracket = QStringLiteral("]");
        IsNull_Stmt = QStringLiteral("IS NULL");
        LineTerm = QStringLiteral(";");
    }

    void SetProject(TBaseProject* Value, bool Switched) override
    {
        TData_MakeScriptEngine::SetProject(Value, Switched);
        // The recording scripter is adopted after the base call, so TargetSchema() gives the
        // schema of the project just set.
        AdoptScripter(std::make_unique<TRecordingDataScripter>(TargetSchema()));
    }

    TBaseObject* LocateTgtObject(const TDCTable* DR) override { return FindTargetTable(DR); }

    QString FormatValue(const QString& Value, const TDCColumn& Column, bool Quote, bool Clr, int Code) override
    {
        Q_UNUSED(Column);
        Q_UNUSED(Quote);
        Q_UNUSED(Clr);
        Q_UNUSED(Code);
        // Every value, numbers included, becomes a quoted SQL string, so 1 appears as '1' and it's
        // becomes 'it''s' in the expected text.
        return QuoteSqlString(Value, true);
    }

    QString InsertHead(TDC_Result* DR, TDCTable* Table) override
    {
        Q_UNUSED(Table);
        // The head ends at the open parenthesis; the expected lines show the values, closing
        // parenthesis and LineTerm follow it.
        return QStringLiteral("INSERT INTO [%1] (%2) VALUES(").arg(DR->TgtName, InsertColumnList(DR));
    }
    QString UpdateHead(TDC_Result* DR, TDCTable* Table) override
    {
        Q_UNUSED(Table);
        return QStringLiteral("UPDATE [%1]").arg(DR->TgtName);
    }
    QString DeleteHead(TDC_Result* DR, TDCTable* Table) override
    {
        Q_UNUSED(Table);
        return QStringLiteral("DELETE FROM [%1]").arg(DR->TgtName);
    }
    void BeginTableTransaction() override { FScript.Add(QStringLiteral("BEGIN")); }
    void EndTableTransaction(const QString& TableName) override { FScript.Add(QStringLiteral("END ") + TableName); }
    // The expected scripts show GO with the rows in a block that ended at the size limit and GO 0
    // for the block that closes a phase.
    void EndRowBlock(int RowsInBlock) override { FScript.Add(QStringLiteral("GO %1").arg(RowsInBlock)); }
    void BeforeDeletes(TDC_Result* DR) override { FScript.Add(QStringLiteral("-- deletes ") + DR->TgtName); }
    void BeforeUpdates(TDC_Result* DR) override { FScript.Add(QStringLiteral("-- updates ") + DR->TgtName); }
    void BeforeInserts(TDC_Result* DR) override
    {
        // Throwing here stands for a failure outside any row: the delete phase has already been
        // written when it fires.
        if (FailBeforeInserts) {
            throw std::runtime_error("no inserts today");
        }
        FScript.Add(QStringLiteral("-- inserts ") + DR->TgtName);
    }

    bool FailBeforeInserts = false;

    using TData_MakeScriptEngine::CheckFKList;
};

// Setting ZarvoDiffersBit marks a cell as differing; in the update cases only the columns whose
// cells carry it reach the SET list.
TZarvoData Differs(TZarvoData Cell)
{
    Cell.Status |= ZarvoDiffersBit;
    return Cell;
}

class DataScriptEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh temporary folder with a scripts folder under it, which Settings
        // then names as the place for script files.
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("scripts")));
        Settings.ProjectFolder = Dir.path();
        Settings.Scriptfolder = Dir.filePath(QStringLiteral("scripts"));
        // Header comments are off so expected scripts begin with their first statement; the header
        // test switches them back on.
        Test.Options()->GetDataScriptOptions()->AddHeaderComments = false;
        Schema = Test.Schema();
        Engine.SysSettings = &Settings;
        // The clock returns Now, which the throttling test advances on every read, and each
        // progress message is kept for inspection.
        Engine.SetClock([this] { return Now; });
        Engine.OnProcess = [this](const QString& Msg, int, int, TRunStatus) { Progress.append(Msg); };
    }

    // AppClosing is global state that the shutdown test sets, so it is cleared after every test.
    void TearDown() override { AppClosing = false; }

    void AddPair(const QString& Name, const std::vector<TDataScriptTestProject::TColumnDef>& Columns)
    {
        PairNames.append(Name);
        // Pairs must be added in order, since AddResult maps PairIndex back to the name through
        // PairNames.
        EXPECT_EQ(Test.AddPair(Name, Columns), PairNames.size() - 1);
    }

    TBaseTable* TargetTable(const QString& Name)
    {
        // Linear search by name over the target schema's tables; null when no table has that name.
        for (int i = 0; i < Schema->Tables()->Count(); ++i) {
            auto* table = Schema->Tables()->ItemAs<TBaseTable>(i);
            if (table->Name() == Name) {
                return table;
            }
        }
        return nullptr;
    }

    // Child's foreign key to Parent.
    TForeignKey* AddForeignKey(const QString& Name, const QString& Child, const QString& Parent)
    {
        auto key = std::make_unique<TForeignKey>();
        key->KeyName = Name;
        key->RefTableName = Parent;
        key->RefTableOwner = QStringLiteral("dbo");
        key->FKTable = TargetTable(Child);
        TForeignKey* added = key.get();
        // The key is held by the child's table in the target schema, which is where the engine's
        // ordering and the disable steps look for it.
        TargetTable(Child)->ForeignKeys()->Add(std::move(key));
        return added;
    }

    // The result of the pair at PairIndex with its files holding Rows (a
    // different row as its source half 3 and its target half 4), every
    // kind selected.
    TDC_Result* AddResult(int PairIndex, const std::vector<TTestRow>& Rows, bool Completed = true)
    {
        // Stored rows go to the result's files through the writer, and the per-kind counters are
        // tallied alongside.
        TAlertList alerts;
        TDCResultWriter writer(&alerts);
        const QString name = PairNames.at(PairIndex);
        auto result = std::make_unique<TDC_Result>();
        result->Filename = writer.CreateFiles(Dir.path(), name);
        EXPECT_FALSE(result->Filename.isEmpty());
        for (const TTestRow& row : Rows) {
            EXPECT_TRUE(writer.StoreRow(row.second, row.first));
            // Only the source half of a differing pair counts toward Different, so one pair adds
            // 1.
            result->InSource += row.first == StatusInSource ? 1 : 0;
            result->InTarget += row.first == StatusInTarget ? 1 : 0;
            result->Different += row.first == StatusDiffSource ? 1 : 0;
        }
        // CompleteTable and Close must both succeed before the engine can read the files.
        EXPECT_TRUE(writer.CompleteTable(0, result.get()));
        EXPECT_TRUE(writer.Close());
        result->TgtName = name;
        result->TgtOwner = QStringLiteral("dbo");
        // MappedTableIndex ties the result to the pair added at PairIndex.
        result->MappedTableIndex = PairIndex;
        // Completed defaults to true; the skip test passes false to get a result the engine
        // refuses.
        result->Completed = Completed;
        // Selecting all three kinds makes every row eligible; the picks test narrows it with
        // per-row flags.
        result->SetInSourceSel(true);
        result->SetInTargetSel(true);
        result->SetDiffSel(true);
        TDC_Result* added = result.get();
        Test.Results()->Add(std::move(result));
        return added;
    }

    // Generates the script; its text without the byte-order mark.
    QString Generate()
    {
        // SetProject must come first, since it installs the recording scripter before generation.
        Engine.SetProject(Test.Project(), false);
        Engine.GenerateScript();
        // An empty ScriptFileName means no file was written, as with an empty result list.
        if (Engine.ScriptFileName.isEmpty()) {
            return {};
        }
        const QByteArray bytes = FileBytes(Engine.ScriptFileName);
        // The file must start with the UTF-16 LE mark, whose two bytes are skipped before
        // decoding.
        EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder.decode(bytes.mid(2));
    }

    // Joins the lines with CRLF and ends the last one too, matching the script, where every line
    // ends in CRLF.
    static QString Lines(const QStringList& List) { return List.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

    QTemporaryDir Dir;
    TSystemSettings Settings;
    TDataScriptTestProject Test;
    TBaseSchema* Schema = nullptr;
    QStringList PairNames;
    TTestDataScriptEngine Engine;
    qint64 Now = 1000;
    QStringList Progress;
};

TEST_F(DataScriptEngineTest, EmptyResultListWritesOnlyTheCommentAndNoFile)
{
    EXPECT_TRUE(Generate().isEmpty());
    // The engine still keeps this comment in its in-memory script even though no file is written.
    EXPECT_EQ(Engine.Script().Text().trimmed(), QStringLiteral("-- Nothing to script, compare results are empty"));
    EXPECT_TRUE(Engine.ScriptFileName.isEmpty());
    EXPECT_TRUE(QDir(Settings.Scriptfolder).entryList(QDir::Files).isEmpty());
}

TEST_F(DataScriptEngineTest, RowsOfAllThreeKindsGiveThreePhasesEachWithItsBlocks)
{
    AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1}, {QStringLiteral("name")}});
    AddResult(0, {{StatusInTarget, {Int32Cell(1), TextCell("old")}},
                  {StatusDiffSource, {Int32Cell(2), Differs(TextCell("new"))}},
                  {StatusDiffTarget, {Int32Cell(2), Differs(TextCell("was"))}},
                  {StatusInSource, {Int32Cell(3), TextCell("it's")}},
                  {StatusIdentical, {Int32Cell(4), TextCell("same")}}});
    const QString script = Generate();
    // Phases run deletes, then updates, then inserts, each inside BEGIN and END with its own
    // marker and a closing GO 0; the identical row and the target half of the differing pair yield
    // no statements.
    EXPECT_EQ(script, Lines({QStringLiteral("BEGIN"), QStringLiteral("-- deletes Item"),
                             QStringLiteral("DELETE FROM [Item] WHERE [id]='1';"), QStringLiteral("GO 0"),
                             QStringLiteral("END Item"), QStringLiteral("BEGIN"), QStringLiteral("-- updates Item"),
                             QStringLiteral("UPDATE [Item] SET [name]='new' WHERE [id]='2';"), QStringLiteral("GO 0"),
                             QStringLiteral("END Item"), QStringLiteral("BEGIN"), QStringLiteral("-- inserts Item"),
                             QStringLiteral("INSERT INTO [Item] ([id],[name]) VALUES('3','it''s');"),
                             QStringLiteral("GO 0"), QStringLiteral("END Item")}));
    EXPECT_EQ(Engine.FailureCount(), 0);
    // The script file takes the name Shop.sql in the script folder when no file of that name
    // exists there.
    EXPECT_EQ(Engine.ScriptFileName, QDir(Settings.Scriptfolder).filePath(QStringLiteral("Shop.sql")));
    // CR LF only, never a bare line feed.
    EXPECT_EQ(script.count(QLatin1Char('\n')), script.count(QStringLiteral("\r\n")));
}

TEST_F(DataScriptEngineTest, TableWhoseOnlyRowsDifferHasOneUpdatePhase)
{
    AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1}, {QStringLiteral("name")}});
    AddResult(0, {{StatusDiffSource, {Int32Cell(2), Differs(TextCell("new"))}},
                  {StatusDiffTarget, {Int32Cell(2), Differs(TextCell("was"))}},
                  {StatusIdentical, {Int32Cell(4), TextCell("same")}}});
    // A phase is written only when its kind has rows, so only the update phase appears.
    EXPECT_EQ(Generate(), Lines({QStringLiteral("BEGIN"), QStringLiteral("-- updates Item"),
                                 QStringLiteral("UPDATE [Item] SET [name]='new' WHERE [id]='2';"),
                                 QStringLiteral("GO 0"), QStringLiteral("END Item")}));
}

TEST_F(DataScriptEngineTest, ChildListedFirstIsDeletedFirstAndInsertedAfterItsParent)
{
    AddPair(QStringLiteral("Child"), {{QStringLiteral("id"), 1}});
    AddPair(QStringLiteral("Parent"), {{QStringLiteral("id"), 1}});
    AddForeignKey(QStringLiteral("FK_Child_Parent"), QStringLiteral("Child"), QStringLiteral("Parent"));
    // Child is added as result 0 and Parent as result 1, so the listed order is child first.
    AddResult(0, {{StatusInTarget, {Int32Cell(1)}}, {StatusInSource, {Int32Cell(2)}}});
    AddResult(1, {{StatusInTarget, {Int32Cell(1)}}, {StatusInSource, {Int32Cell(2)}}});
    const QStringList lines = Generate().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList statements;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("DELETE")) || line.startsWith(QStringLiteral("INSERT"))) {
            // The first three words, verb and table, are enough to show the order.
            statements.append(line.section(QLatin1Char(' '), 0, 2));
        }
    }
    // The key makes the engine delete the child before its parent and insert the parent before the
    // child.
    EXPECT_EQ(statements, QStringList({QStringLiteral("DELETE FROM [Child]"), QStringLiteral("DELETE FROM [Parent]"),
                                       QStringLiteral("INSERT INTO [Parent]"), QStringLiteral("INSERT INTO [Child]")}));
}

TEST_F(DataScriptEngineTest, OrderingPutsAParentBeforeEveryTableThatReferencesIt)
{
    // Two children before their parent, the later child's key found first.
    AddPair(QStringLiteral("C1"), {{QStringLiteral("id"), 1}});
    AddPair(QStringLiteral("C2"), {{QStringLiteral("id"), 1}});
    AddPair(QStringLiteral("P"), {{QStringLiteral("id"), 1}});
    AddResult(1, {{StatusInSource, {Int32Cell(1)}}});
    AddResult(0, {{StatusInSource, {Int32Cell(1)}}});
    AddResult(2, {{StatusInSource, {Int32Cell(1)}}});
    AddForeignKey(QStringLiteral("FK_C1"), QStringLiteral("C1"), QStringLiteral("P"));
    AddForeignKey(QStringLiteral("FK_C2"), QStringLiteral("C2"), QStringLiteral("P"));
    // A cycle of keys must not keep the ordering busy for ever.
    AddForeignKey(QStringLiteral("FK_P_C1"), QStringLiteral("P"), QStringLiteral("C1"));
    Engine.SetProject(Test.Project(), false);
    Engine.BuildActiveResults();
    // Ordering must finish with all three results despite the cycle, whatever order it picks.
    ASSERT_EQ(Engine.ActiveResults().size(), 3u);

    // Without the cycle every parent comes first.
    TargetTable(QStringLiteral("P"))->ForeignKeys()->Clear();
    TTestDataScriptEngine second;
    second.SetProject(Test.Project(), false);
    second.BuildActiveResults();
    ASSERT_EQ(second.ActiveResults().size(), 3u);
    // With the cycle gone, P, which both children reference, comes first even though it was added
    // last.
    EXPECT_EQ(second.ActiveResults()[0]->TgtName, QStringLiteral("P"));
}

TEST_F(DataScriptEngineTest, DisableAndEnablePassesRecreateHeldKeysOnce)
{
    AddPair(QStringLiteral("Parent"), {{QStringLiteral("id"), 1}});
    AddPair(QStringLiteral("Child"), {{QStringLiteral("id"), 1}});
    AddPair(QStringLiteral("Other"), {{QStringLiteral("id"), 1}});
    AddForeignKey(QStringLiteral("FK_Child_Parent"), QStringLiteral("Child"), QStringLiteral("Parent"));
    AddForeignKey(QStringLiteral("FK_Other_Parent"), QStringLiteral("Other"), QStringLiteral("Parent"));
    auto trigger = std::make_unique<TTrigger>();
    trigger->SetName(QStringLiteral("trg_parent"));
    TargetTable(QStringLiteral("Parent"))->Triggers()->Add(std::move(trigger));
    auto disabled = std::make_unique<TTrigger>();
    disabled->SetName(QStringLiteral("trg_off"));
    // An already disabled trigger gets neither a disable nor an enable step, so trg_off never
    // appears.
    disabled->Enabled = false;
    TargetTable(QStringLiteral("Parent"))->Triggers()->Add(std::move(disabled));
    TDC_Result* parent = AddResult(0, {{StatusInSource, {Int32Cell(1)}}});
    // Parent asks for no foreign keys, triggers or indexes during its load, so keys from other
    // tables that refer to it are dropped too.
    parent->Options = TDC_ScriptOptions(dcsoNoFK | dcsoNoTrigger | dcsoNoIndexCon);
    TDC_Result* child = AddResult(1, {{StatusInSource, {Int32Cell(1)}}});
    child->Options = TDC_ScriptOptions(dcsoNoFK);
    // Nothing to script: not part of the passes at all.
    TDC_Result* other = AddResult(2, {});
    other->Options = TDC_ScriptOptions(dcsoNoFK);

    const QString script = Generate();
    const QString expected = Lines({
        QStringLiteral("-- drop tdDropRefFK FK_Child_Parent of Child"),
        QStringLiteral("-- drop tdDropRefFK FK_Other_Parent of Other"),
        QStringLiteral("-- drop tdDisableTrigger trg_parent of Parent"),
        QStringLiteral("-- drop tdDropAllIndexes Parent of Parent"),
    });
    // All drop steps come before any statement: the two keys referencing Parent, the enabled
    // trigger, then Parent's indexes.
    EXPECT_TRUE(script.startsWith(expected)) << script.toStdString();
    const QString enable = Lines({
        QStringLiteral("-- create tdEnableTrigger trg_parent of Parent"),
        QStringLiteral("-- create tdCreateAllIndexes Parent of Parent"),
        QStringLiteral("-- create tdCreateRefFK FK_Other_Parent of Other"),
        QStringLiteral("-- create tdNoCheckCreateRefFK FK_Child_Parent of Child"),
    });
    // Restore steps close the script; Child's key comes back with a no-check create while Other's,
    // whose table had no rows to script, gets a plain create.
    EXPECT_TRUE(script.endsWith(enable)) << script.toStdString();
    // Both Parent and Child ask for FK_Child_Parent to be held, yet it is dropped once and
    // recreated once.
    EXPECT_EQ(script.count(QStringLiteral("FK_Child_Parent")), 2);
    EXPECT_EQ(script.count(QStringLiteral("FK_Other_Parent")), 2);
}

TEST_F(DataScriptEngineTest, BlockEndsAfterTheRowThatPassesTheLimit)
{
    AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1}, {QStringLiteral("text")}});
    const QByteArray big(40000, 'x');
    AddResult(0, {{StatusInSource, {Int32Cell(1), TextCell(big)}},
                  {StatusInSource, {Int32Cell(2), TextCell(big)}},
                  {StatusInSource, {Int32Cell(3), TextCell("small")}}});
    QStringList shape;
    for (const QString& line : Generate().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // Each INSERT line is reduced to the first character of its first quoted value, the id,
        // while other lines are kept whole.
        shape.append(line.startsWith(QStringLiteral("INSERT")) ? line.section(QLatin1Char('\''), 1, 1).left(1)
                                                                : line);
    }
    // One big row does not reach the block limit but two do, so the block closes after row 2 with
    // GO 2 and row 3 falls into the closing block.
    EXPECT_EQ(shape, QStringList({QStringLiteral("BEGIN"), QStringLiteral("-- inserts Item"), QStringLiteral("1"),
                                  QStringLiteral("2"), QStringLiteral("GO 2"), QStringLiteral("3"),
                                  QStringLiteral("GO 0"), QStringLiteral("END Item")}));
}

TEST_F(DataScriptEngineTest, NullKeyIsWrittenIsNull)
{
    AddPair(QStringLiteral("Item"), {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}});
    AddResult(0, {{StatusInTarget, {Int32Cell(1), NullCell(vkInt32)}}});
    // A null key part is written with IS NULL instead of a compared literal.
    EXPECT_TRUE(Generate().contains(QStringLiteral("DELETE FROM [Item] WHERE [a]='1' AND [b] IS NULL;\r\n")));
}

TEST_F(DataScriptEngineTest, RowWithoutItsWholeKeyIsNeverDeletedOrUpdated)
{
    // No key at all, and a key of two columns whose second field is missing
    // (a predicate on the first alone would match other rows too).
    AddPair(QStringLiteral("NoKey"), {{QStringLiteral("a")}, {QStringLiteral("b")}});
    AddPair(QStringLiteral("Short"), {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}});
    AddResult(0, {{StatusInTarget, {Int32Cell(1), Int32Cell(2)}},
                  {StatusDiffSource, {Int32Cell(1), Differs(Int32Cell(3))}},
                  {StatusDiffTarget, {Int32Cell(1), Differs(Int32Cell(4))}}});
    AddResult(1, {{StatusInTarget, {Int32Cell(1)}}});
    const QString script = Generate();
    EXPECT_FALSE(script.contains(QStringLiteral("DELETE"))) << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("UPDATE"))) << script.toStdString();
    // Three rows lack a whole key, the delete and the update row of NoKey and the delete row of
    // Short, and each gets a failure comment in place of a statement.
    EXPECT_EQ(script.count(QStringLiteral("-- Script Generation Failure: no key values for a row of dbo.")), 3);
    EXPECT_EQ(Engine.FailureCount(), 3);
}

TEST_F(DataScriptEngineTest, ChangedIdentityBecomesDeleteThenInsert)
{
    AddPair(QStringLiteral("Item"), {{QStringLiteral("code"), 1}, {QStringLiteral("id"), -1, false, true},
                                     {QStringLiteral("name")}});
    AddResult(0, {{StatusDiffSource, {TextCell("A"), Differs(Int32Cell(7)), TextCell("n")}},
                  {StatusDiffTarget, {TextCell("A"), Differs(Int32Cell(5)), TextCell("n")}}});
    const QString script = Generate();
    // A changed value in the identity column cannot be updated in place, so the row is deleted by
    // its key and inserted again with the source's id.
    EXPECT_TRUE(script.contains(Lines({QStringLiteral("DELETE FROM [Item] WHERE [code]='A';"),
                                       QStringLiteral("INSERT INTO [Item] ([code],[id],[name]) "
                                                      "VALUES('A','7','n');")})))
        << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("UPDATE")));
}

TEST_F(DataScriptEngineTest, ColumnsConvertedOnBothSidesKeepTheirNeighboursValues)
{
    // "conv" and "conv2" have two stored fields each: the converted value,
    // then the column's own.
    AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1},
                                     {QStringLiteral("conv"), 2, true},
                                     {QStringLiteral("conv2"), -1, true},
                                     {QStringLiteral("after")}});
    AddResult(0, {{StatusInSource, {Int32Cell(1), TextCell("CV"), TextCell("raw"), TextCell("X"), TextCell("x1"),
                                    TextCell("next")}},
                  {StatusDiffSource, {Int32Cell(2), TextCell("CV"), TextCell("raw2"), Differs(TextCell("X")),
                                      TextCell("x2"), Differs(TextCell("new"))}},
                  {StatusDiffTarget, {Int32Cell(2), TextCell("CV"), TextCell("raw2"), Differs(TextCell("Y")),
                                      TextCell("y2"), Differs(TextCell("old"))}},
                  {StatusInTarget, {Int32Cell(4), TextCell("CV"), TextCell("r4"), TextCell("Z"), TextCell("z4"),
                                    TextCell("gone")}}});
    const QString script = Generate();
    // The key predicate and the values written use the column's own field, never the converted
    // one, so conv is matched as r4 rather than CV.
    EXPECT_TRUE(script.contains(QStringLiteral("DELETE FROM [Item] WHERE [id]='4' AND [conv]='r4';\r\n")))
        << script.toStdString();
    // conv2 is set because its converted field differs, but the value written is its own field,
    // x2.
    EXPECT_TRUE(script.contains(
        QStringLiteral("UPDATE [Item] SET [conv2]='x2',[after]='new' WHERE [id]='2' AND [conv]='raw2';\r\n")))
        << script.toStdString();
    EXPECT_TRUE(script.contains(
        QStringLiteral("INSERT INTO [Item] ([id],[conv],[conv2],[after]) VALUES('1','raw','x1','next');\r\n")))
        << script.toStdString();
}

TEST_F(DataScriptEngineTest, FloatsAreWrittenExactly)
{
    // Shown with 15 digits the value would be 0.3: the target would change.
    const double value = 0.1 + 0.2;
    // The cell is filled with the double's raw bytes as they lie in memory.
    QByteArray bytes(reinterpret_cast<const char*>(&value), sizeof value);
    AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1}, {QStringLiteral("f")}});
    AddResult(0, {{StatusInSource, {Int32Cell(1), BytesCell(vkFloat, bytes, 255, 0)}}});
    // The expected text has the 17 significant digits needed for the value to read back as the
    // same double.
    EXPECT_TRUE(Generate().contains(QStringLiteral("VALUES('1','0.30000000000000004');")));
}

TEST_F(DataScriptEngineTest, ExistingScriptsGetTheNextNumberedName)
{
    AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1}});
    AddResult(0, {{StatusInSource, {Int32Cell(1)}}});
    const QDir folder(Settings.Scriptfolder);
    for (const QString& name : {QStringLiteral("Shop.sql"), QStringLiteral("Shop_2.sql")}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    EXPECT_FALSE(Generate().isEmpty());
    // With Shop.sql and Shop_2.sql taken, the engine picks Shop_3.sql and leaves the existing
    // files untouched.
    EXPECT_EQ(Engine.ScriptFileName, folder.filePath(QStringLiteral("Shop_3.sql")));
    EXPECT_EQ(FileBytes(folder.filePath(QStringLiteral("Shop.sql"))), QByteArray("keep"));
}

TEST_F(DataScriptEngineTest, SingleRowPicksScriptOnlyThePickedRows)
{
    AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1}});
    TDC_Result* result = AddResult(
        0, {{StatusInSource, {Int32Cell(1)}}, {StatusInSource, {Int32Cell(2)}}, {StatusInSource, {Int32Cell(3)}}});
    {
        // The data object is scoped so it goes away before the engine opens the same file.
        TDC_Data data;
        ASSERT_TRUE(data.Open(result->Filename, false));
        // Row 1 is marked picked and rows 0 and 2 not, among the in-source rows.
        EXPECT_TRUE(data.WriteSelectChange(1, true, StatusInSource, true));
        EXPECT_TRUE(data.WriteSelectChange(0, false, StatusInSource, true));
        EXPECT_TRUE(data.WriteSelectChange(2, false, StatusInSource, true));
    }
    // SomeSelected with a total of 1 tells the engine to honour the per-row flags instead of
    // scripting the whole kind.
    result->InSrcSelState = TDC_Result::SomeSelected;
    result->InSrcTotal = 1;
    const QString script = Generate();
    EXPECT_TRUE(script.contains(QStringLiteral("VALUES('2');")));
    EXPECT_FALSE(script.contains(QStringLiteral("VALUES('1');")));
    EXPECT_FALSE(script.contains(QStringLiteral("VALUES('3');")));
}

TEST_F(DataScriptEngineTest, MissingResultFileIsReportedAndItsPhaseStillEnds)
{
    AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1}});
    TDC_Result* result = AddResult(0, {{StatusInSource, {Int32Cell(1)}}});
    // Both the index file and the data file are removed, so the result has nothing the engine can
    // open.
    ASSERT_TRUE(QFile::remove(result->IndexFilename()));
    ASSERT_TRUE(QFile::remove(result->Filename));
    // The inserts phase still opens and ends, with the failure comment in place of its rows and no
    // GO line.
    EXPECT_EQ(Generate(),
              Lines({QStringLiteral("BEGIN"), QStringLiteral("-- inserts Item"),
                     QStringLiteral("-- Script Generation Failure: File not found ") + result->Filename,
                     QStringLiteral("END Item")}));
    EXPECT_EQ(Engine.FailureCount(), 1);
}

TEST_F(DataScriptEngineTest, ResultNotCompletedIsSkippedWithAnErrorNote)
{
    AddPair(QStringLiteral("Half"), {{QStringLiteral("id"), 1}});
    AddPair(QStringLiteral("Whole"), {{QStringLiteral("id"), 1}});
    AddResult(0, {{StatusInSource, {Int32Cell(1)}}}, false);
    AddResult(1, {{StatusInSource, {Int32Cell(2)}}});
    const QString script = Generate();
    // A result that is not completed is skipped entirely, yet later tables are still scripted.
    EXPECT_FALSE(script.contains(QStringLiteral("Half")));
    EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO [Whole]")));
    EXPECT_EQ(Engine.FailureCount(), 1);
    const TStringList& notes = *Test.Notes();
    ASSERT_EQ(notes.Count(), 1);
    EXPECT_TRUE(notes[0].contains(QStringLiteral("dbo.Half")));
    // The skip is both counted as a failure and recorded in the project notes as a data script
    // error note.
    EXPECT_TRUE(IsDataScriptErrorNote(notes, 0));
}

TEST_F(DataScriptEngineTest, HeaderMacrosAreReplacedIgnoringCase)
{
    TBaseDataScriptOptions* options = Test.Options()->GetDataScriptOptions();
    options->AddHeaderComments = true;
    options->Comments = QStringLiteral("Apply to %applydatabase% on %ApplyServer%\nsecond");
    Schema->ServerName = QStringLiteral("srv");
    AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1}});
    AddResult(0, {{StatusInSource, {Int32Cell(1)}}});
    // Macro names match whatever their case, and each line of the comments text is written as its
    // own comment line.
    EXPECT_TRUE(Generate().startsWith(Lines({QStringLiteral("-- Apply to Shop on srv"), QStringLiteral("-- second")})));
}

TEST_F(DataScriptEngineTest, RowProgressIsThrottledAndNamesTheTable)
{
    AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1}});
    std::vector<TTestRow> rows;
    for (int i = 0; i < 5; ++i) {
        rows.push_back({StatusInSource, {Int32Cell(i)}});
    }
    AddResult(0, rows);
    // Every look at the clock finds it 100 ms later: of the five rows only
    // the fourth comes 350 ms after the phase started.
    Engine.SetClock([this] { return Now += 100; });
    Generate();
    // Only one row message gets through the throttle, and it names the target table.
    EXPECT_EQ(Progress.filter(QStringLiteral("Scripting insert item")),
              QStringList({QStringLiteral("Scripting insert item 3 for Item")}));
}

TEST_F(DataScriptEngineTest, FailureOutsideARowEndsTheScriptWithItsReason)
{
    AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1}});
    AddResult(0, {{StatusInTarget, {Int32Cell(1)}}, {StatusInSource, {Int32Cell(2)}}});
    Engine.FailBeforeInserts = true;
    const QString script = Generate();
    EXPECT_TRUE(script.contains(QStringLiteral("DELETE FROM [Item] WHERE [id]='1';")));
    // The exception's message ends the script after the finished delete phase, and it counts as
    // one failure.
    EXPECT_TRUE(script.endsWith(QStringLiteral("-- Generating script process failed due to no inserts today\r\n")))
        << script.toStdString();
    EXPECT_EQ(Engine.FailureCount(), 1);
}

TEST_F(DataScriptEngineTest, ClosingApplicationLeavesNoScriptUnderTheName)
{
    AddPair(QStringLiteral("Item"), {{QStringLiteral("id"), 1}});
    AddResult(0, {{StatusInSource, {Int32Cell(1)}}});
    AppClosing = true;
    Engine.SetProject(Test.Project(), false);
    Engine.GenerateScript();
    // With the application closing, the folder holds no script file afterwards.
    EXPECT_TRUE(QDir(Settings.Scriptfolder).entryList(QDir::Files).isEmpty());
}

} // namespace

}  // namespace data_make_script_engine_test
