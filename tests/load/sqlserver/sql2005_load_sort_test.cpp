/*
 * Tests SortSchema on several server versions. Each case fills eight schema lists with the same
 * two names in reverse order, sorts, and checks which lists end up in name order. Users,
 * assemblies, schemas and event notifications are sorted on every version listed. Stoplists, plan
 * guides and broker priorities follow one flag, and sequences follow another. A separate test runs
 * the sort on a 2000-level schema and checks that it still returns true but leaves one alert.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"

#include <gtest/gtest.h>

namespace sql2005_load_sort_test {

namespace {

struct SortCase {
    const char* Version;
    // One flag covers all three lists because the cases always expect them to be sorted together.
    bool FullTextAndGuidesSorted;   // stoplists, plan guides, broker priorities
    // Sequences have their own flag because svAZ12 sorts them without the other three.
    bool SequencesSorted;
};

void PrintTo(const SortCase& Case, std::ostream* Out)
{
    *Out << Case.Version;
}

class SortSchemaTest : public ModernLoadTest, public ::testing::WithParamInterface<SortCase> {
protected:
    // Two objects in the reverse of their name order.
    template <class T>
    void AddReversed(TBaseList* List)
    {
        // "Alpha" sorts before "beta" whether the comparison is ordinal or ignores case, so the
        // test does not depend on which one the sort uses.
        for (const char* Name : {"beta", "Alpha"}) {
            auto Made = std::make_unique<T>();
            Made->SetName(QString::fromLatin1(Name));
            // The list takes ownership of each new object through the moved unique_ptr.
            List->Add(std::move(Made));
        }
    }

    // Reads the names back in their current list order.
    static QStringList Names(const TBaseList* List)
    {
        QStringList Result;
        for (int Index = 0; Index < List->Count(); ++Index)
            Result << List->ItemAs<TBaseObject>(Index)->Name();
        return Result;
    }
    static QStringList Expected(bool Sorted)
    {
        // Sorted means the name order; unsorted means the reversed order as it was added.
        return Sorted ? QStringList{QStringLiteral("Alpha"), QStringLiteral("beta")}
                      : QStringList{QStringLiteral("beta"), QStringLiteral("Alpha")};
    }
};

TEST_P(SortSchemaTest, SortsTheListsTheVersionHas)
{
    const SortCase& Case = GetParam();
    // UseVersion returns the version's schema, which is cast to reach the SQL Server lists; a
    // schema of another type throws.
    auto& Target = dynamic_cast<TSQLSvrSchema&>(UseVersion(QString::fromLatin1(Case.Version)));
    AddReversed<TAssembly>(Target.Assemblies());
    AddReversed<TDBSchema>(Target.Schemas());
    AddReversed<TEventNotification>(Target.EventNotifications());
    AddReversed<TSQLStoplist>(Target.Stoplists());
    AddReversed<TSQLPlanGuide>(Target.PlanGuides());
    AddReversed<TSQLBrokerPriority>(Target.BrokerPriorities());
    AddReversed<TSequence>(Target.Sequences());
    AddReversed<TSQLUser>(Target.Users());

    // The sort must succeed and raise no alert on every listed version.
    EXPECT_TRUE(Loader.SortSchema());
    EXPECT_EQ(AlertTexts(), QStringList());
    // The inherited sort, then the lists of every 2005-level schema.
    EXPECT_EQ(Names(Target.Users()), Expected(true));
    EXPECT_EQ(Names(Target.Assemblies()), Expected(true));
    EXPECT_EQ(Names(Target.Schemas()), Expected(true));
    EXPECT_EQ(Names(Target.EventNotifications()), Expected(true));
    // These lists are sorted only where the case's flag says so; otherwise they keep the order
    // they were added in.
    EXPECT_EQ(Names(Target.Stoplists()), Expected(Case.FullTextAndGuidesSorted));
    EXPECT_EQ(Names(Target.PlanGuides()), Expected(Case.FullTextAndGuidesSorted));
    EXPECT_EQ(Names(Target.BrokerPriorities()), Expected(Case.FullTextAndGuidesSorted));
    EXPECT_EQ(Names(Target.Sequences()), Expected(Case.SequencesSorted));
}

// sv9 and svAZ sort neither group. sv10 sorts only stoplists, plan guides and broker priorities;
// sv11 and sv19 sort both groups; svAZ12 sorts only sequences.
INSTANTIATE_TEST_SUITE_P(Versions, SortSchemaTest,
                         ::testing::Values(SortCase{"sv9", false, false}, SortCase{"sv10", true, false},
                                           SortCase{"sv11", true, true}, SortCase{"sv19", true, true},
                                           SortCase{"svAZ", false, false}, SortCase{"svAZ12", false, true}));

TEST(SortSchemaFailureTest, AFailureAfterTheInheritedSortKeepsItsResultAndAlerts)
{
    // A schema without the lists of 2005: the inherited sort succeeds, the
    // rest cannot run.
    TSQL2005Load Loader(nullptr);
    // A 2000-level schema has none of the lists the 2005 step sorts.
    Loader.SetSchema(std::make_unique<TSQL2000Schema>());
    // The result of the inherited sort is kept, so the call returns true even though a later step
    // fails.
    EXPECT_TRUE(Loader.SortSchema());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    const TAlertListItem* Alert = Loader.SchemaAlerts()->Items(0);
    // The failure is reported as one esBad alert captioned "Sorting Schema".
    EXPECT_EQ(Alert->ObjectName, QStringLiteral("Sorting Schema"));
    EXPECT_EQ(Alert->AlertType, esBad);
}

} // namespace

}  // namespace sql2005_load_sort_test
