/*
 * Gives the root model object its defaults: Assign copies published values, the conversion hooks
 * hand each value back unchanged, and FixUpIdentifier shortens names to a limit.
 */
#include "model/basic_object.h"

#include "core/property_assign.h"

void TBasicObject::Assign(const TPersistent* Source)
{
    if (const auto* source = dynamic_cast<const TBasicObject*>(Source)) {
        AssignPublishedProperties(*source, *this);
    }
}

QString TBasicObject::Get_SortValue() const
{
    return {};
}

int TBasicObject::Get_ObjectScriptPosition() const
{
    return 0;
}

QString TBasicObject::NoCompareList() const
{
    return QStringLiteral(" Active, MappedTablespace, ");
}

QString TBasicObject::DisplayName() const
{
    return QStringLiteral("TESTING - Abstract Class call - Object does not have DisplayName :") + ClassName();
}

QString TBasicObject::TransStr(const QString& Value, const QString&, const TPersistent*, TDataMapList* FuncMapList)
{
    // Kept so that later steps of the same conversion, such as a column's alert when its default
    // cannot be converted, can reach the map list.
    FFunctionMapList = FuncMapList;
    return Value;
}

int TBasicObject::TransInt(int Value, const QString&, const TPersistent*, TDataMapList*)
{
    return Value;
}

void TBasicObject::TransUnkStr(const QString&, const QString&, const TPersistent*) {}

QVariant TBasicObject::TransVariant(const QVariant& Value, const QString&, const TPersistent*, TDataMapList*)
{
    return Value;
}

QString TBasicObject::GetDictName(const TPersistent*) const
{
    return {};
}

QString TBasicObject::FixUpIdentifier(const QString& AName, int MaxLen)
{
    const qsizetype length = AName.size();
    if (length <= MaxLen) {
        return AName;
    }
    // NameFixed stays set once set; a name within MaxLen leaves it untouched.
    NameFixed = true;
    // Too short a limit leaves no room for the "_" and tail.
    if (MaxLen < 7) {
        return AName.left(qMax(MaxLen, 0));
    }
    // For MaxLen 30: a 33-character name gives its first 27 characters, "_" and its characters 31
    // and 32, 30 in all; a 40-character name gives its first 24, "_" and its characters 35 to 39.
    const qsizetype tail = length <= MaxLen + 5 ? 2 : 5;
    return AName.left(MaxLen - 1 - tail) + QLatin1Char('_') + AName.mid(length - 1 - tail, tail);
}
