/*
 * Keeps a string list's items in one vector of text and object pairs, and builds the list's
 * operations on it. A sorted list places and looks up texts by binary search through the virtual
 * CompareStrings, so a subclass's collation governs Find, Sort, Add and name lookups alike.
 * Indexed access checks bounds and raises EStringListError, and Put and Insert refuse a sorted
 * list. The delimited, comma and line-break forms parse by clearing the list and adding item by
 * item, so parsed items pass through the same sorting and duplicate rules as Add.
 */
#include "core/string_list.h"

#include "core/class_registry.h"
#include "core/string_list_ex.h"
#include "core/text_routines.h"

#include <algorithm>
#include <utility>

namespace {

// Name=value items split at the first occurrence of this character, so "a=b=c" has name "a" and
// value "b=c".
constexpr QChar NameValueSeparator = u'=';

// True for code 32 (space) and every code below it; other Unicode blanks and DEL count as ordinary
// characters.
bool IsBlankOrControl(QChar Char)
{
    return Char.unicode() <= u' ';
}

// Reads a quoted item starting at the quote at Pos: doubled quotes stand
// for one. An unterminated item runs to the end of the text.
QString ReadQuoted(const QString& Text, qsizetype& Pos, QChar Quote)
{
    // Pos enters on the opening quote and leaves just past the closing one, or at the end of Text;
    // 'it''s' gives it's.
    QString item;
    ++Pos;
    while (Pos < Text.size()) {
        // A quote followed by another is one literal quote; a lone quote closes the item.
        if (Text[Pos] == Quote) {
            if (Pos + 1 < Text.size() && Text[Pos + 1] == Quote) {
                item += Quote;
                Pos += 2;
                continue;
            }
            ++Pos;
            break;
        }
        item += Text[Pos++];
    }
    return item;
}

} // namespace

// Limit is Count() for access and Count() + 1 for insertion, so inserting at Count() appends.
void TStringList::CheckIndex(int Index, int Limit) const
{
    if (Index < 0 || Index >= Limit) {
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index).toStdString());
    }
}

void TStringList::CheckUnsorted() const
{
    // Put, Insert and InsertObject call this because choosing a position could break the order a
    // sorted list keeps.
    if (FSorted) {
        throw EStringListError("Operation not allowed on sorted list");
    }
}

const QString& TStringList::Strings(int Index) const
{
    CheckIndex(Index, Count());
    return FItems[Index].Text;
}

void TStringList::Put(int Index, const QString& Text)
{
    CheckUnsorted();
    CheckIndex(Index, Count());
    FItems[Index].Text = Text;
}

TPersistent* TStringList::Objects(int Index) const
{
    CheckIndex(Index, Count());
    return FItems[Index].Object;
}

// Unlike Put, this is allowed on a sorted list, since objects take no part in ordering.
void TStringList::PutObject(int Index, TPersistent* Object)
{
    CheckIndex(Index, Count());
    FItems[Index].Object = Object;
}

int TStringList::Add(const QString& Text)
{
    return AddItem(Text, nullptr);
}

int TStringList::Add(QString&& Text)
{
    return AddItem(std::move(Text), nullptr);
}

int TStringList::AddObject(const QString& Text, TPersistent* Object)
{
    return AddItem(Text, Object);
}

int TStringList::AddObject(QString&& Text, TPersistent* Object)
{
    return AddItem(std::move(Text), Object);
}

template <class TText>
int TStringList::AddItem(TText&& Text, TPersistent* Object)
{
    int index = Count();
    // Find runs only on a sorted list, leaving index at the first equal text or where Text
    // belongs; an unsorted list keeps Count() and appends. With dupAccept a duplicate goes in
    // front of its equal texts.
    if (FSorted && Find(Text, index)) {
        if (FDuplicates == dupIgnore) {
            return index;
        }
        if (FDuplicates == dupError) {
            throw EStringListError("String list does not allow duplicates");
        }
    }
    // std::forward passes an rvalue text on as a move, so the list takes its characters over.
    InsertItem(index, std::forward<TText>(Text), Object);
    return index;
}

void TStringList::AddStrings(const TStringList& Source)
{
    // A list may be appended to itself: its items are then read from a copy,
    // since adding moves them.
    std::vector<TItem> ownItems;
    if (&Source == this) {
        ownItems = FItems;
    }
    const std::vector<TItem>& items = &Source == this ? ownItems : Source.FItems;
    // Room grows geometrically, so that many small appends stay linear.
    const size_t needed = FItems.size() + items.size();
    // Only an unsorted list appends at the end; a sorted one inserts in order. Example: capacity
    // 10 holding 8, adding 5 reserves max(13, 20) = 20.
    if (!FSorted && FItems.capacity() < needed) {
        FItems.reserve(std::max(needed, 2 * FItems.capacity()));
    }
    for (const TItem& item : items) {
        // AddObject applies this list's sorting and duplicate rules to each copied item.
        AddObject(item.Text, item.Object);
    }
}

