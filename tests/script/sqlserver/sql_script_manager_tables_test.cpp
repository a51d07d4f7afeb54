// The table and table-item writers of the SQL Server script manager: which
// operation of the table script each step reaches, what it queues, when
// it keeps a step out of transactions, and the texts of the comparison
// views.

#include "script/sqlserver/sql_script_manager.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/constraint_col.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/permission.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"
#include "model/synonym.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/depender.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_svr_table_script.h"
#include "script/engine/engine_test_support.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_script_manager_tables_test {

namespace {

// Every operation a writer may reach leaves a line naming it, so that a
// test reads which ones ran and with what.
class TRecordingTableScript : public TSQLSvr2012TableScript {
public:
    using TSQLSvr2012TableScript::TSQLSvr2012TableScript;

    // Returns a readable line naming the index and the source owner and name instead of T-SQL; the
    // flags are ignored. MemoryIndexTest looks for this line in the manager's script to tell the
    // plain index form from the memory one.
    QString DescribeIndex(TIndex* IItem, const QString& SourceName, const QString& SourceOwner, bool, int,
                          bool) override
    {
        return QStringLiteral("index %1 on %2.%3").arg(IItem->IndexName(), SourceOwner, SourceName);
    }
    // Writes "memory index <name>" straight into the script with teNo and reports success.
    // MemoryIndexTest expects this line only for 2014 and 2016 memory tables.
    bool DescribeMemIndex(TIndex* Index, bool) override
    {
        AddStr(QStringLiteral("memory index ") + Index->IndexName(), teNo);
        return true;
    }
    // Reads the tracking flags from the table the script was built for, not from arguments, so the
    // line shows that table's state at the moment of the call. A script object that is not a
    // TSQLTable prints 0 for both flags instead of being dereferenced.
    bool DescribeChangeTracking(bool ForceDisable, bool ForScripting) override
    {
        const auto* table = dynamic_cast<const TSQLTable*>(GetScriptObject());
        // The flags print as 1 or 0, as the expected lines in TableSettingsTest show, e.g.
        // "force=1 scripting=1 track=0 columns=1".
        AddStr(QStringLiteral("change tracking force=%1 scripting=%2 track=%3 columns=%4")
                   .arg(ForceDisable)
                   .arg(ForScripting)
                   .arg(table && table->ChangesTrack)
                   .arg(table && table->ChangesTrackColumn),
               teNo);
        return true;
    }
    // Records only whether a forced change was asked for; TableSettingsTest expects "table
    // properties 1" both for a lock escalation difference and for a whole write of another step.
    bool DescribeTableProperties(bool ForceChange) override
    {
        AddStr(QStringLiteral("table properties %1").arg(ForceChange), teNo);
        return true;
    }
    // Records the forced-change flag of the stretch writer, reached in the tests when
    // Is_RDA_Enabled differs.
    bool DescribeStretchTableProperties(bool ForceChange) override
    {
        AddStr(QStringLiteral("stretch %1").arg(ForceChange), teNo);
        return true;
    }
    // Names the class of each schema it was given, or "nil" for a null one, so a test can see
    // which schemas reached the writer when the caller passed none.
    bool DescribeFileTableStream(TBasicObject* SrcSchema, TBasicObject* TgtSchema) override
    {
        AddStr(QStringLiteral("file stream %1 %2").arg(SrcSchema ? SrcSchema->ClassName() : QStringLiteral("nil"),
                                                       TgtSchema ? TgtSchema->ClassName() : QStringLiteral("nil")),
               teNo);
        return true;
    }
    // Fills FIndexes with IndexLines numbered lines instead of real index text, so a test controls
    // how many index lines the manager sees. Clearing first keeps lines from an earlier call on
    // the same script from adding up.
    bool DescribeIndexesWithoutPK() override
    {
        FIndexes.Clear();
        for (int i = 0; i < IndexLines; ++i) {
            FIndexes.Add(QStringLiteral("index line %1").arg(i + 1));
        }
        return true;
    }
    // Lists each insert column as source>target with markers and writes one summary line. The loop
    // re-checks InsertColumns() on every turn, so a null list gives an empty mapping rather than a
    // crash.
    bool DescribeAsReCreate(TSQLTable* TargetTable) override
    {
        QStringList mapping;
        for (int i = 0; InsertColumns() && i < InsertColumns()->Count(); ++i) {
            // Example: an identity column kept under its own name gives "Id>Id identity"; a
            // renamed one gives "Name>OldName"; a column with a temporal type gives " period"
            // after its names.
            const auto* column = InsertColumns()->ItemAs<TInsertColumn>(i);
            mapping << QStringLiteral("%1>%2%3%4%5")
                           .arg(column->SourceName, column->TargetName,
                                column->IsTargetDefined ? QString() : QStringLiteral(" undefined"),
                                column->HasIdentity ? QStringLiteral(" identity") : QString(),
                                column->TemporalType ? QStringLiteral(" period") : QString());
        }
        // RemoveColEncrypt() prints as 1 or 0: the rebuild test expects 1 for tdRecreateTableNoEnc
        // and 0 for tdRecreateTable.
        AddStr(QStringLiteral("rebuild of %1 remove encryption %2: %3")
                   .arg(TargetTable ? TargetTable->Name() : QStringLiteral("nil"))
                   .arg(RemoveColEncrypt())
                   .arg(mapping.join(QStringLiteral(", "))),
               teNo);
        return true;
    }

