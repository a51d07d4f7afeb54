// The definition converter: normalising, comparing and turning CREATE texts
// into ALTER texts, under every combination of its flags.

#include "../fuzz_targets.h"

#include "sqltext/def_convert.h"

void FuzzDefinitionConverter(TFuzzBytes Data)
{
    // The first byte picks one of the six operations in the switch below; an empty input picks 0,
    // Convert.
    const std::size_t op = TakeChoice(Data, 6);
    // The next two bytes become the low and high byte of 16 flag bits; for example, bytes 0x05 and
    // 0x21 give 0x2105, which sets IgnoreCase, IgnoreCRLF and IgnoreDoubleQuotes.
    const std::size_t flags = TakeChoice(Data, 256) | (TakeChoice(Data, 256) << 8);
    const QString text = FuzzText(Data);

    ExpectOnlyProjectErrors([&] {
        TDefConvert convert;
        convert.IgnoreCase = (flags & 1) != 0;
        convert.IgnoreComments = (flags & 2) != 0;
        convert.IgnoreCRLF = (flags & 4) != 0;
        convert.IgnoreTabs = (flags & 8) != 0;
        convert.IgnoreWhiteSpace = (flags & 16) != 0;
        convert.IgnoreSetStatements = (flags & 32) != 0;
        convert.IgnoreWITH = (flags & 64) != 0;
        convert.IgnoreSquareBrackets = (flags & 128) != 0;
        convert.IgnoreDoubleQuotes = (flags & 256) != 0;
        convert.IgnoreTopBracket = (flags & 512) != 0;
        convert.HasOwnerMapping = (flags & 1024) != 0;
        convert.IgnoreWITHOrder = (flags & 2048) != 0;
        convert.StrictDefinitionCompare = (flags & 4096) != 0;
        // Bits 13 to 15 give 0 to 7, and the remainder by 3 picks Lang; for example, 0x2105
        // shifted by 13 is 1, so Lang is 1.
        convert.Lang = int((flags >> 13) % 3);
        // Two definitions to compare: the text cut at its first line break.
        const qsizetype cut = text.indexOf(u'\n');
        // With no line break, both definitions are the whole text; otherwise the break itself goes
        // to neither half.
        const QString first = cut < 0 ? text : text.left(cut);
        const QString second = cut < 0 ? text : text.mid(cut + 1);
        switch (op) {
        case 0:
            convert.Convert(text);
            break;
        case 1:
            // A text compared with itself must match under every flag combination, so a true
            // result breaks the invariant.
            if (convert.CompareConvert(text, text)) {
                throw EFuzzInvariant("a definition differs from itself");
            }
            break;
        case 2:
            convert.CompareConvert(first, second);
            break;
        case 3:
            // Bit 0, also IgnoreCase, doubles as the second argument.
            convert.ChangeToAlter(text, (flags & 1) != 0);
            break;
        case 4:
            convert.CompareFunctionHeader(first, second);
            break;
        default:
            convert.StripTopBrackets(text);
            break;
        }
    });
}
