#include "ui/controls/line_regex_search.h"

#include <regex>
#include <string>
#include <vector>

struct TLineRegExSearch::TCompiled {
    std::wregex Expression;
};

namespace {

// The UTF-16 offset of each code point of Text, and one past the last: the
// regular expression counts code points, the line's text UTF-16 units.
std::vector<int> LineRegExUtf16Offsets(const std::wstring& Text)
{
    std::vector<int> offsets;
    offsets.reserve(Text.size() + 1);
    int offset = 0;
    for (const wchar_t c : Text) {
        offsets.push_back(offset);
        offset += static_cast<char32_t>(c) > 0xFFFF ? 2 : 1;
    }
    offsets.push_back(offset);
    return offsets;
}

bool LineRegExHasWideCharacters(const QString& Text)
{
    for (const QChar c : Text) {
        if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

TLineRegExSearch::TLineRegExSearch(const QString& Pattern, bool CaseSensitive)
{
    auto flags = std::regex_constants::ECMAScript;
    if (!CaseSensitive)
        flags |= std::regex_constants::icase;
    try {
        FExpression = std::make_unique<TCompiled>(TCompiled{std::wregex(Pattern.toStdWString(), flags)});
    } catch (const std::regex_error&) {
        FExpression.reset();
    }
}

TLineRegExSearch::~TLineRegExSearch() = default;

QList<QPair<int, int>> TLineRegExSearch::Matches(const QString& LineText) const
{
    QList<QPair<int, int>> matches;
    if (!FExpression)
        return matches;
    const std::wstring line = LineText.toStdWString();
    // Offsets need translating only when a character takes two UTF-16 units.
    const std::vector<int> offsets =
        LineRegExHasWideCharacters(LineText) ? LineRegExUtf16Offsets(line) : std::vector<int>();
    const auto toUtf16 = [&offsets](std::ptrdiff_t At) {
        return offsets.empty() ? static_cast<int>(At) : offsets[static_cast<size_t>(At)];
    };
    try {
        for (auto it = std::wsregex_iterator(line.begin(), line.end(), FExpression->Expression);
             it != std::wsregex_iterator(); ++it) {
            if (it->length() == 0)
                continue;
            const int start = toUtf16(it->position());
            matches.append({start, toUtf16(it->position() + it->length()) - start});
        }
    } catch (const std::regex_error&) {
        // A pattern too complex for this line (the matcher's stack or
        // step limit) gives the matches found so far.
    }
    return matches;
}
