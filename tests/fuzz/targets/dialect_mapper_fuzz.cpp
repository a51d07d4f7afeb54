// The dialect mapper: every operation that rewrites SQL text, between each
// pair of dialects, with and without name pairs and owners to map.

#include "../fuzz_targets.h"

#include "sqltext/map_name.h"
#include "sqltext/map_parser.h"

#include <QStringList>

void FuzzDialectMapper(TFuzzBytes Data)
{
    static constexpr TCvtType Dialects[] = {ctSqlSvr, ctMySQL, ctOracle};
    // Three leading bytes pick the operation (0 to 10), the dialect pair (0 to 8) and eight flag
    // bits; the rest is the SQL text.
    const std::size_t op = TakeChoice(Data, 11);
    const std::size_t direction = TakeChoice(Data, 9);
    const std::size_t flags = TakeChoice(Data, 256);
    // The remainder by 3 picks the source and the quotient picks the target; for example,
    // direction 7 maps ctMySQL to ctOracle, and 0, 4 and 8 map a dialect to itself.
    const TCvtType from = Dialects[direction % 3];
    const TCvtType to = Dialects[direction / 3];
    const bool quoteIdentifier = (flags & 1) != 0;
    const bool withNames = (flags & 2) != 0;
    const QString text = FuzzText(Data);

    ExpectOnlyProjectErrors([&] {
        TMapParser parser;
        parser.SetForceQuote((flags & 4) != 0);
        parser.SetForceBrackets((flags & 8) != 0);
        parser.SetNiceMySQL((flags & 16) != 0);
        TMapName names;
        // The second pair maps to a name holding bracket, quote and backtick characters; the pairs
        // reach the parser only when bit 1 is set.
        names.Add(QStringLiteral("dbo"), QStringLiteral("sales"));
        names.Add(QStringLiteral("t"), QStringLiteral("[odd]\"name`"));
        // A null pointer when bit 1 is clear, so every operation also runs with no names to map.
        const TMapName* mapNames = withNames ? &names : nullptr;
        const QStringList schemas = {QStringLiteral("dbo"), QStringLiteral("hr")};
        bool hasCreate = false;
        switch (op) {
        case 0:
            parser.CvtForDefault(text, from, to);
            break;
        case 1:
            parser.CvtSrcToTgtDef(text, from, to, mapNames, schemas);
            break;
        case 2:
            // Bit 5 is passed as the boolean argument, and the schema list is passed only with
            // names.
            parser.ConvertForMap(text, from, (flags & 32) != 0, mapNames, withNames ? &schemas : nullptr);
            break;
        case 3:
            parser.DefinitionNameFixUp(text, QStringLiteral("new_name"), QStringLiteral("owner"));
            break;
        case 4:
            parser.HasStar(text, from);
            break;
        case 5:
        case 6: {
            // Bits 5 and 6 also set ignoreOwner and ignoreAll, so these values are not
            // independent; for example, flags 0x60 give strip 3 with both set.
            const int strip = int((flags >> 5) & 3);
            const bool ignoreOwner = (flags & 32) != 0;
            const bool ignoreAll = (flags & 64) != 0;
            const bool incObjType = (flags & 128) != 0;
            // Bit 2 also turned on ForceQuote above, so a given owner always comes with forced
            // quoting.
            const QString owner = (flags & 4) != 0 ? QStringLiteral("hr") : QString();
            if (op == 5) {
                parser.ProcessObject(from, quoteIdentifier, text, mapNames, ignoreOwner, ignoreAll, owner,
                                     QStringLiteral("obj"), withNames ? &schemas : nullptr, strip, hasCreate,
                                     QStringLiteral("tab"), incObjType);
            } else {
                parser.ProcessObjectV2(from, quoteIdentifier, text, mapNames, ignoreOwner, ignoreAll, owner,
                                       QStringLiteral("obj"), withNames ? &schemas : nullptr, strip, hasCreate,
                                       QStringLiteral("tab"), incObjType, (flags & 8) != 0);
            }
            break;
        }
        case 7:
            parser.ProcessFromMySQLDefToSS(quoteIdentifier, text);
            break;
        case 8:
            parser.ProcessFromSSTOMySQLDef(quoteIdentifier, text);
            break;
        case 9:
            // The integers are cast to the enums as they stand: flags % 3 gives the style,
            // direction + 3 gives 3 to 11, and flags % 12 gives 0 to 11.
            parser.RemoveFuncProcFeatures(text, TObjStyle(flags % 3), TSQLServerVersion(direction + 3),
                                          TSQLServerVersion(flags % 12));
            break;
        default:
            // The same parser serves one call after the other.
            parser.CvtForDefault(text, from, to);
            // The second call goes back the other way, target to source, on the parser the first
            // call already used.
            parser.CvtSrcToTgtDef(text, to, from, mapNames, schemas);
            break;
        }
    });
}
