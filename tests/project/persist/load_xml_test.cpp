/*
 * Checks that TLoadXML turns an XML file into a tree of TXMLItem nodes linked by Child, Next, Prev
 * and Parent. Each parameter case is written to its own file in a temporary folder with a
 * three-byte prefix. It is loaded once with the default block size and once with two-byte blocks,
 * flattened by Dump into one string and compared with the expected tree. Separate tests check the
 * parent and sibling links, ClearNodes, a missing file, a read-only file and LoadXML called
 * without any file.
 */
#include "project/persist/load_xml.h"

#include "sqltext/stream.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace load_xml_test {

namespace {

// name{attributes}=content(children), "!" after a name left open; siblings
// are separated by ",".
QString Dump(const TXMLItem* Item)
{
    QString text;
    // Dump walks the sibling chain through Next and recurses into Child, so an element a holding b
    // and c prints as a(b,c).
    for (; Item; Item = Item->Next) {
        if (!text.isEmpty()) {
            text += u',';
        }
        text += Item->NodeName;
        // An element whose end tag never matched is marked open; the OtherClosingNameIsIgnored
        // case prints r!(b!=u).
        if (!Item->IsClosed) {
            text += u'!';
        }
        if (!Item->NodeAttr.isEmpty()) {
            text += u'{' + Item->NodeAttr + u'}';
        }
        if (!Item->NodeContent.isEmpty()) {
            text += u'=' + Item->NodeContent;
        }
        if (Item->Child) {
            text += u'(' + Dump(Item->Child) + u')';
        }
    }
    return text;
}

// Owns a temporary folder that goes away with the object. Each Write creates a new file named by a
// running counter (0, 1, 2, ...), so tests in one fixture never overwrite each other's files.
class XmlFiles {
public:
    QString Write(const QByteArray& Bytes)
    {
        const QString path = FDir.filePath(QString::number(FCount++));
        QFile file(path);
        // ASSERT_ cannot return from a function that returns a value, so a failed open is only
        // recorded and the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }
    // Write names files with numbers only, so this name never exists in the folder.
    QString Missing() const { return FDir.filePath(QStringLiteral("missing.xml")); }

private:
    QTemporaryDir FDir;
    int FCount = 0;
};

// Eof must be true after LoadXML, so the whole file was consumed. A BlockSize of 2 makes tags,
// entities and multi-byte characters straddle buffer refills.
QString LoadTree(const QString& Path, quint32 BlockSize = TBufferredLex::DefaultBufferSize)
{
    TLoadXML loader;
    loader.LoadFromFile(Path, BlockSize);
    EXPECT_TRUE(loader.LoadXML());
    EXPECT_TRUE(loader.Eof());
    return Dump(loader.TopNode());
}

struct TreeCase {
    const char* Name;
    QByteArray Xml;
    QString Tree;
};

// Makes gtest print only the case name for a failing parameter instead of the struct's raw bytes.
void PrintTo(const TreeCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

// The case Name becomes the test name suffix, so every Name must be unique and made only of
// letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<TreeCase>& Info)
{
    return Info.param.Name;
}

class LoadXmlTreeTest : public ::testing::TestWithParam<TreeCase> {
protected:
    XmlFiles Files;
};

TEST_P(LoadXmlTreeTest, BuildsTheElementTree)
{
    // Both tests put the same three-byte prefix before the document, so the loader must pass over
    // it before the first element.
    const QString path = Files.Write("\xEF\xBB\xBF" + GetParam().Xml);
    EXPECT_EQ(LoadTree(path), GetParam().Tree);
}

TEST_P(LoadXmlTreeTest, TwoByteBlocksBuildTheSameTree)
{
    const QString path = Files.Write("\xEF\xBB\xBF" + GetParam().Xml);
    EXPECT_EQ(LoadTree(path, 2), GetParam().Tree);
}

// Blank runs between attributes shrink to one space while blanks inside quotes stay. Text after a
// child element is lost. Character entities are decoded, including the doubly escaped line-break
// form.
INSTANTIATE_TEST_SUITE_P(Documents, LoadXmlTreeTest, ::testing::Values(
    TreeCase{"EmptyRoot", "<a/>", "a"},
    TreeCase{"TextBesideAChildIsDropped", "<a><b>t</b>u</a>", "a(b=t)"},
    TreeCase{"AttributeKeepsItsSpace", "<a x=\"1 2\"/>", "a{x=\"1 2\"}"},
    TreeCase{"BlankRunsOutsideQuotesShrink", "<a  x=\"1  2\"   y='3'></a>", "a{x=\"1  2\" y='3'}"},
    TreeCase{"DeclarationMakesNoElement", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r/>", "r"},
    TreeCase{"CommentMakesNoElement", "<!-- note --><r/>", "r"},
    TreeCase{"SiblingsBetweenLineBreaks", "<r>\r\n<a>1</a>\r\n<b>2 3</b>\r\n<c/>\r\n</r>\r\n", "r(a=1,b=2 3,c)"},
    TreeCase{"ContentIsUnescaped", "<a>x &lt; y &amp; z&#13;&#10;w, (v);</a>", "a=x < y & z\r\nw, (v);"},
    TreeCase{"DoublyEscapedLineBreaks", "<a>1&amp;#13;&amp;#10;2</a>", "a=1\r\n2"},
    TreeCase{"OtherClosingNameIsIgnored", "<r><b>t</c>u</r>", "r!(b!=u)"},
    TreeCase{"NonAsciiText", "<名前 k=\"ü\">日本 語</名前>", "名前{k=\"ü\"}=日本 語"},
    TreeCase{"Nested", "<p><q Class=\"X\"><v>1</v></q><w/></p>", "p(q{Class=\"X\"}(v=1),w)"}),
    CaseName);

TEST(LoadXmlTest, LinksParentsAndSiblings)
{
    XmlFiles files;
    TLoadXML loader;
    // This file has no leading prefix, so loading without it must work too.
    loader.LoadFromFile(files.Write("<r><a/><b/></r>"));
    ASSERT_TRUE(loader.LoadXML());
    const TXMLItem* r = loader.TopNode();
    ASSERT_TRUE(r && r->Child && r->Child->Next);
    const TXMLItem* a = r->Child;
    const TXMLItem* b = a->Next;
    EXPECT_EQ(a->Parent, r);
    EXPECT_EQ(b->Parent, r);
    EXPECT_EQ(b->Prev, a);
    EXPECT_EQ(b->Next, nullptr);
    // After ClearNodes the tree is gone and TopNode returns null.
    loader.ClearNodes();
    EXPECT_EQ(loader.TopNode(), nullptr);
}

TEST(LoadXmlTest, MissingFileRaises)
{
    XmlFiles files;
    TLoadXML loader;
    EXPECT_THROW(loader.LoadFromFile(files.Missing()), EStreamError);
}

TEST(LoadXmlTest, ReadOnlyFileLoads)
{
    XmlFiles files;
    const QString path = files.Write("<r><a>1</a></r>");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    EXPECT_EQ(LoadTree(path), "r(a=1)");
}

TEST(LoadXmlTest, LoadWithoutAFileFails)
{
    TLoadXML loader;
    EXPECT_FALSE(loader.LoadXML());
}

} // namespace

}  // namespace load_xml_test
