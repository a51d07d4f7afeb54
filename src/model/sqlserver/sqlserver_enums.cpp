/*
 * Turns each SQL Server enumeration value into its display text by using the value's ordinal as an
 * index into a constant array of texts inside each function. All the functions share TextAt, which
 * checks the range and converts the Latin-1 literal. The texts in each array must follow the
 * enumerators' declaration order, because the ordinal is the only link between them.
 */
#include "model/sqlserver/sqlserver_enums.h"

#include <array>

namespace {

// N is deduced from the array, so each table's bound comes from its own length and no separate
// count has to be kept in step with it.
template <std::size_t N>
QString TextAt(const std::array<const char*, N>& Texts, int Ordinal)
{
    // An ordinal that is negative, or that is N or more, gives an empty QString. For example, the
    // three TTrackChanges texts accept 0 to 2, so 3 is refused.
    if (Ordinal < 0 || Ordinal >= static_cast<int>(N))
        return {};
    return QString::fromLatin1(Texts[Ordinal]);
}

} // namespace

QString CvtTrackChanges(TTrackChanges Value)
{
    static constexpr std::array Texts{"Manual", "Auto", "Off"};
    return TextAt(Texts, Value);
}

QString CvtDataCompression(TDataCompression Value)
{
    // dcColStore has ordinal 3, so it reads Texts[3], "Columnstore". A new compression kind needs
    // its text at the same position as its enumerator.
    static constexpr std::array Texts{"None", "Row", "Page", "Columnstore", "Columnstore_Archive"};
    return TextAt(Texts, Value);
}

QString CvtLockEscalation(TLockEscalation Value)
{
    static constexpr std::array Texts{"Not Defined", "Table", "Disable", "Auto"};
    return TextAt(Texts, Value);
}

QString CvtSpatialIndexType(TSpatialIndexType Value)
{
    static constexpr std::array Texts{"", "Geometry", "Geography"};
    return TextAt(Texts, Value);
}

QString CvtGridLevel(TGridLevel Value)
{
    static constexpr std::array Texts{"Not Defined", "Low", "Medium", "High"};
    return TextAt(Texts, Value);
}

QString CvtAccessLevel(TAccessLevel Value)
{
    static constexpr std::array Texts{"Safe", "External", "Unsafe"};
    return TextAt(Texts, Value);
}

QString CvtEncryptionType(TEncryptionType Value)
{
    static constexpr std::array Texts{"None", "Master", "Password", "Service"};
    return TextAt(Texts, Value);
}

QString CvtAlgorithmType(TAlgorithmType Value)
{
    // There are eleven texts for the eleven TAlgorithmType values, from atRSA512 at index 0 to
    // atAES256 at index 10.
    static constexpr std::array Texts{"RSA512", "RSA1024", "RSA2048", "RC2",    "RC4",   "DES",
                                      "TripleDES", "DESX", "AES128", "AES192", "AES256"};
    return TextAt(Texts, Value);
}

QString CvtValidationType(TValidationType Value)
{
    static constexpr std::array Texts{"None", "XML", "Empty"};
    return TextAt(Texts, Value);
}

QString CvtSentBy(TSentBy Value)
{
    static constexpr std::array Texts{"Initiator", "Target", "Any"};
    return TextAt(Texts, Value);
}

QString CvtScopeType(TScopeType Value)
{
    static constexpr std::array Texts{"Object", "SQL", "Template"};
    return TextAt(Texts, Value);
}
