#pragma once

// THintMode (how a manager adds hints) and TGenScriptMode (why text is
// generated: a synchronisation script, a definition shown in a view, or a
// stand-alone script of one schema, in which names are always scripted and
// the five lists stay apart) are shared with the loaders, which fill
// definitions through a script manager.
#include "load/sqlserver/schema_script_manager.h"

#include <QObject>
#include <QString>

#include <bitset>
#include <initializer_list>

// The vocabulary of the script framework: the steps a synchronisation script
// is made of, the fixed order of their phases, and the small enumerations
// that script items and script managers pass around. Known to reflection, so
// that their names are available to messages and tests.
namespace ScriptEnums {
Q_NAMESPACE

// Every step that a script can contain and every kind of text a script
// manager can describe. Script items are sorted by the ordinal of their
// step, so the values keep this order and never get gaps.
enum TDescription {
    tdNone = 0, tdTable = 1, tdColumn = 2, tdDataType = 3, tdUDT = 4,
    tdComment = 5, tdSelect = 6, tdCompareInfo = 7, tdIndexCompareInfo = 8, tdFKCompareInfo = 9,
    tdTrigger = 10, tdDisableTrigger = 11, tdStopDDLTrigger = 12, tdDropDDLTrigger = 13, tdDropSecPolicy = 14,
    tdEarlyDropRole = 15, tdCreateRole = 16, tdAlterAuth = 17, tdAlterCommon = 18, tdDropAllProps = 19,
    tdDropProperty = 20, tdReallyDropProperty = 21, tdDropPerm = 22, tdDropAllTriggers = 23, tdDropAllIndexes = 24,
    tdDropAllFKs = 25, tdDropSecXMLIndex = 26, tdDropXMLIndex = 27, tdDropViewSecIndex = 28, tdDropSequence = 29,
    tdSearchListOff = 30, tdDropFullTextVIndex = 31, tdDropFullTextIndex = 32, tdDropFullTextIndexCol = 33, tdDropRefFK = 34,
    tdDropViewIndex = 35, tdDropSchemaBoundView = 36, tdDropTblChange = 37, tdDropDependObject = 38, tdDropConstraint = 39,
    tdUnbindDefault = 40, tdDropDefault = 41, tdUnbindRule = 42, tdUnBindUDT = 43, tdDropComputedColumn = 44,
    tdAlterDownUDT = 45, tdDropViewTrigger = 46, tdDropRefreshView = 47, tdDropView = 48, tdDropRule = 49,
    tdDropSpatialIndex = 50, tdStopIndexVer = 51, tdDropIndex = 52, tdDropPK = 53, tdDropTrigger = 54,
    tdDropTableItem = 55, tdDropTable = 56, tdDropUDT = 57, tdDropTmpView = 58, tdDropSPLItem = 59,
    tdDropSBFunc = 60, tdDropObject = 61, tdDropService = 62, tdDropContract = 63, tdDropQueue = 64,
    tdDropMessageType = 65, tdDropColumn = 66, tdDropObjectItem = 67, tdDropAssembly = 68, tdDropCatalog = 69,
    tdDropPackBody = 70, tdDropPackage = 71, tdDropCEK = 72, tdDropCMK = 73, tdFixColsForDropSchemaCol = 74,
    tdDropSchemaCollection = 75, tdSetFileStream = 76, tdCreateSchema = 77, tdCreatePartition = 78, tdCreateSpecialSchema = 79,
    tdCreateAssembly = 80, tdAlterAssembly = 81, tdCreateCMK = 82, tdCreateCEK = 83, tdCreateSequence = 84,
    tdCreateSchemaCollection = 85, tdCreateUDTObject = 86, tdCreateEarlyArchiveObject = 87, tdRecreateTableNoEnc = 88, tdRecreateTable = 89,
    tdCreateColumn = 90, tdAlterColumn = 91, tdRetColsForDropCollect = 92, tdUpdateTableCreates = 93, tdAlterTableItem = 94,
    tdAlterTableItemEx = 95, tdAlterAutoInc = 96, tdAlterCharset = 97, tdAlterCollat = 98, tdAlterAllThree = 99,
    tdCreateTablePK = 100, tdCreateTableItem = 101, tdAlterObjectItem = 102, tdAlterOraConstraint = 103, tdCreateObjectItem = 104,
    tdCreatePackage = 105, tdCreatePackBody = 106, tdAlterDefObject = 107, tdCreateObject = 108, tdCreateArchiveObject = 109,
    tdCreateQueue = 110, tdCreateService = 111, tdCreateMessageType = 112, tdCreateConstraints = 113, tdCreateView = 114,
    tdCreateSPLItem = 115, tdAlterRoleMember = 116, tdAlterObject = 117, tdAlterDefView = 118, tdAlterUDTObject = 119,
    tdAlterPackage = 120, tdAlterPackBody = 121, tdCreateTrigger = 122, tdCreateViewTrigger = 123, tdCreateRefFK = 124,
    tdNoCheckCreateRefFK = 125, tdCreateTriggers = 126, tdCreateChecks = 127, tdCreateRule = 128, tdUpdateTableDrops = 129,
    tdAlterUpUDT = 130, tdCreateDefault = 131, tdBindDefault = 132, tdBindRule = 133, tdCreateSchemaBoundView = 134,
    tdCreateExtProps = 135, tdCreatePerms = 136, tdCreateAllIndexes = 137, tdCreateXMLIndex = 138, tdCreatePXMLIndex = 139,
    tdCreateSecXMLIndex = 140, tdCreateSecSecXMLIndex = 141, tdEnableTrigger = 142, tdCreateViewIndex = 143, tdCreateSecViewIndex = 144,
    tdStartIndexVer = 145, tdCreateSecPolicy = 146, tdAlterExtProp = 147, tdAlterPerm = 148, tdReBind = 149,
    tdCreateCatalog = 150, tdAlterCatalog = 151, tdCreateFullTextIndex = 152, tdAlterFullTextIndex = 153, tdCreateFullTextIndexCol = 154,
    tdCreateExtProp = 155, tdCreatePerm = 156, tdCreateAuth = 157, tdDropConstraintLater = 158, tdDropPartitionFLater = 159,
    tdDropPartitionLater = 160, tdDropRole = 161, tdDropSchemaCollectionLater = 162, tdDropSchema = 163, tdDropUser = 164,
    tdStartDDLTrigger = 165, tdAlterDBChangeTrack = 166, tdSelectColumn = 167, tdRawSelectColumn = 168, tdRefreshObjMod = 169,
};
Q_ENUM_NS(TDescription)

// Which of the five text lists of a script item a line goes to; ttNah names
// none and stands for the item's current list.
enum TToStringList { ttTranPre = 0, ttPre = 1, ttStd = 2, ttPost = 3, ttTranPost = 4, ttNah = 5 };
Q_ENUM_NS(TToStringList)

// How a line added to a script ends.
enum TEOC { teNo = 0, teNone = 1, teGO = 2, teSemiGo = 3, teSemi = 4, tePreComma = 5, tePreSemi = 6, teSemiCRLF = 7 };
Q_ENUM_NS(TEOC)

// How a single object item (permission, extended property, table item) is
// scripted.
enum TScriptMode { sCreate = 0, sAlter = 1, sDrop = 2 };
Q_ENUM_NS(TScriptMode)

// The style of a dependency question put to a script item.
enum TDependStyle { dsDropping = 0, dpAltering = 1, dpCreating = 2 };
Q_ENUM_NS(TDependStyle)

// The data actions a script manager can describe for a table.
enum TDescDataAction { ddaSetIdentON = 0, ddaSetIdentOFF = 1 };
Q_ENUM_NS(TDescDataAction)

} // namespace ScriptEnums

