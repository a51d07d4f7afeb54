#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <vector>

class TBaseList;

// The names by which the foreign-key items of an assembly are sorted and
// matched, read from their objects once, in list order, into one text.
// The items are sorted by name, so a pass that asked each object for its
// names after the sort would reach the objects in an order unrelated to
// where they lie, one cache miss after another; and each ask made a string
// of its own.
class TForeignKeyNames {
public:
    enum TName {
        // What the items sort by on the target side (the key's name, with
        // "zzz" after the name of an item that drops and makes its key) and
        // on the source side.
        TargetSort,
        SourceSort,
        // The key's own name on each side; empty when that side is no key.
        TargetKey,
        SourceKey,
        // The display name of each side that is a key; empty for others.
        TargetDisplay,
        SourceDisplay,
        NameCount
    };

    // Reads the names of the items of Keys, entry by entry; an entry that
    // is no script item has empty names.
    explicit TForeignKeyNames(const TBaseList& Keys);

    size_t Count() const { return FAt.size(); }
    QStringView Name(size_t Position, TName Which) const;
    // The positions in the order of the names Which, compared without
    // regard to case; equal names keep their order.
    std::vector<size_t> OrderBy(TName Which) const;
    // Puts the names of position Order[i] at position i, as ReorderEntries
    // does with the entries.
    void Reorder(const std::vector<size_t>& Order);

private:
    struct TSpan {
        qsizetype Start = 0;
        qsizetype Length = 0;
    };
    void Append(std::array<TSpan, NameCount>& Spans, TName Which, const QString& Text);
    void FoldAsciiText();
    // OrderBy for names of ASCII alone.
    std::vector<size_t> OrderByFolded(TName Which) const;
    // The first characters of an ASCII name, one a byte, the first in the
    // highest: two names' packed starts order as the names do, but for
    // names whose starts are equal.
    static constexpr qsizetype PackedChars = 8;
    static quint64 PackedStart(QStringView Name);

    QString FText;
    // FText in lower case when it holds ASCII alone, else empty: such
    // names compare without regard to case exactly as their lower-case
    // forms compare, so the sorts compare code units where a compare
    // without regard to case folds both names' characters at every step.
    QString FFolded;
    // The names as read, and which of them each position has now: a
    // reorder moves no names.
    std::vector<std::array<TSpan, NameCount>> FSpans;
    std::vector<size_t> FAt;
};
