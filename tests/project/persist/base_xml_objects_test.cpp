/*
 * Tests TBaseXML, the DOM-based reader and writer of settings files, against the classes of
 * base_xml_classes.h. It covers round trips of each property kind, the layout and escaping on
 * disk, files from the project writer TPFXML, the collection layouts the reader accepts, password
 * elements, what a load keeps or refuses, structural errors and ObjectCopy. The fixture registers
 * the test classes before each test and writes through a fresh TBaseXML under a SystemSettings
 * root. It reads back through its own FXml, so tests can look at FXml's load errors and current
 * node afterwards.
 */
#include "project/persist/base_xml.h"

#include "core/class_registry.h"
#include "core/code_page.h"
#include "core/stored_password.h"
#include "project/persist/base_xml_classes.h"
#include "project/persist/copy_classes.h"
#include "project/persist/fast_xml_writer.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace base_xml_objects_test {

namespace {

// This answers an empty array when the file cannot be opened, so a failed save shows up as failed
// contains checks rather than a crash.
QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each item is cast to TCfgEntry, so only collections of TCfgEntry items may be passed.
QStringList Captions(const TCollection& Collection)
{
    QStringList captions;
    for (int i = 0; i < Collection.Count(); ++i) {
        captions << static_cast<const TCfgEntry*>(Collection.Items(i))->FCaption;
    }
    return captions;
}

void AddEntry(TCollection& Collection, const QString& Caption, int Width)
{
    // Add makes an item of the collection's registered class, which is TCfgEntry for every
    // collection these tests pass in, so the cast holds.
    auto* entry = static_cast<TCfgEntry*>(Collection.Add());
    entry->FCaption = Caption;
    entry->FWidth = Width;
}

template <class T>
T* AddItem(TBaseList& List, const QString& Name, int Size)
{
    auto item = std::make_unique<T>();
    item->FName = Name;
    item->FSize = Size;
    // The raw pointer is taken before ownership moves into the list, so the caller can still set
    // fields on the item, as Fill does with FExtra.
    T* raw = item.get();
    List.AddItem(std::move(item));
    return raw;
}

// Sets every property, including the ones the round trip expects not to come back (FSecret, FGuid,
// FOptions, FMark, FFixed), and gives the list, collection and nested properties content.
void Fill(TCfgSettings& Settings)
{
    Settings.FCount = -7;
    Settings.FFlag = true;
    Settings.FMode = TCfgSettings::cmHigh;
    Settings.FOptions = TCfgSettings::coTwo;
    Settings.FMark = u'M';
    Settings.FRatio = 1234.5678;
    Settings.FStamp = TDateTime{45000.75};
    // 1 << 40 is 1099511627776, which needs more than 32 bits, so a narrowing conversion anywhere
    // would show in the round trip.
    Settings.FBig = Q_INT64_C(1) << 40;
    // This mixes real CR/LF, a literal character reference and markup characters; the layout test
    // shows how each of them is escaped.
    Settings.FName = "line 1\r\nline 2\nline 3 &#10; & <tag>";
    // The text is stored as code-page bytes, so the Ansi property round-trips as a byte array.
    Settings.FAnsi = UnicodeToAnsi(QString::fromUtf8("caf\xC3\xA9"));
    Settings.FEmailPassword = "s3cret!";
    Settings.FExtra = QStringLiteral("variant\ntext");
    Settings.FGuid = QUuid::createUuid();
    Settings.FSecret = "never stored";
    Settings.FFixed = 11;
    Settings.FStrings->Add("plain");
    Settings.FStrings->Add("with, comma");
    Settings.FStrings->Add("with \"quote\"");
    AddEntry(*Settings.FEntries, "first", 10);
    AddEntry(*Settings.FEntries, "second", 20);
    Settings.FVersioned->FVersion = 3;
    AddEntry(*Settings.FVersioned, "only", 30);
    AddItem<TCfgItem>(*Settings.FItems, "alpha", 1);
    AddItem<TCfgDerivedItem>(*Settings.FItems, "beta", 2)->FExtra = "derived";
    Settings.FWidths->Add(1);
    Settings.FWidths->Add(-2);
    Settings.SetNested(new TCfgNested);
    Settings.FNested->FTitle = "nested";
    Settings.FNested->FLevel = 4;
}

class BaseXMLObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both registrations run before each test, since loading resolves the names in Class
        // attributes.
        RegisterCfgClasses();
        RegisterCopyClasses();
    }

    QString PathOf(const QString& Name) const { return FDir.filePath(Name); }

    // Saves Object as the root's children, the way settings files are written.
    QString Save(const TPersistent& Object, const QString& Name = "settings.xml")
    {
        TBaseXML xml;
        const QDomElement root = xml.NewDocument("SystemSettings");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(xml.ObjectSave(QString(), &Object, root, false));
        xml.SaveToFile(PathOf(Name));
        return PathOf(Name);
    }

    // Loads Object from a file the way settings files are read.
    void Load(const QString& Path, TPersistent& Object)
    {
        // A failing ASSERT here only leaves this helper; the calling test goes on and its own
        // checks then fail. Start finds the SystemSettings element, and ObjectLoad fills Object
        // from its children.
        FXml.SetFilename(Path);
        ASSERT_TRUE(FXml.LoadFile(Path));
        ASSERT_TRUE(FXml.ObjectLoad(FXml.Start("SystemSettings"), &Object, QString()));
    }

    void LoadText(const QString& Body, TPersistent& Object)
    {
        // Body is wrapped in the root element so that a test can write just the property elements;
        // each call overwrites input.xml.
        QFile file(PathOf("input.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<SystemSettings>" + Body.toUtf8() + "</SystemSettings>");
        file.close();
        Load(PathOf("input.xml"), Object);
    }

    // QTemporaryDir removes its directory and the files in it when the fixture is destroyed.
    QTemporaryDir FDir;
    // This is the reader shared by Load and LoadText; tests inspect its LoadErrors and CurrentNode
    // after loading.
    TBaseXML FXml;
};

