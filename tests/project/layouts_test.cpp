/*
 * Checks how compare and view layouts reset, copy and store their data-compare flags, and how
 * layout collections hand out per-project layouts and keep a default copy. It also covers saving
 * the layout configuration to a file and reading it back, and finding, sorting and storing the
 * project history list. Each test works on objects in memory or on files in a temporary folder.
 */
#include "project/layouts.h"

#include "project/history_list.h"
#include "project/system_settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace layouts_test {

namespace {

// The fields a factory reset sets. HideTitle, DCOptions, LayoutID and IsNew are left out because
// some resets keep them.
void ExpectFactoryLook(const TCompareLayout& Layout)
{
    EXPECT_EQ(Layout.ColumnsOrder, QByteArray("0123465"));
    EXPECT_EQ(Layout.ColumnsAlign, QByteArray("LRRCCLL"));
    EXPECT_EQ(Layout.GroupStyle, gsObjects);
    EXPECT_EQ(Layout.TabsOrder, QStringLiteral("01234"));
    EXPECT_EQ(Layout.TopHeight, -1);
    EXPECT_EQ(Layout.FontSize, 10);
    EXPECT_EQ(Layout.ServerType, 0);
    EXPECT_TRUE(Layout.AutoSave);
    EXPECT_FALSE(Layout.SaveSort);
}

TEST(CompareLayoutTest, NewLayoutHasTheFactoryLook)
{
    const TCompareLayout layout;
    ExpectFactoryLook(layout);
    EXPECT_EQ(layout.DCOptions, QByteArray("000"));
    EXPECT_EQ(layout.LayoutID, -1);
    EXPECT_TRUE(layout.IsNew);
}

// Each revert sets a different group of fields. V5 resets FontSize and HideTitle but keeps
// ServerType, AutoSave and SaveSort. V6 also resets ServerType but still keeps AutoSave. The
// factory reset keeps HideTitle.
TEST(CompareLayoutTest, LooksKeepWhatTheyDoNotSet)
{
    TCompareLayout layout;
    layout.ServerType = 2;
    layout.AutoSave = false;
    layout.SaveSort = true;
    layout.HideTitle = true;
    layout.FontSize = 14;
    layout.RevertToV5Look();
    EXPECT_EQ(layout.ColumnsOrder, QByteArray("0123456"));
    EXPECT_EQ(layout.ColumnsAlign, QByteArray("LLLCCLL"));
    EXPECT_EQ(layout.GroupStyle, gsNone);
    EXPECT_EQ(layout.FontSize, 10);
    EXPECT_EQ(layout.ServerType, 2);
    EXPECT_FALSE(layout.AutoSave);
    EXPECT_TRUE(layout.SaveSort);
    EXPECT_FALSE(layout.HideTitle);

    layout.HideTitle = true;
    layout.RevertToV6Look();
    EXPECT_EQ(layout.ColumnsOrder, QByteArray("0123465"));
    EXPECT_EQ(layout.ServerType, 0);
    EXPECT_FALSE(layout.AutoSave);
    EXPECT_FALSE(layout.HideTitle);

    layout.HideTitle = true;
    layout.RevertToFactoryDefault();
    ExpectFactoryLook(layout);
    EXPECT_TRUE(layout.HideTitle);
}

// Assign keeps the target's LayoutID and IsNew and does not copy TopHeight. It negates
// ResultsSort, so copying the copy brings back 3.
TEST(CompareLayoutTest, AssignKeepsIdentityAndInvertsTheSortSign)
{
    TCompareLayout source;
    source.LayoutID = 7;
    source.ResultsSort = 3;
    source.FontSize = 12;
    source.TopHeight = 55;
    source.IsNew = false;
    TCompareLayout target;
    target.LayoutID = 2;
    target.Assign(&source);
    EXPECT_EQ(target.LayoutID, 2);
    EXPECT_TRUE(target.IsNew);
    EXPECT_EQ(target.ResultsSort, -3);
    EXPECT_EQ(target.FontSize, 12);
    EXPECT_EQ(target.TopHeight, -1);
    TCompareLayout copyOfCopy;
    copyOfCopy.Assign(&target);
    EXPECT_EQ(copyOfCopy.ResultsSort, 3);
}

// Flags 1 to 3 map to the characters of DCOptions, so setting flag 2 gives "010", and flags 0 and
// 4 are ignored. Setting flag 3 on the one-character "1" pads the middle with '0', which gives
// "101".
TEST(CompareLayoutTest, DataCompareFlagsOneToThreeOnly)
{
    TCompareLayout layout;
    layout.SetDCOption(2, true);
    layout.SetDCOption(4, true);
    layout.SetDCOption(0, true);
    EXPECT_EQ(layout.DCOptions, QByteArray("010"));
    EXPECT_TRUE(layout.GetDCOption(2));
    EXPECT_FALSE(layout.GetDCOption(0));
    EXPECT_FALSE(layout.GetDCOption(4));
    layout.DCOptions = "1";
    EXPECT_FALSE(layout.GetDCOption(3));
    layout.SetDCOption(3, true);
    EXPECT_EQ(layout.DCOptions, QByteArray("101"));
}

// Assign copies the view fields but not LayoutID or SpecialChars. The factory reset puts TreeLeft
// back to 233 and clears SpecialChars.
TEST(ViewLayoutTest, AssignLeavesIdentityAndClipboardSwitches)
{
    TViewLayout source;
    source.LayoutID = 4;
    source.TreeLeft = 100;
    source.SearchOptions = "abc";
    source.SpecialChars = true;
    TViewLayout target;
    target.Assign(&source);
    EXPECT_EQ(target.LayoutID, -1);
    EXPECT_EQ(target.TreeLeft, 100);
    EXPECT_EQ(target.SearchOptions, QByteArray("abc"));
    EXPECT_FALSE(target.SpecialChars);
    target.SpecialChars = true;
    target.RevertToFactoryDefault();
    EXPECT_EQ(target.TreeLeft, 233);
    EXPECT_FALSE(target.SpecialChars);
}

TEST(LayoutCollectionTest, ProjectLayoutsStartFromTheDefault)
{
    TCompareLayouts layouts;
    // Asking for an unknown project ID creates a new layout with that ID. There is no default yet,
    // so DefaultIndex is -1.
    TCompareLayout* first = layouts.GetProjectLayout(5);
    EXPECT_TRUE(first->IsNew);
    EXPECT_EQ(first->LayoutID, 5);
    ExpectFactoryLook(*first);
    EXPECT_EQ(layouts.DefaultIndex(), -1);

    first->FontSize = 16;
    // MakeAsDefault appends a copy of item 0 as the default at index 1, and later project layouts
    // start from that copy's values.
    layouts.MakeAsDefault(0);
    ASSERT_EQ(layouts.DefaultIndex(), 1);
    EXPECT_EQ(layouts.GetItem(1)->FontSize, 16);

    TCompareLayout* second = layouts.GetProjectLayout(6);
    EXPECT_EQ(second->FontSize, 16);
    EXPECT_EQ(layouts.GetProjectLayout(5), first);
    EXPECT_FALSE(first->IsNew);

    second->FontSize = 8;
    layouts.RevertToDefault(layouts.IndexOf(second));
    EXPECT_EQ(second->FontSize, 16);
    // An index past the end changes nothing. Layout 6 is still at index 2, after layout 5 and the
    // default.
    layouts.RevertToDefault(42);
    EXPECT_EQ(layouts.FindLayoutIndex(second), 2);
}

TEST(SystemLayoutCfgTest, MakeLayoutDefaultPicksTheCollectionOfTheKind)
{
    TSystemLayoutCfg cfg;
    TViewLayout* view = cfg.ViewLayouts()->GetProjectLayout(3);
    view->TreeLeft = 99;
    // A view layout becomes the default of the view collection only, which is why the compare list
    // stays empty.
    cfg.MakeLayoutDefault(view);
    ASSERT_NE(cfg.ViewLayouts()->FindLayout(-1), nullptr);
    EXPECT_EQ(cfg.ViewLayouts()->FindLayout(-1)->TreeLeft, 99);
    EXPECT_EQ(cfg.CompareLayoutsList()->Count(), 0);
    THistoryItem other;
    // Neither a history item nor nullptr is a layout, so neither call adds one, and the view count
    // stays at 2.
    cfg.MakeLayoutDefault(&other);
    cfg.MakeLayoutDefault(nullptr);
    EXPECT_EQ(cfg.ViewLayouts()->Count(), 2);
}

TEST(SystemLayoutCfgTest, FileRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("SystemCfg.xml"));
    {
        TSystemLayoutCfg cfg;
        TCompareLayout* compare = cfg.CompareLayoutsList()->GetProjectLayout(4);
        compare->ColumnsWidths = "10,20";
        compare->ResultsSort = -2;
        compare->SetDCOption(1, true);
        cfg.ViewLayouts()->GetProjectLayout(4)->SQLFontSize = 12;
        // Layout 9 is requested but never changed, and it is still saved: the reloaded file holds
        // two view layouts.
        cfg.ViewLayouts()->GetProjectLayout(9);
        cfg.Save(fileName);
    }
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<SystemCfg>"));
    EXPECT_TRUE(text.contains("CompareLayoutsListItem"));
    EXPECT_TRUE(text.contains("Class=\"CompareLayout\""));