using ScriptEnums::TDescription;
using enum ScriptEnums::TDescription;
using ScriptEnums::TToStringList;
using enum ScriptEnums::TToStringList;
using ScriptEnums::TEOC;
using enum ScriptEnums::TEOC;
using ScriptEnums::TScriptMode;
using enum ScriptEnums::TScriptMode;
using ScriptEnums::TDependStyle;
using enum ScriptEnums::TDependStyle;
using ScriptEnums::TDescDataAction;
using enum ScriptEnums::TDescDataAction;

inline constexpr int DescriptionCount = tdRefreshObjMod + 1;
static_assert(DescriptionCount == 170, "the steps are numbered 0 to 169 without gaps");

// A set of steps.
using TDescriptions = std::bitset<DescriptionCount>;

// A set of text lists, bit n for list n.
class TToStringLists {
public:
    TToStringLists() = default;
    TToStringLists(std::initializer_list<TToStringList> Lists);

    bool Contains(TToStringList List) const { return FBits.test(List); }
    void Include(TToStringList List) { FBits.set(List); }
    bool IsEmpty() const { return FBits.none(); }

private:
    std::bitset<ttNah + 1> FBits;
};

// The phases in which a drop list or a create list is written, in script
// order: entries 0 to 68 are phases, entry 69 holds nothing. The table is
// fixed; every collector reads the same one.
inline constexpr int DescListCount = 70;
inline constexpr int LastPhase = 68;
const TDescriptions& DescList(int Entry);

// The first entry of the phase table holding Step, or -1 for a step in no
// phase (no step, the description kinds, tdAlterPackage, tdAlterPackBody).
int PhaseOf(TDescription Step);

// The text of a step in error messages: the value's own name for the steps
// that have one ("tdDropPk" for tdDropPK), the ordinal in decimal for the
// others ("11" for tdDisableTrigger).
QString GetDescriptionName(TDescription Step);

// The value's name as the enumeration spells it ("tdAlterPackage"), for
// messages of our own that must say which step they mean.
QString DescriptionKey(TDescription Step);

// The first and the last planning step of the phase table.
inline constexpr TDescription FirstScriptDesc = tdStopDDLTrigger;
inline constexpr TDescription LastScriptDesc = tdStartDDLTrigger;