TEST_F(BaseXMLObjectTest, SettingsRoundTripEveryPropertyKind)
{
    TCfgSettings source;
    Fill(source);
    TCfgSettings target;
    // Save writes with its own TBaseXML and Load reads with FXml, so no state of the writer can
    // carry into the read.
    Load(Save(source), target);

    EXPECT_EQ(target.FCount, source.FCount);
    EXPECT_EQ(target.FFlag, source.FFlag);
    EXPECT_EQ(target.FMode, source.FMode);
    EXPECT_EQ(target.FRatio, source.FRatio);
    EXPECT_EQ(target.FStamp, source.FStamp);
    EXPECT_EQ(target.FBig, source.FBig);
    EXPECT_EQ(target.FName, source.FName);
    EXPECT_EQ(target.FAnsi, source.FAnsi);
    EXPECT_EQ(target.FEmailPassword, source.FEmailPassword);
    EXPECT_EQ(target.FExtra, source.FExtra);
    EXPECT_EQ(target.FStrings->ToStringList(), source.FStrings->ToStringList());
    EXPECT_EQ(Captions(*target.FEntries), QStringList({"first", "second"}));
    EXPECT_EQ(static_cast<TCfgEntry*>(target.FEntries->Items(1))->FWidth, 20);
    EXPECT_EQ(target.FVersioned->FVersion, 3);
    EXPECT_EQ(Captions(*target.FVersioned), QStringList({"only"}));
    ASSERT_TRUE(target.FNested);
    EXPECT_EQ(target.FNested->FTitle, "nested");
    EXPECT_EQ(target.FNested->FLevel, 4);
    ASSERT_EQ(target.FWidths->Count(), 2);
    EXPECT_EQ(target.FWidths->Items(1), -2);
    // Never stored, stored empty, or not read back.
    EXPECT_EQ(target.FSecret, "");
    EXPECT_TRUE(target.FGuid.isNull());
    EXPECT_FALSE(target.FOptions);
    EXPECT_TRUE(target.FMark.isNull());
    EXPECT_EQ(target.FFixed, 0);
}