    TSystemLayoutCfg loaded;
    loaded.Load(fileName);
    ASSERT_EQ(loaded.CompareLayoutsList()->Count(), 1);
    const TCompareLayout* compare = loaded.CompareLayoutsList()->GetItem(0);
    EXPECT_EQ(compare->LayoutID, 4);
    EXPECT_EQ(compare->ColumnsWidths, QByteArray("10,20"));
    EXPECT_EQ(compare->ResultsSort, -2);
    // SetDCOption(1) set the first character, which survives the reload as "100".
    EXPECT_EQ(compare->DCOptions, QByteArray("100"));
    ASSERT_EQ(loaded.ViewLayouts()->Count(), 2);
    EXPECT_EQ(loaded.ViewLayouts()->FindLayout(4)->SQLFontSize, 12);

    TSystemLayoutCfg untouched;
    // Loading a file that does not exist leaves the configuration empty.
    untouched.Load(dir.filePath(QStringLiteral("missing.xml")));
    EXPECT_EQ(untouched.ViewLayouts()->Count(), 0);
}

TEST(HistoryListTest, FindsAndSortsByLastUse)
{
    THistoryList history;
    const auto add = [&history](int PID, const char* Name, double Used) {
        THistoryItem* item = history.Add();
        item->PID = PID;
        item->HistoryName = QString::fromLatin1(Name);
        item->LastUsed = TDateTime{Used};
    };
    add(1, "Old", 40000);
    add(2, "Never", 0);
    add(3, "Newer", 45000);
    EXPECT_EQ(history.FindByID(3)->HistoryName, QStringLiteral("Newer"));
    // FindByName ignores case.
    EXPECT_EQ(history.FindByName(QStringLiteral("OLD"))->PID, 1);
    EXPECT_EQ(history.FindByID(8), nullptr);
    // Sort(false) gives PIDs 2, 3, 1 and Sort(true) gives exactly the reverse, 1, 3, 2. The item
    // with no use time comes first in the first order and last in the second.
    history.Sort(false);
    EXPECT_EQ(history.GetItem(0)->PID, 2);
    EXPECT_EQ(history.GetItem(2)->PID, 1);
    history.Sort(true);
    EXPECT_EQ(history.GetItem(0)->PID, 1);
    EXPECT_EQ(history.GetItem(2)->PID, 2);
}

TEST(HistoryListTest, HistoryFileRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSystemSettings settings;
    // SaveProjectHistory and LoadProjectHistory both use ProjectFolder, which is given a trailing
    // separator here.
    settings.ProjectFolder = dir.path() + u'/';
    THistoryList history;
    THistoryItem* item = history.Add();
    item->PID = 4;
    item->HistoryName = QStringLiteral("Nightly");
    item->Frequency = 3;
    item->ProjectDesc = QStringLiteral("a:b - c:d");
    ASSERT_TRUE(settings.SaveProjectHistory(&history, QString()));
    THistoryList loaded;
    ASSERT_TRUE(settings.LoadProjectHistory(&loaded, QString()));
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.GetItem(0)->HistoryName, QStringLiteral("Nightly"));
    EXPECT_EQ(loaded.GetItem(0)->Frequency, 3);
    EXPECT_EQ(loaded.GetItem(0)->ProjectDesc, QStringLiteral("a:b - c:d"));
}

} // namespace

}  // namespace layouts_test
