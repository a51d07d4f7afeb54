/*
 * Writes an object's extended properties as calls to sp_addextendedproperty or
 * sp_updateextendedproperty, and drops them with sp_dropextendedproperty. Each call fills ECVals
 * with the literal name and level arguments it writes. PropertyExistsTest then reads ECVals, so in
 * scripter mode the fn_listextendedproperty guard names the same object as the call. The describe
 * methods pick properties from a table, a column's table or a given list, and AddStr each
 * statement as its own batch. The TSQLSvrScript wrappers at the end run these through a child
 * property script with WithExecute set.
 */
#include "script/sqlserver/sql_svr_property_script.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_columns.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QUuid>

namespace {

// Indices into ECVals. The order is that of the procedures' arguments: the name, then type and
// name for level 0, level 1 and level 2.
enum { ecName, ecType0, ecName0, ecType1, ecName1, ecType2, ecName2 };

// A plain decimal or exponent number such as "-12.5" or "3e10". Text of a non-text type that
// matches is written bare, without quotes.
bool IsNumberText(const QString& Text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    return number.match(Text).hasMatch();
}

// Bytes become an upper-case binary constant; for example the bytes 0x1f 0xa0 give "0x1FA0".
QString HexLiteral(const QByteArray& Bytes)
{
    return QStringLiteral("0x") + QString::fromLatin1(Bytes.toHex().toUpper());
}

// EXEC takes constants, variables and DEFAULT as arguments, never an
// expression: NULL, a number, a binary constant or a (Unicode) string.
bool IsExecConstantArgument(const QString& Value)
{
    // DotMatchesEverythingOption lets a quoted string that holds line breaks still count as one
    // constant.
    static const QRegularExpression constant(
        QStringLiteral("^(NULL|-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?|0x[0-9A-Fa-f]*|N?'([^']|'')*')$"),
        QRegularExpression::DotMatchesEverythingOption);
    return constant.match(Value).hasMatch();
}

// The variable of the batch that carries a value EXEC cannot take as it is.
const QString PropertyValueVariable = QStringLiteral("@PropertyValue");

} // namespace

// An empty level type or name becomes NULL, so an absent value never becomes a quoted empty
// string.
QString TSQLSvrPropertyScript::LiteralOrNull(const QString& Value) const
{
    return Value.isEmpty() ? QStringLiteral("NULL") : Literal(Value);
}

// Every call and drop starts from empty slots. Otherwise a level left over from the previous
// property would reach the next guard.
void TSQLSvrPropertyScript::ClearECVals()
{
    for (QString& value : ECVals) {
        value.clear();
    }
}

// The raw value text, used when WithExecute is off; a null property gives an empty string.
QString TSQLSvrPropertyScript::PropertyValueText(const TExtendedProperty* Prop) const
{
    return Prop ? Prop->PropValue().toString() : QString();
}

