/*
 * Maps permission action and protect-type codes to SQL keywords and identifier texts through two
 * fixed tables searched by the code's low byte, and orders permissions by a text key.
 * TPermission's string methods and the two free identifier functions share one lookup, each
 * picking one column of the matched row. An unmatched code gives an empty string.
 */
#include "model/permission.h"

#include "core/locale_compare.h"
#include "core/format_invariant.h"

#include <algorithm>
#include <array>

namespace {

struct TActionText {
    int Code;
    const char* Keyword;      // as SQL writes it
    const char* Identifier;   // as enumeration-like texts write it
};

// Codes are unique within each table, so a lookup finds at most one row.
constexpr std::array<TActionText, 12> ActionTexts{{
    {26, "REFERENCES", "References"},
    {178, "CREATE FUNCTION", "CreateFunction"},
    {193, "SELECT", "Select"},
    {195, "INSERT", "Insert"},
    {196, "DELETE", "Delete"},
    {197, "UPDATE", "Update"},
    {198, "CREATE TABLE", "CreateTable"},
    {207, "CREATE VIEW", "CreateView"},
    {222, "CREATE PROCEDURE", "CreateProcedure"},
    {224, "EXECUTE", "Execute"},
    {233, "CREATE DEFAULT", "CreateDefault"},
    {236, "CREATE RULE", "CreateRule"},
}};

constexpr std::array<TActionText, 3> ProtectTexts{{
    {TPermission::ptGrantWithGrant, "Grant With Grant", "Grant_W_Grant"},
    {TPermission::ptGrant, "Grant", "Grant"},
    {TPermission::ptDeny, "Deny", "Deny"},
}};

template <size_t N>
const TActionText* FindByLowByte(const std::array<TActionText, N>& Texts, int Code)
{
    // Only the low 8 bits are compared, so both 193 and 449 (0x1C1) find the "SELECT" row. The
    // search is linear over at most 12 rows.
    const int lowByte = Code & 0xff;
    const auto found = std::find_if(Texts.begin(), Texts.end(), [lowByte](const TActionText& t) {
        return t.Code == lowByte;
    });
    return found == Texts.end() ? nullptr : &*found;
}

QString SortText(const TPermission& Item)
{
    // With User "u1", ActionName "SELECT", ProtectType 205 and an empty Column, the key is "u1
    // SELECT 205 ". The protect type is compared as text, not as a number.
    return FormatInvariant(QStringLiteral("%s %s %d %s"), Item.User, Item.ActionName, Item.ProtectType, Item.Column);
}

} // namespace

QString TPermission::DisplayName() const
{
    return Column;
}

QString TPermission::NoCompareList() const
{
    return TBasicObject::NoCompareList() + QStringLiteral(" ID,");
}

QString TPermission::ActionAsString() const
{
    const TActionText* text = FindByLowByte(ActionTexts, Action);
    return text ? QString::fromLatin1(text->Keyword) : QString();
}

QString TPermission::ProtectTypeAsString(int Value)
{
    const TActionText* text = FindByLowByte(ProtectTexts, Value);
    return text ? QString::fromLatin1(text->Keyword) : QString();
}

int TPermission::SortPermission(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* a = dynamic_cast<const TPermission*>(Item1);
    const auto* b = dynamic_cast<const TPermission*>(Item2);
    // If either item is not a permission, the pair counts as equal.
    return a && b ? CompareTextLocale(SortText(*a), SortText(*b)) : 0;
}

QString PermissionActionIdentifier(int Action)
{
    const TActionText* text = FindByLowByte(ActionTexts, Action);
    return text ? QString::fromLatin1(text->Identifier) : QString();
}

QString ProtectTypeIdentifier(int ProtectType)
{
    const TActionText* text = FindByLowByte(ProtectTexts, ProtectType);
    return text ? QString::fromLatin1(text->Identifier) : QString();
}
