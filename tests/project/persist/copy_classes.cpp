/*
 * Builds the owned lists of the copier test classes and supplies the conversion hooks the copier
 * calls when it writes into the target family. Each table-like constructor turns on hash look-up
 * for its Items list. The hooks change values in ways a test can check: target names are
 * upper-cased, sizes doubled, unknown source strings collected and variants marked. Some names set
 * AbortCopy or throw, so the abort and error paths can be driven from data.
 */
#include "project/persist/copy_classes.h"

#include "core/class_registry.h"

TCopyOwner::TCopyOwner()
    : FItems(std::make_unique<TBaseList>("Items", &RegisterClass<TCopyItem>())),
      FStrings(std::make_unique<TStringList>()),
      FEntries(std::make_unique<TCollection>(RegisterClass<TCopyEntry>()))
{
    FItems->SetUseHashList(true);
}

TTgtTable::TTgtTable()
    : FItems(std::make_unique<TBaseList>("Items", &RegisterClass<TTgtColumn>())),
      FStrings(std::make_unique<TStringList>()),
      FEntries(std::make_unique<TCollection>(RegisterClass<TCopyEntry>())),
      FChild(std::make_unique<TTgtColumn>())
{
    FItems->SetUseHashList(true);
}

QString TTgtColumn::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                             TDataMapList* FuncMapList)
{
    // AbortCopy is set, but the value is still converted and returned.
    if (PropName == "Name" && Value.startsWith("drop")) {
        AbortCopy = true;
    }
    // A name such as 'fail_col' throws instead of converting.
    if (PropName == "Name" && Value.startsWith("fail")) {
        throw std::runtime_error("no such type in the target");
    }
    return TBasicObject::TransStr(Value, PropName, ObjClass, FuncMapList);
}

int TTgtColumn::TransInt(int Value, const QString& PropName, const TPersistent*, TDataMapList*)
{
    // Only Size changes, so 4 becomes 8; every other int property passes through unchanged.
    return PropName == "Size" ? Value * 2 : Value;
}

QString TTgtTable::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                            TDataMapList* FuncMapList)
{
    // Kept so a test can check which map list the copier passed in.
    FSeenMapList = FuncMapList;
    // The check is made on the incoming value before upper-casing, so only the exact lower-case
    // 'abort' matches.
    if (PropName == "Name" && Value == "abort") {
        AbortCopy = true;
    }
    return TBasicObject::TransStr(Value.toUpper(), PropName, ObjClass, FuncMapList);
}

void TTgtTable::TransUnkStr(const QString& Value, const QString& PropName, const TPersistent*)
{
    // Called for a source string the table does not publish, so a Legacy value of x is recorded as
    // 'Legacy=x'.
    FUnknown << PropName + "=" + Value;
}

QVariant TTgtTable::TransVariant(const QVariant& Value, const QString&, const TPersistent*, TDataMapList*)
{
    // The marker prefix shows a test that the value went through this hook.
    return QVariant(QStringLiteral("converted ") + Value.toString());
}

void RegisterCopyClasses()
{
    RegisterClass<TCopyEntry>();
    RegisterClass<TCopyItem>();
    RegisterClass<TCopyOwner>();
    RegisterClass<TSrcTable>();
    RegisterClass<TTgtColumn>();
    RegisterClass<TTgtTable>();
    RegisterClass<TNeedsOwner>();
    RegisterClass<TThrowingItem>();
    RegisterClass<TCopySchema>();
}
