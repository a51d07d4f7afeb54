/*
 * Builds and serves an Oracle table. The constructor creates the Oracle-only lists and sets Oracle
 * item classes on the inherited ones, and the lookup methods scan those lists. TransStr and
 * SetTableView adjust a table converted from another database; SetTableView does so through
 * GiveBlobsLobStorage and BlobStorage, which make the LOB storage given to BLOB columns.
 */
#include "model/oracle/ora_table.h"

#include "core/class_name_match.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_index.h"
#include "model/list_helpers.h"
#include "model/oracle/ora_lob.h"
#include "model/oracle/ora_log_group.h"
#include "model/oracle/ora_partition.h"
#include "model/oracle/ora_permission.h"
#include "core/string_list.h"

namespace {

constexpr int OracleNameLimit = 30;

std::unique_ptr<TOracle8Lob> BlobStorage()
{
    auto lob = std::make_unique<TOracle8Lob>();
    lob->InRow = true;
    lob->Chunk = 8192;
    lob->PCTVersion = 10;
    return lob;
}

} // namespace

TOracleTable::TOracleTable()
    : FPartitions(MakeList<TOraclePartition>("Partitions")),
      FSubpartitionTemplates(MakeList<TOracleSubpartitionTemplate>("SubpartitionTempates")),
      FPartitionCols(MakeList<TOracleColumn>("PartitionCols")),
      FSubpartitionCols(MakeList<TOracleColumn>("SubprtitionCols")),
      FExternalLocations(std::make_unique<TStringList>()),
      FLogGroups(MakeList<TOracleLogGroup>("LogGroups"))
{
    // Triggers and properties use hashed lists. The other lists get Oracle item classes directly,
    // while triggers and properties get theirs by class name through PreferItemClass.
    UseOraName = true;
    Triggers()->SetUseHashList(true);
    Properties()->SetUseHashList(true);
    SetItemClass<TOracleIndex>(*Indexes(), true);
    SetItemClass<TOracleIndex>(*IndexList(), true);
    SetItemClass<TOracleColumn>(*Columns(), true);
    SetItemClass<TOracleColumn>(*ColList(), true);
    SetItemClass<TOracleConstraint>(*Constraints(), true);
    SetItemClass<TOracleConstraint>(*CheckConstraints(), true);
    SetItemClass<TOracleForeignKey>(*ForeignKeys(), true);
    SetItemClass<TOraclePermission>(*Permissions(), false);
    PreferItemClass(*Triggers(), u"TOracleTrigger");
    PreferItemClass(*Properties(), u"TOracleExtendedProperty");
}

TOracleTable::~TOracleTable() = default;

TOracleColumn* TOracleTable::GetColByID(int ID) const
{
    for (int i = 0; i < Columns()->Count(); ++i) {
        auto* column = Columns()->ItemAs<TOracleColumn>(i);
        // Hidden columns never match, even at the asked position; the first visible match wins.
        if (column && !column->HiddenColumn && column->ColPos() == ID) {
            return column;
        }
    }
    return nullptr;
}

TOracleConstraint* TOracleTable::GetPKCons() const
{
    for (int i = 0; i < Constraints()->Count(); ++i) {
        auto* constraint = Constraints()->ItemAs<TOracleConstraint>(i);
        if (constraint && constraint->ConstraintType == ctPrimary) {
            return constraint;
        }
    }
    return nullptr;
}

TBaseList* TOracleTable::GetIndexList() const
{
    // The list is rebuilt from Indexes on every call, so repeated calls do not pile up entries,
    // and anything else placed in IndexList is dropped.
    IndexList()->Clear();
    for (int i = 0; i < Indexes()->Count(); ++i) {
        IndexList()->AddRef(Indexes()->Items(i));
    }
    return IndexList();
}

QString TOracleTable::NoCompareList() const
{
    // NextExtent and Instances are appended to the inherited comma-terminated names.
    return TBaseObject::NoCompareList() + QStringLiteral(" NextExtent, Instances,");
}

QString TOracleTable::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleTable>(AObject);
}

QString TOracleTable::ScriptClass() const
{
    return QStringLiteral("TOracleTableScript");
}

QString TOracleTable::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                               TDataMapList* FuncMapList)
{
    const QString result = TBaseTable::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Only Name is touched. When the source's class name holds "TSQL" but not "MySQL", the
    // translated name goes through FixUpIdentifier with the 30-character limit.
    if (PropName == QLatin1String("Name") && !ClassNameContains(ObjClass, QLatin1StringView("MySQL"))
        && ClassNameContains(ObjClass, QLatin1StringView("TSQL"))) {
        return FixUpIdentifier(result, OracleNameLimit);
    }
    return result;
}

void TOracleTable::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    TBaseTable::SetTableView(TableViewObject, OriginalObject);
    // Runs after the base call, so GiveBlobsLobStorage sees the columns as the base left them.
    // Only a source whose class name contains "MySQL" triggers it.
    if (ClassNameContains(OriginalObject, QLatin1StringView("MySQL"))) {
        GiveBlobsLobStorage();
    }
}

// The LOB tablespace stays empty: Oracle then uses the table's own, whereas
// the owner's name is no tablespace at all.
void TOracleTable::GiveBlobsLobStorage()
{
    for (int i = 0; i < Columns()->Count(); ++i) {
        auto* column = Columns()->ItemAs<TOracleColumn>(i);
        // Matches "blob" in any case ("BLOB", "Blob"), and a column that already has a Lob keeps
        // it. release() hands the new storage to SetLob as a raw pointer.
        if (column && !column->Lob() && column->DataType.compare(QLatin1String("blob"), Qt::CaseInsensitive) == 0) {
            column->SetLob(BlobStorage().release());
        }
    }
}

void RegisterOracleTableClasses()
{
    RegisterClass<TOracleTable>();
}
