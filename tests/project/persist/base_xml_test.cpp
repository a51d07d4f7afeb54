/*
 * Tests TBaseXML with gtest: loading and saving files in a temporary folder, parsing text, the
 * element look-ups, and the typed getters that fall back to a default. BaseXMLFileTest gives each
 * test its own QTemporaryDir and TBaseXML, so files and loaded documents do not carry over between
 * tests. BaseXMLLookupTest loads one fixed tree in SetUp before each look-up test. The getter
 * cases run as a parameter table in which every result is turned into text. Two locale tests set
 * the default QLocale and then put the previous one back.
 */
#include "project/persist/base_xml.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <sys/resource.h>

namespace base_xml_test {

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected content instead of failing here.
QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper, so the calling test carries on and a
// failed open shows up later as a wrong read.
void WriteAll(const QString& Path, const QByteArray& Content)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Content);
}

// Both members are built fresh for each test: FDir is removed with its files when the test object
// is destroyed, and FXml starts with no document.
class BaseXMLFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& Name) const { return FDir.filePath(Name); }

    QTemporaryDir FDir;
    TBaseXML FXml;
};

// An empty name is an error that throws with a fixed message. The name of a file that does not
// exist is not an error; it only yields false and leaves nothing loaded.
TEST_F(BaseXMLFileTest, LoadFileRefusesAnEmptyNameAndAnswersFalseForAMissingFile)
{
    try {
        FXml.LoadFile(QString());
        FAIL() << "an empty name must be refused";
    } catch (const EBaseXMLError& Error) {
        EXPECT_STREQ(Error.what(), "No Project Item File name defined.");
    }
    EXPECT_FALSE(FXml.LoadFile(PathOf("absent.xml")));
    EXPECT_FALSE(FXml.IsLoaded());
}

TEST_F(BaseXMLFileTest, AFileThatDoesNotParseLeavesTheDocumentAsItWas)
{
    WriteAll(PathOf("good.xml"), "<Root><A>1</A></Root>");
    // The broken file closes Root before A. The error must name the file and the line, and the
    // good document loaded earlier must still answer A = 1.
    WriteAll(PathOf("bad.xml"), "<Root><A>1</Root>");
    ASSERT_TRUE(FXml.LoadFile(PathOf("good.xml")));
    try {
        FXml.LoadFile(PathOf("bad.xml"));
        FAIL() << "a broken file must be refused";
    } catch (const EBaseXMLError& Error) {
        EXPECT_TRUE(QString(Error.what()).contains("bad.xml")) << Error.what();
        EXPECT_TRUE(QString(Error.what()).contains("line 1")) << Error.what();
    }
    EXPECT_EQ(FXml.FindNodeInt(FXml.Start("Root"), "A", 0), 1);
}

TEST_F(BaseXMLFileTest, ReadOnlyFileLoads)
{
    const QString path = PathOf("readonly.xml");
    WriteAll(path, "<Root><A>5</A></Root>");
    // Owner and group may only read, so the load succeeding shows that LoadFile does not ask for
    // write access.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    ASSERT_TRUE(FXml.LoadFile(path));
    EXPECT_TRUE(FXml.IsLoaded());
    EXPECT_EQ(FXml.FindNodeInt(FXml.Start("Root"), "A", 0), 5);
}

TEST_F(BaseXMLFileTest, SaveWritesUtf8WithDeclarationAndReplacesTheOldFile)
{
    const QString path = PathOf("out.xml");
    WriteAll(path, "old content");
    QDomElement root = FXml.NewDocument("SystemSettings");
    root.appendChild(FXml.IX().createElement("Name")).appendChild(FXml.IX().createTextNode(QString::fromUtf8("Zoë")));
    // The old content is replaced, and the folder afterwards must hold only out.xml, so no
    // temporary or backup file may be left beside it.
    FXml.SaveToFile(path);
    const QByteArray written = ReadAll(path);
    EXPECT_TRUE(written.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)")) << written.constData();
    // The escapes are the UTF-8 bytes of the name built above, so the text must be written as
    // UTF-8.
    EXPECT_TRUE(written.contains("<Name>Zo\xC3\xAB</Name>")) << written.constData();
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{"out.xml"});
}

