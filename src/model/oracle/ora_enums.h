/*
 * Declares the enumerations that Oracle model objects use for storage, LOB, partition, user and
 * materialized-view options, and registers each one with Qt's meta-object system. The using
 * declarations lift both the type names and their values out of the namespace, so other code
 * writes ctPermanent rather than OracleEnums::ctPermanent. As a result, every enumerator must have
 * a name that no other enumerator here uses. The Cvt functions at the end give a display text for
 * each enumeration except TPartitionItemType.
 */
#pragma once

#include <QObject>
#include <QString>

// Enumerations of the Oracle model: storage options of tables, LOBs and
// partitions, and the states of users and materialized views. Files store
// them by value name, so they are known to reflection.
namespace OracleEnums {
// Q_NAMESPACE must come before the Q_ENUM_NS lines; they only work for enums declared in a
// namespace that carries it.
Q_NAMESPACE

enum TCatalogType : int { ctPermanent, ctTemporary, ctUndo };
// Registration lets QMetaEnum::fromType find the type, which is how the display texts are derived.
// Renaming a value changes its stored name, so names already written to files no longer match.
Q_ENUM_NS(TCatalogType)

enum TIOTType : int { itOff, itBase, itOverflow, itMapping };
Q_ENUM_NS(TIOTType)

enum TTableDuration : int { tdOff, tdSession, tdTransaction };
Q_ENUM_NS(TTableDuration)

enum TCompressFor : int {
    // The texts are the names less their prefix, such as "QueryLow", "ArchiveHigh" and
    // "DirectLoadOnly".
    cfOff, cfBasic, cfOLTP, cfQueryLow, cfQueryHigh, cfArchiveLow, cfArchiveHigh, cfDirectLoadOnly,
    cfForAllOperations
};
Q_ENUM_NS(TCompressFor)

enum TPartitionType : int { ptNone, ptRange, ptHash, ptSystem, ptList, ptReference };
Q_ENUM_NS(TPartitionType)

enum TNestType : int { ntNone, ntLocator, ntValue };
Q_ENUM_NS(TNestType)

enum TLobCacheMode : int { lcmYes, lcmNo, lcmCacheReads };
Q_ENUM_NS(TLobCacheMode)

enum TLobEncrypt : int { leNone, leYes, leNo };
// leNone and leNo are separate values, and their texts are "None" and "No".
Q_ENUM_NS(TLobEncrypt)

enum TLobCompression : int { lcNone, lcLow, lcMedium, lcHigh, lcNo, lcEnabled, lcDisabled };
// Seven values; lcNone gives "None" and lcNo gives "No".
Q_ENUM_NS(TLobCompression)

enum TLobDeduplication : int { ldNone, ldLob, ldNo };
Q_ENUM_NS(TLobDeduplication)

enum TLobFormat : int { lfNA, lfSpecific, lfNeutral };
// lfNA gives the text "NA", because only the lower-case prefix lf is dropped.
Q_ENUM_NS(TLobFormat)

// What a partition belongs to; it has no display text.
enum TPartitionItemType : int { piLob, piIndex, piTable };
Q_ENUM_NS(TPartitionItemType)

enum TRetention : int { reNone, reAuto, reMin, reMax, reDefault, reInvalid, reYes, reNo };
// Eight values, from "None" to "No"; reInvalid gives "Invalid".
Q_ENUM_NS(TRetention)

enum TLogGroupType : int { lgPrimaryKey, lgUniqueKey, lgForeignKey, lgAllColumns, lgUser };
Q_ENUM_NS(TLogGroupType)

enum TIndexOwner : int { ioTable, ioCluster, ioView };
Q_ENUM_NS(TIndexOwner)

enum TUserStatus : int { usOpen, usExpired, usLocked, usExpiredLocked };
Q_ENUM_NS(TUserStatus)

enum TRefreshMode : int { rmDemand, rmCommit, rmNever };
Q_ENUM_NS(TRefreshMode)

enum TRefreshMethod : int { rmComplete, rmForce, rmFast, rmOff };
// These values share the rm prefix with TRefreshMode and are lifted into the same scope, so a new
// value in either type must not reuse a name from the other.
Q_ENUM_NS(TRefreshMethod)

enum TBuildMode : int { bmImmediate, bmDeferred, bmPrebuilt };
Q_ENUM_NS(TBuildMode)

enum TMVState : int { mvValid, mvNeedsCompile, mvError };
Q_ENUM_NS(TMVState)

enum TMVIndexType : int { miPrimaryKey, miRowID, miOther };
// The values give the texts "PrimaryKey", "RowID" and "Other".
Q_ENUM_NS(TMVIndexType)

} // namespace OracleEnums

