/*
 * Gives each SQL Server level's table class the item classes of its child lists, the script class
 * that writes it and, where it differs, the property list that comparison skips. A constructor
 * only calls SetItemClass on lists it inherits, so a list a level leaves alone keeps its parent's
 * class. The base constructor also creates the owned partitions list. Both Azure V12 classes share
 * one helper, and the registration function registers all thirteen table classes.
 */
#include "model/sqlserver/sql_tables.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/list_helpers.h"

// Each constructor retargets the lists its level changes; the constructors
// run from the root down, so a later level's choice wins.

TSQLTable::TSQLTable()
    : FPartitions(std::make_unique<TBaseList>(QStringLiteral("Partitions"), &RequireClass(u"TSQLTablePartition")))
{
    // Partitions already got its item class when it was created above; these calls retarget the
    // inherited lists.
    SetItemClass(*FullTextIndexes(), u"TSQLFullTextIndex");
    SetItemClass(*Triggers(), u"TSQLTrigger");
    SetItemClass(*Indexes(), u"TSQLIndex");
    // Indexes and IndexList start with the same class; later levels retarget them separately.
    SetItemClass(*IndexList(), u"TSQLIndex");
    SetItemClass(*Columns(), u"TSQLColumn");
    SetItemClass(*Permissions(), u"TSQLPermission");
}

TSQLTable::~TSQLTable() = default;

QString TSQLTable::ScriptClass() const
{
    return QStringLiteral("TSQLSvrTableScript");
}

TSQL2000Table::TSQL2000Table()
{
    SetItemClass(*Columns(), u"TSQL2000Column");
    SetItemClass(*Constraints(), u"TSQL2000Constraint");
    // Check constraints are stored with the same class as the other constraints.
    SetItemClass(*CheckConstraints(), u"TSQL2000Constraint");
}

QString TSQL2000Table::NoCompareList() const
{
    // Appends to the parent's list, whose entries each read " Name,": a base list " ID," becomes "
    // ID, Principal,".
    return TSQLTable::NoCompareList() + QStringLiteral(" Principal,");
}

TSQL2005Table::TSQL2005Table()
{
    SetItemClass(*Columns(), u"TSQL2005Column");
    // ColList takes the same column class as Columns.
    SetItemClass(*ColList(), u"TSQL2005Column");
    SetItemClass(*Indexes(), u"TSQL2005Index");
    SetItemClass(*IndexList(), u"TSQL2005Index");
    SetItemClass(*Constraints(), u"TSQL2005Constraint");
    SetItemClass(*CheckConstraints(), u"TSQL2005Constraint");
    SetItemClass(*Permissions(), u"TSQL2005Permission");
}

QString TSQL2005Table::ScriptClass() const
{
    return QStringLiteral("TSQLSvr2005TableScript");
}

TSQLAzureTable::TSQLAzureTable()
{
    SetItemClass(*Columns(), u"TSQLAzureColumn");
    SetItemClass(*ColList(), u"TSQLAzureColumn");
    // Indexes use Azure classes, while constraints and permissions reuse the 2005 ones.
    SetItemClass(*Indexes(), u"TSQLAZIndex");
    SetItemClass(*IndexList(), u"TSQLAZIndex");
    SetItemClass(*Constraints(), u"TSQL2005Constraint");
    SetItemClass(*CheckConstraints(), u"TSQL2005Constraint");
    SetItemClass(*Permissions(), u"TSQL2005Permission");
}

QString TSQLAzureTable::ScriptClass() const
{
    // First-generation Azure tables are written by the 2005 script class.
    return QStringLiteral("TSQLSvr2005TableScript");
}

TSQL2008Table::TSQL2008Table()
{
    SetItemClass(*FullTextIndexes(), u"TSQL2008FullTextIndex");
    SetItemClass(*Columns(), u"TSQL2008Column");
    SetItemClass(*ColList(), u"TSQL2008Column");
    SetItemClass(*Indexes(), u"TSQL2008Index");
    SetItemClass(*IndexList(), u"TSQL2008Index");
}

QString TSQL2008Table::ScriptClass() const
{
    return QStringLiteral("TSQLSvr2008TableScript");
}

TSQLFileTable::TSQLFileTable()
{
    // The only constructor here that changes the object type; every list keeps its 2008 class.
    SetObjectType(otFileTable);
}

QString TSQLFileTable::ScriptClass() const
{
    return QStringLiteral("TSQLSvrFileTableScript");
}