    // Shared by every recording script, since the manager builds them itself. TRecordingClasses
    // resets it to 0 so a count set in one test never reaches the next.
    static inline int IndexLines = 0;
};

// Puts the recording class in place of the table script classes for one
// test and the real ones back afterwards.
class TRecordingClasses {
public:
    // Saves the current factories of both table script classes and registers one that builds the
    // recording class. FindScriptClass is dereferenced, so the classes must already be registered;
    // the fixture constructor calls RegisterSqlSvrScriptClasses before any test body creates this
    // object.
    TRecordingClasses()
    {
        for (const char* name : {"TSQLSvr2008TableScript", "TSQLSvr2012TableScript"}) {
            const QString className = QString::fromLatin1(name);
            FSaved.emplace_back(className, *FindScriptClass(className));
            // The factory passes the manager's source and target schemas, the object, the map list
            // and the manager itself, as a real table script would get them.
            RegisterScriptClass(className, [](TScriptManager& Manager, TBasicObject* Object) {
                return std::unique_ptr<TBaseScript>(std::make_unique<TRecordingTableScript>(
                    Manager.SourceSchema(), Manager.TargetSchema(), Object, Manager.MapList(), &Manager));
            });
        }
    }
    // Puts every saved factory back under its name and resets the index line count. Declared as a
    // local in a test, it runs when the test body ends.
    ~TRecordingClasses()
    {
        for (const auto& [name, factory] : FSaved) {
            RegisterScriptClass(name, factory);
        }
        TRecordingTableScript::IndexLines = 0;
    }
    // Copying is deleted: each copy would restore the same saved factories again on destruction.
    TRecordingClasses(const TRecordingClasses&) = delete;
    TRecordingClasses& operator=(const TRecordingClasses&) = delete;

private:
    // The factories registered before this object replaced them, by class name.
    std::vector<std::pair<QString, TScriptClassFactory>> FSaved;
};

// A manager that also notes whether each assignment cleared the lists
// first, and which property and permission writers it reached.
class TNotingManager : public TSQLScriptManager {
public:
    using TSQLScriptManager::TSQLScriptManager;

    // Notes whether this assignment cleared the lists or added to them, then runs the normal
    // assignment so the script output stays the same.
    void AssignAllScripts(TBaseScript* Script, bool ClearBeforeAssign) override
    {
        Notes << (ClearBeforeAssign ? QStringLiteral("assign clearing") : QStringLiteral("assign adding"));
        TSQLScriptManager::AssignAllScripts(Script, ClearBeforeAssign);
    }
    // Notes the parent, the property and the mode instead of writing anything, so property text
    // never appears in a test's script.
    void DescribePropsScript(TBasicObject* Parent, TBasicObject* Property, TScriptMode Mode) override
    {
        Notes << QStringLiteral("properties of %1: %2 mode %3").arg(Parent->DisplayName(), Property->DisplayName()).arg(int(Mode));
    }
    // Like the property writer, this only takes a note; the permission object itself is not read.
    void DescribePermScript(TBasicObject* Parent, TBasicObject* Permission, TScriptMode Mode) override
    {
        Q_UNUSED(Permission);
        Notes << QStringLiteral("permission on %1 mode %2").arg(Parent->DisplayName()).arg(int(Mode));
    }

    // One line per reached call, in call order, checked with whole-list comparisons.
    QStringList Notes;
};

// Appends one constraint column per name to the key's own column list, or to List when one is
// given. ForeignKey uses List to fill the referenced columns.
template <class T>
void AddKeyColumns(T& Key, std::initializer_list<QString> Names, TBaseList* List = nullptr)
{
    for (const QString& name : Names) {
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(name);
        (List ? List : Key.Columns())->Add(std::move(column));
    }
}

// Builds a manager over a 2016 source and a chosen target, with options set so the writers give
// plain, comparable output. Steps() and AlertTexts() read what the writers queued or reported.
class TableStepsTest : public ::testing::Test {
protected:
    // Registration comes first because TRecordingClasses reads the registered factories. Existence
    // checks are off so texts hold only the statements, transactions are on so StopTransaction has
    // something to stop, and WITH NOCHECK is not ignored.
    TableStepsTest()
    {
        RegisterSqlSvrScriptClasses();
        Fx.ScriptOptions().AddNotExistCheck = false;
        Fx.ScriptOptions().UseTransactions = true;
        Fx.Options().GetTableOptions()->IgnoreWithNOCHECK = false;
        MakeManager(2016);
    }

    // The source schema is always 2016; only the target level varies. Print hints and scripter
    // mode are fixed here, and TriggersAreQueued switches to compare mode when it needs written
    // text.
    void MakeManager(int TargetLevel)
    {
        Manager = std::make_unique<TNotingManager>(Fx.Schema(2016, QStringLiteral("Src")),
                                                   Fx.Schema(TargetLevel, QStringLiteral("Tgt")), false);
        Manager->SetOptions(&Fx.Options());
        Manager->SetDependentList(&Dependents);
        Manager->SetAlerts(&Alerts);
        Manager->ScriptHintMode = hmAsPrint;
        Manager->GenScriptMode = gsmScripter;
    }

    // Every table starts with a non-null int Id column, because all the key helpers below name Id
    // as their only column.
    template <class TTable = TSQL2016Table>
    TTable* Table(const QString& Name, const QString& Owner = QStringLiteral("dbo"))
    {
        // Fx.Object creates the table under the given owner and name; the fixture keeps it, so the
        // raw pointer is usable for the whole test.
        auto* table = Fx.Object<TTable>(Owner, Name, otTable);
        Column(table, QStringLiteral("Id"), QStringLiteral("int"));
        return table;
    }

    // Gives int a raw size of 4 and every other type 20. The column is moved into the table's
    // list, which then owns it; the returned pointer lets a test adjust it afterwards.
    TSQL2016Column* Column(TBaseTable* Table, const QString& Name, const QString& Type)
    {
        auto column = std::make_unique<TSQL2016Column>();
        column->SetColName(Name);
        column->DataType = Type;
        column->BaseType = Type;
        column->SetRawSize(Type == u"int" ? 4 : 20);
        column->Nullable = false;
        column->InTable = Table;
        auto* result = column.get();
        Table->Columns()->Add(std::move(column));
        return result;
    }

    // Only a primary index is clustered. The index gets the single key column Id and joins the
    // table's index list, which owns it.
    template <class TIndexClass = TSQL2014Index>
    TIndexClass* Index(TBaseTable* Table, const QString& Name, TIndexType Type = itIndex)
    {
        auto index = std::make_unique<TIndexClass>();
        index->SetIndexName(Name);
        index->IndexType = Type;
        index->IsClustered = Type == itPrimary;
        index->InTableView = Table;
        AddKeyColumns(*index, {QStringLiteral("Id")});
        auto* result = index.get();
        Table->Indexes()->Add(std::move(index));
        return result;
    }

    // A unique constraint over Id, owned by the table's constraint list.
    TSQL2008Constraint* Unique(TBaseTable* Table, const QString& Name)
    {
        auto constraint = std::make_unique<TSQL2008Constraint>();
        constraint->ConstraintName = Name;
        constraint->ConstraintType = ctUnique;
        constraint->InTable = Table;
        AddKeyColumns(*constraint, {QStringLiteral("Id")});
        auto* result = constraint.get();
        Table->Constraints()->Add(std::move(constraint));
        return result;
    }