TEST_F(BaseXMLObjectTest, ListItemsKeepTheirClassesAndAreFiledAndBound)
{
    TCfgSettings source;
    Fill(source);
    TCfgSettings target;
    Load(Save(source), target);

    ASSERT_EQ(target.FItems->Count(), 2);
    auto* alpha = target.FItems->ItemAs<TCfgItem>(0);
    auto* beta = target.FItems->ItemAs<TCfgDerivedItem>(1);
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->ClassName(), "TCfgItem");
    EXPECT_EQ(beta->FExtra, "derived");
    EXPECT_EQ(beta->FSize, 2);
    // GetDict finds beta by the FName that GetDictName returns.
    EXPECT_EQ(target.FItems->GetDict("beta"), beta);
    // Loading binds each item: SetTableView receives the loaded owner and a null original, and
    // FixUpSnapshot has run.
    EXPECT_EQ(alpha->FTableView, &target);
    EXPECT_EQ(alpha->FOriginal, nullptr);
    EXPECT_TRUE(alpha->FFixedUp);
    EXPECT_TRUE(FXml.LoadErrors().isEmpty()) << FXml.LoadErrors().join('\n').toStdString();
}

TEST_F(BaseXMLObjectTest, FileLayoutNamesClassesAndEscapesValues)
{
    TCfgSettings source;
    Fill(source);
    const QString file = QString::fromUtf8(ReadAll(Save(source)));

    // TCfgEntries publishes nothing of its own, so its items go into an inner Entries element; the
    // Class attribute drops the leading T of the class name.
    EXPECT_TRUE(file.contains("<Entries Class=\"CfgEntries\">")) << file.toStdString();
    EXPECT_TRUE(file.contains(QRegularExpression(
        R"(<Entries Class="CfgEntries">\s*<Entries>\s*<EntriesItem Class="CfgEntry">)")));
    // TCfgVersioned publishes Version, so the inner element holds that property and the items
    // follow beside it.
    EXPECT_TRUE(file.contains(QRegularExpression(
        R"(<Versioned>\s*<Version>3</Version>\s*</Versioned>\s*<VersionedItem Class="CfgEntry">)")));
    EXPECT_TRUE(file.contains("<ItemsItem Class=\"CfgDerivedItem\">"));
    // Each list value is written as eight hex digits, lowest byte first: 1 gives 01000000 and -2
    // gives FEFFFFFF.
    EXPECT_TRUE(file.contains("<WidthsItem>01000000FEFFFFFF</WidthsItem>"));
    // CR and LF become the text &#13; and &#10;, a typed &# becomes &#38;#, and the document then
    // escapes every & and <. The > is left as it is.
    EXPECT_TRUE(file.contains("<Name>line 1&amp;#13;&amp;#10;line 2&amp;#10;line 3 &amp;#38;#10; &amp; &lt;tag></Name>"));
    EXPECT_TRUE(file.contains("<Ratio>1234.5678</Ratio>"));
    EXPECT_TRUE(file.contains("<Stamp>45000.75</Stamp>"));
    // The password element starts with ! and its clear text does not appear; the Secret property,
    // which is not stored, leaves no element at all.
    EXPECT_TRUE(file.contains("<Email_password>!"));
    EXPECT_FALSE(file.contains("s3cret"));
    EXPECT_FALSE(file.contains("Secret"));
    // A null QChar and an event property are each written as an empty element.
    EXPECT_TRUE(file.contains("<Mark/>"));
    EXPECT_TRUE(file.contains("<OnChange/>"));
    EXPECT_TRUE(file.contains("<Nested Class=\"CfgNested\">"));
}

TEST_F(BaseXMLObjectTest, FloatsAreWrittenWithAPointUnderACommaLocale)
{
    // A default-constructed QLocale is the current default locale, so saved holds the locale to
    // put back.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    TCfgSettings source;
    source.FRatio = 1.5;
    const QByteArray file = ReadAll(Save(source));
    // The locale is restored straight after saving, so the German default affects only the write
    // and not later tests.
    QLocale::setDefault(saved);
    EXPECT_TRUE(file.contains("<Ratio>1.5</Ratio>"));
}