// A write cut short by the file size limit stands for a full disk.
TEST_F(BaseXMLFileTest, FailedWriteLeavesTheOldFileIntact)
{
    const QString path = PathOf("settings.xml");
    WriteAll(path, "<Root>old</Root>");
    QDomElement root = FXml.NewDocument("Root");
    // 100000 characters is far beyond the 4096-byte limit set below, so the write is cut short.
    root.appendChild(FXml.IX().createTextNode(QString(100000, u'x')));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring it turns
    // the overrun into a failed write that the saver must report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    // Only the soft limit is lowered. It applies to the whole test process, so it is restored
    // straight after the save, before anything else writes a file.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    EXPECT_THROW(FXml.SaveToFile(path), EBaseXMLError);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The old bytes must survive and no partial or temporary file may remain, whatever the saver
    // wrote before the limit hit.
    EXPECT_EQ(ReadAll(path), "<Root>old</Root>");
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{"settings.xml"});
}

TEST_F(BaseXMLFileTest, SaveIntoAMissingFolderFailsWithTheFileName)
{
    FXml.NewDocument("Root");
    try {
        // The parent folders do not exist, so the save fails and its error must name the target
        // file.
        FXml.SaveToFile(PathOf("no/such/folder/x.xml"));
        FAIL() << "the write must fail";
    } catch (const EBaseXMLError& Error) {
        EXPECT_TRUE(QString(Error.what()).contains("x.xml")) << Error.what();
    }
}

// LoadString is static: it parses into a document of its own and leaves xml's document empty. An
// unclosed Root makes it throw.
TEST(BaseXMLTest, LoadStringGivesASeparateDocumentAndRefusesBrokenText)
{
    TBaseXML xml;
    const QDomDocument document = TBaseXML::LoadString("<Root><A>x</A></Root>");
    EXPECT_EQ(document.documentElement().tagName(), "Root");
    EXPECT_TRUE(xml.IX().documentElement().isNull());
    EXPECT_THROW(TBaseXML::LoadString("<Root>"), EBaseXMLError);
}

// The tree used by the look-up tests.
const char* const LookupXml = R"(<Root>
  <First><Deep><Target id="deep">d</Target></Deep></First>
  <Second kind="Pick">s</Second>
  <TARGET id="top">t</TARGET>
  <Third><Second kind="pick">inner</Second></Third>
</Root>)";

class BaseXMLLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FXml.LoadText(LookupXml);
        FRoot = FXml.Start("Root");
    }

    TBaseXML FXml;
    QDomElement FRoot;
};

// The root name must match exactly, but Start also finds a child of the root while ignoring case,
// as 'second' finds Second. On an object that never loaded anything it returns null.
TEST_F(BaseXMLLookupTest, StartTestsTheRootNameExactlyAndChildrenIgnoringCase)
{
    EXPECT_EQ(FRoot, FXml.IX().documentElement());
    EXPECT_EQ(FXml.Start("second").text(), "s");
    EXPECT_TRUE(FXml.Start("Missing").isNull());
    EXPECT_TRUE(TBaseXML().Start("Root").isNull());
}

// 'target' yields the top-level TARGET (id top) rather than the deeper Target, so the first level
// is searched first. 'deep' is found only when descending is asked for. A null start means the
// whole document, and starting from a text node finds nothing.
TEST_F(BaseXMLLookupTest, GetNodeSearchesTheFirstLevelBeforeDescending)
{
    EXPECT_EQ(FXml.GetNode(FRoot, "target", false).attribute("id"), "top");
    EXPECT_EQ(FXml.GetNode(FRoot, "deep", false), QDomElement());
    EXPECT_EQ(FXml.GetNode(FRoot, "deep", true).tagName(), "Deep");
    EXPECT_EQ(FXml.GetNode(QDomNode(), "Root", false), FRoot);
    EXPECT_TRUE(FXml.GetNode(FXml.GetNode(FRoot, "Second", false).firstChild(), "x", true).isNull());
}

// first is the First element. With descending on, Target resolves to the top-level TARGET beside
// First rather than the Target inside it, and Deep, a child of First, is found. With descending
// off, Deep is not found.
TEST_F(BaseXMLLookupTest, GetChildNodeDescendsInDocumentOrderOnlyWhenAsked)
{
    const QDomNode first = FRoot.firstChild();
    EXPECT_EQ(TBaseXML::GetChildNode(first, "Target", true).attribute("id"), "top");
    EXPECT_EQ(TBaseXML::GetChildNode(first, "Deep", true).tagName(), "Deep");
    EXPECT_TRUE(TBaseXML::GetChildNode(first, "Deep", false).isNull());
}

// A null start still finds Third. From Third nothing is found, because the earlier Second is a
// preceding sibling and the inner Second is a child, not a following sibling.
TEST_F(BaseXMLLookupTest, GetNodeFromHereScansFollowingSiblingsOnly)
{
    EXPECT_EQ(FXml.GetNodeFromHere(QDomNode(), "Third").tagName(), "Third");
    const QDomElement third = FXml.GetNode(FRoot, "Third", false);
    EXPECT_TRUE(FXml.GetNodeFromHere(third, "Second").isNull());
}