TSQL2012Table::TSQL2012Table()
{
    // Only the full-text and Indexes lists change; every other list keeps the class TSQL2008Table
    // set.
    SetItemClass(*FullTextIndexes(), u"TSQL2012FullTextIndex");
    SetItemClass(*Indexes(), u"TSQL2012Index");
}

QString TSQL2012Table::ScriptClass() const
{
    return QStringLiteral("TSQLSvr2012TableScript");
}

TSQL2014Table::TSQL2014Table()
{
    SetItemClass(*Indexes(), u"TSQL2014Index");
    SetItemClass(*IndexList(), u"TSQL2014Index");
}

QString TSQL2014Table::ScriptClass() const
{
    // 2014 and 2016 tables reuse the 2012 script class.
    return QStringLiteral("TSQLSvr2012TableScript");
}

QString TSQL2014Table::NoCompareList() const
{
    // Starts from TBaseObject's list, then adds DuraDesc unless the table is memory-optimised:
    // with IsMemoryOpt false the base list gains " DuraDesc,".
    QString result = TBaseObject::NoCompareList();
    if (!IsMemoryOpt) {
        result += QStringLiteral(" DuraDesc,");
    }
    return result;
}

TSQL2016Table::TSQL2016Table()
{
    SetItemClass(*Columns(), u"TSQL2016Column");
    SetItemClass(*ColList(), u"TSQL2016Column");
}

QString TSQL2016Table::ScriptClass() const
{
    return QStringLiteral("TSQLSvr2012TableScript");
}

QString TSQL2016Table::NoCompareList() const
{
    // Builds on the 2014 list, so the DuraDesc rule still holds, and HistoryTable_ID is skipped in
    // every case.
    return TSQL2014Table::NoCompareList() + QStringLiteral(" HistoryTable_ID,");
}

namespace {

// Both V12 classes keep the same lists; only what they store differs.
void SetAzure12ItemClasses(TSQL2008Table& Table)
{
    // Both V12 classes derive straight from TSQL2008Table and call this from their constructors,
    // so these classes replace the 2008 ones after that constructor has run.
    SetItemClass(*Table.FullTextIndexes(), u"TSQL2008FullTextIndex");
    SetItemClass(*Table.Columns(), u"TSQLAzure12Column");
    SetItemClass(*Table.ColList(), u"TSQLAzure12Column");
    SetItemClass(*Table.Indexes(), u"TSQLAZ12Index");
    SetItemClass(*Table.IndexList(), u"TSQLAZ12Index");
    SetItemClass(*Table.Triggers(), u"TSQLAZTrigger");
    // Cleared at construction; of the two V12 classes, only TSQLAzure12MTable publishes the flag
    // as a property.
    Table.IsMemoryOpt = false;
}

} // namespace

TSQLAzure12Table::TSQLAzure12Table()
{
    SetAzure12ItemClasses(*this);
}

QString TSQLAzure12Table::ScriptClass() const
{
    return QStringLiteral("TSQLSvr2008TableScript");
}

TSQLAzure12MTable::TSQLAzure12MTable()
{
    SetAzure12ItemClasses(*this);
}

QString TSQLAzure12MTable::ScriptClass() const
{
    // The memory-optimised V12 variant is scripted by the 2012 class, the plain one by the 2008
    // class.
    return QStringLiteral("TSQLSvr2012TableScript");
}

TUDTTable::TUDTTable()
{
    // Derives from the 2005 table but takes the 2008 index and column classes; ColList and the
    // constraint lists keep what TSQL2005Table set.
    SetItemClass(*Indexes(), u"TSQL2008Index");
    SetItemClass(*Columns(), u"TSQL2008Column");
    SetItemClass(*Permissions(), u"TSQL2005Permission");
}

QString TUDTTable::NoCompareList() const
{
    return TBaseObject::NoCompareList() + QStringLiteral(" Name, Columns, Indexes, Constraints, ForeignKeys, Properties, ");
}

void RegisterSQLServerTableClasses()
{
    RegisterClass<TSQLTable>();
    RegisterClass<TSQL2000Table>();
    RegisterClass<TSQL2005Table>();
    RegisterClass<TSQLAzureTable>();
    RegisterClass<TSQL2008Table>();
    RegisterClass<TSQLFileTable>();
    RegisterClass<TSQL2012Table>();
    RegisterClass<TSQL2014Table>();
    RegisterClass<TSQL2016Table>();
    RegisterClass<TSQL2017Table>();
    RegisterClass<TSQLAzure12Table>();
    RegisterClass<TSQLAzure12MTable>();
    RegisterClass<TUDTTable>();
}