// Compares what a round trip through another writer's file has to keep; FExtra is not compared,
// and FItems is checked only by count and by the class of its second item.
void ExpectSameSettings(const TCfgSettings& Target, const TCfgSettings& Source)
{
    EXPECT_EQ(Target.FCount, Source.FCount);
    EXPECT_EQ(Target.FFlag, Source.FFlag);
    EXPECT_EQ(Target.FMode, Source.FMode);
    EXPECT_EQ(Target.FRatio, Source.FRatio);
    EXPECT_EQ(Target.FStamp, Source.FStamp);
    EXPECT_EQ(Target.FBig, Source.FBig);
    EXPECT_EQ(Target.FName, Source.FName);
    EXPECT_EQ(Target.FAnsi, Source.FAnsi);
    EXPECT_EQ(Target.FEmailPassword, Source.FEmailPassword);
    EXPECT_EQ(Target.FStrings->ToStringList(), Source.FStrings->ToStringList());
    EXPECT_EQ(Captions(*Target.FEntries), Captions(*Source.FEntries));
    EXPECT_EQ(Target.FVersioned->FVersion, Source.FVersioned->FVersion);
    EXPECT_EQ(Captions(*Target.FVersioned), Captions(*Source.FVersioned));
    ASSERT_EQ(Target.FItems->Count(), Source.FItems->Count());
    // Item 1 is the TCfgDerivedItem from Fill, so this checks that the derived class survives.
    EXPECT_EQ(Target.FItems->Items(1)->ClassName(), Source.FItems->Items(1)->ClassName());
    ASSERT_TRUE(Target.FNested);
    EXPECT_EQ(Target.FNested->FTitle, Source.FNested->FTitle);
}

// The project writer's dialect: items beside the inner element, with or
// without a line per element. It writes line breaks as character references,
// which this reader cannot tell from hand-typed ones and drops, so the texts
// here stay on one line.
class FastWriterFileTest : public BaseXMLObjectTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FastWriterFileTest, ReadsWhatTheProjectWriterWrites)
{
    TCfgSettings source;
    Fill(source);
    source.FName = "one line";
    source.FExtra = QStringLiteral("one line");
    TPFXML writer;
    // The parameter chooses whether the writer puts a line break after each element; both runs
    // must read back the same.
    writer.SetAddCRLF(GetParam());
    ASSERT_TRUE(writer.SaveObjectToFile("SystemSettings", PathOf("fast.xml"), &source)) << writer.LastError().toStdString();

    TCfgSettings target;
    Load(PathOf("fast.xml"), target);
    ExpectSameSettings(target, source);
    EXPECT_TRUE(FXml.LoadErrors().isEmpty()) << FXml.LoadErrors().join('\n').toStdString();
}

// The name generator gives the two runs readable names instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(LineBreaks, FastWriterFileTest, ::testing::Bool(),
                         [](const auto& Info) { return Info.param ? "LinePerElement" : "OneLine"; });

// The collection element of the Entries property as each writer lays it out.
struct TLayoutCase {
    const char* Name;
    QString Xml;
};

