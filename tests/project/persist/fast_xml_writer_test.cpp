/*
 * Tests the fast XML writer TPFXML by saving objects and examining the written text. The fixture
 * saves under the root name Root to out.xml in a temporary folder. It checks that the file starts
 * with the byte-order mark and returns the rest as text, so exact-text cases can compare the whole
 * output. The other tests cover which properties are written, in which form, how passwords are
 * enciphered, failures that must leave an existing file untouched, and how one TPFXMLNode formats
 * its tags.
 */
#include "project/persist/fast_xml_writer.h"

#include "project/persist/fast_xml_classes.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace fast_xml_writer_test {

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

class FastXmlWriterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterFastXmlClasses(); }

    QString PathOf(const QString& Name) const { return FDir.filePath(Name); }

    static QByteArray ReadAll(const QString& Path)
    {
        QFile file(Path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The file's text after the byte-order mark, which every file starts with.
    QString Save(const TPersistent& Object, bool AddCRLF)
    {
        TPFXML writer;
        writer.SetAddCRLF(AddCRLF);
        // Every save overwrites the same out.xml, so each call returns only that save's text.
        const QString path = PathOf(QStringLiteral("out.xml"));
        EXPECT_TRUE(writer.SaveObjectToFile(QStringLiteral("Root"), path, &Object)) << writer.LastError().toStdString();
        const QByteArray bytes = ReadAll(path);
        EXPECT_TRUE(bytes.startsWith(Bom));
        return QString::fromUtf8(bytes.mid(Bom.size()));
    }

    QTemporaryDir FDir;
};

struct TextCase {
    const char* Name;
    // A factory, because a unique_ptr cannot be copied into a test parameter; each run builds its
    // own object.
    std::function<std::unique_ptr<TPersistent>()> Make;
    bool AddCRLF;
    QString Text;
};

void PrintTo(const TextCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

std::string CaseName(const ::testing::TestParamInfo<TextCase>& Info)
{
    return Info.param.Name;
}

std::unique_ptr<TPersistent> MakePart(const QString& Name, int Size)
{
    auto part = std::make_unique<TFxPart>();
    part->FName = Name;
    part->FSize = Size;
    return part;
}

class FastXmlWriterTextTest : public FastXmlWriterTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(FastXmlWriterTextTest, WritesTheExpectedText)
{
    EXPECT_EQ(Save(*GetParam().Make(), GetParam().AddCRLF), GetParam().Text);
}

// The first three cases show the escapes: markup characters become entities, line breaks become
// character references, and AddCRLF puts CRLF after every element. The last two show a collection
// written with its Class and an inner element, even an empty one, with its items beside that
// element.
INSTANTIATE_TEST_SUITE_P(Objects, FastXmlWriterTextTest, ::testing::Values(
    TextCase{"EscapesMarkup", [] { return MakePart("a<b&c>", 3); }, false,
             "<Root><Name>a&lt;b&amp;c&gt;</Name><Size>3</Size></Root>"},
    TextCase{"OneLinePerElement", [] { return MakePart("x", 0); }, true,
             "<Root>\r\n<Name>x</Name>\r\n<Size>0</Size>\r\n</Root>\r\n"},
    TextCase{"LineBreaksAsCharacterReferences", [] { return MakePart("a\r\nb\nc", -1); }, false,
             "<Root><Name>a&#13;&#10;b&#10;c</Name><Size>-1</Size></Root>"},
    TextCase{"CollectionWithoutOwnProperties", [] { return std::make_unique<TFxLayouts>(); }, false,
             "<Root><Layouts Class=\"FxPlainEntries\"><Layouts></Layouts></Layouts></Root>"},
    TextCase{"CollectionItemsBesideTheInnerElement",
             [] {
                 auto layouts = std::make_unique<TFxLayouts>();
                 auto* entry = static_cast<TFxEntry*>(layouts->Layouts()->Add());
                 entry->FCaption = "c";
                 entry->FWidth = 7;
                 return layouts;
             },
             false,
             "<Root><Layouts Class=\"FxPlainEntries\"><Layouts></Layouts>"
             "<LayoutsItem Class=\"FxEntry\"><Caption>c</Caption><Width>7</Width></LayoutsItem></Layouts></Root>"}),
    CaseName);

class FastXmlSettingsTextTest : public FastXmlWriterTest {
protected:
    void SetUp() override
    {
        // FMark and FScratch are set so that their absence from the text proves they were left
        // out; "b,c" must come out quoted in the string list.
        FSettings.FRatio = 1.5;
        FSettings.FStamp = TDateTime{45000.25};
        FSettings.FColour = FxTypes::fcBlue;
        FSettings.FEnabled = true;
        FSettings.FNotes = "one\ntwo";
        FSettings.FMark = 'M';
        FSettings.FScratch = "scratch";
        FSettings.Strings()->Add("a");
        FSettings.Strings()->Add("b,c");
    }

    TFxSettings FSettings;
};

TEST_F(FastXmlSettingsTextTest, WritesEveryStoredKindAndLeavesTheOthersOut)
{
    // A German default locale uses a decimal comma, and the writer must still write 1.5 and
    // 45000.25 with a point; the default is reset to the C locale right after the save.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = Save(FSettings, false);
    QLocale::setDefault(QLocale::c());
    // <Parts/> and <Spare/> are the empty forms of an empty list and an unset part; Guid and
    // Email_password appear even when empty.
    for (const char* expected : {"<Ratio>1.5</Ratio>", "<Stamp>45000.25</Stamp>", "<Colour>2</Colour>",
                                 "<Enabled>1</Enabled>", "<Guid></Guid>", "<Email_password></Email_password>",
                                 "<Strings>a,\"b,c\"</Strings>", "<Parts/>", "<Spare/>",
                                 "<Entries Class=\"FxEntries\"><Entries><Title></Title></Entries></Entries>"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    // With AddCRLF off, neither \r nor \n may appear, so the line break in FNotes must be written
    // as a reference.
    for (const char* absent : {"Mark", "Options", "OnChange", "Scratch", "\r", "\n"}) {
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    }
}

TEST_F(FastXmlSettingsTextTest, StoresPasswordsEnciphered)
{
    FSettings.FPassword = "s3cret";
    const QString text = Save(FSettings, false);
    EXPECT_FALSE(text.contains("s3cret"));
    // The enciphered value written for the password starts with !.
    EXPECT_TRUE(text.contains("<Email_password>!"));
}

TEST_F(FastXmlWriterTest, FailedWriteLeavesTheOldFileIntact)
{
    const QString path = PathOf(QStringLiteral("project.xml"));
    TPFXML writer;
    TFxPart part;
    part.FName = "kept";
    ASSERT_TRUE(writer.SaveObjectToFile("Project", path, &part));
    const QByteArray before = ReadAll(path);

    TFxExploding exploding;
    exploding.FName = QString(100000, 'x');
    // Boom throws during the save; the old bytes must survive, and the message of the exception
    // becomes LastError.
    EXPECT_FALSE(writer.SaveObjectToFile("Project", path, &exploding));
    EXPECT_EQ(writer.LastError(), "the value cannot be produced");
    EXPECT_EQ(ReadAll(path), before);
    // Only project.xml remains: no partial or temporary file is left beside it.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{"project.xml"});

    // The writer is not left holding text of the failed file.
    ASSERT_TRUE(writer.SaveObjectToFile("Project", path, &part));
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(FastXmlWriterTest, UnwritablePlaceFailsWithAMessage)
{
    TPFXML writer;
    TFxPart part;
    // The folder does not exist, so the file cannot be created; LastError names the path.
    EXPECT_FALSE(writer.SaveObjectToFile("Project", PathOf("no/such/folder/p.xml"), &part));
    EXPECT_TRUE(writer.LastError().contains("no/such/folder/p.xml"));
}

TEST_F(FastXmlWriterTest, NilObjectWritesNothing)
{
    TPFXML writer;
    const QString path = PathOf("nil.xml");
    // Saving nullptr fails and creates no file.
    EXPECT_FALSE(writer.SaveObjectToFile("Project", path, nullptr));
    EXPECT_FALSE(QFile::exists(path));
}

struct NodeCase {
    const char* Name;
    QString NodeName, Value, AttributeValue;
    bool IsListNode, IsEmptyListNode;
    QString Text;
};

void PrintTo(const NodeCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class FastXmlNodeTest : public ::testing::TestWithParam<NodeCase> {};

TEST_P(FastXmlNodeTest, FormatsOneElement)
{
    TPFXMLNode node;
    node.FNodeName = GetParam().NodeName;
    node.FValue = GetParam().Value;
    node.FAttribute = "Class";
    node.FAttributeValue = GetParam().AttributeValue;
    node.FIsListNode = GetParam().IsListNode;
    node.FIsEmptyListNode = GetParam().IsEmptyListNode;
    // Both tags are checked, then Clear must empty the name and attribute value and reset the list
    // flag.
    EXPECT_EQ(node.AsString(), GetParam().Text);
    EXPECT_EQ(node.AsEndString(), "</" + GetParam().NodeName + ">");
    node.Clear();
    EXPECT_TRUE(node.FNodeName.isEmpty() && node.FAttributeValue.isEmpty() && !node.FIsListNode);
}

// A list node yields only its opening tag, and an empty list node yields <A/>. An attribute value
// made of digits such as 2019 is left unquoted. A value is escaped as element text.
INSTANTIATE_TEST_SUITE_P(Forms, FastXmlNodeTest, ::testing::Values(
    NodeCase{"Value", "A", "v", "", false, false, "<A>v</A>"},
    NodeCase{"EmptyValue", "A", "", "", false, false, "<A></A>"},
    NodeCase{"QuotedAttribute", "A", "", "SQLColumn", true, false, "<A Class=\"SQLColumn\">"},
    NodeCase{"NumericAttributeBare", "A", "", "2019", true, false, "<A Class=2019>"},
    NodeCase{"EmptyListNode", "A", "", "X", true, true, "<A/>"},
    NodeCase{"ValueWithAttribute", "A", "<", "X", false, false, "<A Class=\"X\">&lt;</A>"}),
    [](const ::testing::TestParamInfo<NodeCase>& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace fast_xml_writer_test