void TStringList::TakeStrings(TStringList& Source)
{
    if (&Source == this) {
        return;
    }
    if (FItems.empty() && !FSorted) {
        // This list's own (empty) storage goes to Source, which keeps room
        // for its next use.
        FItems.swap(Source.FItems);
        return;
    }
    // Otherwise the items are copied in through the usual add rules, then Source is emptied.
    AddStrings(Source);
    Source.Clear();
}

void TStringList::Insert(int Index, const QString& Text)
{
    InsertObject(Index, Text, nullptr);
}

void TStringList::InsertObject(int Index, const QString& Text, TPersistent* Object)
{
    CheckUnsorted();
    CheckIndex(Index, Count() + 1);
    InsertItem(Index, Text, Object);
}

void TStringList::InsertItem(int Index, QString Text, TPersistent* Object)
{
    // Text arrives by value, so a moved-in string is placed without copying its characters.
    FItems.insert(FItems.begin() + Index, TItem{std::move(Text), Object});
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index, Count());
    FItems.erase(FItems.begin() + Index);
}

void TStringList::Clear()
{
    FItems.clear();
}

void TStringList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1, Count());
    CheckIndex(Index2, Count());
    // Text and object move together.
    std::swap(FItems[Index1], FItems[Index2]);
}

int TStringList::IndexOf(const QString& Text) const
{
    // A sorted list is searched with Find under CompareStrings; the scan below compares with == or
    // SameText.
    if (FSorted) {
        int index = 0;
        return Find(Text, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i) {
        // Case folding keeps the length, so only texts of one length can
        // be equal; the list is searched for every name a reader records.
        if (FItems[i].Text.size() == Text.size() &&
            (FCaseSensitive ? FItems[i].Text == Text : SameText(FItems[i].Text, Text))) {
            return i;
        }
    }
    return -1;
}

bool TStringList::Find(const QString& Text, int& Index) const
{
    // Needs the items ordered by CompareStrings, as Sort and sorted adds keep them. Example: items
    // "a", "c" and Text "b" give Index 1 and false.
    const auto first = std::lower_bound(FItems.begin(), FItems.end(), Text,
        [this](const TItem& Item, const QString& Value) { return CompareStrings(Item.Text, Value) < 0; });
    Index = static_cast<int>(first - FItems.begin());
    return first != FItems.end() && CompareStrings(first->Text, Text) == 0;
}

void TStringList::Sort()
{
    // Comparison goes through the virtual CompareStrings, so a subclass's collation decides the
    // order.
    std::stable_sort(FItems.begin(), FItems.end(),
        [this](const TItem& A, const TItem& B) { return CompareStrings(A.Text, B.Text) < 0; });
}

void TStringList::SetSorted(bool Value)
{
    // Only a change to sorted reorders; turning sorting off leaves the items where they are.
    if (Value && !FSorted) {
        Sort();
    }
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (Value == FCaseSensitive) {
        return;
    }
    FCaseSensitive = Value;
    // Ignoring case or not changes which texts compare equal and how they order, so a sorted list
    // is reordered under the new rule.
    if (FSorted) {
        Sort();
    }
}

int TStringList::CompareStrings(const QString& S1, const QString& S2) const
{
    return S1.compare(S2, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

QString TStringList::QuotedItem(const QString& Item) const
{
    // Example with default settings: a b gives "a b", x"y gives "x""y", and an empty item stays
    // empty because no character calls for quotes.
    const bool needsQuotes = std::any_of(Item.cbegin(), Item.cend(), [this](QChar c) {
        return c == FQuoteChar || c == FDelimiter || (!FStrictDelimiter && IsBlankOrControl(c));
    });
    if (!needsQuotes) {
        return Item;
    }
    QString body = Item;
    body.replace(FQuoteChar, QString(2, FQuoteChar));
    return FQuoteChar + body + FQuoteChar;
}

QString TStringList::DelimitedText() const
{
    // A single empty item must still read back as one item.
    if (Count() == 1 && FItems.front().Text.isEmpty()) {
        return QString(2, FQuoteChar);
    }
    // An empty item among others is written as nothing between delimiters or after a trailing one,
    // which SetDelimitedText reads back as an empty item.
    QString result;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0) {
            result += FDelimiter;
        }
        result += QuotedItem(FItems[i].Text);
    }
    return result;
}

void TStringList::SetDelimitedText(const QString& Value)
{
    // Parsed items go through Add, so a sorted list orders them and applies Duplicates.
    Clear();
    // With StrictDelimiter blanks are kept as text; otherwise they are skipped around items and
    // end an unquoted one, so "a b" parses as two items.
    const auto skipBlanks = [&](qsizetype& Pos) {
        while (!FStrictDelimiter && Pos < Value.size() && IsBlankOrControl(Value[Pos])) {
            ++Pos;
        }
    };
    qsizetype pos = 0;
    skipBlanks(pos);
    while (pos < Value.size()) {
        if (Value[pos] == FQuoteChar) {
            Add(ReadQuoted(Value, pos, FQuoteChar));
        } else {
            const qsizetype start = pos;
            while (pos < Value.size() && Value[pos] != FDelimiter
                   && (FStrictDelimiter || !IsBlankOrControl(Value[pos]))) {
                ++pos;
            }
            Add(Value.mid(start, pos - start));
        }
        skipBlanks(pos);
        // Example: a, "b""c", gives a, b"c and an empty item, the last added by the delimiter at
        // the very end; ",," gives three empty items.
        if (pos < Value.size() && Value[pos] == FDelimiter) {
            ++pos;
            if (pos == Value.size()) {
                Add(QString());
            }
            skipBlanks(pos);
        }
    }
}

QString TStringList::CommaText() const
{
    // A fresh list has the default delimiter, quote character and non-strict mode, so this list's
    // own settings are ignored.
    TStringList copy;
    copy.AddStrings(*this);
    return copy.DelimitedText();
}

void TStringList::SetCommaText(const QString& Value)
{
    // Parsed with the default settings first, then copied in under this list's sorting and
    // duplicate rules.
    TStringList parsed;
    parsed.SetDelimitedText(Value);
    Clear();
    AddStrings(parsed);
}

QString TStringList::Text() const
{
    // Each item counts its length plus 2 for CR LF, so the result is allocated once; an empty list
    // gives an empty string.
    const qsizetype size = TextSize();
    if (size == 0) {
        return {};
    }
    QString result;
    result.reserve(size);
    AppendTextTo(result);
    return result;
}

qsizetype TStringList::TextSize() const
{
    qsizetype size = 0;
    for (const TItem& item : FItems) {
        size += item.Text.size() + 2;
    }
    return size;
}

void TStringList::AppendTextTo(QString& Result) const
{
    for (const TItem& item : FItems) {
        Result += item.Text;
        Result += QStringLiteral("\r\n");
    }
}

void TStringList::SetText(const QString& Value)
{
    Clear();
    qsizetype pos = 0;
    // CR, LF or CR LF each end a line, and a break at the very end adds no empty item: a CR LF b
    // LF gives a and b, while CR CR gives two empty items.
    while (pos < Value.size()) {
        const qsizetype start = pos;
        while (pos < Value.size() && Value[pos] != u'\r' && Value[pos] != u'\n') {
            ++pos;
        }
        Add(Value.mid(start, pos - start));
        if (pos < Value.size() && Value[pos] == u'\r') {
            ++pos;
        }
        if (pos < Value.size() && Value[pos] == u'\n') {
            ++pos;
        }
    }
}

QString TStringList::Names(int Index) const
{
    const QString& text = Strings(Index);
    const qsizetype separator = text.indexOf(NameValueSeparator);
    // A text without "=" has an empty name, as has one starting with "=".
    return separator < 0 ? QString() : text.left(separator);
}

QString TStringList::ValueFromIndex(int Index) const
{
    const QString& text = Strings(Index);
    const qsizetype separator = text.indexOf(NameValueSeparator);
    return separator < 0 ? QString() : text.mid(separator + 1);
}

int TStringList::IndexOfName(const QString& Name) const
{
    // A linear scan even on a sorted list, since the order is by whole text, not by name; names
    // compare with CompareStrings, so case is ignored unless CaseSensitive. Items without "="
    // never match.
    for (int i = 0; i < Count(); ++i) {
        const qsizetype separator = FItems[i].Text.indexOf(NameValueSeparator);
        if (separator >= 0 && CompareStrings(FItems[i].Text.left(separator), Name) == 0) {
            return i;
        }
    }
    return -1;
}

QString TStringList::Values(const QString& Name) const
{
    const int index = IndexOfName(Name);
    // An absent name and a name with an empty value both give an empty string.
    return index < 0 ? QString() : ValueFromIndex(index);
}

void TStringList::SetValues(const QString& Name, const QString& Value)
{
    const int index = IndexOfName(Name);
    if (Value.isEmpty()) {
        if (index >= 0) {
            Delete(index);
        }
        return;
    }
    const QString pair = Name + NameValueSeparator + Value;
    if (index < 0) {
        Add(pair);
    } else if (FSorted) {
        // The text changes, so its place may too.
        TPersistent* const object = FItems[index].Object;
        Delete(index);
        // The object is carried over to the re-added pair.
        AddObject(pair, object);
    } else {
        // An unsorted list keeps its order, so the text is replaced where it stands and the object
        // stays.
        FItems[index].Text = pair;
    }
}

QStringList TStringList::ToStringList() const
{
    // Only the texts are copied; the objects are left out.
    QStringList result;
    result.reserve(Count());
    for (const TItem& item : FItems) {
        result.append(item.Text);
    }
    return result;
}

void RegisterStringListClasses()
{
    RegisterClass<TStringList>();
    RegisterClass<TStringListEx>();
}
