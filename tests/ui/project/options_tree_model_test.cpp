/*
 * Drives TOptionsTreeModel against a sample options class whose properties cover booleans, two
 * mapped enumerations, an unmapped one, numbers, a list-backed number and text. The fixture
 * registers the class once per suite, builds the model over a fresh sample in each test, and finds
 * rows by property name, reading the shown value from column 1. The tests check captions and
 * values, hiding by server level, and stepping of enumeration values along with the linked options
 * this switches. They also check writes of numbers, texts and list choices back into the sample,
 * caption filtering and reset.
 */
#include "ui/project/options_tree_model.h"

#include "core/class_registry.h"
#include "project/options/base_options.h"

#include <gtest/gtest.h>

#include <functional>

namespace options_tree_model_test {

namespace {

// Options of every kind the tree shows, with links and a property stored
// only from server level 2005 on (or without a level).
class TOptionsTreeSample : public TBaseOptions {
    // Q_GADGET and the Q_PROPERTY list give the model the meta-object it reads options through,
    // and the .moc include at the end of the file supplies that code. The "stored:NewerFeature"
    // class info names the invokable method that decides whether that property is stored.
    Q_GADGET
    Q_PROPERTY(bool Master MEMBER Master)
    Q_PROPERTY(bool DisableTriggers MEMBER DisableTriggers)
    Q_PROPERTY(bool Triggers MEMBER Triggers)
    Q_PROPERTY(bool Follower MEMBER Follower)
    Q_PROPERTY(bool Guard MEMBER Guard)
    Q_PROPERTY(TOIScript OwnerInScripts MEMBER OwnerInScripts)
    Q_PROPERTY(TSortColumnsBy SortColumnsBy MEMBER SortColumnsBy)
    Q_PROPERTY(THelpLevel Level MEMBER Level)
    Q_PROPERTY(int Limit MEMBER Limit)
    Q_PROPERTY(int Format MEMBER Format)
    Q_PROPERTY(QString Note MEMBER Note)
    Q_PROPERTY(bool NewerFeature MEMBER NewerFeature)
    Q_CLASSINFO("stored:NewerFeature", "IsNewerFeatureStored")

public:
    // Master links DisableTriggers as a plain entry and Guard with '!', and DisableTriggers in
    // turn links Follower, so the link tests can tell switching on, switching off and a
    // second-level link apart.
    TOptionsTreeSample()
    {
        AddHelpData(hlItem, QStringLiteral("Master"), QStringLiteral("Switches the others"),
                    QStringLiteral("DisableTriggers,Guard!,"));
        AddHelpData(hlItem, QStringLiteral("DisableTriggers"), QStringLiteral("Triggers off"),
                    QStringLiteral("Follower,"));
    }
    // NewerFeature counts as stored when no source level is set (negative) or the level is 2005 or
    // higher, e.g. 2000 hides it and 2019 keeps it.
    Q_INVOKABLE bool IsNewerFeatureStored() const
    {
        return SourceOriginalLevel() < 0 || SourceOriginalLevel() >= 2005;
    }
    // Only Format gets a choice list, and its stored number indexes it: the default 1 shows "Comma
    // Separated" and choosing "Tab" writes 2.
    QString GetOptionsList(const QString& PropName) const override
    {
        return PropName == u"Format" ? QStringLiteral("Text,Comma Separated,Tab") : QString();
    }

    bool Master = false;
    bool DisableTriggers = false;
    bool Triggers = false;
    bool Follower = false;
    bool Guard = false;
    TOIScript OwnerInScripts = oiNone;
    TSortColumnsBy SortColumnsBy = scColumnName;
    // THelpLevel has no display mapping, so this row shows the raw value name and does not step.
    THelpLevel Level = hlItem;
    int Limit = 3;
    int Format = 1;
    QString Note = QStringLiteral("hello");
    bool NewerFeature = true;
};

} // namespace

class OptionsTreeModelTest : public ::testing::Test {
protected:
    // Registration runs once for the suite, before any fixture builds a model over the sample
    // class.
    static void SetUpTestSuite() { RegisterClass<TOptionsTreeSample>(); }

    void Build() { FModel.Build(&FSample, nullptr); }
    QModelIndex Row(const char* Name) const { return FModel.FindOption(QString::fromLatin1(Name)); }
    QString Value(const char* Name) const { return Row(Name).siblingAtColumn(1).data().toString(); }