// The attribute value matches without regard to case ('PICK' finds kind="Pick"). Starting at Third
// yields the inner Second rather than the earlier top-level one, and nested elements such as the
// deep Target are reached.
TEST_F(BaseXMLLookupTest, GetNodeAttrFindsTheFirstElementWithTheAttributeValue)
{
    EXPECT_EQ(FXml.GetNodeAttr(QDomNode(), "second", "PICK").text(), "s");
    EXPECT_EQ(FXml.GetNodeAttr(FXml.GetNode(FRoot, "Third", false), "Second", "pick").text(), "inner");
    EXPECT_EQ(FXml.GetNodeAttr(QDomNode(), "Target", "deep").text(), "d");
    EXPECT_TRUE(FXml.GetNodeAttr(QDomNode(), "Target", "none").isNull());
}

// A missing attribute, a missing element and a null start all give an empty string rather than
// throwing.
TEST_F(BaseXMLLookupTest, GetNodeAttrTextIsEmptyWhenAnythingIsMissing)
{
    EXPECT_EQ(TBaseXML::GetNodeAttrText(FRoot, "Second", "kind"), "Pick");
    EXPECT_EQ(TBaseXML::GetNodeAttrText(FRoot, "Second", "other"), "");
    EXPECT_EQ(TBaseXML::GetNodeAttrText(FRoot, "Missing", "kind"), "");
    EXPECT_EQ(TBaseXML::GetNodeAttrText(QDomNode(), "Second", "kind"), "");
}