QString TSQLSvrPropertyScript::PropertyValueLiteral(const TExtendedProperty* Prop) const
{
    // Prop must not be null here. PropertyStatement, its caller in this file, checks for null
    // first.
    const QVariant& value = Prop->PropValue();
    const QString type = Prop->PropValueDT().toLower();
    // An invalid or null variant is written as NULL, whatever its declared type.
    if (value.isNull() || !value.isValid()) {
        return QStringLiteral("NULL");
    }
    // The binary types, or a byte array whatever its declared type, go out as a hex constant.
    if (type == QLatin1StringView("binary") || type == QLatin1StringView("varbinary") ||
        value.typeId() == QMetaType::QByteArray) {
        return HexLiteral(value.toByteArray());
    }
    // A GUID is cast from its upper-case, braceless string. The result is an expression, so
    // PropertyStatement passes it through a variable.
    if (type == QLatin1StringView("uniqueidentifier") || value.typeId() == QMetaType::QUuid) {
        const QUuid uuid = value.typeId() == QMetaType::QUuid ? value.toUuid() : QUuid(value.toString());
        return FormatInvariant(QStringLiteral("CAST(%s AS uniqueidentifier)"),
                               Literal(uuid.toString(QUuid::WithoutBraces).toUpper()));
    }
    // Dates and times use fixed ISO-like formats, so the literal does not depend on the locale.
    if (value.typeId() == QMetaType::QDateTime) {
        return Literal(value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    }
    if (value.typeId() == QMetaType::QDate) {
        return Literal(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    }
    if (value.typeId() == QMetaType::QTime) {
        return Literal(value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    }
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // Invariant, whatever the locale, and exact enough to read back.
        return QString::number(value.toDouble(), 'g', 17);
    }
    // Any other value is written from its string form.
    const QString text = value.toString();
    static const QStringList textTypes = {QStringLiteral("varchar"),  QStringLiteral("char"),
                                          QStringLiteral("nvarchar"), QStringLiteral("nchar"),
                                          QStringLiteral("datetime"), QStringLiteral("datetime2"),
                                          QStringLiteral("date"),     QStringLiteral("time"),
                                          QStringLiteral("smalldatetime")};
    // A numeric-looking string is quoted when its declared type is character or date/time. For
    // example, "0123" of type varchar stays '0123' and keeps its leading zero; of type int it is
    // written bare.
    if (!textTypes.contains(type) && IsNumberText(text)) {
        return text;
    }
    return Literal(text);
}

// The owner name, mapped, is preferred to the parent for the progress message; with neither, the
// message has no suffix.
QString TSQLSvrPropertyScript::MessageSuffix(const TExtendedProperty& Prop)
{
    if (!Prop.OwnerName().isEmpty()) {
        return QStringLiteral(" for ") + MapName(Prop.OwnerName(), true);
    }
    if (!Prop.Parent().isEmpty()) {
        return QStringLiteral(" for ") + Prop.Parent();
    }
    return {};
}

QString TSQLSvrPropertyScript::LevelArguments(const TExtendedProperty& Prop, const QString& LevelZeroType,
                                              bool Mapped)
{
    // The guard takes exactly the arguments of the call, so that both name
    // the same object.
    QString result;
    // Each level is written only when its name is set, with its type first. Slots of a missing
    // level stay empty for PropertyExistsTest.
    if (!Prop.ParentOwner().isEmpty()) {
        ECVals[ecType0] = LevelZeroType;
        ECVals[ecName0] = LiteralOrNull(Mapped ? MapName(Prop.ParentOwner(), false) : Prop.ParentOwner());
        result += QStringLiteral(", ") + ECVals[ecType0] + QStringLiteral(", ") + ECVals[ecName0];
    }
    if (!Prop.Parent().isEmpty()) {
        ECVals[ecType1] = LiteralOrNull(Prop.ParentType());
        ECVals[ecName1] = LiteralOrNull(Prop.Parent());
        result += QStringLiteral(", ") + ECVals[ecType1] + QStringLiteral(", ") + ECVals[ecName1];
    }
    if (!Prop.OwnerName().isEmpty()) {
        ECVals[ecType2] = LiteralOrNull(Prop.OwnerType());
        ECVals[ecName2] = LiteralOrNull(Mapped ? MapName(Prop.OwnerName(), false) : Prop.OwnerName());
        result += QStringLiteral(", ") + ECVals[ecType2] + QStringLiteral(", ") + ECVals[ecName2];
    }
    return result;
}

// Returns an empty string when there is no property or extended properties are not wanted. AsAlter
// chooses between update and add.
QString TSQLSvrPropertyScript::PropertyStatement(const TExtendedProperty* Prop, bool NoPrint)
{
    if (!Prop || !Want_ExtProperties()) {
        return {};
    }
    ClearECVals();
    if (!NoPrint) {
        DoShowPrint(QStringLiteral("Extended Property") + MessageSuffix(*Prop), false);
    }
    const QString procedure = AsAlter ? QStringLiteral("sp_updateextendedproperty")
                                      : QStringLiteral("sp_addextendedproperty");
    // The name slot is filled after ClearECVals and before the level arguments; the guard reads
    // all of them.
    ECVals[ecName] = Literal(Prop->PropName());
    const QString value = PropertyValueLiteral(Prop);
    // A value written as an expression (a GUID's CAST) reaches the call
    // through a variable of the batch, set before the guard so that the
    // guard still governs the call alone.
    QString setValue;
    // For example, a GUID value gives a DECLARE and SET of @PropertyValue, and the call then
    // passes @PropertyValue instead of the CAST.
    if (!IsExecConstantArgument(value)) {
        setValue = FormatInvariant(QStringLiteral("DECLARE %s sql_variant\r\nSET %s = %s\r\n"),
                                   PropertyValueVariable, PropertyValueVariable, value);
    }
    QString call = FormatInvariant(QStringLiteral("exec %s %s, %s"), procedure, ECVals[ecName],
                                   setValue.isEmpty() ? value : PropertyValueVariable);
    // Level 0 is the user when scripting as 2000 outside compare mode, and the schema otherwise.
    const QString levelZero = (GenScriptAs == 2000 && GenScriptMode != gsmCompare) ? QStringLiteral("N'User'")
                                                                                    : QStringLiteral("N'Schema'");
    call += LevelArguments(*Prop, levelZero, true);
    if (GenScriptMode == gsmScripter) {
        // With AsAlter the guard is IF EXISTS before an update, without it IF NOT EXISTS before an
        // add. Each guard therefore lets only the call that can succeed run.
        return setValue + PropertyExistsTest(AsAlter) + QStringLiteral("\r\n") + call;
    }
    return setValue + call;
}

QString TSQLSvrPropertyScript::PropertyExistsTest(bool Exists) const
{
    // When level 1 is empty, the level-2 slots come before the level-1 slots.
    const bool levelOne = !ECVals[ecType1].isEmpty() || !ECVals[ecName1].isEmpty();
    const std::array<int, 7> order = levelOne ? std::array<int, 7>{ecName, ecType0, ecName0, ecType1, ecName1,
                                                                   ecType2, ecName2}
                                              : std::array<int, 7>{ecName, ecType0, ecName0, ecType2, ecName2,
                                                                   ecType1, ecName1};
    QStringList arguments;
    // IF EXISTS lists the filled slots in order and pads with as many NULLs as slots were empty.
    // For example, with the name, level 0 and level 1 set and level 2 empty, the list ends in two
    // NULLs.
    if (Exists) {
        int absent = 0;
        for (const int at : order) {
            if (ECVals[size_t(at)].isEmpty()) {
                ++absent;
            } else {
                arguments.append(ECVals[size_t(at)]);
            }
        }
        for (int i = 0; i < absent; ++i) {
            arguments.append(QStringLiteral("NULL"));
        }
    } else {
        // IF NOT EXISTS keeps every slot in its place and writes NULL where a slot is empty.
        for (const int at : order) {
            arguments.append(ECVals[size_t(at)].isEmpty() ? QStringLiteral("NULL") : ECVals[size_t(at)]);
        }
    }
    return (Exists ? QStringLiteral("IF EXISTS (SELECT 1 FROM ::fn_listextendedproperty(")
                   : QStringLiteral("IF NOT EXISTS (SELECT 1 FROM ::fn_listextendedproperty(")) +
           arguments.join(u',') + QStringLiteral("))");
}

bool TSQLSvrPropertyScript::DescribeDrop(const TExtendedProperty* PItem, bool NoPrint)
{
    // Turned-off properties count as success; a null property alone is a failure.
    if (!Want_ExtProperties()) {
        return true;
    }
    if (!PItem) {
        return false;
    }
    ClearECVals();
    if (!NoPrint) {
        DoShowPrint(QStringLiteral("Dropping Extended Property") + MessageSuffix(*PItem), true);
    }
    ECVals[ecName] = Literal(PItem->PropName());
    QString drop = QStringLiteral("exec sp_dropextendedproperty ") + ECVals[ecName];
    // Level names here are passed unmapped, as stored on the property.
    const QString levelZero = (GenScriptAs == 2000 && GenScriptMode != gsmCompare) ? QStringLiteral("'User'")
                                                                                    : QStringLiteral("'Schema'");
    drop += LevelArguments(*PItem, levelZero, false);
    if (GenScriptMode == gsmScripter) {
        // In scripter mode the drop runs only if the property is listed.
        drop = PropertyExistsTest(true) + QStringLiteral("\r\n") + drop;
    }
    AddStr(drop, teGO);
    return true;
}

bool TSQLSvrPropertyScript::Describe()
{
    if (!Want_ExtProperties()) {
        return true;
    }
    // A column object scripts only its own properties; any other object is treated as a table.
    return dynamic_cast<TColumn*>(FScriptObject) ? DescribeColumnProperty() : DescribeTable();
}

bool TSQLSvrPropertyScript::DescribeTable()
{
    if (!Want_ExtProperties()) {
        return true;
    }
    const auto* table = dynamic_cast<const TBaseTable*>(FScriptObject);
    if (!table) {
        return false;
    }
    const TBaseList* properties = table->Properties();
    // A table with no property list writes nothing and still returns true.
    for (int i = 0; properties && i < properties->Count(); ++i) {
        const auto* property = properties->ItemAs<TExtendedProperty>(i);
        // With IgnoreFKs, properties marked ForeignKey are skipped.
        if (!property || (IgnoreFKs && property->ForeignKey())) {
            continue;
        }
        if (WithExecute) {
            AddStr(PropertyStatement(property, false), teGO);
        } else {
            AddStr(PropertyValueText(property), teNo);
        }
    }
    return true;
}

bool TSQLSvrPropertyScript::DescribeColumnProperty()
{
    if (!Want_ExtProperties()) {
        return true;
    }
    const auto* column = dynamic_cast<const TSQLColumn*>(FScriptObject);
    if (!column) {
        return false;
    }
    // Column properties live on the column's table. A property belongs to this column when its
    // owner name equals the column name.
    const TBaseList* properties = column->InTable ? column->InTable->Properties() : nullptr;
    for (int i = 0; properties && i < properties->Count(); ++i) {
        const auto* property = properties->ItemAs<TExtendedProperty>(i);
        if (!property || property->OwnerName() != column->ColName()) {
            continue;
        }
        if (WithExecute) {
            AddStr(PropertyStatement(property, false), teGO);
        } else {
            AddStr(PropertyValueText(property), teNo);
        }
    }
    return true;
}

bool TSQLSvrPropertyScript::DescribeAny(const TBaseList* PropList)
{
    if (!Want_ExtProperties()) {
        return true;
    }
    // An empty or missing list returns false without writing anything.
    if (!PropList || PropList->Count() == 0) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Extended Properties"), teNo);
    }
    // One progress message covers the whole list, so each statement is built with NoPrint.
    DoShowPrint(QStringLiteral("Extended Property"), false);
    for (int i = 0; i < PropList->Count(); ++i) {
        const auto* property = PropList->ItemAs<TExtendedProperty>(i);
        // Unlike DescribeTable, this always skips ForeignKey properties, whatever IgnoreFKs says.
        if (!property || property->ForeignKey()) {
            continue;
        }
        AddStr(WithExecute ? PropertyStatement(property, true) : PropertyValueText(property), teGO);
    }
    return true;
}

bool TSQLSvrPropertyScript::DescribeAnyDrop(const TBaseList* PropList)
{
    if (!Want_ExtProperties()) {
        return true;
    }
    if (!PropList || PropList->Count() == 0) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Extended Properties"), teNo);
    }
    DoShowPrint(QStringLiteral("Dropping Extended Property"), true);
    for (int i = 0; i < PropList->Count(); ++i) {
        // Drops are not filtered by ForeignKey.
        if (const auto* property = PropList->ItemAs<TExtendedProperty>(i)) {
            DescribeDrop(property, true);
        }
    }
    return true;
}

