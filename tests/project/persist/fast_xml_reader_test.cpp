/*
 * Tests the fast XML reader TPFXML against hand-written files and against files the writer
 * produced from filled objects. The fixture writes each text to a new numbered file in a temporary
 * folder, prefixed with the byte-order mark bytes. It then loads that file into an existing object
 * under the root name Project, failing the test with LastError when the load fails. The tests
 * check the loaded fields, LoadMessages for skipped elements and LastError for unreadable files,
 * and they use PropertyDifferences to compare whole objects after a round trip. One test calls the
 * lower-level TLoadXML and TPXMLMapList lookups directly.
 */
#include "project/persist/fast_xml_reader.h"

#include "core/stored_password.h"
#include "model/sqlserver/replication.h"
#include "project/persist/fast_xml_classes.h"
#include "project/persist/fast_xml_writer.h"

#include <QFile>
#include <QTemporaryDir>

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace fast_xml_reader_test {

namespace {

class FastXmlReaderTest : public ::testing::Test {
protected:
    // Gtest calls this once for each suite, so every parameterised suite derived from this fixture
    // registers the classes before its first test.
    static void SetUpTestSuite() { RegisterFastXmlClasses(); }

    QString Write(const QByteArray& Xml)
    {
        // FCount numbers the files, so each call within a test writes a new file and earlier paths
        // stay valid.
        const QString path = FDir.filePath(QString::number(FCount++) + ".xml");
        QFile file(path);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; a failed open is reported, but the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF" + Xml);
        return path;
    }

    bool Load(const QString& Path, TPersistent& Object)
    {
        // The object is filled in place, so fields the file does not set keep what the test gave
        // them.
        const bool loaded = FReader.LoadObjectFromFile("Project", Path, &Object);
        EXPECT_TRUE(loaded) << FReader.LastError().toStdString();
        return loaded;
    }

    QString RoundTripPath(const TPersistent& Object, bool AddCRLF)
    {
        // A separate writer for each call keeps FReader for loading only; AddCRLF chooses whether
        // elements are separated by line breaks.
        TPFXML writer;
        writer.SetAddCRLF(AddCRLF);
        const QString path = FDir.filePath(QString::number(FCount++) + ".xml");
        EXPECT_TRUE(writer.SaveObjectToFile("Project", path, &Object)) << writer.LastError().toStdString();
        return path;
    }

    QTemporaryDir FDir;
    int FCount = 0;
    // One reader serves all loads in a test; the tests read LoadMessages and LastError right after
    // the load they concern.
    TPFXML FReader;
};

// The values stress the round trip. 0.1 + 0.2 needs every digit to come back equal.
// 9007199254740993 is 2^53 + 1, which a double cannot hold. The texts hold markup characters,
// quotes and every line-break form. A TFxBigPart in the list and as Child needs its class kept.
std::unique_ptr<TFxSettings> FilledSettings()
{
    auto s = std::make_unique<TFxSettings>();
    s->FCount = -42;
    s->FEnabled = true;
    s->FColour = FxTypes::fcGreen;
    s->FRatio = 0.1 + 0.2;
    s->FStamp = TDateTime{45123.987654321};
    s->FBig = 9007199254740993LL;
    s->FName = "Name with <markup> & \"quotes\" and 'apostrophes'";
    s->FNotes = "first line\nsecond line\r\nthird\rfourth\n\nlast  ";
    s->FLegacy = "caf\xE9";
    s->FExtra = QStringLiteral("variant text");
    s->FPassword = "pa<ss>wörd";
    s->Strings()->Add("plain");
    s->Strings()->Add("with, comma");
    s->Strings()->Add("with \"quote\"");
    s->Entries()->FTitle = "entries";
    for (int i = 0; i < 2; ++i) {
        auto* entry = static_cast<TFxEntry*>(s->Entries()->Add());
        entry->FCaption = QStringLiteral("entry %1").arg(i);
        entry->FWidth = i * 10;
    }
    auto part = std::make_unique<TFxPart>();
    part->FName = "p1";
    part->FSize = 1;
    // AddItem takes ownership of the part.
    s->Parts()->AddItem(std::move(part));
    auto big = std::make_unique<TFxBigPart>();
    big->FName = "p2";
    big->FExtra = "extra";
    s->Parts()->AddItem(std::move(big));
    // SetChild takes ownership of the raw pointer; a TFxBigPart goes where a TFxPart is declared.
    s->SetChild(new TFxBigPart);
    s->Child()->FName = "child";
    return s;
}

// The parameter is the writer's AddCRLF, so each round trip runs once with line breaks between
// elements and once on a single line.
class FastXmlRoundTripTest : public FastXmlReaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FastXmlRoundTripTest, SettingsComeBackEqual)
{
    const std::unique_ptr<TFxSettings> original = FilledSettings();
    TFxSettings copy;
    ASSERT_TRUE(Load(RoundTripPath(*original, GetParam()), copy));
    EXPECT_EQ(PropertyDifferences(*original, copy), QStringList());
    // Checked on their own as well: Notes carries every line-break form, and the password is
    // stored enciphered on the way through the file.
    EXPECT_EQ(copy.FNotes, original->FNotes);
    EXPECT_EQ(copy.FPassword, original->FPassword);
    // One call shows that Loaded runs once for the collection, not once per item.
    EXPECT_EQ(copy.Entries()->FLoadedCalls, 1);
    // A clean round trip must not produce any skipped-element message.
    EXPECT_TRUE(FReader.LoadMessages().isEmpty());
}

TEST_P(FastXmlRoundTripTest, SchemaComesBackEqual)
{
    const std::unique_ptr<TFxSchema> original = MakeFxSchema(6, 5);
    TFxSchema copy;
    ASSERT_TRUE(Load(RoundTripPath(*original, GetParam()), copy));
    EXPECT_EQ(PropertyDifferences(*original, copy), QStringList());
    ASSERT_EQ(copy.Tables()->Count(), 6);
    // Items are filed by name, and told their owner.
    auto* table = dynamic_cast<TFxTable*>(copy.Tables()->GetDict("dbo.T3"));
    ASSERT_NE(table, nullptr);
    // Columns are filed by bare name, unlike tables, which are filed as owner.name.
    auto* column = dynamic_cast<TFxColumn*>(table->Columns()->GetDict("Col2"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->FTable, table);
}

// Names the two runs after the parameter: WithLineBreaks for true, OnOneLine for false.
INSTANTIATE_TEST_SUITE_P(LineBreaks, FastXmlRoundTripTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                             return Info.param ? std::string("WithLineBreaks") : std::string("OnOneLine");
                         });

// One file text with what it should yield: the collection's Title and its item captions in order.
struct LayoutCase {
    const char* Name;
    QByteArray Xml;
    QString Title;
    QStringList Captions;
};

// Gtest calls PrintTo to show a parameter; printing only the name keeps the XML text out of test
// names and reports.
void PrintTo(const LayoutCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class FastXmlCollectionLayoutTest : public FastXmlReaderTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FastXmlCollectionLayoutTest, ReadsTheItems)
{
    TFxSettings settings;
    ASSERT_TRUE(Load(Write(GetParam().Xml), settings));
    QStringList captions;
    // The captions are collected in collection order, so the comparison also checks the order of
    // the items.
    for (int i = 0; i < settings.Entries()->Count(); ++i) {
        captions << static_cast<TFxEntry*>(settings.Entries()->Items(i))->FCaption;
    }
    EXPECT_EQ(captions, GetParam().Captions);
    EXPECT_EQ(settings.Entries()->FTitle, GetParam().Title);
}

// The items come after the inner element, as the writer emits them, or nested inside it with
// whitespace and an XML declaration, or are absent. The second case has no Title element, so Title
// stays empty.
INSTANTIATE_TEST_SUITE_P(Layouts, FastXmlCollectionLayoutTest, ::testing::Values(
    LayoutCase{"ItemsBesideTheInnerElement",
               "<Project><Entries Class=\"FxEntries\"><Entries><Title>t</Title></Entries>"
               "<EntriesItem Class=\"FxEntry\"><Caption>a</Caption></EntriesItem>"
               "<EntriesItem Class=\"FxEntry\"><Caption>b</Caption></EntriesItem></Entries></Project>",
               "t", {"a", "b"}},
    LayoutCase{"ItemsInsideTheInnerElement",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project>\n  <Entries Class=\"FxEntries\">\n    <Entries>\n"
               "      <EntriesItem Class=\"FxEntry\">\n        <Caption>a</Caption>\n      </EntriesItem>\n"
               "      <EntriesItem Class=\"FxEntry\">\n        <Caption>b</Caption>\n      </EntriesItem>\n"
               "    </Entries>\n  </Entries>\n</Project>\n",
               "", {"a", "b"}},
    LayoutCase{"OwnPropertiesWithoutItems",
               "<Project><Entries Class=\"FxEntries\"><Entries><Title>only</Title></Entries></Entries></Project>",
               "only", {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& Info) { return std::string(Info.param.Name); });

// Three forms are covered. A value from EncodeStoredPassword is deciphered. With clear="1", the
// text is taken as written even though it starts with the ! that the writer test finds at the
// start of enciphered values. Text without that mark is also taken as written.
TEST_F(FastXmlReaderTest, ReadsPasswordsEncipheredOrMarkedClear)
{
    const QByteArray stored = EncodeStoredPassword(u"hidden").toUtf8();
    TFxSettings enciphered;
    ASSERT_TRUE(Load(Write("<Project><Email_password>" + stored + "</Email_password></Project>"), enciphered));
    EXPECT_EQ(enciphered.FPassword, "hidden");

    TFxSettings clear;
    ASSERT_TRUE(Load(Write("<Project><Email_password clear=\"1\">!plain</Email_password></Project>"), clear));
    EXPECT_EQ(clear.FPassword, "!plain");

    TFxSettings plain;
    ASSERT_TRUE(Load(Write("<Project><Email_password>plain</Email_password></Project>"), plain));
    EXPECT_EQ(plain.FPassword, "plain");
}

// A list item of the wrong kind, a list item of an unknown class and a wrong kind in the Child
// slot are each skipped with a message; the valid item and Name after them are still read.
TEST_F(FastXmlReaderTest, RefusesAClassThatCannotStandThere)
{
    TFxSettings settings;
    ASSERT_TRUE(Load(Write("<Project><Child Class=\"FxUnrelated\"><Name>x</Name></Child>"
                           "<Parts><PartsItem Class=\"FxColumn\"><Name>c</Name></PartsItem>"
                           "<PartsItem Class=\"NoSuchClass\"><Name>n</Name></PartsItem>"
                           "<PartsItem Class=\"FxPart\"><Name>ok</Name></PartsItem></Parts>"
                           "<Name>still read</Name></Project>"),
                     settings));
    EXPECT_EQ(settings.Child(), nullptr);
    ASSERT_EQ(settings.Parts()->Count(), 1);
    EXPECT_EQ(settings.Parts()->ItemAs<TFxPart>(0)->FName, "ok");
    EXPECT_EQ(settings.FName, "still read");
    const QStringList& messages = FReader.LoadMessages();
    // Child comes first in the file, but its message is expected last, after both Parts messages;
    // Parts is declared before Child in TFxSettings.
    ASSERT_EQ(messages.size(), 3);
    // The file names classes without the leading T, while the message gives the full class name;
    // an unknown name is quoted as written.
    EXPECT_EQ(messages[0], "The element \"PartsItem\" names the class \"TFxColumn\", which is not a kind of TFxPart; it was skipped.");
    EXPECT_EQ(messages[1], "The element \"PartsItem\" names the class \"NoSuchClass\", which is not known; it was skipped.");
    EXPECT_EQ(messages[2], "The element \"Child\" names the class \"TFxUnrelated\", which is not a kind of TFxPart; it was skipped.");
}

// A number the enumeration does not declare (a file edited by hand) is no
// value of the property: it keeps its value and the load says so.
TEST_F(FastXmlReaderTest, AnUndeclaredEnumerationNumberIsSkippedWithAMessage)
{
    TFxSettings settings;
    // Set to something other than the default fcRed, so keeping the value can be told apart from a
    // reset.
    settings.FColour = FxTypes::fcGreen;
    ASSERT_TRUE(Load(Write("<Project><Colour>50</Colour><Name>still read</Name></Project>"), settings));
    EXPECT_EQ(settings.FColour, FxTypes::fcGreen);
    EXPECT_EQ(settings.FName, "still read");
    ASSERT_EQ(FReader.LoadMessages().size(), 1);
    EXPECT_EQ(FReader.LoadMessages()[0], "The element \"Colour\" holds 50, which is no value of TFxColour; it was skipped.");
}

TEST_F(FastXmlReaderTest, ListItemsAreMadeByClassAndToldTheirParent)
{
    TFxSettings settings;
    // The second item's Class is unquoted and still read. The third has no Class and adds no item,
    // so the count is 2.
    ASSERT_TRUE(Load(Write("<Project><Parts><PartsItem Class=\"FxPart\"><Name>a</Name></PartsItem>"
                           "<PartsItem Class=FxBigPart><Name>b</Name><Extra>e</Extra></PartsItem>"
                           "<PartsItem><Name>no class</Name></PartsItem></Parts></Project>"),
                     settings));
    ASSERT_EQ(settings.Parts()->Count(), 2);
    EXPECT_EQ(settings.Parts()->Items(1)->ClassName(), "TFxBigPart");
    EXPECT_EQ(settings.Parts()->ItemAs<TFxBigPart>(1)->FExtra, "e");
    for (int i = 0; i < 2; ++i) {
        // Each item got the settings object, which holds the list, through SetTableView, and one
        // FixUpSnapshot call.
        EXPECT_EQ(settings.Parts()->ItemAs<TFxPart>(i)->FTableView, &settings);
        EXPECT_EQ(settings.Parts()->ItemAs<TFxPart>(i)->FFixUps, 1);
    }
}

TEST_F(FastXmlReaderTest, MissingOrEmptyElementsKeepValues)
{
    TFxSettings settings;
    settings.FName = "kept";
    settings.FRatio = 2.5;
    settings.FBig = 7;
    settings.FCount = 3;
    settings.Strings()->Add("kept");
    // The root is Other, Name is empty and Count is not a number; none of these may change a
    // field, and the absence of Strings must not empty the list.
    ASSERT_TRUE(Load(Write("<Other><Name></Name><Count>x</Count></Other>"), settings));
    EXPECT_EQ(settings.FName, "kept");
    EXPECT_EQ(settings.FRatio, 2.5);
    EXPECT_EQ(settings.FBig, 7);
    EXPECT_EQ(settings.FCount, 3);
    EXPECT_EQ(settings.Strings()->Count(), 1);
}

struct ValueCase {
    const char* Name;
    QByteArray Xml;
    double Ratio;
    QString Notes;
};

void PrintTo(const ValueCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class FastXmlValueTest : public FastXmlReaderTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(FastXmlValueTest, ReadsTheValue)
{
    TFxSettings settings;
    ASSERT_TRUE(Load(Write(GetParam().Xml), settings));
    EXPECT_EQ(settings.FRatio, GetParam().Ratio);
    EXPECT_EQ(settings.FNotes, GetParam().Notes);
}

// Ratio accepts a decimal comma and an exponent. Doubly escaped references such as &amp;#13; still
// become line breaks. RATIO and notes match Ratio and Notes.
INSTANTIATE_TEST_SUITE_P(Forms, FastXmlValueTest, ::testing::Values(
    ValueCase{"DecimalPoint", "<P><Ratio>1.25</Ratio></P>", 1.25, ""},
    ValueCase{"DecimalComma", "<P><Ratio>1,25</Ratio></P>", 1.25, ""},
    ValueCase{"Exponent", "<P><Ratio>1E-5</Ratio></P>", 1e-5, ""},
    ValueCase{"CharacterReferences", "<P><Notes>a&#13;&#10;b&#10;c</Notes></P>", 0, "a\r\nb\nc"},
    ValueCase{"DoublyEscapedLineBreaks", "<P><Notes>a&amp;#13;&amp;#10;b</Notes></P>", 0, "a\r\nb"},
    ValueCase{"CaseOfElementNames", "<P><RATIO>3</RATIO><notes>n</notes></P>", 3, "n"}),
    [](const ::testing::TestParamInfo<ValueCase>& Info) { return std::string(Info.param.Name); });

TEST_F(FastXmlReaderTest, ReadOnlyFileLoads)
{
    const QString path = Write("<Project><Name>read only</Name></Project>");
    // With read permission only, the load succeeds only if the reader does not ask to write.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    TFxSettings settings;
    ASSERT_TRUE(Load(path, settings));
    EXPECT_EQ(settings.FName, "read only");
}

TEST_F(FastXmlReaderTest, MissingOrEmptyFileFailsWithAMessage)
{
    TFxSettings settings;
    // A path that does not exist fails, and LastError names the file; Write("") yields a file with
    // only the prefix bytes, which holds no element.
    EXPECT_FALSE(FReader.LoadObjectFromFile("Project", FDir.filePath("missing.xml"), &settings));
    EXPECT_TRUE(FReader.LastError().contains("missing.xml"));
    EXPECT_FALSE(FReader.LoadObjectFromFile("Project", Write(""), &settings));
    EXPECT_TRUE(FReader.LastError().contains("holds no XML element"));
}

// A file cut short must not load as far as it goes: its values would be
// taken for the whole.
TEST_F(FastXmlReaderTest, FileCutShortFailsAndChangesNothing)
{
    const QByteArray whole = "<Project><Name>cut</Name><Notes>n</Notes></Project>";
    // Length 9 keeps only <Project>, 21 stops inside </Name> after cut is complete, and size - 1
    // lacks only the final >. Each must fail and leave FName as it was, even when its value was
    // read in full.
    for (const qsizetype length : {qsizetype(9), qsizetype(21), whole.size() - 1}) {
        TFxSettings settings;
        settings.FName = "kept";
        EXPECT_FALSE(FReader.LoadObjectFromFile("Project", Write(whole.left(length)), &settings)) << length;
        EXPECT_TRUE(FReader.LastError().contains("ends before its content is complete")) << length;
        EXPECT_EQ(settings.FName, "kept") << length;
    }
}

// The Find functions match names regardless of ASCII case. They return the default when the
// element is missing or its text is not a number, as beta gives 9, and FindNode returns null for a
// null parent.
TEST_F(FastXmlReaderTest, FindNodeIgnoresAsciiCase)
{
    TLoadXML loader;
    loader.LoadFromFile(Write("<r><Alpha>1</Alpha><beta>x</beta><Gamma>2.5</Gamma></r>"));
    ASSERT_TRUE(loader.LoadXML());
    const TXMLItem* root = loader.TopNode();
    EXPECT_EQ(TPXMLMapList::FindNodeInt(root, u"ALPHA", 0), 1);
    EXPECT_EQ(TPXMLMapList::FindNodeInt(root, u"beta", 9), 9);
    EXPECT_EQ(TPXMLMapList::FindNodeInt64(root, u"missing", 5), 5);
    EXPECT_EQ(TPXMLMapList::FindNodeFloat(root, u"gamma", 0), 2.5);
    EXPECT_EQ(TPXMLMapList::FindNodeString(root, u"Beta", "d"), "x");
    EXPECT_EQ(TPXMLMapList::FindNode(nullptr, u"Beta"), nullptr);
}

} // namespace

// Binary values are stored as hexadecimal digits, so every byte, a zero, a
// "<" or a line break included, comes back; a text that is not such digits
// keeps the value, as an unreadable number does.
TEST_F(FastXmlReaderTest, BinaryValuesComeBackFromHexadecimalDigits)
{
    // The article class is not among the Fx classes, so it needs its own registration.
    RegisterSQLServerReplicationClasses();
    TSQLRepArticle article;
    article.ArtName = QStringLiteral("orders");
    article.Schema_Option = QByteArray::fromHex("003C26FF0D0A80350DF0");
    const QString path = RoundTripPath(article, false);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The stored form is two upper-case hexadecimal digits per byte, in byte order.
    EXPECT_TRUE(file.readAll().contains("<Schema_Option>003C26FF0D0A80350DF0</Schema_Option>"));

    TSQLRepArticle loaded;
    ASSERT_TRUE(Load(path, loaded));
    EXPECT_EQ(loaded.Schema_Option, article.Schema_Option);
    // join turns the differences into one string, so a failure prints all of them.
    EXPECT_EQ(PropertyDifferences(article, loaded).join(u'\n').toStdString(), "");

    // An odd number of digits, a non-hexadecimal digit and an embedded space each leave the value
    // set before the load.
    for (const QByteArray& bad : {QByteArray("ABC"), QByteArray("0G"), QByteArray("00 11")}) {
        TSQLRepArticle kept;
        kept.Schema_Option = QByteArray::fromHex("0102");
        ASSERT_TRUE(Load(Write("<P><Schema_Option>" + bad + "</Schema_Option></P>"), kept));
        EXPECT_EQ(kept.Schema_Option, QByteArray::fromHex("0102")) << bad.toStdString();
    }
    // Lower-case digits are read as well.
    TSQLRepArticle lower;
    ASSERT_TRUE(Load(Write("<P><Schema_Option>0a0B</Schema_Option></P>"), lower));
    EXPECT_EQ(lower.Schema_Option, QByteArray::fromHex("0A0B"));
}

}  // namespace fast_xml_reader_test