    // Both the foreign key's own column and its referenced column are Id; the references list is
    // filled through AddKeyColumns' List argument.
    TForeignKey* ForeignKey(TBaseTable* From, const QString& Name, TBaseTable* To)
    {
        auto key = std::make_unique<TForeignKey>();
        key->KeyName = Name;
        key->FKTable = From;
        key->RefTable = To;
        AddKeyColumns(*key, {QStringLiteral("Id")});
        AddKeyColumns(*key, {QStringLiteral("Id")}, key->References());
        auto* result = key.get();
        From->ForeignKeys()->Add(std::move(key));
        return result;
    }

    // Always an MS_Description of type nvarchar. The owner name ties the property to the item of
    // that name in the table: an index, constraint, key or column name, or empty for the table
    // itself.
    TExtendedProperty* Property(TBaseTable* Table, const QString& OwnerName, const QString& Value)
    {
        auto property = std::make_unique<TExtendedProperty>();
        property->SetPropName(QStringLiteral("MS_Description"));
        property->SetPropValue(Value);
        property->SetPropValueDT(QStringLiteral("nvarchar"));
        property->SetOwnerName(OwnerName);
        auto* result = property.get();
        Table->Properties()->Add(std::move(property));
        return result;
    }

    // Every script list of the manager as one text; empty when nothing was written.
    QString Text() const { return Manager->AllScriptsAsText(); }
    // The steps queued in Dependents, each as "<action> <name>" as the expected lists show.
    QStringList Steps() const { return TEngineFixture::StepsOf(&Dependents); }
    QStringList AlertTexts() const { return TEngineFixture::AlertsOf(&Alerts); }

    TSqlScriptFixture Fx;
    // Receives every step a writer queues instead of writing; tests clear it between phases when
    // they count steps.
    TBaseList Dependents{QStringLiteral("Dependents")};
    TAlertList Alerts;
    // Rebuilt by MakeManager; holds pointers to Fx's options, Dependents and Alerts, so those
    // outlive it as members declared before it.
    std::unique_ptr<TNotingManager> Manager;
};

// ---------------------------------------------------------------------------
// Table items

struct IndexAlterCase {
    // Also gives the test instance its name.
    const char* Label;
    bool Spatial;
    // The action expected for the queued drop step, printed before the index name.
    const char* DropStep;
};

class IndexAlterTest : public TableStepsTest, public ::testing::WithParamInterface<IndexAlterCase> {};

// An altered index is not written at once: the manager queues a drop step and a creation step, and
// even the left-over line is gone from the script.
TEST_P(IndexAlterTest, QueuesTheDropAndTheCreationAndWritesNothing)
{
    const IndexAlterCase& c = GetParam();
    auto* source = Table(QStringLiteral("T"));
    auto* target = Table(QStringLiteral("T"));
    // Source and target indexes share the name IX, so both queued steps name IX.
    auto* newIndex = Index(source, QStringLiteral("IX"), c.Spatial ? itSpatial : itIndex);
    auto* oldIndex = Index(target, QStringLiteral("IX"), c.Spatial ? itSpatial : itIndex);
    Manager->Script().Add(QStringLiteral("left over"));
    Manager->DescribeRawTableItemScript(newIndex, oldIndex, source, target, sAlter, tdAlterTableItem, false);
    EXPECT_EQ(Text(), QString());
    EXPECT_EQ(Steps(), (QStringList{QString::fromLatin1(c.DropStep) + QStringLiteral(" IX"),
                                    QStringLiteral("tdCreateTableItem IX")}));
}

// A spatial index has its own drop step kind; a plain index drops through tdDropTableItem.
INSTANTIATE_TEST_SUITE_P(Kinds, IndexAlterTest,
                         ::testing::Values(IndexAlterCase{"Spatial", true, "tdDropSpatialIndex"},
                                           IndexAlterCase{"Plain", false, "tdDropTableItem"}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

struct MemoryIndexCase {
    const char* Label;
    // Makes a table of the case's class in the fixture, named dbo.M.
    std::function<TSQL2008Table*(TSqlScriptFixture&)> Make;
    bool Memory;
    // Text that must appear somewhere in the manager's script.
    const char* Written;
};

class MemoryIndexTest : public TableStepsTest, public ::testing::WithParamInterface<MemoryIndexCase> {};

// The index form follows the table class: only 2014 and 2016 tables reach the memory index writer.
// StopTransaction follows the memory flag even for 2008 and 2012 tables, which still get the plain
// form.
TEST_P(MemoryIndexTest, TheIndexFormFollowsTheTableClassAndMemoryTablesLeaveTheTransaction)
{
    const MemoryIndexCase& c = GetParam();
    // Must be created before the manager builds a table script, which happens inside
    // DescribeRawTableItemScript.
    TRecordingClasses recording;
    TSQL2008Table* table = c.Make(Fx);
    table->IsMemoryOpt = c.Memory;
    auto* index = Index(table, QStringLiteral("IX"));
    // Creation with no target item or table: only the source side is given.
    Manager->DescribeRawTableItemScript(index, nullptr, table, nullptr, sCreate, tdCreateTableItem, false);
    EXPECT_TRUE(Text().contains(QString::fromLatin1(c.Written))) << Text().toStdString();
    EXPECT_EQ(Manager->StopTransaction, c.Memory);
}

template <class T>
TSQL2008Table* MakeTable(TSqlScriptFixture& Fx)
{
    return Fx.Object<T>(QStringLiteral("dbo"), QStringLiteral("M"), otTable);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, MemoryIndexTest,
    ::testing::Values(MemoryIndexCase{"Memory2014", &MakeTable<TSQL2014Table>, true, "memory index IX"},
                      MemoryIndexCase{"Memory2016", &MakeTable<TSQL2016Table>, true, "memory index IX"},
                      MemoryIndexCase{"Memory2008", &MakeTable<TSQL2008Table>, true, "index IX on dbo.M"},
                      MemoryIndexCase{"Memory2012", &MakeTable<TSQL2012Table>, true, "index IX on dbo.M"},
                      MemoryIndexCase{"Ordinary2016", &MakeTable<TSQL2016Table>, false, "index IX on dbo.M"}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// tdDropConstraintLater drops the source constraint even in create mode and adds nothing. The
// single "assign adding" note shows the text was added to the lists without clearing them.
TEST_F(TableStepsTest, ConstraintDroppedLaterDropsTheSourceConstraintWithoutClearing)
{
    auto* table = Table(QStringLiteral("T"));
    auto* constraint = Unique(table, QStringLiteral("UQ_T"));
    Manager->DescribeRawTableItemScript(constraint, nullptr, table, nullptr, sCreate, tdDropConstraintLater, false);
    EXPECT_TRUE(Text().contains(QStringLiteral("DROP CONSTRAINT [UQ_T]"))) << Text().toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("ADD CONSTRAINT"))) << Text().toStdString();
    EXPECT_EQ(Manager->Notes, QStringList{QStringLiteral("assign adding")});
    EXPECT_TRUE(WellFormedTsql(Text()));
}

// A created constraint begins with its PRINT line and GO, each ended by CRLF. Of the two
// properties, only the one owned by UQ_T is queued; the column's property is not.
TEST_F(TableStepsTest, ConstraintCreatedWithItsPrintAndItsPropertiesQueued)
{
    auto* table = Table(QStringLiteral("T"));
    auto* constraint = Unique(table, QStringLiteral("UQ_T"));
    Property(table, QStringLiteral("UQ_T"), QStringLiteral("unique"));
    Property(table, QStringLiteral("Id"), QStringLiteral("column"));
    Manager->DescribeRawTableItemScript(constraint, nullptr, table, nullptr, sCreate, tdCreateTableItem, false);
    EXPECT_TRUE(Text().startsWith(QStringLiteral("PRINT N'Creating Constraint UQ_T on dbo.T'\r\nGO\r\n"))) << Text().toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("ADD CONSTRAINT [UQ_T]"))) << Text().toStdString();
    EXPECT_EQ(Steps(), QStringList{QStringLiteral("tdCreateExtProp MS_Description")});
    EXPECT_TRUE(WellFormedTsql(Text()));
}

// A drop through the item writer gives the drop text alone, with no re-creation in the same text.
TEST_F(TableStepsTest, ForeignKeyDroppedThroughTheItemWriterIsDroppedNotCreated)
{
    auto* table = Table(QStringLiteral("T"));
    auto* other = Table(QStringLiteral("R"));
    auto* key = ForeignKey(table, QStringLiteral("FK_T_R"), other);
    Property(table, QStringLiteral("FK_T_R"), QStringLiteral("key"));
    // The key comes in as the target item with only a target table; the last argument is true for
    // this drop.
    Manager->DescribeRawTableItemScript(nullptr, key, nullptr, table, sDrop, tdDropTableItem, true);
    EXPECT_TRUE(Text().contains(QStringLiteral("DROP CONSTRAINT [FK_T_R]"))) << Text().toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("ADD CONSTRAINT"))) << Text().toStdString();
    // Dropped to be made again: its property comes back too.
    EXPECT_EQ(Steps(), QStringList{QStringLiteral("tdCreateExtProp MS_Description")});
    EXPECT_TRUE(WellFormedTsql(Text()));
}

