/*
 * Checks the text conversion of each SQL Server enum type at its first value, its last value and
 * one ordinal outside the type.
 */
#include "model/sqlserver/sqlserver_enums.h"

#include <gtest/gtest.h>

namespace sqlserver_enums_test {

// Every text function answers the table text for its first and last value
// and an empty text for an ordinal outside its type.
TEST(SQLServerEnumTexts, BoundsOfEveryType)
{
    struct Case {
        QString First;
        const char* ExpectedFirst;
        QString Last;
        const char* ExpectedLast;
        QString Outside;
    };
    // The casts, such as TTrackChanges(3) or TDataCompression(-1), build ordinals that no
    // enumerator names. The spatial index type's first value already maps to empty text.
    const Case Cases[] = {
        {CvtTrackChanges(tcManual), "Manual", CvtTrackChanges(tcOff), "Off", CvtTrackChanges(TTrackChanges(3))},
        {CvtDataCompression(dcNone), "None", CvtDataCompression(dcColStoreAchive), "Columnstore_Archive",
         CvtDataCompression(TDataCompression(-1))},
        {CvtLockEscalation(leNotSet), "Not Defined", CvtLockEscalation(leAuto), "Auto",
         CvtLockEscalation(TLockEscalation(4))},
        {CvtSpatialIndexType(siNone), "", CvtSpatialIndexType(siGeography), "Geography",
         CvtSpatialIndexType(TSpatialIndexType(3))},
        {CvtGridLevel(glNotSet), "Not Defined", CvtGridLevel(glHigh), "High", CvtGridLevel(TGridLevel(4))},
        {CvtAccessLevel(alSafe), "Safe", CvtAccessLevel(alUnsafe), "Unsafe", CvtAccessLevel(TAccessLevel(3))},
        {CvtEncryptionType(etNone), "None", CvtEncryptionType(etService), "Service",
         CvtEncryptionType(TEncryptionType(4))},
        {CvtAlgorithmType(atRSA512), "RSA512", CvtAlgorithmType(atAES256), "AES256",
         CvtAlgorithmType(TAlgorithmType(11))},
        {CvtValidationType(vtNone), "None", CvtValidationType(vtEmpty), "Empty",
         CvtValidationType(TValidationType(3))},
        {CvtSentBy(sbInitiator), "Initiator", CvtSentBy(sbAny), "Any", CvtSentBy(TSentBy(3))},
        {CvtScopeType(stObject), "Object", CvtScopeType(stTemplate), "Template", CvtScopeType(TScopeType(3))},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(C.First, QString::fromLatin1(C.ExpectedFirst));
        EXPECT_EQ(C.Last, QString::fromLatin1(C.ExpectedLast));
        // Streams the expected last text, so a failure shows which type gave text for an outside
        // ordinal.
        EXPECT_TRUE(C.Outside.isEmpty()) << C.ExpectedLast;
    }
}

}  // namespace sqlserver_enums_test
