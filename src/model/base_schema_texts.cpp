/*
 * Turns enumeration values into identifier texts. Each Cvt function indexes a constant table
 * through TextAt, except actions and protect codes, which go to the permission module's identifier
 * functions. TextAt's static_assert ties each table's length to its enumeration's last value, so
 * adding an enumerator without adding a text stops the build. A value past the table, or a slot
 * holding nullptr, gives an empty QString.
 */
#include "model/base_schema.h"

#include "model/permission.h"

#include <array>

namespace {

// Texts indexed by enumeration value; nullptr for a value without one.
// Last is the enumeration's last value: a value added later cannot go unnoticed.
template <auto Last, size_t N>
QString TextAt(const std::array<const char*, N>& Texts, decltype(Last) Value)
{
    // For TriggerTypeTexts N is 2, so ttCLR must convert to 1 or the build fails.
    static_assert(static_cast<size_t>(Last) + 1 == N, "one text per enumeration value");
    // A value cast from out of range, such as 16 for IndexTypeTexts, fails index < N and gives an
    // empty string instead of reading past the array. A negative value becomes a very large size_t
    // and is turned away the same way.
    const auto index = static_cast<size_t>(Value);
    return index < N && Texts[index] ? QString::fromLatin1(Texts[index]) : QString();
}

// Slots 2 and 15 both read XML. Slot 15 is itXML, the last value, as the Cvt function's template
// argument fixes.
constexpr std::array<const char*, 16> IndexTypeTexts{
    "Primary", "Index", "XML", "Function", "Reverse", "Spatial", "Bitmap", "FunctionReverse", "FunctionBitmap",
    "Cluster", "IOT", "Domain", "ColumnStore", "ClusterColumnStore", "HashIndex", "XML"};
// The last slot, ctConverted, has no text, so it converts to an empty string.
constexpr std::array<const char*, 4> ConstraintTypeTexts{"Unique", "Check", "Primary", nullptr};
constexpr std::array<const char*, 3> SortDirectionTexts{"NA", "Asc", "Desc"};
// raRestrict, the last value, has no text and converts to an empty string.
constexpr std::array<const char*, 5> ReferentialActionTexts{"None", "Cascade", "SetNull", "SetDefault", nullptr};
// Slots 0 and 2 both read SQL. Slot 2 is ptNumbered.
constexpr std::array<const char*, 3> ProcedureTypeTexts{"SQL", "CLR", "SQL"};
constexpr std::array<const char*, 6> FunctionTypeTexts{"Inline", "Scalar", "Table", "CLRScalar", "CLRTable",
                                                       "Aggregate"};
constexpr std::array<const char*, 2> TriggerTypeTexts{"SQL", "CLR"};
constexpr std::array<const char*, 3> TriggerOwnerTexts{"Table", "View", "DB"};
constexpr std::array<const char*, 3> UDTTypeTexts{"UserDefined", "CLRType", "TableType"};
constexpr std::array<const char*, 5> UserTypeTexts{"SQL", "WinUser", "WinGroup", "Cert", "Key"};

} // namespace

QString TBaseSchema::CvtActions(int Value)
{
    return PermissionActionIdentifier(Value);
}

QString TBaseSchema::CvtProtect(int Value)
{
    return ProtectTypeIdentifier(Value);
}

QString TBaseSchema::CvtIndexType(TIndexType Value)
{
    return TextAt<itXML>(IndexTypeTexts, Value);
}

QString TBaseSchema::CvtConstraintType(TConstraintType Value)
{
    return TextAt<ctConverted>(ConstraintTypeTexts, Value);
}

QString TBaseSchema::CvtSortDirection(TSortDirection Value)
{
    return TextAt<sdDesc>(SortDirectionTexts, Value);
}

QString TBaseSchema::CvtReferentialAction(TReferentialAction Value)
{
    return TextAt<raRestrict>(ReferentialActionTexts, Value);
}

QString TBaseSchema::CvtProcedureType(TProcedureType Value)
{
    return TextAt<ptNumbered>(ProcedureTypeTexts, Value);
}

QString TBaseSchema::CvtFunctionType(TFunctionType Value)
{
    return TextAt<ftAggregate>(FunctionTypeTexts, Value);
}

QString TBaseSchema::CvtTriggerType(TTriggerType Value)
{
    return TextAt<ttCLR>(TriggerTypeTexts, Value);
}

QString TBaseSchema::CvtTriggerOwner(TTriggerOwner Value)
{
    return TextAt<toDB>(TriggerOwnerTexts, Value);
}

QString TBaseSchema::CvtUDTType(TUDTType Value)
{
    return TextAt<utTableType>(UDTTypeTexts, Value);
}

QString TBaseSchema::CvtUserType(TUserType Value)
{
    return TextAt<utKey>(UserTypeTexts, Value);
}