// An altered foreign key is written, not queued: the drop and the add are both in the text, the
// drop first.
TEST_F(TableStepsTest, ForeignKeyAlteredIsDroppedAndAddedInOneText)
{
    auto* source = Table(QStringLiteral("T"));
    auto* target = Table(QStringLiteral("T"));
    auto* other = Table(QStringLiteral("R"));
    auto* newKey = ForeignKey(source, QStringLiteral("FK_T_R"), other);
    auto* oldKey = ForeignKey(target, QStringLiteral("FK_T_R"), other);
    Manager->DescribeRawTableItemScript(newKey, oldKey, source, target, sAlter, tdAlterTableItem, false);
    const qsizetype drop = Text().indexOf(QStringLiteral("DROP CONSTRAINT [FK_T_R]"));
    const qsizetype add = Text().indexOf(QStringLiteral("ADD CONSTRAINT [FK_T_R]"));
    EXPECT_GE(drop, 0) << Text().toStdString();
    EXPECT_GT(add, drop) << Text().toStdString();
}

// The mode under test and the comment line expected for it, followed by the item's class name.
struct UnknownItemCase {
    const char* Label;
    TScriptMode Mode;
    const char* Comment;
};

class UnknownItemTest : public TableStepsTest, public ::testing::WithParamInterface<UnknownItemCase> {};

// An object that is not a table item gives just one comment line naming its class, and a single
// esBad alert naming both the item and the table.
TEST_P(UnknownItemTest, LeavesItsCommentAndAnAlertNamingTableAndItem)
{
    const UnknownItemCase& c = GetParam();
    auto* table = Table(QStringLiteral("T"));
    auto* synonym = Fx.Object<TSynonym>(QStringLiteral("dbo"), QStringLiteral("Syn"), otSynonym);
    Manager->DescribeRawTableItemScript(synonym, nullptr, table, nullptr, c.Mode, tdCreateTableItem, false);
    EXPECT_EQ(Manager->Script().ToStringList(), QStringList{QString::fromLatin1(c.Comment) + QStringLiteral("TSynonym")});
    const QStringList alerts = AlertTexts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith(QStringLiteral("esBad "))) << alerts[0].toStdString();
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("dbo.Syn"))) << alerts[0].toStdString();
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("dbo.T"))) << alerts[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, UnknownItemTest,
                         ::testing::Values(UnknownItemCase{"Create", sCreate, "-- ERROR CANNOT CREATE TABLE ITEM "},
                                           UnknownItemCase{"Alter", sAlter, "-- ERROR Alter "}),
                         [](const auto& Info) { return std::string(Info.param.Label); });

// A property reaches the property writer in the mode given, and a permission reaches the
// permission writer. After GenScriptAs is set to 2006 the same permission call leaves no note, so
// only two notes are expected.
TEST_F(TableStepsTest, PropertiesAndPermissionsOfItemsGoToTheirWritersExceptPermissionsOnAzure)
{
    auto* table = Table(QStringLiteral("T"));
    auto* property = Property(table, QString(), QStringLiteral("table"));
    auto permission = std::make_unique<TPermission>();
    // The property has an empty owner name, so it belongs to the table itself; the note shows the
    // table and the property name.
    Manager->DescribeRawTableItemScript(property, nullptr, table, nullptr, sAlter, tdAlterTableItem, false);
    Manager->DescribeRawTableItemScript(permission.get(), nullptr, table, nullptr, sCreate, tdCreateTableItem, false);
    Manager->GenScriptAs = 2006;
    Manager->DescribeRawTableItemScript(permission.get(), nullptr, table, nullptr, sCreate, tdCreateTableItem, false);
    EXPECT_EQ(Manager->Notes, (QStringList{QStringLiteral("properties of dbo.T: MS_Description mode %1").arg(int(sAlter)),
                                           QStringLiteral("permission on dbo.T mode %1").arg(int(sCreate))}));
}

