/*
 * Tests the SQL Server view classes at each version level: which item class each list stores,
 * which script class they name, and whether the full-text index is stored. It also tests how a
 * 2005 view owns and replaces its full-text index.
 */
#include "model/sqlserver/sql_views.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/sqlserver/sql_fulltext.h"
#include "project/persist/fast_xml_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace sql_views_test {

namespace {

struct ViewItemCase {
    const char* ViewClass;
    const char* Indexes;
    const char* Columns;
    const char* Triggers;
    const char* Permissions;
    const char* ScriptClass;
    bool StoresFullText;
};

// Names each parameter row by its view class in test output.
void PrintTo(const ViewItemCase& Case, std::ostream* os)
{
    *os << Case.ViewClass;
}

class ViewItemClassTest : public ::testing::TestWithParam<ViewItemCase> {};

// Gives an empty text when the list or its store class is missing, so such a view compares as
// empty instead of dereferencing null.
QString ItemClass(const TBaseList* List)
{
    return List && List->StoreClass() ? List->StoreClass()->Name() : QString();
}

} // namespace

TEST_P(ViewItemClassTest, EachLevelFixesItsItemClasses)
{
    const ViewItemCase& c = GetParam();
    // Creating by class name also checks, through the dynamic_cast, that each name resolves to a
    // TSQLView.
    std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(c.ViewClass));
    auto* view = dynamic_cast<TSQLView*>(made.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ItemClass(view->Indexes()), QString::fromLatin1(c.Indexes));
    EXPECT_EQ(ItemClass(view->Columns()), QString::fromLatin1(c.Columns));
    EXPECT_EQ(ItemClass(view->Triggers()), QString::fromLatin1(c.Triggers));
    EXPECT_EQ(ItemClass(view->Permissions()), QString::fromLatin1(c.Permissions));
    EXPECT_EQ(view->ScriptClass(), QString::fromLatin1(c.ScriptClass));
    EXPECT_EQ(view->ObjectScriptPosition(), 30);
    const TPropInfo* fullText = view->ClassType().FindProperty(u"FullTextIndex");
    // Full text counts as stored only when the property exists and its stored rule is not Never.
    // The base and Azure views fail one of these.
    EXPECT_EQ(fullText && fullText->StoredRule() != TStoredRule::Never, c.StoresFullText);
}

// Azure follows 2005 except for full text. Azure12 matches 2008, not 2012, in its index class.
INSTANTIATE_TEST_SUITE_P(Levels, ViewItemClassTest, ::testing::Values(
    ViewItemCase{"TSQLView", "TIndex", "TColumn", "TTrigger", "TSQLPermission", "TSQLSvrViewScript", false},
    ViewItemCase{"TSQL2005View", "TSQLIndex", "TSQL2005Column", "TSQLTrigger", "TSQL2005Permission",
                 "TSQLSvr2005ViewScript", true},
    ViewItemCase{"TSQLAzureView", "TSQLIndex", "TSQL2005Column", "TSQLTrigger", "TSQL2005Permission",
                 "TSQLSvr2005ViewScript", false},
    ViewItemCase{"TSQL2008View", "TSQL2008Index", "TSQL2008Column", "TSQLTrigger", "TSQL2005Permission",
                 "TSQLSvr2005ViewScript", true},
    ViewItemCase{"TSQL2012View", "TSQL2012Index", "TSQL2008Column", "TSQLTrigger", "TSQL2005Permission",
                 "TSQLSvr2005ViewScript", true},
    ViewItemCase{"TSQLAzure12View", "TSQL2008Index", "TSQL2008Column", "TSQLTrigger", "TSQL2005Permission",
                 "TSQLSvr2005ViewScript", true}));

TEST(SQLView, OwnsItsFullTextIndex)
{
    TSQL2005View view;
    // A new view starts with no full-text index.
    EXPECT_EQ(view.FullTextIndex(), nullptr);
    view.SetFullTextIndex(new TSQLFullTextIndex);
    view.SetFullTextIndex(new TSQL2008FullTextIndex);   // frees the first
    EXPECT_NE(dynamic_cast<TSQL2008FullTextIndex*>(view.FullTextIndex()), nullptr);
    // Passing nullptr clears the index.
    view.SetFullTextIndex(nullptr);
    EXPECT_EQ(view.FullTextIndex(), nullptr);
}

}  // namespace sql_views_test
