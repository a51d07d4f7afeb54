/*
 * Plans the steps for an Oracle table that differs between source and target. ScriptModifiedTable
 * first decides whether the table is recreated, from the compare's forced flag, partitioning and
 * compression, index organisation, object type, nesting, external-table settings or the caller's
 * request. It then runs the inherited planning, and the TableMod_Check* and Table_RecreateTest
 * overrides below plan each key, index, constraint and column. A hook that sets FRecreateTable
 * makes every later hook return at once and makes ScriptModifiedTable discard the steps registered
 * after FResetPos and recreate the table. A table that is not recreated gets at most one alter of
 * its tablespace or physical attributes, and the last section decides how each column's rows reach
 * the rebuilt table.
 */
#include "script/oracle_mysql/ora_make_script_engine.h"

#include "core/format_invariant.h"
#include "core/text_routines.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_table.h"
#include "model/permission.h"
#include "project/compare_results.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "project/project.h"
#include "script/script_manager.h"

#include <QStringList>

#include <new>
#include <stdexcept>

// The planning of an Oracle table that differs: when it is recreated, which
// of its own attributes are altered in place, the steps of its keys,
// indexes and other items, and how the rows of a recreated table are
// carried over.

namespace {

// Casts down the model hierarchy; the result is null when Object is null or of another kind, so
// callers test the result instead of the kind.
template <class T>
T* As(TBasicObject* Object)
{
    return dynamic_cast<T*>(Object);
}

TBaseObject* NamedObject(TBasicObject* Object)
{
    return dynamic_cast<TBaseObject*>(Object);
}

// The type of a column without its size, in lower case.
QString TypeOf(const TColumn* Column)
{
    // BaseType, when set, takes precedence over DataType; the result is lower case so it can be
    // compared with the lower-case lists below.
    const QString type = Column->BaseType.isEmpty() ? Column->DataType : Column->BaseType;
    return TextBeforeParenthesis(type).toLower();
}

// The lists are written with a comma before and after every entry, so only a whole entry matches:
// "number" is found in ",number,", while "num" is not.
bool InList(const QString& List, const QString& Type)
{
    return List.contains(QLatin1Char(',') + Type + QLatin1Char(','));
}

// Whether Oracle changes the column from Target's type to Source's in
// place while it holds data: within one type (a longer text, a wider
// number), CHAR and VARCHAR2 of one size, DATE to TIMESTAMP, LONG to a
// LOB. Any other change fails on a column with data (ORA-01439,
// ORA-22858), so its table is rebuilt with the rows copied instead.
bool ChangesTypeInPlace(const TColumn& Target, const TColumn& Source)
{
    // from is the target's current type and to is the source's wanted type, since the script turns
    // the target into the source.
    const QString from = TypeOf(&Target);
    const QString to = TypeOf(&Source);
    if (from == to) {
        return true;
    }
    const auto is = [&](const char* From, const char* To) {
        return from == QLatin1String(From) && to == QLatin1String(To);
    };
    // The size is checked only for the CHAR and VARCHAR2 swaps: char(10) to varchar2(10) passes,
    // while char(10) to varchar2(20) does not and, unless ForceAlterColumn is on, leads
    // Table_RecreateTest to a rebuild.
    const bool sameSize = Target.Size() == Source.Size();
    return ((is("char", "varchar2") || is("varchar2", "char") || is("nchar", "nvarchar2") ||
             is("nvarchar2", "nchar")) &&
            sameSize) ||
           is("date", "timestamp") || is("long", "clob") || is("long raw", "blob");
}

// An index that is the table's primary key; an Oracle XML index never is.
bool IsPrimaryKeyIndex(const TIndex* Index)
{
    // The XML test applies only to an Oracle index; any other index is judged by IsPK() alone.
    const auto* oracle = dynamic_cast<const TOracleIndex*>(Index);
    return !(oracle && oracle->IndexType == itXML) && Index->IsPK();
}

bool AnySubResultDiffers(const TCompareResult& Result)
{
    // Stops at the first sub-result that is not osSame; a missing group list, group or result
    // counts as no difference, so an object without sub-results gives false.
    const TBaseList* groups = Result.Properties();
    for (int g = 0; groups && g < groups->Count(); ++g) {
        const auto* group = groups->ItemAs<TCompareResultGroup>(g);
        for (int r = 0; group && group->Results() && r < group->Results()->Count(); ++r) {
            const TCompareResult* item = group->Result(r);
            if (item && item->Status != osSame) {
                return true;
            }
        }
    }
    return false;
}

// Whether two constraints differ only in the states ALTER CONSTRAINT sets.
bool OnlyStateDiffers(const TCompareResult& Item, const TOracleConstraint& Source, const TOracleConstraint& Target)
{
    // When none of the three states differs, the difference lies elsewhere, and an ALTER
    // CONSTRAINT could not apply it.
    if (Source.Rely == Target.Rely && Source.Validated == Target.Validated && Source.Disabled == Target.Disabled) {
        return false;
    }
    static const QStringList states{QStringLiteral("Rely"), QStringLiteral("Validated"), QStringLiteral("Disabled")};
    // Every modified field must be one of the three states: "Rely,Validated" qualifies, while
    // "Rely,Columns" sends the constraint to a drop and create.
    for (const QString& field : Item.ModFieldsList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!states.contains(field)) {
            return false;
        }
    }
    // The constraint's sub-results, such as its columns, must be unchanged as well.
    return !AnySubResultDiffers(Item);
}

