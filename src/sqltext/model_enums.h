#pragma once

#include <QObject>

// Enumerations shared by the schema model and everything built on it. They
// are used by their bare value names (otTable) and are known to reflection,
// so files store them by name.
namespace ModelEnums {
Q_NAMESPACE

// The kinds of schema objects, in the order files and catalogs number them.
// The underlying type is fixed, so that a number that names no kind (read
// from a file, or -1 for none) is a value the code can test.
enum TObjectType : int {
    otTable, otView, otSP, otTrigger, otFunction, otDefault, otRule, otUDT, otUser, otRole,
    otDB, otCatalog, otDiagram, otSynonym, otDDLTrigger, otAssembly, otXMLSchemaCollection,
    otMessageType, otContract, otQueue, otService, otRoute, otRemoteServiceBinding, otSchema,
    otPartitionFunction, otPartitionScheme, otCertificate, otAsymmetricKey, otSymmetricKey,
    otEventNotification, otSequence, otPackage, otStoplist, otPlanGuide, otBrokerPriority,
    otIndex, otMaterializedView, otMaterializedViewLog, otUnknown, otDatabase, otHeader,
    otLogin, otUserDefined, otSearchPropertyList, otFileTable, otAssemblyFile, otDBLink,
    otJava, otPackageBody, otMasterKey, otColumnKey, otSecurityPolicy
};
Q_ENUM_NS(TObjectType)

// The server kind of a schema.
enum TLoadType : int { ltSQLServer, ltOracle, ltMySQL };
Q_ENUM_NS(TLoadType)

// The SQL Server version or compatibility level a schema models.
enum TSQLServerVersion : int { svNA, sv7, sv8, sv9, svAZ, sv10, svAZ12, sv11, sv14, sv16, sv17, sv19 };
Q_ENUM_NS(TSQLServerVersion)

// The Oracle version a schema models.
enum TOracleVersion : int { svoNA, svo8i, svo9i, svo10i, svo11i, svo11_2i, svo12, svo18, svo19 };
Q_ENUM_NS(TOracleVersion)

// Which detail list of an object the schema windows show.
enum TGridDisplayMode : int {
    gdmNA, gdmColumn, gdmIndex, gdmForeignKey, gdmConstraint, gdmFullText, gdmTriggers,
    gdmProperty, gdmPermission, gdmCheckCons
};
Q_ENUM_NS(TGridDisplayMode)

enum TTriggerType : int { ttSQL, ttCLR };
Q_ENUM_NS(TTriggerType)

enum TTriggerOwner : int { toTable, toView, toDB };
Q_ENUM_NS(TTriggerOwner)

// Severities of alerts.
enum TErrorState : int {
    esNone, esFatal, esBad, esWarning, esSuggestion, esIgnore, esInternal, esInternalIgnore,
    esPassingAlerts
};
Q_ENUM_NS(TErrorState)

// The step that a data event reports, passed between data readers, the data
// comparison and their windows.
enum TDataStatus : int {
    dsError, dsHeader, dsRow, dsDone, dsStopped, dsExecute, dsPrint, dsPleaseStop, dsPause,
    dsBreak, dsBreakList, dsBreakInfo, dsSuspendTable, dsBatchPrint
};
Q_ENUM_NS(TDataStatus)

} // namespace ModelEnums

using ModelEnums::TObjectType;
using enum ModelEnums::TObjectType;
using ModelEnums::TLoadType;
using enum ModelEnums::TLoadType;
using ModelEnums::TSQLServerVersion;
using enum ModelEnums::TSQLServerVersion;
using ModelEnums::TOracleVersion;
using enum ModelEnums::TOracleVersion;
using ModelEnums::TGridDisplayMode;
using enum ModelEnums::TGridDisplayMode;
using ModelEnums::TTriggerType;
using enum ModelEnums::TTriggerType;
using ModelEnums::TTriggerOwner;
using enum ModelEnums::TTriggerOwner;
using ModelEnums::TErrorState;
using enum ModelEnums::TErrorState;
using ModelEnums::TDataStatus;
using enum ModelEnums::TDataStatus;

// The number of object kinds.
inline constexpr int ObjectTypeCount = otSecurityPolicy + 1;