bool TSQLSvrPropertyScript::DescribeProp(TBasicObject* Prop)
{
    // A non-property object, or turned-off properties, leaves the script untouched and still
    // returns true.
    const auto* property = dynamic_cast<const TExtendedProperty*>(Prop);
    if (Want_ExtProperties() && property) {
        AddStr(PropertyStatement(property, false), teGO);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The property writers of every script

bool TSQLSvrScript::DescribeExtendedProperties(TBaseList* PropList)
{
    if (Want_ExtProperties()) {
        // A child property script on the same object writes the list, with execute statements
        // rather than plain values.
        DescribeChild<TSQLSvrPropertyScript>(FScriptObject, [PropList](TSQLSvrPropertyScript& Child) {
            Child.WithExecute = true;
            Child.DescribeAny(PropList);
        });
    }
    return true;
}

bool TSQLSvrScript::DescribeExtendedProperty(TBasicObject* Prop)
{
    if (Want_ExtProperties() && dynamic_cast<TExtendedProperty*>(Prop)) {
        DescribeChild<TSQLSvrPropertyScript>(FScriptObject, [Prop](TSQLSvrPropertyScript& Child) {
            Child.WithExecute = true;
            Child.DescribeProp(Prop);
        });
    }
    return true;
}

bool TSQLSvrScript::DescribeDropExtendedProperty(TExtendedProperty* Prop)
{
    if (Want_ExtProperties()) {
        // The current set mode is copied into the child, so the drop is written under the same
        // mode as this script.
        const TToStringList mode = CurrentSetMode;
        DescribeChild<TSQLSvrPropertyScript>(FScriptObject, [Prop, mode](TSQLSvrPropertyScript& Child) {
            Child.WithExecute = true;
            Child.CurrentSetMode = mode;
            Child.DescribeDrop(Prop, false);
        });
    }
    return true;
}

bool TSQLSvrScript::DescribeDropExtendedPropertyColumn(TSQLBaseColumn* AColumn)
{
    if (!Want_ExtProperties()) {
        return true;
    }
    // Only a table owner is accepted; a null column also returns false.
    const auto* table = dynamic_cast<const TBaseTable*>(FScriptObject);
    if (!table || !AColumn) {
        return false;
    }
    const TBaseList* properties = table->Properties();
    for (int i = 0; properties && i < properties->Count(); ++i) {
        auto* property = properties->ItemAs<TExtendedProperty>(i);
        // Each property owned by the column is dropped through its own child script.
        if (property && property->OwnerName() == AColumn->ColName()) {
            DescribeDropExtendedProperty(property);
        }
    }
    return true;
}

bool TSQLSvrScript::DescribeDropExtProperties(TBaseList* PropList)
{
    // There is no Want_ExtProperties test here; DescribeAnyDrop makes that check itself.
    DescribeChild<TSQLSvrPropertyScript>(FScriptObject, [PropList](TSQLSvrPropertyScript& Child) {
        Child.WithExecute = true;
        Child.DescribeAnyDrop(PropList);
    });
    return true;
}
