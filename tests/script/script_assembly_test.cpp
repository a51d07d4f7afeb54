/*
 * Tests how TScriptManager assembles a script from registered drop and create items, using
 * TRecordingManager to write one line per half as "<step> <name>". A fixture wires the manager to
 * a dependent list, an alert list and both schemas' dependency records. Tests then register items
 * with NewScript, NewDropScript or NewCreateScript and run GoMakeScripts. Each result is read back
 * as lines, either from AllScriptsAsText or from the Script and PreScript sections. The groups
 * check pruning of items no longer needed, the order of phases, the alerts, error handling and the
 * transaction lines around each block. TObjectPool makes the objects from short specs so repeated
 * specs name the same object.
 */
#include "script/script_manager.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/catalog.h"
#include "model/column.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/trigger.h"
#include "model/views.h"
#include "project/options/options.h"
#include "recording_manager.h"
#include "script_test_objects.h"

#include <gtest/gtest.h>

#include <QHash>

#include <memory>
#include <stdexcept>

namespace script_assembly_test {

namespace {

// Schema objects named by a kind and a name: "T:x" a table, "V:x" a view,
// "TR:x" a trigger, "DBTR:x" a database trigger, "EP:x" an extended
// property, "FK:x" a foreign key, "C:x" a column, "CAT:x" a catalog, "IX:x"
// an index, "x" a plain named object. "@tag" after the name makes another
// object of the same name. Named objects are displayed "dbo.x".
class TObjectPool {
public:
    TBasicObject* operator()(const QString& Spec)
    {
        // ItemSpec's empty strings mean no object, so an empty spec gives nullptr.
        if (Spec.isEmpty()) {
            return nullptr;
        }
        // Each spec is made once: "T:t" always returns the same object, while "T:t@s" is a
        // different object also named t.
        auto found = FObjects.find(Spec);
        if (found != FObjects.end()) {
            return found->second.get();
        }
        // No colon gives -1, so the kind is empty and mid(0) keeps the whole spec. "x" becomes a
        // plain object named x, and "IX:i@s" gives kind "IX" and name "i".
        const qsizetype colon = Spec.indexOf(u':');
        const QString kind = colon < 0 ? QString() : Spec.left(colon);
        const QString name = Spec.mid(colon + 1).section(u'@', 0, 0);
        std::unique_ptr<TBasicObject> object = Make(kind, name);
        TBasicObject* made = object.get();
        FObjects.emplace(Spec, std::move(object));
        return made;
    }

    // nullptr when the object made for the spec is not a TBaseObject.
    TBaseObject* Named(const QString& Spec) { return dynamic_cast<TBaseObject*>((*this)(Spec)); }

private:
    // Only the kinds that reach the common tail get owner dbo. Unknown kinds such as "X", "DF" or
    // "S" become plain TBaseObjects.
    static std::unique_ptr<TBasicObject> Make(const QString& Kind, const QString& Name)
    {
        if (Kind == u"EP") {
            auto property = std::make_unique<TExtendedProperty>();
            property->SetPropName(Name);
            // A property's owner name is its own name.
            property->SetOwnerName(Name);
            return property;
        }
        if (Kind == u"FK") {
            auto key = std::make_unique<TForeignKey>();
            key->KeyName = Name;
            return key;
        }
        if (Kind == u"C") {
            auto column = std::make_unique<TColumn>();
            column->SetColName(Name);
            return column;
        }
        if (Kind == u"IX") {
            auto index = std::make_unique<TIndex>();
            index->SetIndexName(Name);
            return index;
        }
        std::unique_ptr<TBaseObject> named;
        if (Kind == u"T") {
            named = std::make_unique<TBaseTable>();
        } else if (Kind == u"V") {
            named = std::make_unique<TBaseView>();
        } else if (Kind == u"TR" || Kind == u"DBTR") {
            auto trigger = std::make_unique<TTrigger>();
            // "DBTR" makes a database trigger and "TR" a table trigger.
            trigger->TriggerOwner = Kind == u"DBTR" ? toDB : toTable;
            named = std::move(trigger);
        } else if (Kind == u"CAT") {
            named = std::make_unique<TCatalog>();
        } else {
            named = std::make_unique<TBaseObject>();
        }
        named->SetOwner("dbo");
        named->SetName(Name);
        return named;
    }

