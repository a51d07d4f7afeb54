#include "model/oracle/ora_enums.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <functional>

namespace ora_enums_test {

namespace {

struct EnumTextCase {
    const char* Type;
    std::function<QString(int)> Text;
    QStringList Expected;
};

template <class TEnum>
std::function<QString(int)> TextOf(QString (*Cvt)(TEnum))
{
    return [Cvt](int Ordinal) { return Cvt(static_cast<TEnum>(Ordinal)); };
}

} // namespace

// Every value's text, in ordinal order, and a blank just outside each range.
TEST(OracleEnumTexts, EveryValueOfEveryType)
{
    const EnumTextCase cases[] = {
        {"CatalogType", TextOf(CvtCatalogType), {"Permanent", "Temporary", "Undo"}},
        {"IOTType", TextOf(CvtIOTType), {"Off", "Base", "Overflow", "Mapping"}},
        {"TableDuration", TextOf(CvtTableDuration), {"Off", "Session", "Transaction"}},
        {"CompressFor", TextOf(CvtCompressFor),
         {"Off", "Basic", "OLTP", "QueryLow", "QueryHigh", "ArchiveLow", "ArchiveHigh", "DirectLoadOnly",
          "ForAllOperations"}},
        {"PartitionType", TextOf(CvtPartitionType), {"None", "Range", "Hash", "System", "List", "Reference"}},
        {"NestType", TextOf(CvtNestType), {"None", "Locator", "Value"}},
        {"LobCacheMode", TextOf(CvtLobCacheMode), {"Yes", "No", "CacheReads"}},
        {"LobEncrypt", TextOf(CvtLobEncrypt), {"None", "Yes", "No"}},
        {"LobCompression", TextOf(CvtLobCompression),
         {"None", "Low", "Medium", "High", "No", "Enabled", "Disabled"}},
        {"LobDeduplication", TextOf(CvtLobDeduplication), {"None", "Lob", "No"}},
        {"LobFormat", TextOf(CvtLobFormat), {"NA", "Specific", "Neutral"}},
        {"Retention", TextOf(CvtRetention), {"None", "Auto", "Min", "Max", "Default", "Invalid", "Yes", "No"}},
        {"LogGroupType", TextOf(CvtLogGroupType), {"PrimaryKey", "UniqueKey", "ForeignKey", "AllColumns", "User"}},
        {"IndexOwner", TextOf(CvtIndexOwner), {"Table", "Cluster", "View"}},
        {"UserStatus", TextOf(CvtUserStatus), {"Open", "Expired", "Locked", "ExpiredLocked"}},
        {"RefreshMode", TextOf(CvtRefreshMode), {"Demand", "Commit", "Never"}},
        {"RefreshMethod", TextOf(CvtRefreshMethod), {"Complete", "Force", "Fast", "Off"}},
        {"BuildMode", TextOf(CvtBuildMode), {"Immediate", "Deferred", "Prebuilt"}},
        {"MVState", TextOf(CvtMVState), {"Valid", "NeedsCompile", "Error"}},
        {"MVIndexType", TextOf(CvtMVIndexType), {"PrimaryKey", "RowID", "Other"}},
    };
    for (const EnumTextCase& c : cases) {
        QStringList texts;
        for (int ordinal = 0; ordinal < c.Expected.size(); ++ordinal) {
            texts << c.Text(ordinal);
        }
        EXPECT_EQ(texts, c.Expected) << c.Type;
        EXPECT_EQ(c.Text(-1), QString()) << c.Type;
        EXPECT_EQ(c.Text(static_cast<int>(c.Expected.size())), QString()) << c.Type;
    }
}

}  // namespace ora_enums_test