// One typed getter on one element; each result is shown as text.
struct TGetterCase {
    // Used as the test-name suffix and printed by PrintTo.
    const char* Name;
    QString Element;   // the child "V" of the root, or nothing
    // Calls one getter with the default 'default', -1 or true and renders the result as text, so
    // every case shares one Expected column.
    std::function<QString(const TBaseXML&, const QDomElement&)> Get;
    QString Expected;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const TGetterCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class TypedGetterTest : public ::testing::TestWithParam<TGetterCase> {};

TEST_P(TypedGetterTest, ConvertsOrFallsBackToTheDefault)
{
    TBaseXML xml;
    // Other, holding 9, sits beside V, so a getter that ignored the name would return 9 and fail
    // the case.
    xml.LoadText("<R>" + GetParam().Element + "<Other>9</Other></R>");
    EXPECT_EQ(GetParam().Get(xml, xml.Start("R")), GetParam().Expected);
}

QString Text(const TBaseXML& Xml, const QDomElement& Root)
{
    return Xml.FindNodeText(Root, "V", "default");
}

QString NoStrip(const TBaseXML& Xml, const QDomElement& Root)
{
    return Xml.FindNodeTextNoStrip(Root, "V", "default");
}

QString Upper(const TBaseXML& Xml, const QDomElement& Root)
{
    return Xml.FindNodeUpperText(Root, "V", "default");
}

QString Int(const TBaseXML& Xml, const QDomElement& Root)
{
    return QString::number(Xml.FindNodeInt(Root, "V", -1));
}

QString Int64(const TBaseXML& Xml, const QDomElement& Root)
{
    return QString::number(Xml.FindNodeInt64(Root, "V", -1));
}

QString Float(const TBaseXML& Xml, const QDomElement& Root)
{
    // QString::number does not use the locale, so 2.5 prints with a point whatever default QLocale
    // is set.
    return QString::number(Xml.FindNodeFloat(Root, "V", -1));
}

QString Date(const TBaseXML& Xml, const QDomElement& Root)
{
    // Value is a day count. 1900-01-01 reads as 2, which fits a day zero of 1899-12-30.
    return QString::number(Xml.FindNodeDate(Root, "V", TDateTime{-1}).Value);
}

QString Bool(const TBaseXML& Xml, const QDomElement& Root)
{
    return Xml.FindNodeBool(Root, "V", true) ? "true" : "false";
}

// IntTooLarge uses 2^32, which does not fit in an int, so FindNodeInt falls back to -1 while
// FindNodeInt64 reads it. TextDropsLineBreaks removes both a bare LF and an escaped CR LF, while
// NoStrip turns each into CR LF. BoolMissing and BoolOtherWord both come out true, the default
// given.
INSTANTIATE_TEST_SUITE_P(
    Getters, TypedGetterTest,
    ::testing::Values(
        TGetterCase{"TextAsIs", "<V>abc</V>", Text, "abc"},
        TGetterCase{"TextNameIgnoresCase", "<v>abc</v>", Text, "abc"},
        TGetterCase{"TextMissing", "", Text, "default"},
        TGetterCase{"TextEmptyElement", "<V/>", Text, "default"},
        TGetterCase{"TextWithChildElements", "<V>a<B>b</B></V>", Text, "default"},
        TGetterCase{"TextDropsLineBreaks", "<V>a\nb&#13;&#10;c</V>", Text, "abc"},
        TGetterCase{"TextCdataKeepsBlanks", "<V><![CDATA[  ]]></V>", Text, "  "},
        TGetterCase{"TextOnlyFirstLevel", "<W><V>deep</V></W>", Text, "default"},
        TGetterCase{"NoStripMakesCrLf", "<V>a\nb&#13;c</V>", NoStrip, "a\r\nb\r\nc"},
        TGetterCase{"Upper", "<V>abc</V>", Upper, "ABC"},
        TGetterCase{"IntNumber", "<V> 42 </V>", Int, "42"},
        TGetterCase{"IntTooLarge", "<V>4294967296</V>", Int, "-1"},
        TGetterCase{"IntWord", "<V>True</V>", Int, "-1"},
        TGetterCase{"Int64Large", "<V>4294967296</V>", Int64, "4294967296"},
        TGetterCase{"Int64Word", "<V>x</V>", Int64, "-1"},
        TGetterCase{"FloatPoint", "<V>2.5</V>", Float, "2.5"},
        TGetterCase{"FloatComma", "<V>2,5</V>", Float, "2.5"},
        TGetterCase{"FloatWord", "<V>x</V>", Float, "-1"},
        TGetterCase{"DateIso", "<V>1900-01-01</V>", Date, "2"},
        TGetterCase{"DateWord", "<V>soon</V>", Date, "-1"},
        TGetterCase{"BoolZero", "<V>0</V>", Bool, "false"},
        TGetterCase{"BoolNumber", "<V>7</V>", Bool, "true"},
        TGetterCase{"BoolWordAnyCase", "<V>fALSE</V>", Bool, "false"},
        TGetterCase{"BoolMissing", "", Bool, "true"},
        TGetterCase{"BoolOtherWord", "<V>yes</V>", Bool, "true"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Under a German default locale, where the comma is the decimal mark, the point and the comma
// forms must both read 1.25. A failing EXPECT does not return early, so the saved locale is always
// put back.
TEST(TypedGetterTest, FloatsReadTheSameUnderACommaLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    TBaseXML xml;
    xml.LoadText("<R><A>1.25</A><B>1,25</B></R>");
    EXPECT_EQ(xml.FindNodeFloat(xml.Start("R"), "A", 0), 1.25);
    EXPECT_EQ(xml.FindNodeFloat(xml.Start("R"), "B", 0), 1.25);
    QLocale::setDefault(saved);
}

} // namespace

// Dates and upper case read alike whatever the machine's locale.
class LocaleFreeReadingTest : public ::testing::TestWithParam<QLocale> {
protected:
    // FSaved is initialised when the fixture is built, before SetUp changes the default, so
    // TearDown restores the locale that was current before the test.
    void SetUp() override { QLocale::setDefault(GetParam()); }
    void TearDown() override { QLocale::setDefault(FSaved); }
    const QLocale FSaved;
};

TEST_P(LocaleFreeReadingTest, OnlyTheStoredDateFormReadsAndUpperCaseIgnoresTheLocale)
{
    // The date in this locale's short form must not be read, because only the ISO form is
    // accepted.
    const QString shortDate = GetParam().toString(QDate(2026, 3, 4), QLocale::ShortFormat);
    TBaseXML xml;
    xml.LoadText(QStringLiteral("<R><Iso>1900-01-01</Iso><Short>%1</Short><Name>idx_list</Name></R>").arg(shortDate));
    EXPECT_EQ(xml.FindNodeDate(xml.Start("R"), "Iso", TDateTime{-1}).Value, 2);
    EXPECT_EQ(xml.FindNodeDate(xml.Start("R"), "Short", TDateTime{-1}).Value, -1) << shortDate.toStdString();
    // A locale-aware upper case under Turkish maps i to a dotted capital I. The expected IDX_LIST
    // shows that the conversion ignores the locale.
    EXPECT_EQ(xml.FindNodeUpperText(xml.Start("R"), "Name", QString()), QStringLiteral("IDX_LIST"));
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleFreeReadingTest,
                         ::testing::Values(QLocale(QLocale::English, QLocale::UnitedStates),
                                           QLocale(QLocale::German, QLocale::Germany),
                                           QLocale(QLocale::Turkish, QLocale::Turkey)),
                         [](const auto& Info) { return Info.param.name().toStdString(); });

}  // namespace base_xml_test