// The number type's precision, when it has one: a NUMBER without one takes
// any number.
bool HasPrecision(const TColumn* Column)
{
    // A precision of zero or less counts as none, so NUMBER gives false and NUMBER(10,2) gives
    // true.
    return Column->Precision > 0;
}

int ScaleOf(const TColumn* Column)
{
    // A negative scale is read as 0, so the decimal comparison and the CAST in SetCopyExpression
    // never see a negative value.
    return Column->Scale < 0 ? 0 : Column->Scale;
}

// The fill values of a new NOT NULL column, by type family.
const QString NumericTypes = QStringLiteral(
    ",number,numeric,decimal,dec,integer,int,smallint,float,real,double precision,binary_float,binary_double,");
const QString CharacterTypes = QStringLiteral(",char,nchar,varchar,varchar2,nvarchar2,character,");

// Takes the bare lower-case type from TypeOf. Numbers take 0, DATE and every TIMESTAMP form the
// current time, text a single space, BLOB and CLOB an empty LOB, and RAW one zero byte. Any other
// type gives an empty text, which SetNotNullFill reports as having no fill value.
QString FillValue(const QString& Type)
{
    if (InList(NumericTypes, Type)) {
        return QStringLiteral("0");
    }
    if (Type == QLatin1String("date")) {
        return QStringLiteral("SYSDATE");
    }
    // startsWith also covers the longer forms "timestamp with time zone" and "timestamp with local
    // time zone".
    if (Type.startsWith(QLatin1String("timestamp"))) {
        return QStringLiteral("SYSTIMESTAMP");
    }
    if (InList(CharacterTypes, Type)) {
        // Oracle reads an empty text as NULL.
        return QStringLiteral("' '");
    }
    if (Type == QLatin1String("blob")) {
        return QStringLiteral("EMPTY_BLOB()");
    }
    if (Type == QLatin1String("clob") || Type == QLatin1String("nclob")) {
        return QStringLiteral("EMPTY_CLOB()");
    }
    if (Type == QLatin1String("raw")) {
        return QStringLiteral("HEXTORAW('00')");
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------
// The table

bool TOracle_MakeScriptEngine::ScriptModifiedTable(TCompareResult* ResValue, bool& ReCreate, bool CheckOnly)
{
    // A recreate asked for by the caller (the user's choice, or a type the
    // table uses being recreated) stays whatever the tests below find.
    const bool asked = ReCreate;
    // Cleared first, so the early return for a missing side reports no recreate, even when the
    // caller asked for one.
    ReCreate = false;
    if (!ResValue || !ResValue->Source() || !ResValue->Target()) {
        return false;
    }
    // The compare's forced recreate is the starting point; the two tests below may replace it or
    // add to it.
    ReCreate = ResValue->FForceTableRecreate;
    auto* source = As<TOracleTable>(ResValue->Source());
    auto* target = As<TOracleTable>(ResValue->Target());
    // Any of these option sets may be missing; when one is missing, the test that needs it is
    // skipped.
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const auto* tableOptions = dynamic_cast<const TOraTableOptions*>(options ? options->GetTableOptions() : nullptr);
    const TBaseCompareOptions* compare = options ? options->GetCompareOptions() : nullptr;
    const auto* oraCompare = dynamic_cast<const TOraCompareOptions*>(compare);
    const auto* oraBaseCompare = dynamic_cast<const TOraBaseCompareOptions*>(compare);
    const bool ignoreTablespaces = oraCompare && oraCompare->IgnoreTablespaces;
    if (((!ReCreate && tableOptions && !tableOptions->IgnoreDataCompression) || ignoreTablespaces) && source &&
        target) {
        // With tablespaces ignored, a forced recreate stands only for a
        // change of partitioning or compression.
        ReCreate = source->IsPartitioned != target->IsPartitioned || source->PartitionType != target->PartitionType ||
                   source->Compression != target->Compression || source->CompressFor != target->CompressFor;
    }
    // A difference in index organisation, object-table type, nesting or external-table settings is
    // treated here as needing a recreate; no alter step is planned for any of them.
    if (!ReCreate && source && target) {
        ReCreate = source->IOTType != target->IOTType || source->IOTName != target->IOTName ||
                   source->TypeOwner != target->TypeOwner || source->TypeName != target->TypeName ||
                   source->Nested != target->Nested || source->NestedTable != target->NestedTable ||
                   source->NestedReturnType != target->NestedReturnType ||
                   source->ExternalName != target->ExternalName ||
                   source->ExternalDirectory != target->ExternalDirectory ||
                   source->ExternalAccess != target->ExternalAccess;
    }
    // The caller's request is added back last, so it holds even when the partition and compression
    // test above cleared the forced flag.
    ReCreate = ReCreate || asked;
    // Cleared before the inherited planning, whose item hooks below may set it; it is read as soon
    // as that planning returns.
    FRecreateTable = false;
    const bool result = TMakeScriptEngine::ScriptModifiedTable(ResValue, ReCreate, CheckOnly);
    if (FRecreateTable) {
        // A table item needs the table recreated: what was planned for it
        // item by item goes, the recreate replaces it.
        FRecreateTable = false;
        RecreateInstead(ResValue);
        ReCreate = true;
        // A recreate is reported, and true returned, whatever the inherited planning returned.
        return true;
    }
    // A recreated table takes its attributes from its new definition, so no attribute alter
    // follows; nor does one follow when either side is not an Oracle table.
    if (ReCreate || !source || !target) {
        return result;
    }
    const TScriptOptions* script = options ? options->GetScriptOptions() : nullptr;
    const bool attributesIgnored = oraBaseCompare && oraBaseCompare->IgnoreAttributes;
    // A tablespace move, unless tablespaces are mapped automatically or ignored, is the only
    // attribute step: the physical attributes are then not compared.
    if (script && !script->AutoMapTablespaces && !ignoreTablespaces && !attributesIgnored &&
        source->FileGroup() != target->FileGroup()) {
        FScripter->NewScript(source, source, target, target, tdNone, tdAlterTableItemEx, false);
        return result;
    }
    if (oraBaseCompare && !attributesIgnored) {
        bool differs = false;
        // With physical attributes ignored, logging is still compared unless it is ignored too;
        // for example a PCTFREE of 10 against 20 gives one alter, or none when
        // IgnorePhysicalAttributes is on.
        if (!oraBaseCompare->IgnorePhysicalAttributes) {
            differs = source->PCTFree != target->PCTFree || source->PCTUsed != target->PCTUsed ||
                      source->IniTrans != target->IniTrans || source->MaxTrans != target->MaxTrans ||
                      source->InitialExtent != target->InitialExtent || source->MinExtent != target->MinExtent ||
                      source->MaxExtent != target->MaxExtent || source->Freelists != target->Freelists ||
                      source->FreelistGroups != target->FreelistGroups || source->Degree != target->Degree;
        } else if (!oraBaseCompare->IgnoreLogging) {
            differs = source->Logging != target->Logging;
        }
        if (differs) {
            // One step is registered however many of the attributes differ.
            FScripter->NewScript(source, source, target, target, tdNone, tdAlterTableItemEx, false);
        }
    }
    return result;
}

void TOracle_MakeScriptEngine::RecreateInstead(TCompareResult* ResValue)
{
    // Discards the steps registered after FResetPos, so no item step is left beside the recreate.
    FScripter->ResetDependent(FResetPos);
    ScriptReCreateTable(ResValue, tdRecreateTable);
}

bool TOracle_MakeScriptEngine::Table_CheckPartCompressionChanged(TBaseTable* Source, TBaseTable* Target)
{
    Q_UNUSED(Source);
    Q_UNUSED(Target);
    // Partitioning and compression are compared in ScriptModifiedTable itself, so this test always
    // returns false.
    return false;
}

QString TOracle_MakeScriptEngine::RecreateDataTypes()
{
    // A comma-bounded, lower-case list read through InList; Table_RecreateTest asks for a recreate
    // when a column that only the source has carries one of these DataType texts.
    return QStringLiteral(",bfile,blob,clob,long,long raw,nclob,raw,,timestamp,timestamp with time zone,"
                          "timestamp with local time zone,");
}

bool TOracle_MakeScriptEngine::Table_RecreateTest(TCompareResult* CheckItem, const QString& DataType_test,
                                                  bool IgnoreCase)
{
    // LONG becomes a LOB in place with its data (MODIFY); a rebuild could
    // not copy it at all, as INSERT ... SELECT cannot read a LONG.
    if (CheckItem && CheckItem->Status == osModified) {
        // A LONG column that keeps its name and nullability and becomes a LOB returns false before
        // the inherited test runs; LONG to VARCHAR2 fails ChangesTypeInPlace and goes on to the
        // tests below.
        const auto* source = As<TColumn>(CheckItem->Source());
        const auto* target = As<TColumn>(CheckItem->Target());
        if (source && target && source->Nullable == target->Nullable && source->ColName() == target->ColName() &&
            TypeOf(target).startsWith(QLatin1String("long")) && ChangesTypeInPlace(*target, *source)) {
            return false;
        }
    }
    // The inherited test runs first; the Oracle tests below can only add reasons to recreate.
    if (TMakeScriptEngine::Table_RecreateTest(CheckItem, DataType_test, IgnoreCase)) {
        return true;
    }
    if (!CheckItem) {
        return false;
    }
    // A target column with GUIDCol set forces the recreate whatever its status.
    if (const auto* target = As<TColumn>(CheckItem->Target()); target && target->GUIDCol) {
        return true;
    }
    // osDeleted marks an item only the source has, as the create step in ProcessTableSubItems
    // shows, so the test is about adding such a column, for example a clob.
    if (CheckItem->Status == osDeleted) {
        const auto* source = As<TColumn>(CheckItem->Source());
        return source && InList(RecreateDataTypes(), source->DataType.toLower());
    }
    const TOptions* options = FProject ? FProject->Options() : nullptr;
    const TScriptOptions* script = options ? options->GetScriptOptions() : nullptr;
    // With ForceAlterColumn on, a type change is left to an in-place alter even where
    // ChangesTypeInPlace says no; with it off, NUMBER to VARCHAR2 matches no in-place pair and
    // forces a rebuild.
    if (CheckItem->Status == osModified && !(script && script->ForceAlterColumn)) {
        const auto* source = As<TColumn>(CheckItem->Source());
        const auto* target = As<TColumn>(CheckItem->Target());
        if (source && target && !ChangesTypeInPlace(*target, *source)) {
            return true;
        }
    }
    // A modified field whose name ends in "lob" or "varray" (the list is comma-separated) also
    // forces the recreate.
    return CheckItem->ModFieldsList.contains(QLatin1String("lob,"), Qt::CaseInsensitive) ||
           CheckItem->ModFieldsList.contains(QLatin1String("varray,"), Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------
// Table items

bool TOracle_MakeScriptEngine::TableMod_CheckModified(TCompareResult* Item, TCompareResult* ResValue, int& State)
{
    // Once a recreate is decided, later items register nothing, as their steps would be discarded
    // along with the rest.
    if (FRecreateTable) {
        return true;
    }
    // The inherited hook handles the item first; the Oracle steps below run only when it returns
    // false.
    const bool inherited = TMakeScriptEngine::TableMod_CheckModified(Item, ResValue, State);
    if (inherited || !Item || !ResValue || !FScripter) {
        return inherited;
    }
    TBasicObject* source = Item->Source();
    TBasicObject* target = Item->Target();
    TBaseObject* sourceTable = NamedObject(ResValue->Source());
    TBaseObject* targetTable = NamedObject(ResValue->Target());
    TScriptManager& scripter = *FScripter;
    const bool constraintChange = Item->ConstraintModified || Item->CheckConstraintModified;
    if (auto* constraint = As<TConstraint>(source); constraint && constraintChange) {
        // A clustered unique constraint is not changed item by item: it turns the table's whole
        // planning into a recreate.
        if (constraint->ConstraintType == ctUnique && constraint->IsClustered) {
            FRecreateTable = true;
            return true;
        }
        auto* targetConstraint = As<TOracleConstraint>(target);
        // Foreign keys that reference the old constraint are dropped before it is changed;
        // InTable, when set, gives the table the constraint belongs to.
        if (Item->ConstraintModified && targetConstraint) {
            DropReferencingFKs(TargetTables(), targetConstraint->InTable ? targetConstraint->InTable : targetTable,
                               targetConstraint->ConstraintName, 1, false);
        }
        if (auto* organised = As<TOracleTable>(ResValue->Target()); organised && organised->IOTType != itOff) {
            // The key of an index-organised table is its storage: no step
            // can change it, and the user is told so.
            FScripter->AddAlert(esBad, QStringLiteral("Index-Organised Table"),
                                FormatInvariant(QStringLiteral("Constraint %s of the index-organised table %s "
                                                               "differs and is not changed by this script."),
                                                constraint->ConstraintName, organised->DisplayName()),
                                -1, QString(), false);
            return true;
        }
        auto* sourceConstraint = As<TOracleConstraint>(source);
        // When only Rely, Validated or Disabled differ, an ALTER CONSTRAINT keeps the constraint;
        // otherwise it is dropped, described from the target, and then created from the source.
        if (Item->ConstraintModified && sourceConstraint && targetConstraint &&
            OnlyStateDiffers(*Item, *sourceConstraint, *targetConstraint)) {
            scripter.NewScript(source, sourceTable, target, targetTable, tdNone, tdAlterOraConstraint, false);
        } else {
            scripter.NewScript(nullptr, nullptr, target, targetTable, tdDropConstraint, tdNone, true);
            scripter.NewScript(source, sourceTable, target, targetTable, tdNone, tdCreateTableItem, false);
        }
        return true;
    }
    // The remaining constraint changes and changed indexes; a foreign key gets a drop and create
    // in one step and returns the inherited result.
    if (constraintChange || (Item->IndexModified && As<TIndex>(source))) {
        if (As<TForeignKey>(source)) {
            scripter.NewScript(source, sourceTable, target, targetTable, tdDropRefFK, tdCreateTableItem, false);
            return inherited;
        }
        if ((Item->IndexModified || Item->ConstraintModified)) {
            if (auto* targetConstraint = As<TOracleConstraint>(target)) {
                DropReferencingFKs(TargetTables(),
                                   targetConstraint->InTable ? targetConstraint->InTable : targetTable,
                                   targetConstraint->ConstraintName, 1, false);
            }
        }
        auto* index = As<TIndex>(source);
        // A changed constraint that is not an index is altered in place.
        if (!index) {
            scripter.NewScript(source, sourceTable, target, targetTable, tdNone, tdAlterTableItem, false);
            return inherited;
        }
        // The old index's dependants are planned before it is dropped; the new index is then
        // created as the table's key when it is the primary key, and as an ordinary table item
        // otherwise.
        if (auto* targetIndex = As<TIndex>(target)) {
            DropPKDependants(targetIndex, dynamic_cast<TBaseTable*>(targetIndex->InTableView), false, false, false,
                             false);
        }
        scripter.NewScript(source, sourceTable, target, targetTable, tdDropIndex, tdNone, false);
        scripter.NewScript(source, sourceTable, target, targetTable, tdNone,
                           IsPrimaryKeyIndex(index) ? tdCreateTablePK : tdCreateTableItem, false);
        return inherited;
    }
    // An item whose sub-properties changed is planned part by part, and a changed extended
    // property or permission is altered whole. Any other item registers nothing here, yet true
    // still reports it as handled.
    if (Item->SubPropertyModified && Item->Properties() && Item->Properties()->Count() > 0) {
        ProcessTableSubItems(Item->Properties(), sourceTable, targetTable, 0);
    } else if (As<TExtendedProperty>(source) || As<TPermission>(source)) {
        scripter.NewScript(source, sourceTable, target, targetTable, tdNone, tdAlterTableItem, false);
    }
    return true;
}

bool TOracle_MakeScriptEngine::TableMod_CheckNew(TCompareResult* Item, TCompareResult* ResValue, int& State)
{
    if (FRecreateTable) {
        return true;
    }
    const bool inherited = TMakeScriptEngine::TableMod_CheckNew(Item, ResValue, State);
    if (inherited || !Item || !Item->Source() || !ResValue || !FScripter) {
        return inherited;
    }
    TBasicObject* source = Item->Source();
    TBaseObject* sourceTable = NamedObject(ResValue->Source());
    if (auto* constraint = As<TConstraint>(source)) {
        // As with a changed one, a new clustered unique constraint turns the table's planning into
        // a recreate.
        if (constraint->ConstraintType == ctUnique && constraint->IsClustered) {
            FRecreateTable = true;
            return true;
        }
        FScripter->NewCreateScript(source, sourceTable, tdCreateTableItem);
    } else if (auto* index = As<TIndex>(source)) {
        // A new primary-key index is created as the table's key, and DidCreatePK records that one
        // was created.
        if (IsPrimaryKeyIndex(index)) {
            FScripter->NewCreateScript(source, sourceTable, tdCreateTablePK);
            DidCreatePK = true;
        } else {
            FScripter->NewCreateScript(source, sourceTable, tdCreateTableItem);
        }
    } else {
        FScripter->NewCreateScript(source, sourceTable, tdCreateTableItem);
    }
    return inherited;
}

bool TOracle_MakeScriptEngine::TableMod_CheckRemove(TCompareResult* Item, TCompareResult* ResValue, int& State)
{
    if (FRecreateTable) {
        return true;
    }
    const bool inherited = TMakeScriptEngine::TableMod_CheckRemove(Item, ResValue, State);
    if (inherited || !Item || !Item->Target() || !ResValue || !FScripter) {
        return inherited;
    }
    TBasicObject* target = Item->Target();
    TBaseObject* targetTable = NamedObject(ResValue->Target());
    if (As<TConstraint>(target)) {
        // A constraint the inherited step passed over is dropped by
        // another step already; a second drop would fail.
        return inherited;
    }
    if (auto* index = As<TIndex>(target)) {
        // An XML index takes its own drop step. Foreign keys that name the index go next, and then
        // its dependants, with DropOnly on since the index is not created again.
        FScripter->NewDropScript(target, targetTable, index->IndexType == itXML ? tdDropXMLIndex : tdDropIndex);
        TBaseObject* indexTable = index->InTableView ? index->InTableView : targetTable;
        DropReferencingFKs(TargetTables(), indexTable, index->IndexName(), 1, false);
        DropPKDependants(index, dynamic_cast<TBaseTable*>(indexTable), false, true, false, false);
        return true;
    }
    // Any other removed item is dropped as a plain table item.
    FScripter->NewDropScript(target, targetTable, tdDropTableItem);
    return true;
}

bool TOracle_MakeScriptEngine::TableMod_DependFixup(TCompareResult* Item, TCompareResult* ResValue, int& ModState)
{
    Q_UNUSED(Item);
    Q_UNUSED(ResValue);
    Q_UNUSED(ModState);
    // No Oracle fixup is made: false is returned for every item.
    return false;
}

bool TOracle_MakeScriptEngine::ProcessTableSubItems(TBaseList* AResGroup, TBaseObject* SrcTable,
                                                    TBaseObject* TgtTable, int Flag)
{
    Q_UNUSED(Flag);
    bool met = false;
    for (int g = 0; AResGroup && FScripter && g < AResGroup->Count(); ++g) {
        const auto* group = AResGroup->ItemAs<TCompareResultGroup>(g);
        for (int r = 0; group && group->Results() && r < group->Results()->Count(); ++r) {
            TCompareResult* item = group->Result(r);
            if (!item) {
                continue;
            }
            TBasicObject* source = item->Source();
            TBasicObject* target = item->Target();
            // osAdded marks a part only the target has, so it is dropped; osDeleted marks a part
            // only the source has, so it is created; osModified marks a part that differs.
            switch (item->Status) {
            case osAdded: {
                met = true;
                // Indexes and constraints take their own drop steps; everything else is dropped as
                // a table item.
                TDescription step = tdDropTableItem;
                if (As<TIndex>(target)) {
                    step = tdDropIndex;
                } else if (As<TConstraint>(target)) {
                    step = tdDropConstraint;
                }
                // Dropped from the create list, described from the target.
                FScripter->NewScript(nullptr, nullptr, target, TgtTable, tdNone, step, true);
                break;
            }
            case osDeleted:
                met = true;
                if (As<TExtendedProperty>(source)) {
                    FScripter->NewCreateScript(source, SrcTable, tdCreateExtProp);
                } else if (As<TPermission>(source)) {
                    FScripter->NewCreateScript(source, SrcTable, tdCreatePerm);
                } else {
                    // Any other new part is created as a table item, with the target passed along
                    // as well.
                    FScripter->NewScript(source, SrcTable, target, TgtTable, tdNone, tdCreateTableItem, false);
                }
                break;
            case osModified:
                met = true;
                // A changed foreign key is dropped and created in one step; any other changed part
                // is altered in place.
                if (As<TForeignKey>(source)) {
                    FScripter->NewScript(source, SrcTable, target, TgtTable, tdDropRefFK, tdCreateTableItem, false);
                } else {
                    FScripter->NewScript(source, SrcTable, target, TgtTable, tdNone, tdAlterTableItem, false);
                }
                break;
            default:
                break;
            }
        }
    }
    // True when any part was added, removed or changed; osSame items and null results register
    // nothing.
    return met;
}

// ---------------------------------------------------------------------------
// The rows of a recreated table

void TOracle_MakeScriptEngine::ScriptReCreateTable(TCompareResult* ResValue, TDescription NewAction)
{
    // Dropping the old table's keys and indexes before the copy would leave
    // it without them when the copy fails and the block keeps it; the new
    // table creates its own after the old one is dropped.
    struct TRestore {
        // TRestore puts the previous FRebuiltTable back when the method leaves, on an exception
        // too, so a nested rebuild leaves the outer table in place.
        TBaseObject*& Field;
        TBaseObject* const Value;
        ~TRestore() { Field = Value; }
    } restore{FRebuiltTable, FRebuiltTable};
    // The target table, or null when ResValue is null; it stays set only while the inherited
    // rebuild runs.
    FRebuiltTable = ResValue ? NamedObject(ResValue->Target()) : nullptr;
    TMakeScriptEngine::ScriptReCreateTable(ResValue, NewAction);
}

bool TOracle_MakeScriptEngine::ColTypesCompatible(const TColumn* SrcCol, const TColumn* TgtCol)
{
    if (!SrcCol || !TgtCol) {
        return false;
    }
    // a is the source (new) type and b the target (old) type, both lower case and without size;
    // BaseType is compared as it is stored.
    const QString a = TextBeforeParenthesis(SrcCol->DataType).toLower();
    const QString b = TextBeforeParenthesis(TgtCol->DataType).toLower();
    if (a == TgtCol->BaseType) {
        return true;
    }
    static const QStringList families{
        QStringLiteral(",date,datetime,"),
        QStringLiteral(",timestamp,timestamp with time zone,timestamp with local time zone,"),
        QStringLiteral(",binary_float,binary_double,"),
        QStringLiteral(",number,"),
        QStringLiteral(",bfile,blob,clob,long,long raw,nclob,raw,"),
        QStringLiteral(",char,nchar,nvarchar2,varchar,varchar2,"),
        QStringLiteral(",rowid,urowid,universal rowid,raw,"),
    };
    // Two types from one family are compatible, and RAW sits in both the LOB and the rowid family.
    // VARCHAR2 against CHAR is compatible, while NUMBER against BINARY_DOUBLE matches no family
    // and no rule below, so it is not.
    for (const QString& family : families) {
        if (InList(family, a) && InList(family, b)) {
            return true;
        }
    }
    // Text goes into a character LOB, RAW into a BLOB and a DATE into a
    // TIMESTAMP by Oracle's own conversion.
    return ((a == QLatin1String("clob") || a == QLatin1String("nclob")) &&
            InList(QStringLiteral(",char,nchar,nvarchar2,varchar,varchar2,"), b)) ||
           (a == QLatin1String("blob") && b == QLatin1String("raw")) ||
           (a.startsWith(QLatin1String("timestamp")) && b == QLatin1String("date"));
}

bool TOracle_MakeScriptEngine::CheckKeptColumn(TColumn* Col)
{
    auto* column = dynamic_cast<TOracleColumn*>(Col);
    // A column that is not an Oracle column is kept without any check.
    if (!column) {
        return true;
    }
    // A hidden column is left out of the copy without an alert.
    if (column->HiddenColumn) {
        column->Keep = false;
        return false;
    }
    // LONG and LONG RAW cannot be read by INSERT ... SELECT.
    const QString type = column->DataType.trimmed().toLower();
    // Both LONG and LONG RAW match; the trailing space in "long " keeps other types that merely
    // begin with those letters out.
    if (type == QLatin1String("long") || type.startsWith(QLatin1String("long "))) {
        column->Keep = false;
        FScripter->AddAlert(esBad, QStringLiteral("Recreate Table"),
                            FormatInvariant(QStringLiteral("Recreating %s, cannot insert LONG data type column \"%s\" "
                                                           "and data may be lost."),
                                            column->InTable ? column->InTable->DisplayName() : QString(),
                                            column->ColName()),
                            -1, QString(), true);
        return false;
    }
    return true;
}

bool TOracle_MakeScriptEngine::SetNotNullFill(TColumn* Col)
{
    if (!Col) {
        return false;
    }
    // TargetName carries the fill expression and is empty when there is none: a new NOT NULL DATE
    // gets SYSDATE and a NUMBER(5) gets 0.
    const QString fill = FillValue(TypeOf(Col));
    Col->TargetName = fill;
    if (!fill.isEmpty()) {
        return true;
    }
    // Without a fill value the rows cannot be copied into the new table;
    // the script says so rather than put a value of the wrong type there.
    FScripter->AddAlert(esBad, QStringLiteral("No fill value"),
                        FormatInvariant(QStringLiteral("Recreating %s, new NOT NULL column \"%s\" of type %s has no "
                                                       "default value and no fill value: the copy of the rows fails "
                                                       "until it is given a default value."),
                                        Col->InTable ? Col->InTable->DisplayName() : QString(), Col->ColName(),
                                        Col->DataType),
                        -1, QString(), false);
    return false;
}

void TOracle_MakeScriptEngine::SetCopyExpression(TColumn* SrcCol, TColumn* TgtCol)
{
    if (!SrcCol || !TgtCol) {
        return;
    }
    // The expression is built from the old (target) column's name, quoted the Oracle way.
    const QString oldName = QuoteOracleName(TgtCol->ColName(), FAlerts.get());
    SrcCol->NonScriptState = 0;
    const bool numbers =
        TypeOf(SrcCol) == QLatin1String("number") && TypeOf(TgtCol) == QLatin1String("number");
    // The new column is narrower when it has a precision the old one lacks
    // or exceeds, or keeps fewer decimals: the value must be rounded to fit.
    const bool narrower = numbers && !SrcCol->Computed && !TgtCol->Computed && HasPrecision(SrcCol) &&
                          (!HasPrecision(TgtCol) || SrcCol->Precision < TgtCol->Precision ||
                           ScaleOf(SrcCol) < ScaleOf(TgtCol));
    if (!narrower) {
        SrcCol->TargetName = oldName;
        return;
    }
    // The type is written as the keyword itself, never as the loaded text.
    SrcCol->TargetName = FormatInvariant(QStringLiteral("CAST(%s AS %s (%d,%d))"), oldName, QStringLiteral("NUMBER"),
                                         SrcCol->Precision, ScaleOf(SrcCol));
    FScripter->AddAlert(esFatal, QStringLiteral("Change of precision "),
                        FormatInvariant(QStringLiteral("Recreating %s, \"%s\" has a change of precision and any data "
                                                       "may be truncated, lost or the script may fail."),
                                        SrcCol->InTable ? SrcCol->InTable->DisplayName() : QString(),
                                        SrcCol->ColName()),
                        -1, QString(), false);
}

void TOracle_MakeScriptEngine::MapRecreateTable(TBaseObject* SrcTable, TBaseObject* TgtTable)
{
    // The inherited mapping runs first, then the external-table alerts.
    TMakeScriptEngine::MapRecreateTable(SrcTable, TgtTable);
    ExternalTableAlerts(SrcTable, TgtTable);
}

void TOracle_MakeScriptEngine::ExternalTableAlerts(TBaseObject* SrcTable, TBaseObject* TgtTable)
{
    const auto* source = dynamic_cast<const TOracleTable*>(SrcTable);
    const auto* target = dynamic_cast<const TOracleTable*>(TgtTable);
    if (!source || !target || !FScripter) {
        return;
    }
    // A switch in either direction between an external and an ordinary table raises a fatal alert;
    // when both tables are external, or neither is, nothing is reported.
    if (!source->ExternalName.isEmpty() && target->ExternalName.isEmpty()) {
        FScripter->AddAlert(esFatal, QStringLiteral("Possible loss of data"),
                            FormatInvariant(QStringLiteral("Changing to External Table %s, any target table %s data "
                                                           "will be lost."),
                                            source->DisplayName(), target->DisplayName()),
                            -1, QString(), true);
    } else if (source->ExternalName.isEmpty() && !target->ExternalName.isEmpty()) {
        FScripter->AddAlert(esFatal, QStringLiteral("Possible loss of data"),
                            FormatInvariant(QStringLiteral("Changing %s from External Table, any target table %s "
                                                           "data will be lost."),
                                            source->DisplayName(), target->DisplayName()),
                            -1, QString(), true);
    }
}