    // The map owns every object for the pool's lifetime. Pointers stay valid through rehashing
    // because only the unique_ptrs move.
    std::unordered_map<QString, std::unique_ptr<TBasicObject>> FObjects;
};

struct ItemSpec {
    // The drop half names target-side objects and the create half source-side ones. tdNone leaves
    // a half out.
    const char* Target = "";
    const char* TargetParent = "";
    TDescription Drop = tdNone;
    const char* Source = "";
    const char* SourceParent = "";
    TDescription Create = tdNone;
    // Passed as NewScript's last argument.
    bool UseTarget = false;
};

ItemSpec DropOf(const char* Target, TDescription Drop, const char* TargetParent = "")
{
    return ItemSpec{Target, TargetParent, Drop};
}

ItemSpec CreateOf(const char* Source, TDescription Create, const char* SourceParent = "")
{
    return ItemSpec{"", "", tdNone, Source, SourceParent, Create};
}

class AssemblyTest : public ::testing::Test {
protected:
    // The manager only receives pointers to the fixture's lists, so these must outlive it.
    AssemblyTest()
    {
        Manager.SetDependentList(Dependents.get());
        Manager.SetAlerts(&Alerts);
        // The engine always hands over both schemas' dependency records;
        // the phases apply only with them.
        Manager.SetSourceDependents(&SourceRecords);
        Manager.SetTargetDependents(&TargetRecords);
    }

    void Register(const std::vector<ItemSpec>& Items)
    {
        for (const ItemSpec& item : Items) {
            // Items are registered in vector order, and several cases depend on that order.
            Manager.NewScript(Pool(item.Source), Pool.Named(item.SourceParent), Pool(item.Target),
                              Pool.Named(item.TargetParent), item.Drop, item.Create, item.UseTarget);
        }
    }

    QStringList Assemble(const std::vector<ItemSpec>& Items)
    {
        Register(Items);
        // All sections are joined into one text and split back into lines, so pre-section lines
        // appear in the result too.
        Manager.GoMakeScripts();
        TStringList all;
        all.SetText(Manager.AllScriptsAsText());
        return all.ToStringList();
    }

