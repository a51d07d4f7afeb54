/*
 * Tests TFilterList's export to an XML file and its import back. Export writes the list's settings
 * and each item. Import restores the settings and appends the read items after those already in
 * the list. An empty file name or a missing file throws EFilterListError, broken XML throws
 * EBaseXMLError, and a well-formed file without a filter list makes ImportList return false; in
 * the broken and well-formed cases shown, the list's existing items are kept.
 */
#include "project/filter_list.h"

#include "project/persist/base_xml.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace filter_list_file_test {

namespace {

class FilterFileTest : public ::testing::Test {
protected:
    // Builds paths inside the fixture's temporary folder, which is removed after each test.
    QString PathOf(const char* Name) const { return FDir.filePath(QLatin1String(Name)); }

    QTemporaryDir FDir;
};

TEST_F(FilterFileTest, ExportedListImportsBehindTheItemsAlreadyThere)
{
    TFilterList source;
    source.FilterAction = faExclude;
    source.PreSelectAction = saClearCheck;
    source.Persist = true;
    TFilterItem* item = source.Add();
    item->FilterObject = fioSchemaName;
    item->FilterOperator = foRegEx;
    // The angle brackets and ampersand must survive XML escaping on both the write and the read.
    item->Value = QStringLiteral("^sales<&>");
    item->RowAction = fraOr;
    item->ApplyTo = QStringLiteral("Table");
    // After import ResultFilterItems reads "0001", so index 4 comes back as the fourth and last
    // character.
    item->SetResultFilter(4, true);
    source.Add()->Value = QStringLiteral("second");
    ASSERT_TRUE(source.ExportList(PathOf("ZCF_1.xml")));

    QFile file(PathOf("ZCF_1.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The layout's line breaks and indents do not matter.
    const QString text =
        QString::fromUtf8(file.readAll()).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    // faExclude is written as 0, and the list's settings come before its items.
    EXPECT_TRUE(text.contains("<Filters><Filter><FilterList><FilterAction>0</FilterAction>")) << text.toStdString();
    EXPECT_TRUE(text.contains(R"(<FilterItem Class="FilterItem">)")) << text.toStdString();

    TFilterList target;
    // Items already in the list stay in front; the imported ones follow at indexes 1 and 2.
    target.Add()->Value = QStringLiteral("kept");
    ASSERT_TRUE(target.ImportList(PathOf("ZCF_1.xml")));
    EXPECT_EQ(target.FilterAction, faExclude);
    EXPECT_EQ(target.PreSelectAction, saClearCheck);
    EXPECT_TRUE(target.Persist);
    ASSERT_EQ(target.Count(), 3);
    EXPECT_EQ(target.GetItem(0)->Value, QStringLiteral("kept"));
    const TFilterItem& read = *target.GetItem(1);
    EXPECT_EQ(read.FilterObject, fioSchemaName);
    EXPECT_EQ(read.FilterOperator, foRegEx);
    EXPECT_EQ(read.Value, QStringLiteral("^sales<&>"));
    EXPECT_EQ(read.RowAction, fraOr);
    EXPECT_EQ(read.ApplyTo, QStringLiteral("Table"));
    EXPECT_EQ(read.ResultFilterItems, QStringLiteral("0001"));
    EXPECT_EQ(target.GetItem(2)->Value, QStringLiteral("second"));
}

TEST_F(FilterFileTest, BadNamesAndFilesAreRefused)
{
    TFilterList list;
    // These errors are thrown, not reported by a false return value.
    try {
        list.ExportList(QString());
        FAIL() << "an empty name must be refused";
    } catch (const EFilterListError& Error) {
        EXPECT_STREQ(Error.what(), "Cannot Save Filter with empty filename");
    }
    try {
        list.ImportList(PathOf("absent.xml"));
        FAIL() << "a missing file must be refused";
    } catch (const EFilterListError& Error) {
        EXPECT_STREQ(Error.what(), "unknown file");
    }

    QFile broken(PathOf("broken.xml"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<Filters><Filter>");
    broken.close();
    list.Add();
    // Broken XML throws before any item is added, so the one existing item remains.
    EXPECT_THROW(list.ImportList(PathOf("broken.xml")), EBaseXMLError);
    EXPECT_EQ(list.Count(), 1);

    QFile other(PathOf("other.xml"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<Filters><Something/></Filters>");
    other.close();
    // A well-formed file without a Filter element returns false without throwing, and leaves the
    // list unchanged.
    EXPECT_FALSE(list.ImportList(PathOf("other.xml")));
    EXPECT_EQ(list.Count(), 1);
}

} // namespace

}  // namespace filter_list_file_test
