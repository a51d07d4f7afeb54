/*
 * Builds, once and on first use, one read-only table from the phase rows: for each entry the set
 * of its steps, for each step the first phase that holds it, and the set of steps whose error text
 * is their own name. DescList, PhaseOf and GetDescriptionName all read that one table through
 * Table(), so none of them needs a setup call first. DescriptionKey and GetDescriptionName turn a
 * step into text through Qt's reflection of the enumeration and fall back to the ordinal in
 * decimal. TToStringLists gets its list constructor here.
 */
#include "script/script_steps.h"

#include <QMetaEnum>

#include <array>
#include <vector>

// Listing a list twice sets the same bit once, so {ttPre, ttPre} equals {ttPre}; ttNah has a bit
// of its own, since the set is sized ttNah + 1.
TToStringLists::TToStringLists(std::initializer_list<TToStringList> Lists)
{
    for (TToStringList List : Lists) {
        FBits.set(List);
    }
}

namespace {

// The phases in script order; an empty row is a phase that holds no step.
const std::vector<std::vector<TDescription>> PhaseRows = {
    /* 0 */ {tdStopDDLTrigger, tdDropSecPolicy, tdEarlyDropRole},
    /* 1 */ {tdCreateRole},
    /* 2 */ {tdAlterAuth},
    /* 3 */ {tdAlterCommon, tdAlterDBChangeTrack},
    /* 4 */ {tdDropDDLTrigger, tdDropAllProps},
    /* 5 */ {tdDropProperty, tdReallyDropProperty},
    /* 6 */ {tdDropPerm},
    /* 7 */ {tdDropAllTriggers},
    /* 8 */ {tdDropAllIndexes},
    /* 9 */ {tdDropAllFKs},
    /* 10 */ {tdDropSecXMLIndex},
    /* 11 */ {tdDropXMLIndex},
    /* 12 */ {tdDropViewSecIndex},
    /* 13 */ {tdSearchListOff},
    /* 14 */ {tdDropFullTextVIndex, tdDropFullTextIndex},
    /* 15 */ {tdDropFullTextIndexCol},
    /* 16 */ {tdDropRefFK},
    /* 17 */ {tdDropViewIndex, tdDropTblChange},
    /* 18 */ {},
    /* 19 */ {tdDropConstraint},
    /* 20 */ {tdUnbindDefault, tdDropDefault},
    /* 21 */ {tdUnbindRule},
    /* 22 */ {tdUnBindUDT},
    /* 23 */ {tdDropSpatialIndex, tdDropIndex, tdDropPK},
    /* 24 */ {tdDropViewTrigger, tdDropTrigger},
    /* 25 */ {tdDropSchemaBoundView, tdDropView, tdDropTmpView},
    /* 26 */ {},
    /* 27 */ {tdDropDependObject},
    /* 28 */ {tdDropRule},
    /* 29 */ {},
    /* 30 */ {},
    /* 31 */ {tdDropSequence, tdDropComputedColumn, tdAlterDownUDT, tdDropRefreshView, tdStopIndexVer,
              tdDropTableItem, tdDropTable, tdDropUDT, tdDropSPLItem, tdDropSBFunc, tdDropObject, tdDropColumn,
              tdDropObjectItem},
    /* 32 */ {tdDropService},
    /* 33 */ {tdDropContract, tdDropQueue},
    /* 34 */ {tdDropMessageType, tdDropAssembly, tdDropPackBody},
    /* 35 */ {tdDropCatalog, tdDropPackage},
    /* 36 */ {tdDisableTrigger},
    /* 37 */ {tdFixColsForDropSchemaCol},
    /* 38 */ {tdDropSchemaCollection},
    /* 39 */ {tdSetFileStream},
    /* 40 */ {tdCreateSchema, tdCreateSpecialSchema, tdRecreateTableNoEnc},
    /* 41 */ {tdCreateAssembly, tdAlterAssembly, tdCreateCMK, tdCreateCEK},
    /* 42 */ {tdCreatePartition},
    /* 43 */ {tdCreateSchemaCollection},
    /* 44 */ {tdCreateMessageType},
    /* 45 */ {tdRetColsForDropCollect},
    /* 46 */ {tdCreateSequence, tdCreateUDTObject, tdCreateEarlyArchiveObject, tdRecreateTable, tdCreateColumn,
              tdAlterColumn, tdUpdateTableCreates, tdAlterTableItem, tdAlterTableItemEx, tdAlterAutoInc,
              tdAlterCharset, tdAlterCollat, tdAlterAllThree, tdCreateTablePK, tdCreateTableItem, tdAlterObjectItem,
              tdAlterOraConstraint, tdCreateObjectItem, tdCreatePackage, tdCreatePackBody, tdAlterDefObject,
              tdCreateObject, tdCreateQueue, tdCreateService, tdCreateConstraints, tdCreateView, tdCreateSPLItem,
              tdAlterObject, tdAlterDefView, tdAlterUDTObject, tdUpdateTableDrops, tdCreateSchemaBoundView,
              tdCreateAllIndexes, tdCreateXMLIndex, tdCreatePXMLIndex, tdCreateSecXMLIndex, tdCreateSecSecXMLIndex,
              tdStartIndexVer},
    /* 47 */ {tdCreateArchiveObject},
    /* 48 */ {tdCreateTrigger, tdCreateViewTrigger, tdCreateTriggers},
    /* 49 */ {tdCreateRefFK, tdNoCheckCreateRefFK},
    /* 50 */ {tdCreateChecks},
    /* 51 */ {tdCreateRule},
    /* 52 */ {tdAlterRoleMember},
    /* 53 */ {tdDropCEK, tdDropCMK, tdAlterUpUDT},
    /* 54 */ {tdCreateDefault, tdBindDefault, tdBindRule, tdReBind},
    /* 55 */ {tdCreateViewIndex, tdCreateSecViewIndex},
    /* 56 */ {tdCreateExtProps, tdAlterExtProp, tdCreateExtProp},
    /* 57 */ {tdCreatePerms, tdCreateSecPolicy, tdAlterPerm, tdCreatePerm, tdCreateAuth},
    /* 58 */ {tdEnableTrigger},
    /* 59 */ {tdCreateCatalog, tdAlterCatalog},
    /* 60 */ {tdCreateFullTextIndex, tdAlterFullTextIndex},
    /* 61 */ {tdCreateFullTextIndexCol},
    /* 62 */ {tdDropConstraintLater, tdDropPartitionLater},
    /* 63 */ {tdDropPartitionFLater},
    /* 64 */ {tdDropRole},
    /* 65 */ {tdDropSchemaCollectionLater},
    /* 66 */ {tdDropSchema},
    /* 67 */ {tdDropUser},
    /* 68 */ {tdStartDDLTrigger},
    /* 69 */ {},
};

// The steps whose error text is their own name; all others are written as
// their ordinal.
const std::vector<TDescription> NamedSteps = {
    tdNone, tdTable, tdColumn, tdDataType, tdUDT, tdComment, tdSelect, tdCompareInfo, tdIndexCompareInfo,
    tdFKCompareInfo, tdTrigger, tdStopDDLTrigger, tdDropAllProps, tdDropProperty, tdDropPerm, tdDropXMLIndex,
    tdDropFullTextIndex, tdDropRefFK, tdDropSchemaBoundView, tdDropConstraint, tdUnbindDefault, tdDropDefault,
    tdUnBindUDT, tdDropComputedColumn, tdAlterDownUDT, tdDropView, tdDropRule, tdDropIndex, tdDropPK,
    tdDropTrigger, tdDropTableItem, tdDropTable, tdDropUDT, tdDropObject, tdDropColumn, tdCreateUDTObject,
    tdRecreateTable, tdCreateColumn, tdAlterColumn, tdUpdateTableCreates, tdAlterTableItem, tdCreateTableItem,
    tdAlterDefObject, tdCreateObject, tdCreateConstraints, tdAlterObject, tdAlterUDTObject, tdCreateTrigger,
    tdCreateViewTrigger, tdCreateRefFK, tdCreateTriggers, tdCreateChecks, tdUpdateTableDrops, tdAlterUpUDT,
    tdBindRule, tdCreateSchemaBoundView, tdCreateExtProps, tdCreatePerms, tdAlterExtProp, tdAlterPerm, tdReBind,
    tdCreateFullTextIndex, tdCreateExtProp, tdCreatePerm, tdStartDDLTrigger,
};

// Holds the three lookups derived from PhaseRows and NamedSteps; the constructor builds them in
// full and nothing changes them afterwards.
struct TPhaseTable {
    std::array<TDescriptions, DescListCount> Entries;
    // Indexed by the step's ordinal; -1 marks a step in no phase.
    std::array<int, DescriptionCount> PhaseOfStep;
    TDescriptions Named;