    TObjectPool Pool;
    TBaseList SourceRecords{QStringLiteral("Source Dependents")};
    TBaseList TargetRecords{QStringLiteral("Target Dependents")};
    std::unique_ptr<TBaseList> Dependents = TScriptTestObjects::NewDependentList();
    TAlertList Alerts;
    // Declared last, so the manager is built after the lists it is handed and destroyed before
    // them.
    TRecordingManager Manager;
};

// ---------------------------------------------------------------------------
// Pruning: one row per rule, with the lines that are still written.

struct PruneCase {
    const char* Name;
    std::vector<ItemSpec> Items;
    // Every line written, in order.
    QStringList Written;
};

class PruningTest : public AssemblyTest, public ::testing::WithParamInterface<PruneCase> {};

TEST_P(PruningTest, WritesOnlyTheItemsStillNeeded)
{
    // Without transactions only the items' own lines are written.
    Manager.WithTransactions = false;
    EXPECT_EQ(Assemble(GetParam().Items), GetParam().Written);
}

// In "TableDropCancelsTheRecreateOfItsIndex", index i on t is both dropped and recreated. Table t
// is dropped too, so only "tdDropTable dbo.t" is written. In "SameCreateTwiceIsWrittenOnce", two
// items create the same X:x under different target parents, and one line results.
const std::vector<PruneCase> PruneCases = {
    // First pass.
    {"TableDropCancelsTheRecreateOfItsIndex",
     {ItemSpec{"IX:i", "T:t", tdDropIndex, "IX:i@s", "T:t@s", tdCreateTableItem}, DropOf("T:t", tdDropTable)},
     {"tdDropTable dbo.t"}},
    {"PlainSchemaBoundDropCancelsItsRebinding",
     {ItemSpec{"V:v", "", tdDropSchemaBoundView, "V:v@s", "", tdCreateSchemaBoundView},
      DropOf("V:v", tdDropSchemaBoundView)},
     {"tdDropSchemaBoundView dbo.v"}},
    {"ComputedColumnDropIsTheColumnDrop",
     {ItemSpec{"C:c", "T:t", tdDropComputedColumn, "C:c@s", "T:t@s", tdAlterTableItem},
      ItemSpec{"C:c", "T:t", tdNone, "", "", tdDropColumn}},
     {"tdDropComputedColumn dbo.t"}},
    {"ComputedColumnOfADroppedTableIsNotDroppedAlone",
     {ItemSpec{"C:c", "T:t", tdDropComputedColumn, "C:c@s", "T:u", tdAlterTableItem}, DropOf("T:t", tdDropTable)},
     {"tdDropTable dbo.t", "tdAlterTableItem dbo.u"}},
    {"ObjectDropCancelsThePropertyDropsBesideIt",
     {DropOf("IX:i", tdDropIndex, "T:t"), DropOf("EP:e", tdDropProperty, "T:t"),
      ItemSpec{"EP:p", "T:t", tdDropPerm, "EP:p@s", "T:s", tdCreatePerm}},
     {"tdDropIndex dbo.t", "tdCreatePerm dbo.s"}},
    // Drop decisions.
    {"SameDropTwiceIsWrittenOnce",
     {DropOf("V:v", tdDropView), ItemSpec{"V:v", "", tdDropView, "", "", tdNone, true}},
     {"tdDropView dbo.v"}},
    {"TableItemDropCoversTheIndexDrop",
     {DropOf("IX:i", tdDropIndex, "T:t"), DropOf("IX:i", tdDropTableItem, "T:t")},
     {"tdDropTableItem dbo.t"}},
    {"IndexDroppedAsKeyIsDroppedAndCreatedOnce",
     {ItemSpec{"IX:i", "T:t", tdDropIndex, "IX:i@s", "T:s", tdCreateTableItem},
      ItemSpec{"IX:i", "T:t", tdDropPK, "IX:i@s", "T:s", tdCreateTableItem}},
     {"tdDropPK dbo.t", "tdCreateTableItem dbo.s"}},
    {"TriggerDropCancelsItsDisabling",
     {DropOf("TR:tr", tdDropTrigger), DropOf("TR:tr", tdDisableTrigger)},
     {"tdDropTrigger dbo.tr"}},
    {"PlainDropCoversTheDropOfARecreate",
     {DropOf("T:t", tdDropTblChange), ItemSpec{"T:t", "", tdDropTable, "T:t@s", "", tdRecreateTable}},
     {"tdDropTblChange dbo.t", "tdRecreateTable dbo.t"}},
    {"ViewDropCoversTheSchemaBoundDrop",
     {ItemSpec{"V:v", "", tdDropSchemaBoundView, "V:v@s", "", tdCreateSchemaBoundView},
      ItemSpec{"V:v", "", tdDropView, "V:v@s", "", tdCreateView}},
     {"tdDropView dbo.v", "tdCreateView dbo.v", "tdCreateSchemaBoundView dbo.v"}},
    {"DefaultDroppedAndUnboundIsUnboundOnce",
     {DropOf("DF:d", tdUnbindDefault, "T:t"), DropOf("DF:d", tdDropDefault, "T:t")},
     {"tdUnbindDefault dbo.d"}},
    {"FullTextIndexDropCoversItsColumns",
     {DropOf("X:x", tdDropFullTextIndexCol, "T:t"), DropOf("Y:y", tdDropFullTextIndex, "T:t")},
     {"tdDropFullTextIndex dbo.y"}},
    {"PlainDropCancelsTheSameDropWithACreate",
     {DropOf("X:x", tdDropTblChange, "T:t"), ItemSpec{"X:x", "T:t", tdDropTblChange, "X:x@s", "T:s", tdAlterTableItem}},
     {"tdDropTblChange dbo.x"}},
    {"DependentObjectDropCancelsTheObjectDrop",
     {DropOf("X:x", tdDropDependObject, "T:t"), DropOf("X:x", tdDropObject, "T:t")},
     {"tdDropDependObject dbo.x"}},
    {"ViewDropTakesEverythingOnTheViewButFullTextIndexes",
     {DropOf("V:v", tdDropView), DropOf("TR:tr", tdDropTrigger, "V:v"), DropOf("F:f", tdDropFullTextVIndex, "V:v")},
     {"tdDropFullTextVIndex dbo.f", "tdDropView dbo.v"}},
    {"PropertyDroppedForGoodIsNotCreatedAgain",
     {DropOf("EP:e", tdReallyDropProperty, "T:t"), CreateOf("EP:e@s", tdCreateExtProp, "T:t@s"),
      CreateOf("EP:f", tdCreateExtProp, "T:t@s")},
     {"tdReallyDropProperty dbo.t", "tdCreateExtProp dbo.t"}},
    {"ViewDropCoversTheDropOfItsIndex",
     {DropOf("IX:i", tdDropViewIndex, "V:v"), DropOf("V:v", tdDropObject)},
     {"tdDropObject dbo.v"}},
    // Create decisions.
    {"SameCreateTwiceIsWrittenOnce",
     {ItemSpec{"", "T:a", tdNone, "X:x", "T:t", tdCreateTableItem},
      ItemSpec{"", "T:b", tdNone, "X:x", "T:t", tdCreateTableItem}},
     {"tdCreateTableItem dbo.x"}},
    {"SameParentStepTwiceIsWrittenOnce",
     {ItemSpec{"", "T:a", tdNone, "", "T:t", tdUpdateTableCreates},
      ItemSpec{"", "T:b", tdNone, "", "T:t", tdUpdateTableCreates}},
     {"TABLE ITEMS dbo.t 0"}},
    {"RecreatedTableTakesItsItemsAlong",
     {CreateOf("X:x", tdCreateTableItem, "T:t"), CreateOf("T:t", tdRecreateTable, "T:t")},
     {"tdRecreateTable dbo.t"}},
    {"PropertyCreateCoversItsAlter",
     {CreateOf("X:x", tdAlterExtProp), CreateOf("X:x", tdCreateExtProp)},
     {"tdCreateExtProp dbo.x"}},
    {"SecondaryViewIndexCoversTheViewIndex",
     {CreateOf("X:x", tdCreateViewIndex, "V:v"), CreateOf("X:x", tdCreateSecViewIndex, "V:v")},
     {"tdCreateSecViewIndex dbo.x"}},
    {"PermissionCreateCoversItsAlter",
     {CreateOf("X:x", tdAlterPerm), CreateOf("X:x", tdCreatePerm)},
     {"tdCreatePerm dbo.x"}},
    {"ObjectCreateCoversItsAlter",
     {CreateOf("X:x", tdAlterDefObject), CreateOf("X:x", tdCreateObject)},
     {"tdCreateObject dbo.x"}},
    {"FileStreamSetOnce",
     {ItemSpec{"", "T:u", tdNone, "", "T:t", tdSetFileStream}, ItemSpec{"", "T:u", tdNone, "", "T:t", tdSetFileStream, true}},
     {"tdSetFileStream dbo.t"}},
    {"ViewAlterCoversItsSchemaBinding",
     {CreateOf("V:v", tdCreateSchemaBoundView), CreateOf("V:v", tdAlterDefView)},
     {"tdAlterDefView dbo.v"}},
    {"SameObjectRecreatedByAnotherItemOnce",
     {ItemSpec{"X:x", "", tdDropObject, "X:x@s", "", tdCreateObject},
      ItemSpec{"X:x", "", tdNone, "X:x@s", "", tdCreateObject}},
     {"tdDropObject dbo.x", "tdCreateObject dbo.x"}},
};

// Names each instance after its case so a failure shows the rule.
INSTANTIATE_TEST_SUITE_P(Rules, PruningTest, ::testing::ValuesIn(PruneCases),
                         [](const ::testing::TestParamInfo<PruneCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Assembly

TEST_F(AssemblyTest, AnEmptyListGivesFiveEmptySections)
{
    // A line left over in the main section is cleared, and with no items every section stays
    // empty.
    Manager.Script().Add("left over");
    Manager.GoMakeScripts();
    EXPECT_EQ(Manager.AllScriptsAsText(), QString());
}

TEST_F(AssemblyTest, WritesTheStopDDLItemFirstDropsByPhaseThenCreatesWithPropertiesLast)
{
    Manager.WithTransactions = false;
    // Expected order: the DDL-trigger stop, the drops (view before table), then the creates, with
    // permissions behind objects and properties last.
    const QStringList written = Assemble({
        CreateOf("X:p", tdCreateExtProp),
        CreateOf("X:perm", tdCreatePerm),
        CreateOf("V:v", tdCreateView),
        DropOf("T:t", tdDropTable),
        DropOf("V:w", tdDropView),
        CreateOf("DBTR:stop", tdStopDDLTrigger),
    });
    EXPECT_EQ(written, (QStringList{"tdStopDDLTrigger dbo.stop", "tdDropView dbo.w", "tdDropTable dbo.t",
                                    "tdCreateView dbo.v", "tdCreatePerm dbo.perm", "tdCreateExtProp dbo.p"}));
}

TEST_F(AssemblyTest, ColumnChangesAreWrittenWithTheirTable)
{
    Manager.WithTransactions = false;
    // The column change travels with its table's item. Only the table line is written, and its
    // number is 1 here against 0 with no column change.
    const QStringList written = Assemble({
        ItemSpec{"C:c@t", "T:t@t", tdNone, "C:c", "T:t", tdAlterColumn},
        ItemSpec{"", "T:t@t", tdNone, "", "T:t", tdUpdateTableCreates},
    });
    EXPECT_EQ(written, (QStringList{"TABLE ITEMS dbo.t 1"}));
}

TEST_F(AssemblyTest, ItemsRegisteredWhileItemsAreDescribedAreWrittenToo)
{
    Manager.WithTransactions = false;
    // A created table registers the creates of its key and its index, as a
    // table script does; described again, it registers nothing new.
    Manager.OnDescribe = [this](TDependItem& Item, bool IsDrop) {
        // Only create halves of tdCreateObject register more items. A later description registers
        // the same two items again, and those are written only once.
        if (!IsDrop && Item.CreateAction == tdCreateObject) {
            Manager.NewCreateScript(Pool("FK:k"), Pool.Named("T:t"), tdCreateRefFK);
            Manager.NewCreateScript(Pool("IX:i"), Pool.Named("T:t"), tdCreateTableItem);
        }
    };
    QStringList written = Assemble({CreateOf("T:t", tdCreateObject)});
    // Sorted so the check does not depend on the order in which the registered items are written.
    written.sort();
    EXPECT_EQ(written, (QStringList{"tdCreateObject dbo.t", "tdCreateRefFK dbo.t", "tdCreateTableItem dbo.t"}));
}

TEST_F(AssemblyTest, ForeignKeysAreDroppedFirstAndCreatedLastOnce)
{
    Manager.WithTransactions = false;
    // Both items drop k from t, so one drop is written ahead of everything. Of their two creates
    // only the one on s2 is written, and it comes last.
    const QStringList written = Assemble({
        DropOf("T:a", tdDropTable),
        CreateOf("V:v", tdCreateView),
        ItemSpec{"FK:k", "T:t", tdDropRefFK, "FK:k@s", "T:s", tdCreateRefFK},
        ItemSpec{"FK:k", "T:t", tdDropRefFK, "FK:k@s", "T:s2", tdCreateRefFK},
    });
    EXPECT_EQ(written, (QStringList{"tdDropRefFK dbo.t", "tdDropTable dbo.a", "tdCreateView dbo.v",
                                    "tdCreateRefFK dbo.s2"}));
}

TEST_F(AssemblyTest, ForeignKeyDropsFollowThePropertyDrops)
{
    Manager.WithTransactions = false;
    const QStringList written = Assemble({
        DropOf("EP:e", tdDropProperty, "T:p"),
        DropOf("T:a", tdDropTable),
        DropOf("FK:k", tdDropRefFK, "T:t"),
    });
    // The key drop lands behind the property drop but before the table drop.
    EXPECT_EQ(written, (QStringList{"tdDropProperty dbo.p", "tdDropRefFK dbo.t", "tdDropTable dbo.a"}));
}

// Many keys keep the order they have always had: drops behind the property
// drops, the later key first; a key dropped twice is dropped once; creates
// from the last key back; a key whose table goes for good is not made.
TEST_F(AssemblyTest, ManyForeignKeysKeepTheirPlacesAndOrder)
{
    Manager.WithTransactions = false;
    // Drops are written t3, t2, t1, the reverse of registration; k2, registered twice, is dropped
    // once. Creates run s4, s3, s1. n2 is not made because its target table s2 is dropped for
    // good.
    const QStringList written = Assemble({
        DropOf("EP:e", tdDropProperty, "T:p"),
        DropOf("T:a", tdDropTable),
        DropOf("FK:k1", tdDropRefFK, "T:t1"),
        DropOf("FK:k3", tdDropRefFK, "T:t3"),
        DropOf("FK:k2", tdDropRefFK, "T:t2"),
        DropOf("FK:k2", tdDropRefFK, "T:t2b"),
        DropOf("T:s2", tdDropTable),
        CreateOf("V:v", tdCreateView),
        CreateOf("FK:n1", tdCreateRefFK, "T:s1"),
        ItemSpec{"FK:n2@t", "T:s2", tdDropRefFK, "FK:n2", "T:s2x", tdCreateRefFK},
        CreateOf("FK:n3", tdCreateRefFK, "T:s3"),
        CreateOf("FK:n4", tdCreateRefFK, "T:s4"),
    });
    EXPECT_EQ(written, (QStringList{"tdDropProperty dbo.p", "tdDropRefFK dbo.t3", "tdDropRefFK dbo.t2",
                                    "tdDropRefFK dbo.t1", "tdDropTable dbo.a", "tdDropTable dbo.s2",
                                    "tdCreateView dbo.v", "tdCreateRefFK dbo.s4", "tdCreateRefFK dbo.s3",
                                    "tdCreateRefFK dbo.s1"}));
}

TEST_F(AssemblyTest, ManyCatalogsKeepTheirPlacesAndOrder)
{
    Manager.WithTransactions = false;
    // Catalog drops follow the table drop in reverse order (c2 then c1), and catalog creates
    // follow the view create, also reversed.
    const QStringList written = Assemble({
        DropOf("T:y", tdDropTable),
        DropOf("CAT:c1", tdDropCatalog),
        DropOf("X:x", tdDropFullTextIndex),
        DropOf("CAT:c2", tdDropCatalog),
        CreateOf("V:v", tdCreateView),
        CreateOf("CAT:c1@s", tdCreateCatalog),
        CreateOf("CAT:c2@s", tdCreateCatalog),
    });
    EXPECT_EQ(written, (QStringList{"tdDropFullTextIndex dbo.x", "tdDropTable dbo.y", "tdDropCatalog dbo.c2",
                                    "tdDropCatalog dbo.c1", "tdCreateView dbo.v", "tdCreateCatalog dbo.c2",
                                    "tdCreateCatalog dbo.c1"}));
}

// The phases put the computed columns' drops ahead of the stops of index
// versions; each drop then takes the first stop of its table still behind
// it in front of itself, and the stops left over keep their order.
TEST_F(AssemblyTest, ManyIndexVersionStopsMoveInFrontOfTheirComputedColumnDrops)
{
    Manager.WithTransactions = false;
    QStringList written;
    // Only final descriptions of drop halves with a target object are recorded, so the stop item's
    // position shows exactly.
    Manager.OnDescribe = [this, &written](TDependItem& Item, bool IsDrop) {
        if (Manager.AsFinalScript && IsDrop && Item.TgtDepend) {
            written.append(DescriptionKey(Item.DropAction) + u' ' + Item.TgtDepend->DisplayName());
        }
    };
    // Trace: a1's drop takes IX:a1, the first stop of table a behind it, and c1's drop takes
    // IX:c0, which was registered first. The stops left unmatched, c1 and b3, come last in their
    // own order.
    Assemble({
        DropOf("IX:c0", tdStopIndexVer, "T:c"),
        DropOf("C:a1", tdDropComputedColumn, "T:a"),
        DropOf("C:b1", tdDropComputedColumn, "T:b"),
        DropOf("IX:b1", tdStopIndexVer, "T:b"),
        DropOf("C:a2", tdDropComputedColumn, "T:a"),
        DropOf("IX:a1", tdStopIndexVer, "T:a"),
        DropOf("C:c1", tdDropComputedColumn, "T:c"),
        DropOf("IX:a2", tdStopIndexVer, "T:a"),
        DropOf("IX:a3", tdStopIndexVer, "T:a"),
        DropOf("C:a3", tdDropComputedColumn, "T:a"),
        DropOf("IX:b2", tdStopIndexVer, "T:b"),
        DropOf("C:d1", tdDropComputedColumn, "T:d"),
        DropOf("IX:c1", tdStopIndexVer, "T:c"),
        DropOf("C:b2", tdDropComputedColumn, "T:b"),
        DropOf("IX:b3", tdStopIndexVer, "T:b"),
        DropOf("IX:d1", tdStopIndexVer, "T:d"),
    });
    EXPECT_EQ(written, (QStringList{"tdStopIndexVer a1", "tdDropComputedColumn a1", "tdStopIndexVer b1",
                                    "tdDropComputedColumn b1", "tdStopIndexVer a2", "tdDropComputedColumn a2",
                                    "tdStopIndexVer c0", "tdDropComputedColumn c1", "tdStopIndexVer a3",
                                    "tdDropComputedColumn a3", "tdStopIndexVer d1", "tdDropComputedColumn d1",
                                    "tdStopIndexVer b2", "tdDropComputedColumn b2", "tdStopIndexVer c1",
                                    "tdStopIndexVer b3"}));
}

TEST_F(AssemblyTest, CatalogItemsAreWrittenInTheirPhase)
{
    Manager.WithTransactions = false;
    // The full-text index drop comes first, then the table, then the catalog drop, with the
    // catalog create last.
    const QStringList written = Assemble({
        DropOf("T:y", tdDropTable),
        DropOf("CAT:c", tdDropCatalog),
        DropOf("X:x", tdDropFullTextIndex),
        CreateOf("CAT:c@s", tdCreateCatalog),
    });
    EXPECT_EQ(written,
              (QStringList{"tdDropFullTextIndex dbo.x", "tdDropTable dbo.y", "tdDropCatalog dbo.c", "tdCreateCatalog dbo.c"}));
}

TEST_F(AssemblyTest, AlertsOfDataLoss)
{
    Manager.WithTransactions = false;
    TBaseObject* table = Pool.Named("T:t");
    // The column is tied to table t so its alert can name the table.
    auto* column = dynamic_cast<TColumn*>(Pool("C:c"));
    column->InTable = dynamic_cast<TBaseTable*>(table);
    // A table drop and a column drop, each with one alert.
    Assemble({DropOf("T:gone", tdDropTable), ItemSpec{"C:c", "T:t", tdNone, "", "", tdDropColumn, true}});
    ASSERT_EQ(Alerts.Count(), 2);
    EXPECT_EQ(Alerts.Items(0)->Header, QStringLiteral("Droppping Table"));
    EXPECT_EQ(Alerts.Items(0)->Msg, QStringLiteral("DROP Table dbo.gone may cause loss of data"));
    // The table drop alert is of kind esBad; the column alert's text names the table's display
    // name and the column.
    EXPECT_EQ(Alerts.Items(0)->AlertType, esBad);
    EXPECT_EQ(Alerts.Items(1)->Header, QStringLiteral("Droppping Column"));
    EXPECT_EQ(Alerts.Items(1)->Msg, QStringLiteral("dbo.t is DROPPING COLUMN \"c\" and data may be lost."));
}

TEST_F(AssemblyTest, WarnsOnceWhenTransactionsMustBeOff)
{
    Manager.MemType = {"dbo.a", "dbo.b"};
    // Both objects need transactions off, yet only one alert is raised.
    Assemble({DropOf("X:a", tdDropObject), DropOf("X:b", tdDropObject)});
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->Header, QStringLiteral("Transactions Disabled"));
    EXPECT_EQ(Alerts.Items(0)->Msg, QStringLiteral("Some scripts require transactions to be disabled."));
}

// Before the writing, items are described once for what the dialect
// records and the text is dropped: each description still finds the last
// line written before it (a writer may extend it) and every section that
// held text still holding some (a transaction is opened on that), but the
// earlier lines are not kept, however many items there are. Written, each
// item starts from empty sections.
TEST_F(AssemblyTest, DescriptionsBeforeTheWritingSeeTheLastLineOnly)
{
    Manager.WithTransactions = false;
    // Only a writes a pre-section line, which the second description sees.
    Manager.PreText = {"dbo.a"};
    struct Seen {
        int Lines;
        QString Last;
        int PreLines;
        // C++20 defaulted comparison, so whole records can be compared.
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    // Records each description's view of the main and pre sections, both in the first round and
    // during the writing.
    Manager.OnDescribe = [this, &seen](TDependItem&, bool) {
        const TStringList& lines = Manager.Script();
        seen.push_back({lines.Count(), lines.Count() > 0 ? lines[lines.Count() - 1] : QString(),
                        Manager.PreScript().Count()});
    };
    const QStringList written = Assemble(
        {DropOf("X:a", tdDropObject), DropOf("X:b", tdDropObject), DropOf("X:c", tdDropObject), DropOf("X:d", tdDropObject)});
    // Eight descriptions: four before the writing and four while writing. The second sees a's line
    // and a's pre line. The third sees only b's line, yet the pre section still holds one line
    // although b is not in PreText. The last four start empty.
    const std::vector<Seen> expected = {
        {0, "", 0},
        {1, "tdDropObject dbo.a", 1},
        {1, "tdDropObject dbo.b", 1},
        {1, "tdDropObject dbo.c", 1},
        {0, "", 0},
        {0, "", 0},
        {0, "", 0},
        {0, "", 0},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], expected[i]) << "description " << i << " saw " << seen[i].Lines << " lines ending "
                                        << seen[i].Last.toStdString();
    }
    EXPECT_EQ(written.count(QStringLiteral("tdDropObject dbo.a")), 1);
    EXPECT_EQ(written.count(QStringLiteral("PRE tdDropObject dbo.a")), 1);
    // Four main lines plus a's one pre line.
    EXPECT_EQ(written.size(), 5);
}

TEST_F(AssemblyTest, AnErrorInTheSplitIsWrittenAndRaised)
{
    Manager.FailOn = "dbo.b";
    // b is the second item, so its error is reported as row 1.
    Register({DropOf("X:a", tdDropObject), DropOf("X:b", tdDropObject)});
    // The error's text is left in the main section before the exception leaves GoMakeScripts.
    EXPECT_THROW(Manager.GoMakeScripts(), std::runtime_error);
    EXPECT_TRUE(Manager.Script().ToStringList().contains("Error at row 1 "));
}

TEST_F(AssemblyTest, AnErrorWritingColumnChangesReplacesTheItemText)
{
    // Makes the column-changes step raise, so its text is replaced by the error line for row 0.
    Manager.FailTableItems = true;
    Register({ItemSpec{"", "T:t@t", tdNone, "", "T:t", tdUpdateTableCreates}});
    EXPECT_THROW(Manager.GoMakeScripts(), std::runtime_error);
    EXPECT_TRUE(Manager.Script().ToStringList().contains("Error during Describe Table Items - row 0"));
}

TEST(DDLTriggerAssemblyTest, DatabaseTriggersAreCreatedLastAndOnce)
{
    TSQL2005Schema target;
    // A SQL Server target schema is given here, unlike the fixture's manager.
    TRecordingManager manager(nullptr, &target);
    manager.WithTransactions = false;
    TBaseList sourceRecords(QStringLiteral("Source Dependents"));
    TBaseList targetRecords(QStringLiteral("Target Dependents"));
    manager.SetSourceDependents(&sourceRecords);
    manager.SetTargetDependents(&targetRecords);
    auto dependents = TScriptTestObjects::NewDependentList();
    manager.SetDependentList(dependents.get());
    TObjectPool pool;
    // The stop item has no object, so its line ends in the space after the step.
    manager.NewDropScript(nullptr, nullptr, tdStopDDLTrigger);
    manager.NewCreateScript(pool("DBTR:a"), nullptr, tdCreateObject);
    // A second database trigger with the same name is created only once.
    manager.NewCreateScript(pool("DBTR:a@again"), nullptr, tdCreateObject);
    manager.NewCreateScript(pool("DBTR:s"), nullptr, tdStartDDLTrigger);
    manager.NewCreateScript(pool("V:v"), nullptr, tdCreateView);
    manager.GoMakeScripts();
    // The database trigger is created after the view, just before the DDL-trigger start.
    EXPECT_EQ(manager.Script().ToStringList(), (QStringList{"tdStopDDLTrigger ", "tdCreateView dbo.v",
                                                            "tdCreateObject dbo.a", "tdStartDDLTrigger dbo.s"}));
}

TEST(DDLTriggerAssemblyTest, ADatabaseTriggerDropWaitsForTheDDLPass)
{
    TRecordingManager manager;
    manager.WithTransactions = false;
    TBaseList targetRecords(QStringLiteral("Target Dependents"));
    manager.SetTargetDependents(&targetRecords);
    auto dependents = TScriptTestObjects::NewDependentList();
    manager.SetDependentList(dependents.get());
    TObjectPool pool;
    manager.NewDropScript(nullptr, nullptr, tdStopDDLTrigger);
    manager.NewDropScript(pool("DBTR:d"), nullptr, tdDropObject);
    manager.NewDropScript(pool("T:t"), nullptr, tdDropTable);
    manager.GoMakeScripts();
    // The database trigger's drop waits until after the table drop.
    EXPECT_EQ(manager.Script().ToStringList(),
              (QStringList{"tdStopDDLTrigger ", "tdDropTable dbo.t", "tdDropObject dbo.d"}));
}

// ---------------------------------------------------------------------------
// Transactions

TEST_F(AssemblyTest, EachBlockIsOpenedWhenNoneRunsAndTestedBehind)
{
    Assemble({DropOf("T:t", tdDropTable), DropOf("V:v", tdDropView)});
    // One opening line in the pre section.
    EXPECT_EQ(Manager.PreScript().ToStringList(), (QStringList{"BEGIN TRANSACTION"}));
    // Each block is followed by an error test, and each later block opens with BEGIN TRAN. The
    // view is dropped before the table.
    EXPECT_EQ(Manager.Script().ToStringList(),
              (QStringList{"tdDropView dbo.v", "IF @@ERROR <> 0 ROLLBACK", "BEGIN TRAN", "tdDropTable dbo.t",
                           "IF @@ERROR <> 0 ROLLBACK"}));
}

TEST_F(AssemblyTest, TextThatCannotRunInATransactionPausesIt)
{
    Manager.NoTransaction = {"dbo.v"};
    Assemble({DropOf("T:t", tdDropTable), DropOf("V:v", tdDropView)});
    // The view's text is preceded by COMMIT and gets no error test; the next block opens a
    // transaction again.
    EXPECT_EQ(Manager.Script().ToStringList(),
              (QStringList{"COMMIT", "tdDropView dbo.v", "BEGIN TRAN", "tdDropTable dbo.t",
                           "IF @@ERROR <> 0 ROLLBACK"}));
}

TEST_F(AssemblyTest, ConsecutivePropertyDropsFormOneGroup)
{
    Assemble({DropOf("S:s", tdDropSecPolicy), DropOf("EP:p1", tdDropProperty, "T:a"),
              DropOf("EP:p2", tdDropProperty, "T:b"), DropOf("EP:p3", tdDropProperty, "T:c")});
    // The three property drops in a row share a single BEGIN TRAN and a single test.
    EXPECT_EQ(Manager.Script().ToStringList(),
              (QStringList{"tdDropSecPolicy dbo.s", "IF @@ERROR <> 0 ROLLBACK", "BEGIN TRAN", "tdDropProperty dbo.a",
                           "tdDropProperty dbo.b", "tdDropProperty dbo.c", "IF @@ERROR <> 0 ROLLBACK"}));
}

TEST_F(AssemblyTest, PreTextIsBracketedToo)
{
    Manager.PreText = {"dbo.v"};
    Assemble({DropOf("V:v", tdDropView)});
    // The pre section's own line is opened and tested like any main-section block.
    EXPECT_EQ(Manager.PreScript().ToStringList(),
              (QStringList{"BEGIN TRANSACTION", "PRE tdDropView dbo.v", "IF @@ERROR <> 0 ROLLBACK"}));
    EXPECT_EQ(Manager.Script().ToStringList(),
              (QStringList{"BEGIN TRAN", "tdDropView dbo.v", "IF @@ERROR <> 0 ROLLBACK"}));
}

TEST_F(AssemblyTest, SingleTransactionModeGivesOneBeginInFrontOfThePreScript)
{
    TOptions options;
    // The options must be for a schema compare so they carry script options with these settings.
    options.SetOptionsType(otSSComp);
    options.GetScriptOptions()->UseTransactions = true;
    options.GetScriptOptions()->SingleTransaction = true;
    Manager.SetOptions(&options);
    Assemble({DropOf("T:t", tdDropTable), DropOf("V:v", tdDropView), CreateOf("V:w", tdCreateView)});
    // The two transaction options put the manager in single-script mode.
    EXPECT_TRUE(Manager.IsSingleScriptMode());
    EXPECT_EQ(Manager.PreScript().ToStringList(), (QStringList{"BEGIN TRANSACTION"}));
    // One BEGIN TRANSACTION is written in the pre section, and the blocks get no lines of their
    // own.
    EXPECT_EQ(Manager.Script().ToStringList(), (QStringList{"tdDropView dbo.v", "tdDropTable dbo.t", "tdCreateView dbo.w"}));
}

} // namespace

}  // namespace script_assembly_test