// This gives gtest a short name to print for a case instead of dumping its bytes.
void PrintTo(const TLayoutCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class CollectionLayoutTest : public BaseXMLObjectTest, public ::testing::WithParamInterface<TLayoutCase> {};

TEST_P(CollectionLayoutTest, ReadsTheItemsOfEitherLayout)
{
    TCfgSettings target;
    LoadText(GetParam().Xml, target);
    EXPECT_EQ(Captions(*target.FEntries), QStringList({"a", "b"}));
    // In all three layouts the reader leaves its current node on the Entries collection element.
    EXPECT_EQ(FXml.CurrentNode().tagName(), "Entries");
}

// The second layout puts an unrelated Other element between the items, which the reader passes
// over; items without a Class attribute still load in each layout.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CollectionLayoutTest,
    ::testing::Values(
        TLayoutCase{"InnerElement",
                    R"(<Entries Class="CfgEntries"><Entries><EntriesItem Class="CfgEntry"><Caption>a</Caption>)"
                    R"(</EntriesItem><EntriesItem><Caption>b</Caption></EntriesItem></Entries></Entries>)"},
        TLayoutCase{"ItemsDirectlyUnder",
                    R"(<Entries Class="CfgEntries"><EntriesItem Class="CfgEntry"><Caption>a</Caption></EntriesItem>)"
                    R"(<Other/><EntriesItem Class="CfgEntry"><Caption>b</Caption></EntriesItem></Entries>)"},
        TLayoutCase{"ItemsBesideInnerElement",
                    R"(<Entries Class="CfgEntries"><Entries/><EntriesItem><Caption>a</Caption></EntriesItem>)"
                    R"(<EntriesItem><Caption>b</Caption></EntriesItem></Entries>)"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(BaseXMLObjectTest, CollectionsKeepTheirItemsAndAddTheRead)
{
    TCfgSettings target;
    AddEntry(*target.FEntries, "kept", 1);
    LoadText(R"(<Entries><EntriesItem><Caption>a</Caption></EntriesItem></Entries>)", target);
    // Loading appends to a collection: the existing entry stays first and the read one follows, so
    // a caller that wants only the file's items has to clear the collection first.
    EXPECT_EQ(Captions(*target.FEntries), QStringList({"kept", "a"}));
}

TEST_F(BaseXMLObjectTest, BaseCollectionFormReadsFromTheRootAndCallsLoaded)
{
    TCfgEntries entries;
    AddEntry(entries, "x", 1);
    TBaseXML writer;
    const QDomElement root = writer.NewDocument("Layouts");
    ASSERT_TRUE(writer.CollectionItemSave("Views", "ViewsItem", &entries, root));
    writer.SaveToFile(PathOf("layouts.xml"));

    TCfgEntries target;
    FXml.SetFilename(PathOf("layouts.xml"));
    // With no node given, CollectionItemLoad opens the file set by SetFilename, reads from its
    // root and calls Loaded once; IsLoaded then reports true.
    EXPECT_TRUE(FXml.CollectionItemLoad("Views", "ViewsItem", &target));
    EXPECT_EQ(Captions(target), QStringList({"x"}));
    EXPECT_EQ(target.FLoadedCalls, 1);
    EXPECT_TRUE(FXml.IsLoaded());

    TBaseXML unnamed;
    unnamed.SetFilename(PathOf("absent.xml"));
    // A file that does not exist makes the load answer false rather than raise.
    EXPECT_FALSE(unnamed.CollectionItemLoad("Views", "ViewsItem", &target));
}

// One password element as it appears in a file, and the text the reader should produce from it.
struct TPasswordCase {
    const char* Name;
    QString Element;
    QString Expected;
};

void PrintTo(const TPasswordCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class PasswordRuleTest : public BaseXMLObjectTest, public ::testing::WithParamInterface<TPasswordCase> {};

TEST_P(PasswordRuleTest, DecodesUnlessMarkedClear)
{
    TCfgSettings target;
    LoadText(GetParam().Element, target);
    EXPECT_EQ(target.FEmailPassword, GetParam().Expected);
}

// An encoded value is decoded; clear="1" keeps the text as typed, even with a leading !; an empty
// clear attribute counts as not marked; the text plain is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Elements, PasswordRuleTest,
    ::testing::Values(
        TPasswordCase{"Enciphered", "<Email_password>" + EncodeStoredPassword(u"pw") + "</Email_password>", "pw"},
        TPasswordCase{"MarkedClear", R"(<Email_password clear="1">!typed</Email_password>)", "!typed"},
        TPasswordCase{"EmptyClearAttribute", "<Email_password clear=\"\">" + EncodeStoredPassword(u"pw")
                                                 + "</Email_password>",
                      "pw"},
        TPasswordCase{"PlainFromOlderFile", "<Email_password>plain</Email_password>", "plain"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// What a reader keeps when an element is missing or does not convert.
TEST_F(BaseXMLObjectTest, MissingOrBadElementsKeepTheCurrentValues)
{
    TCfgSettings target;
    target.FFlag = true;
    target.FCount = 5;
    target.FMode = TCfgSettings::cmLow;
    target.FRatio = 2.5;
    target.FBig = 9;
    target.FName = "kept";
    target.FExtra = QStringLiteral("kept");
    target.FStrings->Add("default");
    target.SetNested(new TCfgNested);
    target.FNested->FTitle = "own";
    // Count, Big, Extra, Strings and Nested have no elements, so they keep their values. Mode 9
    // lies outside the enum and Ratio x does not convert, so both keep theirs, and the empty Name
    // element keeps "kept". Title is not a property of TCfgSettings, so it does not reach the
    // nested object.
    LoadText("<Flag>True</Flag><Mode>9</Mode><Ratio>x</Ratio><Name/><Title>owner's</Title>", target);
    EXPECT_TRUE(target.FFlag);
    EXPECT_EQ(target.FCount, 5);
    EXPECT_EQ(target.FMode, TCfgSettings::cmLow);
    EXPECT_EQ(target.FRatio, 2.5);
    EXPECT_EQ(target.FBig, 9);
    EXPECT_EQ(target.FName, "kept");
    EXPECT_EQ(target.FExtra, QVariant(QStringLiteral("kept")));
    EXPECT_EQ(target.FStrings->ToStringList(), QStringList{"default"});
    EXPECT_EQ(target.FNested->FTitle, "own");
}

TEST_F(BaseXMLObjectTest, TextsRoundTripExactlyAndHandTypedLineBreaksAreDropped)
{
    TCfgSettings source;
    source.FName = "   ";
    source.FStrings->Add("two\nlines");
    TCfgSettings target;
    Load(Save(source), target);
    // Text made only of spaces comes back unchanged, and a real line break inside a string list
    // item survives the round trip.
    EXPECT_EQ(target.FName, "   ");
    EXPECT_EQ(target.FStrings->ToStringList(), QStringList{"two\nlines"});

    // Worked example: the typed newline is dropped while the three spaces after it stay, and the
    // escaped references become CR LF, giving "typed   by hand\r\nend".
    LoadText("<Name>typed\n   by hand&amp;#13;&amp;#10;end</Name>", target);
    EXPECT_EQ(target.FName, "typed   by hand\r\nend");
}

TEST_F(BaseXMLObjectTest, ReaderMakesNestedObjectsAndListsOfTheDeclaredKind)
{
    TCfgHolder target;
    // Both pointers start null. The reader makes the nested object from its Class attribute and
    // the Loose list as a TBaseList named after its element. The second item, which has no Class,
    // is made like the first.
    LoadText(R"(<Nested Class="CfgNested"><Title>made</Title></Nested>)"
             R"(<Loose><LooseItem Class="CfgItem"><Name>a</Name></LooseItem>)"
             R"(<LooseItem><Name>b</Name></LooseItem></Loose>)",
             target);
    ASSERT_TRUE(target.FNested);
    EXPECT_EQ(target.FNested->FTitle, "made");
    ASSERT_TRUE(target.FLoose);
    EXPECT_EQ(target.FLoose->ListName, "Loose");
    ASSERT_EQ(target.FLoose->Count(), 2);
    EXPECT_EQ(target.FLoose->ItemAs<TCfgItem>(1)->FName, "b");
}

// A holder body whose class the reader must refuse.
struct TRefusedCase {
    const char* Name;
    QString Body;
    const char* Refused;   // the class text the message names
};

void PrintTo(const TRefusedCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class RefusedClassTest : public BaseXMLObjectTest, public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(RefusedClassTest, SkipsTheElementAndReportsIt)
{
    TCfgHolder target;
    // The refused element is skipped rather than partly applied, and exactly one load error names
    // the refused class.
    LoadText(GetParam().Body, target);
    EXPECT_FALSE(target.FNested);
    ASSERT_EQ(FXml.LoadErrors().size(), 1);
    EXPECT_TRUE(FXml.LoadErrors()[0].contains(GetParam().Refused)) << FXml.LoadErrors()[0].toStdString();
    EXPECT_TRUE(FXml.LoadErrors()[0].contains("skipped"));
}

// The three cases are a registered but unrelated class, a name that is not registered, and a List
// item class, reported as TList, where Loose items belong.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedClassTest,
    ::testing::Values(TRefusedCase{"UnrelatedClass", R"(<Nested Class="CfgUnrelated"><Name>x</Name></Nested>)",
                                   "CfgUnrelated"},
                      TRefusedCase{"UnknownClass", R"(<Nested Class="NoSuchThing"/>)", "NoSuchThing"},
                      TRefusedCase{"ListOfTheWrongKind", R"(<Nested/><Loose><LooseItem Class="List"/></Loose>)",
                                   "TList"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(BaseXMLObjectTest, ListItemOfAnotherClassIsSkippedAndTheRestRead)
{
    TCfgSettings target;
    // The unrelated first item is skipped with one error. The class of the second, CfgDerivedItem,
    // is then used for the third, which names none, so item 1 is a TCfgDerivedItem.
    LoadText(R"(<Items><ItemsItem Class="CfgUnrelated"><Name>bad</Name></ItemsItem>)"
             R"(<ItemsItem Class="CfgDerivedItem"><Name>good</Name></ItemsItem>)"
             R"(<ItemsItem><Name>same class</Name></ItemsItem></Items>)",
             target);
    ASSERT_EQ(target.FItems->Count(), 2);
    EXPECT_EQ(target.FItems->ItemAs<TCfgDerivedItem>(1)->FName, "same class");
    EXPECT_EQ(FXml.LoadErrors().size(), 1);
}

TEST_F(BaseXMLObjectTest, ListWhoseFirstItemNamesNoClassFailsTheLoad)
{
    TCfgSettings target;
    // When the first item names no class there is none to carry forward, and the reader throws
    // EBaseXMLError out of LoadText instead of recording an error.
    EXPECT_THROW(LoadText(R"(<Items><ItemsItem><Name>a</Name></ItemsItem></Items>)", target), EBaseXMLError);
}

TEST_F(BaseXMLObjectTest, PlainListStopsAtTheFirstChunkThatIsNotHexadecimal)
{
    TCfgSettings target;
    // The text is read in chunks of eight hex digits and the newline between them is passed over:
    // 0A000000 gives 10, FFFFFFFF gives -1, and zz000000 ends the read.
    LoadText("<Widths><WidthsItem>0A000000\nFFFFFFFFzz000000</WidthsItem></Widths>", target);
    ASSERT_EQ(target.FWidths->Count(), 2);
    EXPECT_EQ(target.FWidths->Items(0), 10);
    EXPECT_EQ(target.FWidths->Items(1), -1);
}

TEST_F(BaseXMLObjectTest, EventsOnlyClassWritesEmptyElementsAndReadsNothing)
{
    TCfgEventsOnly source;
    const QByteArray file = ReadAll(Save(source));
    EXPECT_TRUE(file.contains("<OnOpen/>"));
    EXPECT_TRUE(file.contains("<OnClose/>"));
    TCfgEventsOnly target;
    // This reads back the file Save just wrote, under its default name.
    Load(PathOf("settings.xml"), target);
    EXPECT_FALSE(target.FOnOpen);
}

// Each structural fault and its message.
struct TFaultCase {
    const char* Name;
    // Makes one call on a TBaseXML whose document holds only a Root element.
    std::function<void(TBaseXML&)> Run;
    const char* Message;
};

void PrintTo(const TFaultCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class StructuralFaultTest : public BaseXMLObjectTest, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(StructuralFaultTest, RaisesWithItsMessage)
{
    TBaseXML xml;
    xml.NewDocument("Root");
    try {
        GetParam().Run(xml);
        // FAIL is reached only if Run returned normally; an exception other than EBaseXMLError
        // escapes the catch and gtest reports it.
        FAIL() << "no error raised";
    } catch (const EBaseXMLError& Error) {
        // EXPECT_STREQ compares the message text, not the pointers.
        EXPECT_STREQ(Error.what(), GetParam().Message);
    }
}

// These are shared because several faults raise the same text.
const char* const LostNode = "During Save an expected node in the XML document has been lost.";
const char* const NoCollection = "No Project Collection Item Defined.";

// A null node gives LostNode on save but a different message on ObjectLoad. A null collection or
// list gives NoCollection for both save and load. CollectionItemLoad with neither a node nor a
// file name set asks for a file name.
INSTANTIATE_TEST_SUITE_P(
    Faults, StructuralFaultTest,
    ::testing::Values(
        TFaultCase{"SaveWithoutNode", [](TBaseXML& Xml) { TCfgNested o; Xml.ObjectSave("X", &o, QDomNode(), false); },
                   LostNode},
        TFaultCase{"LoadWithoutNode",
                   [](TBaseXML& Xml) { TCfgNested o; Xml.ObjectLoad(QDomNode(), &o, QString()); },
                   "The XML document does not contain the expected contents required for loading. Please choose "
                   "another file."},
        TFaultCase{"SaveNoCollection",
                   [](TBaseXML& Xml) { Xml.CollectionItemSave("C", "CItem", nullptr, Xml.Start("Root")); },
                   NoCollection},
        TFaultCase{"SaveCollectionWithoutNode",
                   [](TBaseXML& Xml) { TCfgEntries c; Xml.CollectionItemSave("C", "CItem", &c, QDomNode()); },
                   LostNode},
        TFaultCase{"LoadNoCollection",
                   [](TBaseXML& Xml) { Xml.CollectionItemLoad("C", "CItem", nullptr, Xml.Start("Root")); },
                   NoCollection},
        TFaultCase{"SaveNoList", [](TBaseXML& Xml) { Xml.ListItemSave("", "LItem", nullptr, Xml.Start("Root")); },
                   NoCollection},
        TFaultCase{"SaveListWithoutNode", [](TBaseXML& Xml) { TBaseList l; Xml.ListItemSave("", "L", &l, QDomNode()); },
                   LostNode},
        TFaultCase{"LoadNoList",
                   [](TBaseXML& Xml) { Xml.ListItemLoad("L", "LItem", nullptr, Xml.Start("Root"), nullptr); },
                   NoCollection},
        TFaultCase{"CollectionLoadWithoutFileName",
                   [](TBaseXML& Xml) { TCfgEntries c; Xml.CollectionItemLoad("C", "CItem", &c, QDomNode()); },
                   "No Project Item File name defined."},
        TFaultCase{"CopyWithoutTarget", [](TBaseXML& Xml) { TCfgNested o; Xml.ObjectCopy(&o, nullptr); },
                   "Source or Target Object not defined"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(BaseXMLObjectTest, SaveAnswersFalseForNothingToWrite)
{
    TBaseXML xml;
    const QDomElement root = xml.NewDocument("Root");
    TBaseList publishesNothing;
    // A null object, or one that publishes nothing, saves nothing and answers false rather than
    // raising, and root stays childless.
    EXPECT_FALSE(xml.ObjectSave("X", nullptr, root, true));
    EXPECT_FALSE(xml.ObjectSave("X", &publishesNothing, root, true));
    EXPECT_FALSE(root.hasChildNodes());
    // ObjectLoad with a null object answers false, whereas a null node raises, as the fault cases
    // show.
    EXPECT_FALSE(xml.ObjectLoad(root, nullptr, QString()));
}

TEST_F(BaseXMLObjectTest, ObjectCopyPairsPropertiesByName)
{
    TCopyOwner source;
    source.FName = "owner";
    source.FCount = 3;
    source.FEntries->Add();
    static_cast<TCopyEntry*>(source.FEntries->Add())->FCaption = "second";
    source.SetChild(new TCopyItem);
    source.FChild->FName = "child";
    source.FChild->FSize = 8;
    TTgtTable target;   // publishes the same names in another order

    // Properties are matched by name, not by position, and the collection's items and the child
    // object's fields are copied too.
    EXPECT_TRUE(FXml.ObjectCopy(&source, &target));
    EXPECT_EQ(target.FName, "owner");
    EXPECT_EQ(target.FCount, 3);
    ASSERT_EQ(target.FEntries->Count(), 2);
    EXPECT_EQ(static_cast<TCopyEntry*>(target.FEntries->Items(1))->FCaption, "second");
    EXPECT_EQ(target.FChild->FName, "child");
    EXPECT_EQ(target.FChild->FSize, 8);

    TBaseList publishesNothing;
    // Copying from an object that publishes nothing answers false.
    EXPECT_FALSE(FXml.ObjectCopy(&publishesNothing, &target));
}

} // namespace

}  // namespace base_xml_objects_test
