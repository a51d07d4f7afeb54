/*
 * Covers the Service Broker and storage model classes. TService keeps its contracts in a list
 * exposed as line-separated text, and a queue hides a file group equal to its default. Several
 * classes own named lists of set item classes and have NoCompareList skip texts. New assemblies
 * and other objects start from set defaults. TSQLStoplist::SortWords orders both stopword lists.
 * MakeWord builds a stopword for a list to take over, and Keys renders each list as "language
 * word" strings for comparison.
 */
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_storage.h"

#include "model/sqlserver/sql_test_fixtures.h"
#include "core/string_list.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace sql_broker_storage_test {

namespace {

// Returned as a unique pointer so the list's Add takes ownership of it.
std::unique_ptr<TSQLStopword> MakeWord(int LanguageID, const QString& Word)
{
    auto stopword = std::make_unique<TSQLStopword>();
    stopword->LanguageID = LanguageID;
    stopword->Word = Word;
    return stopword;
}

// Each entry reads as the language ID, a space and the word, for example "1033 apple".
QStringList Keys(const TBaseList& Words)
{
    QStringList keys;
    for (int i = 0; i < Words.Count(); ++i) {
        const auto* word = Words.ItemAs<TSQLStopword>(i);
        keys << QString::number(word->LanguageID) + QLatin1Char(' ') + word->Word;
    }
    return keys;
}

} // namespace

TEST(SQLBrokerTest, ServiceContractsAreLines)
{
    TService service;
    EXPECT_TRUE(service.Contracts().isEmpty());
    const TPropInfo* contracts = service.ClassType().FindProperty(u"Contracts");
    ASSERT_NE(contracts, nullptr);
    // Writing the property as text splits it into lines, so "C1\r\nC2" gives two contracts.
    contracts->SetStr(&service, QStringLiteral("C1\r\nC2"));
    EXPECT_EQ(service.ContractList()->Count(), 2);
    // Reading back joins the lines with CRLF; empty parts are skipped so a trailing line break
    // does not change the result.
    EXPECT_EQ(contracts->GetStr(&service).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), QStringList({"C1", "C2"}));
    // SetContracts replaces the list rather than appending, so one contract remains.
    service.SetContracts(QStringLiteral("C3"));
    EXPECT_EQ(service.ContractList()->Count(), 1);
}

TEST(SQLBrokerTest, QueueHidesTheDefaultFileGroup)
{
    TSQL2008Queue queue;
    queue.DefaultFileGroup = QStringLiteral("PRIMARY");
    queue.SetFileGroup(QStringLiteral("PRIMARY"));
    // Read through the published property, a file group equal to DefaultFileGroup gives an empty
    // string.
    EXPECT_TRUE(queue.ClassType().FindProperty(u"FileGroup")->GetStr(&queue).isEmpty());
    queue.SetFileGroup(QStringLiteral("QUEUES"));
    // A file group other than the default reads back as set.
    EXPECT_EQ(queue.FileGroup(), "QUEUES");
    EXPECT_NE(queue.ClassType().FindProperty(u"PoisonMsgHandling"), nullptr);
}

TEST(SQLBrokerTest, OwnedListsAndComparisonSkips)
{
    const TContract contract;
    EXPECT_EQ(contract.Messages()->ListName, "Messages");
    EXPECT_EQ(contract.Messages()->StoreClass()->Name(), "TContractMessage");
    // Each skip list ends with its last name and a comma-space.
    EXPECT_TRUE(contract.NoCompareList().endsWith(QStringLiteral(" Messages, ")));
    EXPECT_TRUE(TRoute().NoCompareList().endsWith(QStringLiteral(" Lifetime, Definition, ")));
    EXPECT_EQ(TContractMessage().SentBy, sbInitiator);
    EXPECT_EQ(TMessageType().Validation, vtNone);
}

TEST(SQLStorageTest, NewAssemblyIsSafeAndTrustedWithItsFiles)
{
    const TAssembly assembly;
    EXPECT_TRUE(assembly.HasTrustedListing);
    EXPECT_EQ(assembly.Access, alSafe);
    EXPECT_FALSE(assembly.Visible);
    EXPECT_EQ(assembly.Files()->ListName, "Assembly Files");
    EXPECT_EQ(assembly.Files()->StoreClass()->Name(), "TAssemblyFile");
    // An assembly file skips what a base object skips plus ID, Name and ParentID, appended as ",
    // ID, Name, ParentID, ".
    EXPECT_EQ(TAssemblyFile().NoCompareList(),
              TSQLBaseObject().NoCompareList() + QStringLiteral(",  ID, Name, ParentID, "));
}

TEST(SQLStorageTest, OwnedListsAndComparisonSkips)
{
    const TPartitionFunction function;
    EXPECT_EQ(function.Params()->ListName, "Partition Function Param");
    EXPECT_EQ(function.Params()->StoreClass()->Name(), "TSQLParamColumn");
    const TSQLStoplist stoplist;
    EXPECT_EQ(stoplist.AddedStopwords()->ListName, "Added Stopword");
    EXPECT_EQ(stoplist.DeletedStopwords()->ListName, "Deleted Stopword");
    EXPECT_EQ(stoplist.DeletedStopwords()->StoreClass()->Name(), "TSQLStopword");
    const TSearchPropertyList properties;
    EXPECT_EQ(properties.SearchProperties()->ListName, "Search Properties");
    EXPECT_EQ(properties.SearchProperties()->StoreClass()->Name(), "TSearchPropertyItem");
    EXPECT_TRUE(TDBSchema().NoCompareList().endsWith(QStringLiteral(" Name, ")));
    EXPECT_TRUE(TPartitionScheme().NoCompareList().endsWith(QStringLiteral(" FileGroups, ")));
    EXPECT_EQ(TSQLPlanGuide().ScopeType, stObject);
}

TEST(SQLStorageTest, SortWordsComparesLanguageAndWordAsText)
{
    TSQLStoplist stoplist;
    // Words are added out of order on purpose, so the sort has to move them.
    stoplist.AddedStopwords()->Add(MakeWord(2057, QStringLiteral("colour")));
    stoplist.AddedStopwords()->Add(MakeWord(999, QStringLiteral("a")));
    stoplist.AddedStopwords()->Add(MakeWord(1033, QStringLiteral("Zebra")));
    stoplist.AddedStopwords()->Add(MakeWord(1033, QStringLiteral("apple")));
    stoplist.DeletedStopwords()->Add(MakeWord(1033, QStringLiteral("the")));
    stoplist.DeletedStopwords()->Add(MakeWord(1031, QStringLiteral("der")));

    stoplist.SortWords();

    // Language and word are compared as text, so "999" sorts after "2057". The case is ignored, so
    // "apple" comes before "Zebra".
    EXPECT_EQ(Keys(*stoplist.AddedStopwords()), QStringList({"1033 apple", "1033 Zebra", "2057 colour", "999 a"}));
    // The deleted list is sorted too, so 1031 moves ahead of 1033.
    EXPECT_EQ(Keys(*stoplist.DeletedStopwords()), QStringList({"1031 der", "1033 the"}));
    const TSQLStopword word;
    // The static compare function given a default stopword and the stoplist itself returns 0.
    EXPECT_EQ(TSQLStoplist::SortStopword(&word, &stoplist), 0);
}

}  // namespace sql_broker_storage_test