    TOptionsTreeSample FSample;
    TOptionsTreeModel FModel;
};

TEST_F(OptionsTreeModelTest, ShowsEveryOptionWithItsCaptionAndValue)
{
    Build();
    // There are twelve rows, one per declared property, in declaration order with Master first.
    // NewerFeature is among them, so the default source level keeps it.
    ASSERT_EQ(FModel.rowCount(), 12);
    EXPECT_EQ(FModel.index(0, 0).data().toString(), QStringLiteral("Master"));
    EXPECT_EQ(Row("DisableTriggers").data().toString(), QStringLiteral("Disable Triggers"));
    EXPECT_EQ(Value("Master"), QStringLiteral("No"));
    EXPECT_EQ(Value("OwnerInScripts"), QStringLiteral("None"));
    EXPECT_EQ(Value("SortColumnsBy"), QStringLiteral("Column Name"));
    EXPECT_EQ(Value("Level"), QStringLiteral("hlItem"));
    EXPECT_EQ(Value("Limit"), QStringLiteral("3"));
    EXPECT_EQ(Value("Format"), QStringLiteral("Comma Separated"));
    EXPECT_EQ(Value("Note"), QStringLiteral("hello"));
    EXPECT_EQ(FModel.Display(Row("Master"))->HelpText, QStringLiteral("Switches the others"));
    EXPECT_EQ(FModel.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Option"));
    EXPECT_EQ(FModel.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
}

struct TLevelCase {
    int Level;
    bool Shown;
};

class OptionsTreeLevelTest : public OptionsTreeModelTest, public ::testing::WithParamInterface<TLevelCase> {};

TEST_P(OptionsTreeLevelTest, ShowsAnOptionOnlyWhereItIsStoredForTheLevel)
{
    FSample.SetSourceOriginalLevel(GetParam().Level);
    Build();
    EXPECT_EQ(Row("NewerFeature").isValid(), GetParam().Shown);
    // Limit has no stored check, so its row stays at every level.
    EXPECT_TRUE(Row("Limit").isValid());
}

INSTANTIATE_TEST_SUITE_P(Levels, OptionsTreeLevelTest,
                         ::testing::Values(TLevelCase{-1, true}, TLevelCase{2000, false}, TLevelCase{2005, true},
                                           TLevelCase{2019, true}));

struct TStepCase {
    const char* Name;
    std::vector<QString> Displays;   // the value after each step
    std::function<int(const TOptionsTreeSample&)> Ordinal;
    std::vector<int> Ordinals;
};

class OptionsTreeStepTest : public OptionsTreeModelTest, public ::testing::WithParamInterface<TStepCase> {};

TEST_P(OptionsTreeStepTest, StepsTheValueAndWritesItIntoTheOption)
{
    Build();
    const QModelIndex row = Row(GetParam().Name);
    for (std::size_t step = 0; step < GetParam().Displays.size(); ++step) {
        const QString before = Value(GetParam().Name);
        // StepEnumeration must report true exactly when the shown text changes. For Level, which
        // has no mapping, it returns false, and both the text and the field stay as they were.
        EXPECT_EQ(FModel.StepEnumeration(row), before != GetParam().Displays[step]);
        EXPECT_EQ(Value(GetParam().Name), GetParam().Displays[step]) << step;
        EXPECT_EQ(GetParam().Ordinal(FSample), GetParam().Ordinals[step]) << step;
    }
}

// Each sequence starts from the sample's default and ends back on it, e.g. OwnerInScripts goes
// from None to Header Only, All, then None, with ordinals 1, 2, 0 after the steps.
INSTANTIATE_TEST_SUITE_P(
    Enumerations, OptionsTreeStepTest,
    ::testing::Values(
        TStepCase{"Triggers", {"Yes", "No"}, [](const TOptionsTreeSample& S) { return int(S.Triggers); }, {1, 0}},
        TStepCase{"OwnerInScripts",
                  {"Header Only", "All", "None"},
                  [](const TOptionsTreeSample& S) { return int(S.OwnerInScripts); },
                  {1, 2, 0}},
        TStepCase{"SortColumnsBy",
                  {"Column Position", "Column Name"},
                  [](const TOptionsTreeSample& S) { return int(S.SortColumnsBy); },
                  {0, 1}},
        TStepCase{"Level", {"hlItem"}, [](const TOptionsTreeSample& S) { return int(S.Level); }, {1}}));

struct TLinkCase {
    const char* Name;
    bool MasterBefore;
    bool DisableBefore;
    bool GuardBefore;
    bool DisableAfter;
    bool GuardAfter;
};

class OptionsTreeLinkTest : public OptionsTreeModelTest, public ::testing::WithParamInterface<TLinkCase> {};

TEST_P(OptionsTreeLinkTest, SwitchesTheLinkedOptionsOnly)
{
    FSample.Master = GetParam().MasterBefore;
    FSample.DisableTriggers = GetParam().DisableBefore;
    FSample.Guard = GetParam().GuardBefore;
    Build();
    ASSERT_TRUE(FModel.StepEnumeration(Row("Master")));
    EXPECT_EQ(FSample.Master, !GetParam().MasterBefore);
    EXPECT_EQ(FSample.DisableTriggers, GetParam().DisableAfter);
    EXPECT_EQ(FSample.Guard, GetParam().GuardAfter);
    // The row shows what the option holds.
    EXPECT_EQ(Value("DisableTriggers"), GetParam().DisableAfter ? QStringLiteral("Yes") : QStringLiteral("No"));
    EXPECT_EQ(Value("Guard"), GetParam().GuardAfter ? QStringLiteral("Yes") : QStringLiteral("No"));
    // "Triggers" only ends a linked name; the linked option's own links are not followed.
    EXPECT_FALSE(FSample.Triggers);
    EXPECT_FALSE(FSample.Follower);
}

// Switching Master on sets its plain link DisableTriggers on and leaves the '!'-marked Guard
// alone. Switching it off sets Guard off and leaves DisableTriggers alone. The last argument names
// each instance after its case.
INSTANTIATE_TEST_SUITE_P(Links, OptionsTreeLinkTest,
                         ::testing::Values(TLinkCase{"on_turns_plain_link_on", false, false, true, true, true},
                                           TLinkCase{"off_turns_bang_link_off", true, true, true, true, false},
                                           TLinkCase{"off_leaves_plain_link", true, false, false, false, false}),
                         [](const ::testing::TestParamInfo<TLinkCase>& Info) { return std::string(Info.param.Name); });

TEST_F(OptionsTreeModelTest, SwitchingALinkedOptionItselfFollowsItsOwnLinks)
{
    Build();
    // Stepping DisableTriggers turns its own link Follower on, but links run one way, so Master,
    // which links to it, is untouched.
    ASSERT_TRUE(FModel.StepEnumeration(Row("DisableTriggers")));
    EXPECT_TRUE(FSample.Follower);
    EXPECT_FALSE(FSample.Master);
}

TEST_F(OptionsTreeModelTest, NumbersTextsAndListChoicesGoIntoTheOptions)
{
    Build();
    int applied = 0;
    // OnValueApplied fires once per accepted write. The rejected list choice below does not count,
    // which is why three accepted writes give 3.
    FModel.OnValueApplied = [&applied] { ++applied; };
    FModel.SetIntResult(Row("Limit"), 42);
    EXPECT_EQ(FSample.Limit, 42);
    EXPECT_TRUE(FModel.SetListChoice(Row("Format"), QStringLiteral("Tab")));
    // The choice is stored as its position in the list, so "Tab" is 2.
    EXPECT_EQ(FSample.Format, 2);
    EXPECT_EQ(Value("Format"), QStringLiteral("Tab"));
    EXPECT_FALSE(FModel.SetListChoice(Row("Format"), QStringLiteral("Semicolon")));
    EXPECT_EQ(FSample.Format, 2);
    FModel.SetStrResult(Row("Note"), QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(FSample.Note, QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(applied, 3);
    // A number does not go into a text option, nor a text into a number.
    FModel.SetIntResult(Row("Note"), 5);
    FModel.SetStrResult(Row("Limit"), QStringLiteral("7"));
    EXPECT_EQ(FSample.Note, QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(FSample.Limit, 42);
}

TEST_F(OptionsTreeModelTest, FilterHidesRowsWhoseCaptionLacksTheText)
{
    Build();
    // The filter is a case-insensitive substring test on the caption, so "trig" and "TRIG" both
    // keep both trigger rows visible.
    for (const char* text : {"trig", "TRIG"}) {
        FModel.ApplyFilter(QString::fromLatin1(text));
        EXPECT_FALSE(FModel.RowHidden(Row("DisableTriggers"))) << text;
        EXPECT_FALSE(FModel.RowHidden(Row("Triggers"))) << text;
        EXPECT_TRUE(FModel.RowHidden(Row("Master"))) << text;
        EXPECT_TRUE(FModel.RowHidden(Row("Format"))) << text;
    }
    // The caption counts, not the property name.
    FModel.ApplyFilter(QStringLiteral("in scripts"));
    EXPECT_FALSE(FModel.RowHidden(Row("OwnerInScripts")));
    // An empty filter shows every row again.
    FModel.ApplyFilter(QString());
    for (int row = 0; row < FModel.rowCount(); ++row) {
        EXPECT_FALSE(FModel.RowHidden(FModel.index(row, 0))) << row;
    }
}

TEST_F(OptionsTreeModelTest, ResetDropsEveryRow)
{
    Build();
    // A persistent index follows model resets, so it turns invalid after Reset, and Display
    // returns null for it.
    const QPersistentModelIndex kept = Row("Limit");
    FModel.Reset();
    EXPECT_TRUE(FModel.IsEmpty());
    EXPECT_FALSE(kept.isValid());
    EXPECT_EQ(FModel.Display(kept), nullptr);
}

} // namespace options_tree_model_test

#include "options_tree_model_test.moc"
