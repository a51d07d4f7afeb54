#pragma once

#include <QChar>
#include <QStringView>

#include <bitset>

// A set over the 256 single-byte character codes; a character above code
// 255 never belongs to one.
class TCharSet {
public:
    TCharSet() = default;
    // The set of the characters of Chars that are single-byte codes.
    explicit TCharSet(QStringView Chars)
    {
        for (const QChar c : Chars) {
            Include(c);
        }
    }

    void Include(QChar Char)
    {
        if (Char.unicode() < 256) {
            FBits.set(Char.unicode());
        }
    }
    bool Contains(QChar Char) const { return Char.unicode() < 256 && FBits.test(Char.unicode()); }

private:
    std::bitset<256> FBits;
};