using OracleEnums::TCatalogType;
using enum OracleEnums::TCatalogType;
using OracleEnums::TIOTType;
using enum OracleEnums::TIOTType;
using OracleEnums::TTableDuration;
using enum OracleEnums::TTableDuration;
using OracleEnums::TCompressFor;
using enum OracleEnums::TCompressFor;
using OracleEnums::TPartitionType;
using enum OracleEnums::TPartitionType;
using OracleEnums::TNestType;
using enum OracleEnums::TNestType;
using OracleEnums::TLobCacheMode;
using enum OracleEnums::TLobCacheMode;
using OracleEnums::TLobEncrypt;
using enum OracleEnums::TLobEncrypt;
using OracleEnums::TLobCompression;
using enum OracleEnums::TLobCompression;
using OracleEnums::TLobDeduplication;
using enum OracleEnums::TLobDeduplication;
using OracleEnums::TLobFormat;
using enum OracleEnums::TLobFormat;
using OracleEnums::TPartitionItemType;
using enum OracleEnums::TPartitionItemType;
using OracleEnums::TRetention;
using enum OracleEnums::TRetention;
using OracleEnums::TLogGroupType;
using enum OracleEnums::TLogGroupType;
using OracleEnums::TIndexOwner;
using enum OracleEnums::TIndexOwner;
using OracleEnums::TUserStatus;
using enum OracleEnums::TUserStatus;
using OracleEnums::TRefreshMode;
using enum OracleEnums::TRefreshMode;
using OracleEnums::TRefreshMethod;
using enum OracleEnums::TRefreshMethod;
using OracleEnums::TBuildMode;
using enum OracleEnums::TBuildMode;
using OracleEnums::TMVState;
using enum OracleEnums::TMVState;
using OracleEnums::TMVIndexType;
using enum OracleEnums::TMVIndexType;

// Display texts of the enumerations above: each value's name without its
// lower-case prefix (ctPermanent gives "Permanent", cfOLTP "OLTP"). An
// ordinal outside its type gives an empty text, so a damaged file shows a
// blank rather than garbage.
QString CvtCatalogType(TCatalogType Value);
// Each function takes only its own enumeration, so a value of another type needs a cast to be
// passed.
QString CvtIOTType(TIOTType Value);
QString CvtTableDuration(TTableDuration Value);
QString CvtCompressFor(TCompressFor Value);
QString CvtPartitionType(TPartitionType Value);
QString CvtNestType(TNestType Value);
QString CvtLobCacheMode(TLobCacheMode Value);
QString CvtLobEncrypt(TLobEncrypt Value);
QString CvtLobCompression(TLobCompression Value);
QString CvtLobDeduplication(TLobDeduplication Value);
QString CvtLobFormat(TLobFormat Value);
QString CvtRetention(TRetention Value);
QString CvtLogGroupType(TLogGroupType Value);
QString CvtIndexOwner(TIndexOwner Value);
QString CvtUserStatus(TUserStatus Value);
QString CvtRefreshMode(TRefreshMode Value);
QString CvtRefreshMethod(TRefreshMethod Value);
QString CvtBuildMode(TBuildMode Value);
QString CvtMVState(TMVState Value);
QString CvtMVIndexType(TMVIndexType Value);
