#include "core/locale_compare.h"

#include "core/string_list_ex.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <thread>

namespace locale_compare_test {

TEST(LocaleCompare, IgnoresLetterCase)
{
    EXPECT_EQ(CompareTextLocale(QStringLiteral("Orders"), QStringLiteral("oRDERS")), 0);
    EXPECT_LT(CompareTextLocale(QStringLiteral("apple"), QStringLiteral("Banana")), 0);
    EXPECT_GT(CompareTextLocale(QStringLiteral("b"), QStringLiteral("A")), 0);
}

TEST(LocaleCompare, NamesSortByOneCollationWhateverTheLocale)
{
    // In Swedish "Ä" follows "Z"; the model's order must not follow the
    // machine. A new thread builds its collators under the locale set here.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    int byName = 0;
    int inList = -1;
    std::thread worker([&] {
        byName = CompareTextLocale(QStringLiteral("Ärlig"), QStringLiteral("Zebra"));
        TStringListEx names;
        names.Add(QStringLiteral("Zebra"));
        names.Add(QStringLiteral("Ärlig"));
        names.Sort();
        inList = names.IndexOf(QStringLiteral("Ärlig"));
    });
    worker.join();
    QLocale::setDefault(saved);
    EXPECT_LT(byName, 0);
    EXPECT_EQ(inList, 0);
}

}  // namespace locale_compare_test
