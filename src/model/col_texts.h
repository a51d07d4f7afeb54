#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>

// One column value as text.
struct TColData {
    QString Text;
};

// The column texts of one row, kept in a single block: the end offset of
// each cell, then all the texts one after another. A runner keeps hundreds
// of thousands of rows; one block a row instead of a string a cell halves
// their memory and the allocations that build them. While every text of the
// row is Latin-1 (as numbers, dates and most names are) the block holds one
// byte a character, and turns to UTF-16 at the first text that is not, so
// that a row of plain texts touches half the memory. Reading looks like a
// vector of TColData: ColData[i].Text, front(), size(), a range-for; each
// read hands out a const copy of the cell's text (View avoids even that), so
// that a write through ColData[i].Text fails to compile instead of changing
// a copy.
class TColTexts {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TColData;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = const TColData;

        const_iterator() = default;
        const_iterator(const TColTexts* Texts, size_t Index) : FTexts(Texts), FIndex(Index) {}
        const TColData operator*() const { return (*FTexts)[FIndex]; }
        const_iterator& operator++()
        {
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator Was = *this;
            ++FIndex;
            return Was;
        }
        bool operator==(const const_iterator& Other) const = default;

    private:
        const TColTexts* FTexts = nullptr;
        size_t FIndex = 0;
    };

    TColTexts() = default;
    TColTexts(std::initializer_list<TColData> Cells);
    TColTexts(const TColTexts& Other);
    // Moving and destroying inline: every kept row is moved into its place
    // and leaves an empty row to destroy.
    TColTexts(TColTexts&& Other) noexcept : FBlock(std::exchange(Other.FBlock, nullptr)) {}
    TColTexts& operator=(const TColTexts& Other);
    TColTexts& operator=(TColTexts&& Other) noexcept;
    TColTexts& operator=(std::initializer_list<TColData> Cells);
    ~TColTexts()
    {
        if (FBlock)
            clear();
    }

    size_t size() const;
    bool empty() const { return size() == 0; }
    // A copy of the cell's text; Index must be below size().
    const TColData operator[](size_t Index) const { return TColData{View(Index).toString()}; }
    const TColData front() const { return (*this)[0]; }
    const TColData back() const { return (*this)[size() - 1]; }
    // The cell's text where it is kept: Latin-1 or UTF-16, valid until the
    // row changes.
    QAnyStringView View(size_t Index) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Adds a cell after the last; the block grows by doubling. Text may be
    // Latin-1, UTF-8 (as a server sends it) or UTF-16.
    void push_back(const TColData& Cell) { Append(Cell.Text); }
    void Append(QAnyStringView Text);
    // Replaces every cell with Texts, in a block of exactly their size.
    void Assign(std::span<const QString> Texts);
    // Room for this many cells and characters in all, so that appending
    // them allocates nothing more (texts that are not all Latin-1 make the
    // block UTF-16 once).
    void Reserve(size_t Cells, qsizetype Chars);
    // Gives back the room reserved beyond the cells and texts held.
    void Squeeze();
    void clear();
    // The bytes the block takes (0 without one).
    size_t AllocatedBytes() const;
    // The bytes a block of exactly the cells and texts held takes (0 for a
    // row without cells).
    size_t PackedBytes() const;
    // Moves the cells and texts into Memory (PackedBytes() of it, aligned
    // for quint32, outside the row's block), which the row then reads but
    // never frees: whoever gave it frees it once this row, and every row
    // moved from it, is gone. A row that changes afterwards moves into a
    // block of its own again. A row without cells just lets go of its block.
    void PackInto(void* Memory);

private:
    struct TBlock;
    void AppendLatin1(QLatin1StringView Text);
    void AppendUtf16(QStringView Text);
    // Room for one more cell of Chars characters, in UTF-16 when Wide.
    void MakeRoom(size_t Chars, bool Wide);
    void Reallocate(size_t Cells, size_t Chars, bool Wide);
    void EndCell(size_t Chars);
    // Frees the block unless it is borrowed; FBlock is left as it was.
    void FreeBlock();

    TBlock* FBlock = nullptr;
};