// ---------------------------------------------------------------------------
// Table settings of 2008 and later tables

struct SettingsCase {
    const char* Label;
    // Changes the source table so it differs from the default target in one setting.
    std::function<void(TSQL2016Table&)> Change;
    // The exact script lines expected; empty when nothing differs.
    QStringList Written;
};

class TableSettingsTest : public TableStepsTest, public ::testing::WithParamInterface<SettingsCase> {};

// Source and target start alike, so only the case's change is written. The left-over line is gone
// afterwards, and none of these settings stops the transaction.
TEST_P(TableSettingsTest, OnlyTheSettingsThatDifferAreWritten)
{
    const SettingsCase& c = GetParam();
    TRecordingClasses recording;
    auto* source = Table(QStringLiteral("T"));
    auto* target = Table(QStringLiteral("T"));
    c.Change(*source);
    Manager->Script().Add(QStringLiteral("left over"));
    // tdAlterTableItemEx with the tables passed as the items themselves selects the table settings
    // writer.
    Manager->DescribeRawTableItemScript(source, target, source, target, sAlter, tdAlterTableItemEx, false);
    EXPECT_EQ(Manager->Script().ToStringList(), c.Written);
    EXPECT_FALSE(Manager->StopTransaction);
}

// Tracked columns alone give two lines, a forced disable and then a plain write; tracking with
// columns gives only the plain write.
INSTANTIATE_TEST_SUITE_P(
    Settings, TableSettingsTest,
    ::testing::Values(
        SettingsCase{"Nothing", [](TSQL2016Table&) {}, {}},
        SettingsCase{"TrackedColumns", [](TSQL2016Table& T) { T.ChangesTrackColumn = true; },
                     {"change tracking force=1 scripting=1 track=0 columns=1",
                      "change tracking force=0 scripting=1 track=0 columns=1"}},
        SettingsCase{"Tracking", [](TSQL2016Table& T) {
                         T.ChangesTrack = true;
                         T.ChangesTrackColumn = true;
                     },
                     {"change tracking force=0 scripting=1 track=1 columns=1"}},
        SettingsCase{"LockEscalation", [](TSQL2016Table& T) { T.LockEscalation = leAuto; }, {"table properties 1"}},
        SettingsCase{"Stretch", [](TSQL2016Table& T) { T.Is_RDA_Enabled = true; }, {"stretch 1"}}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// Under another step kind the settings are written whole, as one forced properties line with no
// tracking or stretch lines. A memory-optimised target is enough to stop the transaction.
TEST_F(TableStepsTest, TableSettingsOfAnotherStepAreWrittenWholeAndAMemoryTargetLeavesTheTransaction)
{
    TRecordingClasses recording;
    auto* source = Table(QStringLiteral("T"));
    auto* target = Table(QStringLiteral("T"));
    target->IsMemoryOpt = true;
    Manager->DescribeRawTableItemScript(source, target, source, target, sCreate, tdCreateTableItem, false);
    EXPECT_EQ(Manager->Script().ToStringList(), QStringList{QStringLiteral("table properties 1")});
    EXPECT_TRUE(Manager->StopTransaction);
}

// The recording line shows both tracking flags off during the call, while the asserts show the
// table holds both set afterwards. A table without tracking gives no text at all.
TEST_F(TableStepsTest, ChangeTrackingSwitchedOffIsWrittenFromATableWithoutItAndTheTableKeepsItsSettings)
{
    TRecordingClasses recording;
    auto* table = Table(QStringLiteral("T"));
    table->ChangesTrack = true;
    table->ChangesTrackColumn = true;
    Manager->DescribeTableChangeScript(table);
    EXPECT_EQ(Manager->Script().ToStringList(),
              QStringList{QStringLiteral("change tracking force=0 scripting=1 track=0 columns=0")});
    EXPECT_TRUE(table->ChangesTrack);
    EXPECT_TRUE(table->ChangesTrackColumn);

    auto* untracked = Table(QStringLiteral("U"));
    Manager->DescribeTableChangeScript(untracked);
    EXPECT_EQ(Text(), QString());
}

// With null schemas the writer falls back to the manager's own schemas, both 2016 here. The line
// lands in the pre-transaction script, not the main one.
TEST_F(TableStepsTest, FileStreamSettingWithoutStepParentsUsesTheRunsSchemas)
{
    TRecordingClasses recording;
    auto* table = Table(QStringLiteral("T"));
    Manager->DescribeSetFileStream(table, nullptr, nullptr);
    EXPECT_EQ(Manager->PreTransScript().ToStringList(),
              QStringList{QStringLiteral("file stream TSQL2016Schema TSQL2016Schema")});
}

// ---------------------------------------------------------------------------
// Table-wide writers

struct IndexPrintCase {
    // How many index lines the recording script gives.
    int Lines;
    const char* Print;
};

class CreateAllIndexesTest : public TableStepsTest, public ::testing::WithParamInterface<IndexPrintCase> {};

// The script holds the print, then GO, then one entry per index line, so three lines make five
// entries. The left-over line is gone, and the returned text starts with the first index line.
TEST_P(CreateAllIndexesTest, ThePrintIsSingularUpToTwoLinesAndPluralFromThree)
{
    const IndexPrintCase& c = GetParam();
    TRecordingClasses recording;
    TRecordingTableScript::IndexLines = c.Lines;
    auto* table = Table(QStringLiteral("T"));
    Manager->Script().Add(QStringLiteral("left over"));
    const QString result = Manager->DescribeCreateAllIndexes(table);
    const QStringList lines = Manager->Script().ToStringList();
    ASSERT_EQ(lines.size(), c.Lines + 2) << Text().toStdString();
    EXPECT_EQ(lines[0], QString::fromLatin1(c.Print));
    EXPECT_EQ(lines[1], QStringLiteral("GO"));
    EXPECT_TRUE(result.startsWith(QStringLiteral("index line 1")));
}

// Two lines still give the singular print; only three switch to "indexes".
INSTANTIATE_TEST_SUITE_P(Counts, CreateAllIndexesTest,
                         ::testing::Values(IndexPrintCase{1, "PRINT N'Recreating index for dbo.T'"},
                                           IndexPrintCase{2, "PRINT N'Recreating index for dbo.T'"},
                                           IndexPrintCase{3, "PRINT N'Recreating indexes for dbo.T'"}),
                         [](const auto& Info) { return "Lines" + std::to_string(Info.param.Lines); });

// With no index lines the writer returns empty and writes no print. The apostrophe in the name is
// doubled inside the N'...' literal, as T-SQL requires.
TEST_F(TableStepsTest, CreateAllIndexesWritesNoPrintWithoutIndexesAndQuotesTheTableInThePrint)
{
    TRecordingClasses recording;
    auto* table = Table(QStringLiteral("O'Brien"));
    EXPECT_EQ(Manager->DescribeCreateAllIndexes(table), QString());
    EXPECT_EQ(Text(), QString());
    TRecordingTableScript::IndexLines = 1;
    Manager->DescribeCreateAllIndexes(table);
    EXPECT_EQ(Manager->Script()[0], QStringLiteral("PRINT N'Recreating index for dbo.O''Brien'"));
}

// Secondary XML indexes go first, then the primary XML index they name, then the unique
// constraint, then the plain index. The primary key index is never dropped; order is read from
// positions in the returned text.
TEST_F(TableStepsTest, DropAllIndexesTakesSecondaryThenPrimaryXMLIndexesThenTheRestButNeverThePrimaryKey)
{
    auto* table = Table(QStringLiteral("T"));
    Index(table, QStringLiteral("PK_T"), itPrimary);
    Index(table, QStringLiteral("IX_Plain"));
    Index(table, QStringLiteral("XP_Doc"), itPXML);
    auto* secondary = Index(table, QStringLiteral("XS_Doc"), itXML);
    // Ties the secondary index to XP_Doc; the order check expects XS_Doc before it.
    secondary->XMLPrimaryIndex = QStringLiteral("XP_Doc");
    Unique(table, QStringLiteral("UQ_T"));
    const QString result = Manager->DescribeDropAllIndexes(table);
    QList<qsizetype> places;
    for (const char* name : {"[XS_Doc]", "[XP_Doc]", "[UQ_T]", "[IX_Plain]"}) {
        places << result.indexOf(QString::fromLatin1(name));
        EXPECT_GE(places.back(), 0) << name << "\n" << result.toStdString();
    }
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << result.toStdString();
    EXPECT_FALSE(result.contains(QStringLiteral("PK_T"))) << result.toStdString();
    EXPECT_TRUE(WellFormedTsql(result));
}

// In scripter mode the trigger writer returns empty and queues one step per trigger, with a view
// trigger action for views. In compare mode it returns the text in list order; a procedure gives
// nothing.
TEST_F(TableStepsTest, TriggersAreQueuedInScripterModeAndWrittenOtherwise)
{
    auto* table = Table(QStringLiteral("T"));
    for (const char* name : {"TR_A", "TR_B"}) {
        auto trigger = std::make_unique<TSQL2014Trigger>();
        trigger->SetOwner(QStringLiteral("dbo"));
        trigger->SetName(QString::fromLatin1(name));
        trigger->SetObjectType(otTrigger);
        trigger->SetDefinition(QStringLiteral("CREATE TRIGGER dbo.%1 ON dbo.T AFTER INSERT AS SELECT 1").arg(name));
        table->Triggers()->Add(std::move(trigger));
    }
    auto* view = Fx.Object<TSQL2012View>(QStringLiteral("dbo"), QStringLiteral("V"), otView);
    auto viewTrigger = std::make_unique<TSQL2014Trigger>();
    viewTrigger->SetOwner(QStringLiteral("dbo"));
    viewTrigger->SetName(QStringLiteral("TR_V"));
    view->Triggers()->Add(std::move(viewTrigger));
    EXPECT_EQ(Manager->DescribeTriggers(table), QString());
    EXPECT_EQ(Manager->DescribeTriggers(view), QString());
    // Table triggers keep their list order, and the view's trigger comes after them because it was
    // described second.
    EXPECT_EQ(Steps(), (QStringList{"tdCreateTrigger dbo.TR_A", "tdCreateTrigger dbo.TR_B", "tdCreateViewTrigger dbo.TR_V"}));

    Manager->GenScriptMode = gsmCompare;
    const QString written = Manager->DescribeTriggers(table);
    EXPECT_LT(written.indexOf(QStringLiteral("TR_A")), written.indexOf(QStringLiteral("TR_B"))) << written.toStdString();
    EXPECT_GE(written.indexOf(QStringLiteral("TR_A")), 0) << written.toStdString();
    auto* procedure = Fx.Object<TSQL2005StoredProcedure>(QStringLiteral("dbo"), QStringLiteral("P"), otSP);
    // A procedure has no triggers to write, so the result is empty even in compare mode.
    EXPECT_EQ(Manager->DescribeTriggers(procedure), QString());
}

// Drop and creation steps follow the keys' list order, FK_B before FK_A, not the names' order. A
// procedure queues nothing.
TEST_F(TableStepsTest, ForeignKeysOfATableAreQueuedForDropAndCreationInTheirOrder)
{
    auto* table = Table(QStringLiteral("T"));
    auto* other = Table(QStringLiteral("R"));
    ForeignKey(table, QStringLiteral("FK_B"), other);
    ForeignKey(table, QStringLiteral("FK_A"), other);
    Manager->DescribeDropAllFKs(table);
    Manager->Describe_CreateAllFks(table);
    Manager->DescribeDropAllFKs(Fx.Object<TSQL2005StoredProcedure>(QStringLiteral("dbo"), QStringLiteral("P"), otSP));
    EXPECT_EQ(Steps(), (QStringList{"tdDropRefFK FK_B", "tdDropRefFK FK_A", "tdCreateRefFK FK_B", "tdCreateRefFK FK_A"}));
}

// The no-check text adds WITH NOCHECK even though ForceTrusted is 1, and leaves ForceTrusted as it
// was; it queues no property. The plain creation has no NOCHECK and queues the key's property.
TEST_F(TableStepsTest, ForeignKeyWithoutCheckIsAddedWithNoCheckAndTheKeyKeepsItsSetting)
{
    auto* table = Table(QStringLiteral("T"));
    auto* other = Table(QStringLiteral("R"));
    auto* key = ForeignKey(table, QStringLiteral("FK_T_R"), other);
    Property(table, QStringLiteral("FK_T_R"), QStringLiteral("key"));
    key->ForceTrusted = 1;
    const QString noCheck = Manager->DescribeCreateFKNoCheck(key);
    EXPECT_TRUE(noCheck.contains(QStringLiteral("WITH NOCHECK ADD CONSTRAINT [FK_T_R]"))) << noCheck.toStdString();
    EXPECT_EQ(key->ForceTrusted, 1);
    EXPECT_EQ(Steps(), QStringList());
    // Steps are not cleared after the no-check call, so the one expected step comes from this call
    // alone.
    const QString checked = Manager->DescribeCreateFK(key);
    EXPECT_FALSE(checked.contains(QStringLiteral("NOCHECK ADD"))) << checked.toStdString();
    EXPECT_TRUE(checked.contains(QStringLiteral("ADD CONSTRAINT [FK_T_R]"))) << checked.toStdString();
    EXPECT_EQ(Steps(), QStringList{QStringLiteral("tdCreateExtProp MS_Description")});
    EXPECT_TRUE(WellFormedTsql(noCheck));
}

// Every writer that meets a memory-optimised table keeps its step out of
// the transaction; an ordinary table leaves it in.
struct MemoryWriterCase {
    const char* Label;
    // Runs one writer over the table and the other table, reading its first key, index or
    // constraint where needed.
    std::function<void(TSQLScriptManager&, TSQL2016Table&, TSQL2016Table&)> Write;
};

class MemoryWriterTest : public TableStepsTest, public ::testing::WithParamInterface<MemoryWriterCase> {};

// Each turn builds fresh tables and clears StopTransaction before writing, so the flag shows what
// that write alone did.
TEST_P(MemoryWriterTest, StopsTheTransactionForAMemoryTableOnly)
{
    for (const bool memory : {false, true}) {
        auto* table = Table(QStringLiteral("T"));
        auto* other = Table(QStringLiteral("R"));
        table->IsMemoryOpt = memory;
        Index(table, QStringLiteral("IX"));
        Unique(table, QStringLiteral("UQ"));
        ForeignKey(table, QStringLiteral("FK"), other);
        Manager->StopTransaction = false;
        GetParam().Write(*Manager, *table, *other);
        EXPECT_EQ(Manager->StopTransaction, memory) << memory;
    }
}

// ItemDrop passes only the target table, with no items, to reach the table item drop path.
INSTANTIATE_TEST_SUITE_P(
    Writers, MemoryWriterTest,
    ::testing::Values(
        MemoryWriterCase{"CreateFK", [](TSQLScriptManager& M, TSQL2016Table& T,
                                        TSQL2016Table&) { M.DescribeCreateFK(T.ForeignKeys()->ItemAs<TBasicObject>(0)); }},
        MemoryWriterCase{"DropFK", [](TSQLScriptManager& M, TSQL2016Table& T,
                                      TSQL2016Table&) { M.DescribeDropFK(T.ForeignKeys()->ItemAs<TBasicObject>(0)); }},
        MemoryWriterCase{"IndexDrop", [](TSQLScriptManager& M, TSQL2016Table& T,
                                         TSQL2016Table&) { M.DescribeIndexDrop(T.Indexes()->ItemAs<TIndex>(0)); }},
        MemoryWriterCase{"ConstraintDrop",
                         [](TSQLScriptManager& M, TSQL2016Table& T, TSQL2016Table&) {
                             M.DescribeConstraintDrop(T.Constraints()->ItemAs<TConstraint>(0));
                         }},
        MemoryWriterCase{"DropAllIndexes",
                         [](TSQLScriptManager& M, TSQL2016Table& T, TSQL2016Table&) { M.DescribeDropAllIndexes(&T); }},
        MemoryWriterCase{"CreateChecks",
                         [](TSQLScriptManager& M, TSQL2016Table& T, TSQL2016Table&) { M.DescribeCreateChecks(&T); }},
        MemoryWriterCase{"ItemCreate",
                         [](TSQLScriptManager& M, TSQL2016Table& T, TSQL2016Table&) {
                             M.DescribeRawTableItemScript(T.Constraints()->ItemAs<TConstraint>(0), nullptr, &T,
                                                          nullptr, sCreate, tdCreateTableItem, false);
                         }},
        MemoryWriterCase{"ItemDrop", [](TSQLScriptManager& M, TSQL2016Table& T, TSQL2016Table&) {
                             M.DescribeRawTableItemScript(nullptr, nullptr, nullptr, &T, sDrop, tdDropTableItem,
                                                          false);
                         }}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// ---------------------------------------------------------------------------
// Whole tables

TEST_F(TableStepsTest, RecreateMapsTheKeptColumnsInOrderAndQueuesTriggersPropertiesAndPermissions)
{
    // Of the five columns, Gone (not kept) and Skipped (non-script state 99) must be missing from
    // the mapping. Id keeps its identity, Name maps to OldName, and ValidFrom with GenAlwaysType 1
    // carries the period marker.
    TRecordingClasses recording;
    auto* source = Fx.Object<TSQL2016Table>(QStringLiteral("dbo"), QStringLiteral("T"), otTable);
    auto* id = Column(source, QStringLiteral("Id"), QStringLiteral("int"));
    id->Identity = true;
    id->TargetName = QStringLiteral("Id");
    Column(source, QStringLiteral("Gone"), QStringLiteral("int"))->Keep = false;
    auto* renamed = Column(source, QStringLiteral("Name"), QStringLiteral("varchar"));
    renamed->TargetName = QStringLiteral("OldName");
    Column(source, QStringLiteral("Skipped"), QStringLiteral("int"))->NonScriptState = 99;
    auto* start = Column(source, QStringLiteral("ValidFrom"), QStringLiteral("datetime2"));
    start->GenAlwaysType = 1;
    start->TargetName = QStringLiteral("ValidFrom");
    auto* target = Fx.Object<TSQL2016Table>(QStringLiteral("dbo"), QStringLiteral("Old"), otTable);

    // The source table stands for the new table and the target for the old one.
    // tdRecreateTableNoEnc turns column encryption removal on and queues triggers, properties and
    // permissions of the source.
    TDependItem step(source, nullptr, target, nullptr, false);
    step.CreateAction = tdRecreateTableNoEnc;
    Manager->Describe(&step, false);
    EXPECT_EQ(Manager->Script().ToStringList(),
              QStringList{QStringLiteral("rebuild of Old remove encryption 1: Id>Id identity, Name>OldName, "
                                         "ValidFrom>ValidFrom period")});
    EXPECT_EQ(Steps(), (QStringList{"tdCreateTriggers dbo.T", "tdCreateExtProps dbo.T", "tdCreatePerms dbo.T"}));

    // With no target table the rebuild names the source table, and plain tdRecreateTable leaves
    // encryption removal off.
    TDependItem sourceOnly(source, nullptr, nullptr, nullptr, false);
    sourceOnly.CreateAction = tdRecreateTable;
    Manager->Describe(&sourceOnly, false);
    EXPECT_TRUE(Manager->Script()[0].startsWith(QStringLiteral("rebuild of T remove encryption 0: "))) << Text().toStdString();
}

TEST_F(TableStepsTest, TableCreationQueuesItsForeignKeysAndDropIsOneStatement)
{
    auto* table = Table(QStringLiteral("T"));
    auto* other = Table(QStringLiteral("R"));
    Index(table, QStringLiteral("PK_T"), itPrimary);
    ForeignKey(table, QStringLiteral("FK_T_R"), other);
    // The creation text holds the table but not its foreign key, which is queued as its own step.
    Manager->DescribeScriptAsCreate(table, true);
    EXPECT_TRUE(Text().contains(QStringLiteral("CREATE TABLE [dbo].[T]"))) << Text().toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("FK_T_R"))) << Text().toStdString();
    EXPECT_TRUE(Steps().contains(QStringLiteral("tdCreateRefFK FK_T_R"))) << Steps().join(u'\n').toStdString();
    EXPECT_TRUE(WellFormedTsql(Text()));

    // Clears the script so the drop text is checked on its own.
    Manager->ClearAllScripts();
    Manager->DescribeScriptAsDrop(table);
    EXPECT_TRUE(Text().contains(QStringLiteral("DROP TABLE [dbo].[T]"))) << Text().toStdString();
    EXPECT_TRUE(WellFormedTsql(Text()));
}

// ---------------------------------------------------------------------------
// Extended properties queued for items

TEST_F(TableStepsTest, PropertiesQueuedAreThoseOfTheItemOrOfTheParentItself)
{
    // With the index as item, only the index's property is queued: one step. With no item, both of
    // the table's properties are queued. A procedure's own property is queued under its name.
    auto* table = Table(QStringLiteral("T"));
    auto* index = Index(table, QStringLiteral("IX"));
    Property(table, QStringLiteral("IX"), QStringLiteral("index"));
    Property(table, QStringLiteral("Id"), QStringLiteral("column"));
    Manager->QueueCreateExtProps(index, table);
    EXPECT_EQ(Steps().size(), 1);
    // Cleared so each count reflects a single call.
    Dependents.Clear();
    Manager->QueueCreateExtProps(nullptr, table);
    EXPECT_EQ(Steps().size(), 2);
    Dependents.Clear();
    auto* procedure = Fx.Object<TSQL2005StoredProcedure>(QStringLiteral("dbo"), QStringLiteral("P"), otSP);
    auto property = std::make_unique<TExtendedProperty>();
    property->SetPropName(QStringLiteral("Note"));
    procedure->Properties()->Add(std::move(property));
    Manager->QueueCreateExtProps(nullptr, procedure);
    EXPECT_EQ(Steps(), QStringList{QStringLiteral("tdCreateExtProp Note")});
}

// ---------------------------------------------------------------------------
// Texts for the comparison views

TEST_F(TableStepsTest, ComparisonTextsGolden)
{
    // The table has Id, a nullable collated Name and a geometry Shape, plus an index, a foreign
    // key and a table description. Every text is appended in fixed order and compared with the
    // golden file.
    auto* table = Table(QStringLiteral("Orders"));
    auto* name = Column(table, QStringLiteral("Name"), QStringLiteral("nvarchar"));
    name->Nullable = true;
    name->Collation = QStringLiteral("Latin1_General_CI_AS");
    auto* shape = Column(table, QStringLiteral("Shape"), QStringLiteral("geometry"));
    shape->BaseType = QStringLiteral("geometry");
    auto* index = Index(table, QStringLiteral("IX_Orders_Id"));
    auto* other = Table(QStringLiteral("Customers"));
    auto* key = ForeignKey(table, QStringLiteral("FK_Orders_Customers"), other);
    Property(table, QString(), QStringLiteral("All orders"));

    QString text;
    // Each section is "-- label", CRLF, the text, CRLF, so an empty text still leaves its label
    // line.
    auto section = [&text](const char* Label, const QString& Value) {
        text += QStringLiteral("-- ") + QString::fromLatin1(Label) + QStringLiteral("\r\n") + Value +
                QStringLiteral("\r\n");
    };
    section("select", Manager->Describe(table, tdSelect));
    section("column quoted", Manager->Describe(shape, tdSelectColumn));
    section("column raw", Manager->Describe(shape, tdRawSelectColumn));
    section("data type", Manager->Describe(name, tdDataType));
    section("comment of the table", Manager->Describe(table, tdComment));
    // Added after the table's comment is taken, so that comment is made before this column
    // property exists.
    Property(table, QStringLiteral("Name"), QStringLiteral("Customer's name"));
    section("comment of a column", Manager->Describe(name, tdComment));
    section("column compare", Manager->Describe(name, tdCompareInfo));
    section("index compare", Manager->Describe(index, tdIndexCompareInfo));
    const QString keyText = Manager->Describe(key, tdFKCompareInfo);
    section("foreign key compare", keyText);
    // The foreign key comparison text must be non-empty and on a single line.
    EXPECT_FALSE(keyText.isEmpty());
    EXPECT_FALSE(keyText.contains(u'\n'));
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("manager_compare_texts.txt")));
}

} // namespace

}  // namespace sql_script_manager_tables_test
