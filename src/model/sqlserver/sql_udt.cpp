/*
 * Defines the SQL Server user-defined type classes. The base constructor creates the owned
 * table-type definition, which AddTable fills in place and SetTable never replaces. Setting the
 * raw size rebuilds the size text from the type's current base type, precision and scale. Each
 * level picks its permission class and edits the list of properties that comparison skips.
 */
#include "model/sqlserver/sql_udt.h"

#include "core/class_registry.h"
#include "model/sqlserver/sql_bases.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_type_text.h"

TSQLUDT::TSQLUDT() : FTable(std::make_unique<TUDTTable>())
{
    SetItemClass<TSQLPermission>(*Permissions());
}

TSQLUDT::~TSQLUDT() = default;

QString TSQLUDT::NoCompareList() const
{
    // Removes only the exact text " Permissions,"; a list without it comes back unchanged.
    return TUDT::NoCompareList().remove(QStringLiteral(" Permissions,"));
}

int TSQLUDT::TransInt(int Value, const QString&, const TPersistent*, TDataMapList*)
{
    return Value;
}

QString TSQLUDT::ScriptClass() const
{
    return QStringLiteral("TSQLSvrUDTScript");
}

void TSQLUDT::SetRawSize(int Value)
{
    TUDT::SetRawSize(Value);
    // Uses the BaseType, Precision and Scale already set, so those must come first: nvarchar with
    // 100 bytes gives "50", and -1 gives "-1".
    SetSizeText(SQLServerSizeText(BaseType, Value, Precision, Scale, TTimeSize::FromScale));
}

void TSQLUDT::SetTable(TUDTTable* Value)
{
    // Readers fill the definition in place; a replacement is not taken.
    if (Value != FTable.get()) {
        // A different object passed in is deleted when this temporary owner goes out of scope;
        // null or the held object changes nothing.
        std::unique_ptr<TUDTTable> ignored(Value);
    }
}

bool TSQLUDT::AddTable(int ID, const QString& Name, const QString& Owner, bool IsMem)
{
    // Writes into the existing definition; no new table object is made.
    FTable->SetID(ID);
    FTable->SetName(Name);
    FTable->SetOwner(Owner);
    FTable->IsMemoryOpt = IsMem;
    UDTType = utTableType;
    return true;
}

TSQL2005UDT::TSQL2005UDT()
{
    SetItemClass<TSQL2005Permission>(*Permissions());
}

QString TSQL2005UDT::ScriptClass() const
{
    return QStringLiteral("TSQLSvr2005UDTScript");
}

TSQL2008UDT::TSQL2008UDT()
{
    // Goes back to TSQLPermission after the 2005 constructor set TSQL2005Permission.
    SetItemClass<TSQLPermission>(*Permissions());
}

QString TSQL2008UDT::NoCompareList() const
{
    return TSQL2005UDT::NoCompareList() + QStringLiteral(" ID, Modified, Table, Permissions, ");
}

QString TSQL2008UDT::ScriptClass() const
{
    return QStringLiteral("TSQLSvr2008UDTScript");
}

QString TSQLAzureUDT::NoCompareList() const
{
    const QString result = TSQL2008UDT::NoCompareList();
    // Only alias types (utUserDefined) skip the default and rule names; other kinds keep the 2008
    // list.
    return UDTType == utUserDefined ? result + QStringLiteral(", DefaultName, DefaultOwner, RuleName, RuleOwner, ")
                                    : result;
}

void RegisterSQLServerUDTClasses()
{
    RegisterClass<TSQLUDT>();
    RegisterClass<TSQL2000UDT>();
    RegisterClass<TSQL2005UDT>();
    RegisterClass<TSQL2008UDT>();
    RegisterClass<TSQLAzureUDT>();
    RegisterClass<TSQLAzure12UDT>();
}
