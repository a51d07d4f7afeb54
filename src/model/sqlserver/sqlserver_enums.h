#pragma once

#include <QObject>
#include <QString>

// Enumerations of the SQL Server model. Files store them by value name, so
// they are known to reflection; the texts are what windows and reports show.
namespace SQLServerEnums {
Q_NAMESPACE

enum TTrackChanges : int { tcManual, tcAuto, tcOff };
Q_ENUM_NS(TTrackChanges)

enum TDataCompression : int { dcNone, dcRow, dcPage, dcColStore, dcColStoreAchive };
Q_ENUM_NS(TDataCompression)

enum TLockEscalation : int { leNotSet, leTable, leDisable, leAuto };
Q_ENUM_NS(TLockEscalation)

enum TSpatialIndexType : int { siNone, siGeometry, siGeography };
Q_ENUM_NS(TSpatialIndexType)

enum TGridLevel : int { glNotSet, glLow, glMedium, glHigh };
Q_ENUM_NS(TGridLevel)

enum TAccessLevel : int { alSafe, alExternal, alUnsafe };
Q_ENUM_NS(TAccessLevel)

enum TEncryptionType : int { etNone, etMaster, etPassword, etService };
Q_ENUM_NS(TEncryptionType)

enum TAlgorithmType : int {
    atRSA512, atRSA1024, atRSA2048, atRC2, atRC4, atDES, atTripleDES, atDESX, atAES128, atAES192,
    atAES256
};
Q_ENUM_NS(TAlgorithmType)

enum TValidationType : int { vtNone, vtXML, vtEmpty };
Q_ENUM_NS(TValidationType)

enum TSentBy : int { sbInitiator, sbTarget, sbAny };
Q_ENUM_NS(TSentBy)

enum TScopeType : int { stObject, stSQL, stTemplate };
Q_ENUM_NS(TScopeType)

} // namespace SQLServerEnums

using SQLServerEnums::TTrackChanges;
using enum SQLServerEnums::TTrackChanges;
using SQLServerEnums::TDataCompression;
using enum SQLServerEnums::TDataCompression;
using SQLServerEnums::TLockEscalation;
using enum SQLServerEnums::TLockEscalation;
using SQLServerEnums::TSpatialIndexType;
using enum SQLServerEnums::TSpatialIndexType;
using SQLServerEnums::TGridLevel;
using enum SQLServerEnums::TGridLevel;
using SQLServerEnums::TAccessLevel;
using enum SQLServerEnums::TAccessLevel;
using SQLServerEnums::TEncryptionType;
using enum SQLServerEnums::TEncryptionType;
using SQLServerEnums::TAlgorithmType;
using enum SQLServerEnums::TAlgorithmType;
using SQLServerEnums::TValidationType;
using enum SQLServerEnums::TValidationType;
using SQLServerEnums::TSentBy;
using enum SQLServerEnums::TSentBy;
using SQLServerEnums::TScopeType;
using enum SQLServerEnums::TScopeType;

// Display texts of the enumerations above; an ordinal outside its type gives
// an empty text, so a damaged file shows a blank rather than garbage.
QString CvtTrackChanges(TTrackChanges Value);
QString CvtDataCompression(TDataCompression Value);
QString CvtLockEscalation(TLockEscalation Value);
QString CvtSpatialIndexType(TSpatialIndexType Value);
QString CvtGridLevel(TGridLevel Value);
QString CvtAccessLevel(TAccessLevel Value);
QString CvtEncryptionType(TEncryptionType Value);
QString CvtAlgorithmType(TAlgorithmType Value);
QString CvtValidationType(TValidationType Value);
QString CvtSentBy(TSentBy Value);
QString CvtScopeType(TScopeType Value);
