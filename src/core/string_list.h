#pragma once

#include "core/persistent.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// Raised by a string list for an index out of range, an insertion into a
// sorted list at a chosen place, or a refused duplicate.
class EStringListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A list of texts, each with an associated object that the list does not
// own. A sorted list keeps its texts in CompareStrings order and finds them
// by binary search. The delimited form follows the classic string list:
// items holding the delimiter or the quote character (or, unless
// StrictDelimiter, blanks and control characters) are quoted with the quote
// character doubled inside.
class TStringList : public TPersistent {
    Q_GADGET

public:
    enum TDuplicates { dupIgnore, dupAccept, dupError };
    Q_ENUM(TDuplicates)

    TStringList() = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Makes room for Capacity texts at once, for a list filled text by text.
    void Reserve(int Capacity) { FItems.reserve(static_cast<size_t>(Capacity)); }
    const QString& Strings(int Index) const;
    const QString& operator[](int Index) const { return Strings(Index); }
    // Strings without the range check, in line, for a loop that keeps
    // Index below Count() itself.
    const QString& StringAt(int Index) const { return FItems[static_cast<size_t>(Index)].Text; }
    // Replaces the text at Index; not allowed on a sorted list.
    void Put(int Index, const QString& Text);
    TPersistent* Objects(int Index) const;
    void PutObject(int Index, TPersistent* Object);

    // Appends, or on a sorted list inserts in order; returns the index. A
    // duplicate in a sorted list follows Duplicates: dupIgnore returns the
    // existing index, dupError raises.
    int Add(const QString& Text);
    int AddObject(const QString& Text, TPersistent* Object);
    // The same, taking Text over: the list keeps that string without
    // counting one more reference to its characters.
    int Add(QString&& Text);
    int AddObject(QString&& Text, TPersistent* Object);
    // Add(QString&&) with the append to an unsorted list in line, for a
    // caller that adds many texts one at a time.
    int AddInLine(QString&& Text)
    {
        if (FSorted) {
            return Add(std::move(Text));
        }
        FItems.push_back(TItem{std::move(Text), nullptr});
        return Count() - 1;
    }
    void AddStrings(const TStringList& Source);
    // Moves Source's texts to the end of this list and leaves Source empty.
    // An empty unsorted list takes Source's storage over instead of copying
    // it, so that handing a long list on touches none of its texts.
    void TakeStrings(TStringList& Source);
    // Not allowed on a sorted list.
    void Insert(int Index, const QString& Text);
    void InsertObject(int Index, const QString& Text, TPersistent* Object);
    void Delete(int Index);
    void Clear();
    void Exchange(int Index1, int Index2);

    // Index of the first text equal under CompareStrings; -1 when absent.
    int IndexOf(const QString& Text) const;
    // Binary search of a sorted list: true when found, Index then the first
    // match, otherwise the place where Text would be inserted.
    bool Find(const QString& Text, int& Index) const;
    // Orders the texts by CompareStrings, keeping the order of equal texts.
    void Sort();

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar Value) { FDelimiter = Value; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar Value) { FQuoteChar = Value; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }

    QString DelimitedText() const;
    void SetDelimitedText(const QString& Value);
    // DelimitedText with "," and the double quote, not strict.
    QString CommaText() const;
    void SetCommaText(const QString& Value);
    // Every text followed by CR LF; reading splits at CR LF, CR or LF.
    QString Text() const;
    // The length of Text(), and Text() appended to Result, so that several
    // lists go into one string without a string of their own.
    qsizetype TextSize() const;
    void AppendTextTo(QString& Result) const;
    void SetText(const QString& Value);

    // Name=value pairs.
    QString Names(int Index) const;
    QString ValueFromIndex(int Index) const;
    int IndexOfName(const QString& Name) const;
    QString Values(const QString& Name) const;
    // Sets the value of Name, adding the pair when absent; an empty Value
    // deletes the pair.
    void SetValues(const QString& Name, const QString& Value);

    QStringList ToStringList() const;

protected:
    // Ordinal comparison, ignoring letter case unless CaseSensitive.
    virtual int CompareStrings(const QString& S1, const QString& S2) const;

private:
    struct TItem {
        QString Text;
        TPersistent* Object = nullptr;
    };

    void CheckIndex(int Index, int Limit) const;
    void CheckUnsorted() const;
    template <class TText>
    int AddItem(TText&& Text, TPersistent* Object);
    void InsertItem(int Index, QString Text, TPersistent* Object);
    QString QuotedItem(const QString& Item) const;

    std::vector<TItem> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = dupIgnore;
    QChar FDelimiter = u',';
    QChar FQuoteChar = u'"';
    bool FStrictDelimiter = false;
};

// Registers TStringList and TStringListEx.
void RegisterStringListClasses();
