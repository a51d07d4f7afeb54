#pragma once

#include "sqltext/cvt_type.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <initializer_list>
#include <vector>

// A SQL text held as its whole list of tokens, for rewrites that need to
// look ahead and back (move a clause, close a block) rather than copy tokens
// one by one.
struct TSqlToken {
    char16_t Kind;
    QString Text;
};

class TSqlTokenList {
public:
    TSqlTokenList() = default;
    TSqlTokenList(const QString& Text, TCvtType Dialect);

    std::size_t Size() const { return FTokens.size(); }
    const TSqlToken& At(std::size_t Index) const { return FTokens.at(Index); }
    char16_t Kind(std::size_t Index) const { return Index < FTokens.size() ? FTokens[Index].Kind : 0; }
    const QString& Text(std::size_t Index) const;
    bool IsBlank(std::size_t Index) const;
    // The token is a word spelled like one of Words, ignoring case.
    bool IsWord(std::size_t Index, std::initializer_list<const char*> Words) const;
    bool IsChar(std::size_t Index, char16_t C) const { return Kind(Index) == C; }

    // The next (previous) token that is not blank; Size() (npos) when none.
    std::size_t Next(std::size_t Index) const;
    std::size_t Prev(std::size_t Index) const;
    // Index of the ")" that closes the "(" at Index, or of the END that
    // closes the CASE at Index; Size() when the text ends first.
    std::size_t Closing(std::size_t Index) const;
    // Past the group starting at Index: a parenthesis or CASE ... END, else
    // the token itself.
    std::size_t PastGroup(std::size_t Index) const;

    // The text of tokens From to To (exclusive).
    QString Join(std::size_t From, std::size_t To) const;
    QString Join() const { return Join(0, FTokens.size()); }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    std::vector<TSqlToken> FTokens;
};