    TPhaseTable()
    {
        // Filled with -1 first so that the test below can tell a step not yet placed from one
        // placed in phase 0.
        PhaseOfStep.fill(-1);
        // Reads PhaseRows[0] to PhaseRows[DescListCount - 1], so PhaseRows must have at least
        // DescListCount rows; it has exactly 70.
        for (int Entry = 0; Entry < DescListCount; ++Entry) {
            for (TDescription Step : PhaseRows[Entry]) {
                Entries[Entry].set(Step);
                // Only the first row holding a step counts, and only rows up to LastPhase: a step
                // listed in rows 5 and 40 would get phase 5. Entry 69 still gets its set but never
                // names a phase.
                if (PhaseOfStep[Step] < 0 && Entry <= LastPhase) {
                    PhaseOfStep[Step] = Entry;
                }
            }
        }
        for (TDescription Step : NamedSteps) {
            Named.set(Step);
        }
    }
};

const TPhaseTable& Table()
{
    // A function-local static is built on the first call, and only once even with concurrent
    // callers, so the table is complete before any reader sees it.
    static const TPhaseTable Instance;
    return Instance;
}

bool InRange(TDescription Step)
{
    // Keeps a value outside the enumeration, such as one cast from an int, from indexing
    // PhaseOfStep or testing Named out of bounds.
    return Step >= 0 && Step < DescriptionCount;
}

} // namespace

