/*
 * Exercises TStringList, a list of texts that each carry an object pointer, through gtest cases:
 * editing and bounds errors, ownership of moved versus copied strings, sorted filing with its
 * duplicate modes and case rules, appending or taking over another list (itself included),
 * delimited, comma and line text round trips, and name=value access. Most tests build their list
 * with MakeList, which appends in the given order before sorting is switched on, so a later
 * SetSorted must reorder texts already held. Parameterized suites carry their inputs in small
 * structs whose PrintTo overloads make the parameter readable in gtest failure output.
 */
#include "core/string_list.h"

#include "core/class_registry.h"
#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>

namespace string_list_test {

namespace {

// Appends each text in turn with plain Add, so the list holds the texts in the given order and
// stays unsorted until the caller switches sorting on.
std::unique_ptr<TStringList> MakeList(const QStringList& Texts)
{
    auto list = std::make_unique<TStringList>();
    for (const QString& text : Texts) {
        list->Add(text);
    }
    return list;
}

} // namespace

TEST(StringList, KeepsTextsWithTheirObjects)
{
    TStringList owner;
    TStringList list;
    list.Add("b");
    list.AddObject("a", &owner);
    list.Insert(0, "c");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ToStringList(), QStringList({"c", "b", "a"}));
    // Objects follow their texts: a was added with owner at index 1, and the insert at 0 shifted
    // it to 2, while texts added with plain Add or Insert carry a null object.
    EXPECT_EQ(list.Objects(2), &owner);
    EXPECT_EQ(list.Objects(0), nullptr);
    list.Delete(1);
    EXPECT_EQ(list.ToStringList(), QStringList({"c", "a"}));
    // Exchange swaps text and object together, so owner moves to index 0 along with a.
    list.Exchange(0, 1);
    EXPECT_EQ(list[0], "a");
    EXPECT_EQ(list.Objects(0), &owner);
    // With two items left, index 2 is past the end for reading and Insert(3) is past the append
    // position 2, so both raise EStringListError, as does a negative index to Delete.
    EXPECT_THROW(list.Strings(2), EStringListError);
    EXPECT_THROW(list.Insert(3, "x"), EStringListError);
    EXPECT_THROW(list.Delete(-1), EStringListError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, AddTakesAMovedTextOverAndLeavesACopiedOneWithItsCaller)
{
    TStringList owner;
    TStringList list;
    QString moved = QString::fromLatin1("moved text");
    // The character buffer is recorded before the move so the test can later compare pointers and
    // see whether the list kept that very buffer.
    const QChar* movedChars = moved.constData();
    list.Add(std::move(moved));
    QString objectText = QString::fromLatin1("with object");
    list.AddObject(std::move(objectText), &owner);
    const QString copied = QString::fromLatin1("copied text");
    list.Add(copied);
    ASSERT_EQ(list.ToStringList(), QStringList({"moved text", "with object", "copied text"}));
    // The list holds the moved string itself, as its only owner.
    EXPECT_EQ(list[0].constData(), movedChars);
    EXPECT_TRUE(list[0].isDetached());
    EXPECT_EQ(list.Objects(1), &owner);
    EXPECT_EQ(copied, "copied text");
    // Qt strings share their data implicitly, so a copied text is still shared with the caller's
    // string and is therefore not detached.
    EXPECT_FALSE(list[2].isDetached()) << "shared with the caller's string";
    QString inLine = QString::fromLatin1("in line");
    const QChar* inLineChars = inLine.constData();
    // AddInLine returns the new item's index, 3 after the three earlier additions.
    EXPECT_EQ(list.AddInLine(std::move(inLine)), 3);
    EXPECT_EQ(list[3].constData(), inLineChars) << "appended as the list's own string";
    EXPECT_TRUE(list[3].isDetached());
}

TEST(StringList, SortedListPlacesAndRefusesMovedTexts)
{
    const std::unique_ptr<TStringList> owned = MakeList({"pear", "fig"});
    TStringList& list = *owned;
    // Sorting the two held texts gives fig, pear, so kiwi is filed between them at 1.
    list.SetSorted(true);
    EXPECT_EQ(list.Add(QString::fromLatin1("kiwi")), 1);
    // The default comparison ignores case and the default mode ignores duplicates, so FIG matches
    // fig and Add returns that existing index without adding.
    EXPECT_EQ(list.Add(QString::fromLatin1("FIG")), 0) << "a duplicate is ignored";
    EXPECT_EQ(list.AddInLine(QString::fromLatin1("grape")), 1) << "placed in order, not appended";
    EXPECT_EQ(list.AddInLine(QString::fromLatin1("Kiwi")), 2) << "a duplicate is ignored";
    list.SetDuplicates(TStringList::dupError);
    // Under dupError the same case-blind match raises instead, and the expected list shows the
    // failed Add left the four texts as they were.
    EXPECT_THROW(list.Add(QString::fromLatin1("Pear")), EStringListError);
    EXPECT_EQ(list.ToStringList(), QStringList({"fig", "grape", "kiwi", "pear"}));
}

TEST(StringList, IsAReflectedClass)
{
    // Both list classes must be registered by name so the class registry can build them as
    // TPersistent.
    const std::unique_ptr<TPersistent> list = CreateInstance(u"TStringList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ClassName(), "TStringList");
    EXPECT_NE(CreateInstance(u"TStringListEx"), nullptr);
}

// Appending a list to itself reads what it held before: the plain list
// doubles in order, the sorted one interleaves (or keeps only one of each
// when duplicates are ignored), and no item is read from moved storage.
TEST(StringList, AddStringsOfItselfAppendsWhatItHeld)
{
    TStringList owner;
    const std::unique_ptr<TStringList> plain = MakeList({"b", "a", "c"});
    plain->PutObject(1, &owner);
    // The expected result shows only the three items held before the call are appended, and the
    // object on a (index 1) is copied along to index 4.
    plain->AddStrings(*plain);
    EXPECT_EQ(plain->ToStringList(), QStringList({"b", "a", "c", "b", "a", "c"}));
    EXPECT_EQ(plain->Objects(4), &owner);

    const std::unique_ptr<TStringList> sorted = MakeList({"b", "a"});
    sorted->SetSorted(true);
    // dupAccept lets each of a and b be filed a second time next to its twin.
    sorted->SetDuplicates(TStringList::dupAccept);
    sorted->AddStrings(*sorted);
    EXPECT_EQ(sorted->ToStringList(), QStringList({"a", "a", "b", "b"}));
    sorted->SetDuplicates(TStringList::dupIgnore);
    // Under dupIgnore every appended text already has a match, so nothing is added and Count stays
    // 4.
    sorted->AddStrings(*sorted);
    EXPECT_EQ(sorted->Count(), 4);
}

// Taking a list's texts over moves them, with their objects, to the end
// of the taker and leaves the source empty, whether the taker was empty
// (it takes the storage), held texts already, or is sorted (it files each
// text in order); a list taking from itself keeps what it holds.
TEST(StringList, TakeStringsMovesTheTextsAndEmptiesTheSource)
{
    struct Case {
        const char* Name;
        QStringList Taker;
        bool Sorted;
        QStringList Expected;
    };
    const Case cases[] = {
        {"empty", {}, false, {"b", "a"}},
        {"holding texts", {"c"}, false, {"c", "b", "a"}},
        {"empty and sorted", {}, true, {"a", "b"}},
        {"sorted", {"c"}, true, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TStringList owner;
        const std::unique_ptr<TStringList> source = MakeList({"b", "a"});
        // The object on b must travel with it, so it is checked later by looking b up wherever the
        // taker filed it.
        source->PutObject(0, &owner);
        const std::unique_ptr<TStringList> taker = MakeList(c.Taker);
        taker->SetSorted(c.Sorted);
        taker->TakeStrings(*source);
        EXPECT_EQ(taker->ToStringList(), c.Expected);
        EXPECT_EQ(taker->Objects(taker->IndexOf("b")), &owner);
        EXPECT_EQ(source->Count(), 0);
        // The source must stay usable after being emptied: a new Add gives a one-item list.
        source->Add("d");
        EXPECT_EQ(source->ToStringList(), QStringList({"d"}));
    }
    const std::unique_ptr<TStringList> itself = MakeList({"x", "y"});
    // Taking from itself must neither empty nor double the list.
    itself->TakeStrings(*itself);
    EXPECT_EQ(itself->ToStringList(), QStringList({"x", "y"}));
}

TEST(StringList, SortedListInsertsInOrderAndFinds)
{
    const std::unique_ptr<TStringList> owned = MakeList({"pear", "Apple", "fig"});
    TStringList& list = *owned;
    list.SetSorted(true);
    // Apple sorts first even with a capital A because the default comparison ignores case.
    EXPECT_EQ(list.ToStringList(), QStringList({"Apple", "fig", "pear"}));
    EXPECT_EQ(list.Add("banana"), 1);
    int index = -1;
    EXPECT_TRUE(list.Find("APPLE", index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(list.Find("cherry", index));
    // A miss still sets the index, to the place where the text would be filed: cherry belongs
    // after Apple and banana, at 2.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.IndexOf("FIG"), 2);
    // A sorted list refuses placing texts at a chosen index, whether by Insert or by Put.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    EXPECT_THROW(list.Put(0, "x"), EStringListError);
}

TEST(StringList, CaseSensitiveSortedListSeparatesLetterCases)
{
    const std::unique_ptr<TStringList> owned = MakeList({"b", "B", "a"});
    TStringList& list = *owned;
    list.SetCaseSensitive(true);
    list.SetSorted(true);
    // The case-sensitive expected order puts B ahead of both lowercase letters, and A then matches
    // nothing.
    EXPECT_EQ(list.ToStringList(), QStringList({"B", "a", "b"}));
    EXPECT_EQ(list.IndexOf("A"), -1);
    list.SetCaseSensitive(false);
    // Index 0 for A means a now sits first, so turning case sensitivity off on a sorted list
    // reorders it.
    EXPECT_EQ(list.IndexOf("A"), 0);
}

struct DuplicatesCase {
    TStringList::TDuplicates Duplicates;
    int Count;
    // Raises tells the test to expect an exception from Add rather than a returned index.
    bool Raises;
};

void PrintTo(const DuplicatesCase& Case, std::ostream* os)
{
    *os << "duplicates " << int(Case.Duplicates);
}

class StringListDuplicatesTest : public ::testing::TestWithParam<DuplicatesCase> {};

TEST_P(StringListDuplicatesTest, SortedListFollowsDuplicates)
{
    const std::unique_ptr<TStringList> owned = MakeList({"a", "b"});
    TStringList& list = *owned;
    list.SetSorted(true);
    list.SetDuplicates(GetParam().Duplicates);
    if (GetParam().Raises) {
        EXPECT_THROW(list.Add("A"), EStringListError);
    } else {
        // A matches a ignoring case, so both ignoring and accepting modes report index 0; only
        // dupAccept grows the list to 3.
        EXPECT_EQ(list.Add("A"), 0);
    }
    EXPECT_EQ(list.Count(), GetParam().Count);
}

INSTANTIATE_TEST_SUITE_P(Modes, StringListDuplicatesTest, ::testing::Values(
    DuplicatesCase{TStringList::dupIgnore, 2, false},
    DuplicatesCase{TStringList::dupAccept, 3, false},
    DuplicatesCase{TStringList::dupError, 2, true}));

struct DelimitedCase {
    QStringList Items;
    bool Strict;
    QString Text;
};

void PrintTo(const DelimitedCase& Case, std::ostream* os)
{
    PrintTo(Case.Text, os);
    *os << (Case.Strict ? " strict" : "");
}

class DelimitedTextTest : public ::testing::TestWithParam<DelimitedCase> {};

TEST_P(DelimitedTextTest, WritesAndReadsBack)
{
    const std::unique_ptr<TStringList> owned = MakeList(GetParam().Items);
    TStringList& list = *owned;
    list.SetStrictDelimiter(GetParam().Strict);
    EXPECT_EQ(list.DelimitedText(), GetParam().Text);

    TStringList read;
    read.SetStrictDelimiter(GetParam().Strict);
    read.SetDelimitedText(GetParam().Text);
    EXPECT_EQ(read.ToStringList(), GetParam().Items);
}

// Strict mode quotes only for the delimiter, the quote character (doubled inside) or a single
// empty item, which is written as a pair of quotes so it reads back as one item, while two empty
// items need only the comma; loose mode also quotes blanks, line breaks and the NUL character. A
// leading blank in strict mode stays unquoted.
INSTANTIATE_TEST_SUITE_P(Lists, DelimitedTextTest, ::testing::Values(
    DelimitedCase{{}, true, ""},
    DelimitedCase{{""}, true, "\"\""},
    DelimitedCase{{"", ""}, true, ","},
    DelimitedCase{{"a", "b c"}, true, "a,b c"},
    DelimitedCase{{"a", "b c"}, false, "a,\"b c\""},
    DelimitedCase{{"x,y", "say \"hi\""}, true, "\"x,y\",\"say \"\"hi\"\"\""},
    DelimitedCase{{"line1\r\nline2", "t"}, true, "line1\r\nline2,t"},
    DelimitedCase{{"line1\r\nline2", "t"}, false, "\"line1\r\nline2\",t"},
    DelimitedCase{{QString::fromUtf16(u"a\0b", 3)}, false, QString::fromUtf16(u"\"a\0b\"", 5)},
    DelimitedCase{{QStringLiteral("\u4e2d\u6587"), " lead"}, true, QStringLiteral("\u4e2d\u6587, lead")}));

struct ReadCase {
    QString Text;
    bool Strict;
    QStringList Items;
};

void PrintTo(const ReadCase& Case, std::ostream* os)
{
    PrintTo(Case.Text, os);
}

class DelimitedReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DelimitedReadTest, ReadsLooseForms)
{
    TStringList list;
    list.SetStrictDelimiter(GetParam().Strict);
    list.SetDelimitedText(GetParam().Text);
    EXPECT_EQ(list.ToStringList(), GetParam().Items);
}

// Loose mode splits at blanks as well as commas and drops them, so b  c gives two items; a
// trailing comma gives a final empty item in both modes; an unclosed quote takes the rest of the
// text; text after a closing quote starts a new item.
INSTANTIATE_TEST_SUITE_P(Forms, DelimitedReadTest, ::testing::Values(
    ReadCase{"  a , b  c ", false, {"a", "b", "c"}},
    ReadCase{"a,", false, {"a", ""}},
    ReadCase{"a,", true, {"a", ""}},
    ReadCase{"\"open", true, {"open"}},
    ReadCase{"\"ab\"cd,e", true, {"ab", "cd", "e"}}));

TEST(StringList, CommaTextUsesCommaAndDoubleQuoteWhateverTheSettings)
{
    const std::unique_ptr<TStringList> owned = MakeList({"a b", "c"});
    TStringList& list = *owned;
    list.SetDelimiter(u';');
    list.SetQuoteChar(u'\'');
    EXPECT_EQ(list.DelimitedText(), "'a b';c");
    // CommaText always uses comma and double quote, and SetCommaText leaves the configured
    // delimiter in place.
    EXPECT_EQ(list.CommaText(), "\"a b\",c");
    list.SetCommaText("x,\"y z\"");
    EXPECT_EQ(list.ToStringList(), QStringList({"x", "y z"}));
    EXPECT_EQ(list.Delimiter(), u';');
}

TEST(StringList, TextEndsEveryLineWithCRLF)
{
    const std::unique_ptr<TStringList> owned = MakeList({"a", "", "b"});
    TStringList& list = *owned;
    EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
    // Each of CR, LF and CRLF ends one line, so the doubled CRLF yields one empty item and the
    // last line needs no break.
    list.SetText("x\ry\nz\r\n\r\nlast");
    EXPECT_EQ(list.ToStringList(), QStringList({"x", "y", "z", "", "last"}));
    // A trailing line break does not add an empty item.
    list.SetText("one\r\n");
    EXPECT_EQ(list.ToStringList(), QStringList({"one"}));
}

TEST(StringList, NamesAndValues)
{
    const std::unique_ptr<TStringList> owned = MakeList({"Server=db1", "plain", "User=sa=x"});
    TStringList& list = *owned;
    EXPECT_EQ(list.Names(0), "Server");
    EXPECT_EQ(list.Names(1), "");
    // Name lookup ignores case and the value is everything after the first equals sign, so
    // User=sa=x gives sa=x.
    EXPECT_EQ(list.Values("user"), "sa=x");
    EXPECT_EQ(list.Values("missing"), "");
    list.SetValues("server", "db2");
    // Setting an existing name rewrites the whole line with the name as passed, here lowercase
    // server.
    EXPECT_EQ(list[0], "server=db2");
    list.SetValues("Port", "1433");
    EXPECT_EQ(list[3], "Port=1433");
    list.SetValues("User", "");
    // An empty value deletes the line, so User disappears and Count drops back to 3.
    EXPECT_EQ(list.IndexOfName("User"), -1);
    EXPECT_EQ(list.Count(), 3);
}

}  // namespace string_list_test
