/*
 * Checks the loader's dependency step, its query text under a schema list, trigger placement, and
 * the alert raised by a failing query. Objects are added with UseOraName set and filed under their
 * DisplayName. Replayed dependency rows name both ends by owner, name and catalog type, and the
 * test expects only rows whose two ends resolve to loaded objects of a fitting kind to survive.
 * Trigger placement is checked through MapTriggers, which empties the caller's pointer for each
 * trigger it attaches and leaves it set for those it refuses.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"

#include "model/base_list.h"
#include "model/dependency.h"
#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"

#include <gtest/gtest.h>

#include <memory>

namespace ora_load_dependencies_test {

namespace {

using ora_replay::Cells;
using ora_replay::GoldenSql;

// Width of a dependency row: referencing owner, name and type, referenced owner, name and type,
// and a seventh cell that Row sets to HARD.
enum { DependencyFields = 7 };

class OracleLoadDependenciesTest : public ora_replay::OracleReplayLoad {
protected:
    // The list owns the new object and the caller gets a non-owning pointer; the pointer and key
    // are taken before the move because Made is empty afterwards.
    template <class T>
    T* Add(TBaseList& List, const char* Owner, const char* Name)
    {
        auto Made = std::make_unique<T>();
        Made->UseOraName = true;
        Made->SetOwner(QString::fromLatin1(Owner));
        Made->SetName(QString::fromLatin1(Name));
        T* Result = Made.get();
        const QString Key = Result->DisplayName();
        List.AddDict(Key, std::move(Made));
        return Result;
    }

    static Cells Row(const char* Owner, const char* Name, const char* Type, const char* RefOwner, const char* RefName,
        const char* RefType)
    {
        return Cells{{0, QString::fromLatin1(Owner)}, {1, QString::fromLatin1(Name)}, {2, QString::fromLatin1(Type)},
            {3, QString::fromLatin1(RefOwner)}, {4, QString::fromLatin1(RefName)}, {5, QString::fromLatin1(RefType)},
            {6, QStringLiteral("HARD")}};
    }
};

TEST_F(OracleLoadDependenciesTest, OnlyDependenciesBetweenLoadedObjectsOfTheRightKindAreKept)
{
    TOracleSchema& Schema = *Load.OraSchema();
    TOracleTable* Emp = Add<TOracleTable>(*Schema.Tables(), "APP", "EMP");
    TOracleView* EmpView = Add<TOracleView>(*Schema.Views(), "APP", "EMP_V");
    Add<TOraclePackage>(*Schema.Packages(), "APP", "PKG");
    Add<TOraclePackageBody>(*Schema.PackageBodies(), "APP", "PKG");
    // A cluster filed under a table's key is no table.
    Add<TOracleCluster>(*Schema.Tables(), "APP", "CLU");
    // Stored names are in their scripted form.
    Add<TOracleView>(*Schema.Views(), "APP", "\"low_v\"");
    // Given a quoted name, the table is keyed in quoted form, and the row naming plain low still
    // finds it.
    Add<TOracleTable>(*Schema.Tables(), "APP", "\"low\"");
    TOracleSynonym* EmpSynonym = Add<TOracleSynonym>(*Schema.Synonyms(), "APP", "EMP_SYN");
    // Four of the ten rows survive: EMP_V on EMP, EMP_V on EMP_SYN, low_v on low, and EMP_SYN on
    // EMP. The package-body row, the PUBLIC and SYS references, the cluster, the missing GONE and
    // the NON-EXISTENT type are not among them.
    Use("dependencies.sql", DependencyFields,
        {Row("APP", "EMP_V", "VIEW", "APP", "EMP", "TABLE"),
            Row("APP", "PKG", "PACKAGE BODY", "APP", "PKG", "PACKAGE"),
            Row("APP", "EMP_V", "VIEW", "PUBLIC", "DUAL", "SYNONYM"),
            Row("APP", "EMP_V", "VIEW", "SYS", "STANDARD", "PACKAGE"),
            Row("APP", "EMP_V", "VIEW", "APP", "EMP_SYN", "SYNONYM"),
            Row("APP", "EMP_V", "VIEW", "APP", "CLU", "TABLE"),
            Row("APP", "EMP_V", "VIEW", "APP", "GONE", "TABLE"),
            Row("APP", "EMP_V", "VIEW", "APP", "EMP", "NON-EXISTENT"),
            Row("APP", "low_v", "VIEW", "APP", "low", "TABLE"),
            Row("APP", "EMP_SYN", "SYNONYM", "APP", "EMP", "TABLE")});
    ASSERT_TRUE(Load.LoadDependencies()) << AlertTexts().join(u'\n').toStdString();
    const TBaseList& Dependencies = *Schema.DependencyList();
    ASSERT_EQ(Dependencies.Count(), 4);
    const auto* First = Dependencies.ItemAs<TDependency>(0);
    EXPECT_EQ(First->ReferencingObject, EmpView);
    EXPECT_EQ(First->ReferencedObject, Emp);
    // Each end takes its ID from OraID, and DependencyID equals the referenced object's ID.
    EXPECT_EQ(First->ReferencingID, EmpView->OraID());
    EXPECT_EQ(First->ReferencedID, Emp->OraID());
    EXPECT_EQ(First->DependencyID, Emp->OraID());
    // Names are stored as quoted owner and name joined by a dot.
    EXPECT_EQ(First->ReferencingName, QStringLiteral("\"APP\".\"EMP_V\""));
    EXPECT_EQ(First->ReferencedName, QStringLiteral("\"APP\".\"EMP\""));
    EXPECT_EQ(EmpView->ID(), EmpView->OraID());
    EXPECT_EQ(Emp->ID(), Emp->OraID());
    // A view on a synonym, and the synonym on its table, as any other kind.
    EXPECT_EQ(Dependencies.ItemAs<TDependency>(1)->ReferencedObject, EmpSynonym);
    // Lower-case names are found under their quoted keys.
    EXPECT_EQ(Dependencies.ItemAs<TDependency>(2)->ReferencedName, QStringLiteral("\"APP\".\"low\""));
    const auto* OnTable = Dependencies.ItemAs<TDependency>(3);
    EXPECT_EQ(OnTable->ReferencingObject, EmpSynonym);
    EXPECT_EQ(OnTable->ReferencedObject, Emp);
    EXPECT_EQ(EmpSynonym->ID(), EmpSynonym->OraID());
}

TEST_F(OracleLoadDependenciesTest, ASchemaListKeepsRowsByOwnerOrReferencedOwner)
{
    // The schema list is set on the connection info; the query lines are joined with CRLF and
    // given a trailing CRLF before comparing them with the file.
    Info.SetSchemaToInclude(QStringLiteral("APP"));
    Connect.SetConnection(&Info);
    EXPECT_EQ(Load.DependencyQueryLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
        GoldenSql("dependencies_app.sql"));
}

TEST_F(OracleLoadDependenciesTest, TriggersGoToTheirTableViewOrTheDatabase)
{
    TOracleSchema& Schema = *Load.OraSchema();
    TOracleTable* Emp = Add<TOracleTable>(*Schema.Tables(), "APP", "EMP");
    TOracleView* EmpView = Add<TOracleView>(*Schema.Views(), "APP", "EMP_V");
    Add<TOracleCluster>(*Schema.Tables(), "APP", "CLU");
    // Builds an unattached trigger of the given owner kind on APP.Owner.
    auto Make = [](TTriggerOwner Kind, const char* Owner) {
        auto Trigger = std::make_unique<TOracleTrigger>();
        Trigger->TriggerOwner = Kind;
        Trigger->OwnerOwner = QStringLiteral("APP");
        Trigger->OwnerName = QString::fromLatin1(Owner);
        return Trigger;
    };
    auto OnTable = Make(toTable, "EMP");
    auto OnView = Make(toView, "EMP_V");
    // A database trigger has no owner object and is expected in DDLTriggers.
    auto OnDatabase = Make(toDB, "");
    auto OnFiltered = Make(toTable, "FILTERED");
    auto OnCluster = Make(toTable, "CLU");
    EXPECT_TRUE(Load.MapTriggers(OnTable));
    EXPECT_TRUE(Load.MapTriggers(OnView));
    EXPECT_TRUE(Load.MapTriggers(OnDatabase));
    // FILTERED is not loaded and CLU is a cluster in the tables list, so neither trigger is
    // attached and both calls return false.
    EXPECT_FALSE(Load.MapTriggers(OnFiltered));
    EXPECT_FALSE(Load.MapTriggers(OnCluster));
    EXPECT_EQ(Emp->Triggers()->Count(), 1);
    EXPECT_EQ(EmpView->Triggers()->Count(), 1);
    EXPECT_EQ(Schema.DDLTriggers()->Count(), 1);
    // The triggers not attached stay with the caller.
    EXPECT_NE(OnFiltered, nullptr);
    EXPECT_NE(OnCluster, nullptr);
    EXPECT_EQ(OnTable, nullptr);
}

TEST_F(OracleLoadDependenciesTest, AFailingQueryAlertsUnderItsOwnName)
{
    // The dependency SQL is registered as failing with an Oracle error text; the expected alert
    // starts with the step's own label.
    DbFixtureStatement Failing;
    Failing.Sql = GoldenSql("dependencies.sql");
    Failing.Fails = true;
    Failing.ErrorText = QStringLiteral("ORA-00942: table or view does not exist");
    Fixtures->Add(Failing);
    EXPECT_FALSE(Load.LoadDependencies());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Load Deps - "))) << AlertTexts()[0].toStdString();
}

} // namespace

}  // namespace ora_load_dependencies_test