const TDescriptions& DescList(int Entry)
{
    // at() throws std::out_of_range for an entry outside 0 to 69; a negative Entry turns into a
    // huge size_t and throws as well.
    return Table().Entries.at(static_cast<size_t>(Entry));
}

int PhaseOf(TDescription Step)
{
    // For example, tdDropPK gives 23, and tdAlterPackage gives -1 because no row holds it.
    return InRange(Step) ? Table().PhaseOfStep[Step] : -1;
}

QString DescriptionKey(TDescription Step)
{
    // valueToKey gives nullptr for a value with no enumerator, so 170 comes back as "170".
    const char* Key = QMetaEnum::fromType<TDescription>().valueToKey(Step);
    return Key ? QString::fromLatin1(Key) : QString::number(static_cast<int>(Step));
}

QString GetDescriptionName(TDescription Step)
{
    // An out-of-range value and a step missing from NamedSteps both fall back to the ordinal:
    // tdDisableTrigger gives "11".
    if (!InRange(Step) || !Table().Named.test(Step)) {
        return QString::number(static_cast<int>(Step));
    }
    // This one step's text differs from the enumerator's spelling, so it is returned before the
    // reflected key is looked up.
    if (Step == tdDropPK) {
        return QStringLiteral("tdDropPk");
    }
    return DescriptionKey(Step);
}
