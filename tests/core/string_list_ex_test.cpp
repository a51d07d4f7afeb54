#include "core/string_list_ex.h"

#include "core/qstring_printer.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace string_list_ex_test {

// Lists take the locale in force when they are made; these tests fix it.
class StringListExTest : public ::testing::Test {
protected:
    StringListExTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~StringListExTest() override { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved;
};

TEST_F(StringListExTest, SortsInLocaleOrder)
{
    TStringListEx list;
    for (const char* text : {"b", "\xc3\xa4", "a", "B", "z"}) {
        list.Add(QString::fromUtf8(text));
    }
    list.SetSorted(true);
    // Letters with accents sort beside their base letter, not after z.
    EXPECT_EQ(list.IndexOf(QString::fromUtf8("\xc3\xa4")), 1);
    EXPECT_EQ(list[4], "z");
    int index = -1;
    EXPECT_TRUE(list.Find("A", index));
    EXPECT_EQ(index, 0);
}

TEST_F(StringListExTest, CaseSensitiveComparisonTellsCasesApart)
{
    TStringListEx list;
    list.Add("Select");
    list.Add("from");
    list.SetSorted(true);
    EXPECT_EQ(list.IndexOf("SELECT"), 1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("SELECT"), -1);
    EXPECT_EQ(list.IndexOf("Select"), 1);
}

}  // namespace string_list_ex_test
