/*
 * Tests the manifest's text form. FormatPayloadManifest writes a header line and then one line per
 * entry with its digest, four-digit octal mode, size and path, and ParsePayloadManifest reads that
 * text back. A damaged text must be refused with an error that names the bad line, and the result
 * list must stay as it was before the call.
 */
#include "installer/payload_manifest.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

namespace payload_manifest_test {

const QByteArray DigestA = QByteArray(64, 'a');
// Hex-encoding 32 bytes gives 64 lowercase digits, like DigestA; both are valid digests.
const QByteArray DigestB = QByteArray(32, '\x0f').toHex();

TEST(PayloadManifest, ReadsBackWhatItWrites)
{
    // Exercises a path with doubled blanks and parentheses, a non-ASCII UTF-8 name, a size of
    // zero, and a setuid mode, all of which must read back unchanged.
    const TPayloadManifest written = {
        {"bin/sqlqrx", 0755, 123456789, DigestA},
        {"share/sqlqrx/release notes  (old).html", 0644, 0, DigestB},
        {QString::fromUtf8("share/sqlqrx/r\xc3\xa9sum\xc3\xa9.txt"), 04711, 1, DigestA},
    };
    const QByteArray text = FormatPayloadManifest(written);
    EXPECT_TRUE(text.startsWith("SQLQRX-MANIFEST 1\n" + DigestA + " 0755 123456789 bin/sqlqrx\n")) << text.constData();

    TPayloadManifest read;
    QString error;
    ASSERT_TRUE(ParsePayloadManifest(text, read, error)) << error.toStdString();
    ASSERT_EQ(read.size(), written.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].Path, written[i].Path);
        EXPECT_EQ(read[i].Mode, written[i].Mode);
        EXPECT_EQ(read[i].Size, written[i].Size);
        EXPECT_EQ(read[i].Sha256Hex, written[i].Sha256Hex);
    }
}

TEST(PayloadManifest, AnEmptyListIsAManifest)
{
    // Pre-filled, so the test shows that a successful parse replaces the list rather than
    // appending to it.
    TPayloadManifest read = {{"x", 0644, 1, DigestA}};
    QString error;
    ASSERT_TRUE(ParsePayloadManifest(FormatPayloadManifest({}), read, error)) << error.toStdString();
    EXPECT_TRUE(read.isEmpty());
}

struct BadManifestCase {
    const char* Name;
    QByteArray Text;
    const char* Error;
};

class BadPayloadManifestTest : public ::testing::TestWithParam<BadManifestCase> {};

TEST_P(BadPayloadManifestTest, IsRefusedNamingTheLine)
{
    // Pre-filled, so the final assert shows that a refused parse does not clear the list or change
    // its size.
    TPayloadManifest manifest = {{"kept", 0644, 1, DigestA}};
    QString error;
    EXPECT_FALSE(ParsePayloadManifest(GetParam().Text, manifest, error));
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().Error))) << error.toStdString();
    ASSERT_EQ(manifest.size(), 1) << "a refused manifest leaves the result alone";
}

const QByteArray Header = "SQLQRX-MANIFEST 1\n";
const QByteArray Good = DigestA + " 0644 5 share/a.txt\n";

INSTANTIATE_TEST_SUITE_P(Damage, BadPayloadManifestTest,
    ::testing::Values(
        BadManifestCase{"Empty", "", "missing or of an unknown kind"},
        BadManifestCase{"OtherVersion", "SQLQRX-MANIFEST 2\n" + Good, "missing or of an unknown kind"},
        BadManifestCase{"LastLineUnended", Header + Good.chopped(1), "missing or of an unknown kind"},
        BadManifestCase{"ShortDigest", Header + Good + DigestA.chopped(1) + " 0644 5 b\n", "Line 3"},
        BadManifestCase{"UpperCaseDigest", Header + DigestA.toUpper() + " 0644 5 b\n", "Line 2"},
        BadManifestCase{"ModeNotOctal", Header + DigestA + " 0648 5 b\n", "Line 2"},
        BadManifestCase{"ModeOfThreeDigits", Header + DigestA + " 644 5 b\n", "Line 2"},
        BadManifestCase{"NegativeSize", Header + DigestA + " 0644 -5 b\n", "Line 2"},
        BadManifestCase{"NoPath", Header + DigestA + " 0644 5 \n", "Line 2"},
        BadManifestCase{"AbsolutePath", Header + DigestA + " 0644 5 /etc/passwd\n", "Line 2"},
        BadManifestCase{"ClimbsOut", Header + DigestA + " 0644 5 share/../../x\n", "Line 2"},
        BadManifestCase{"DotPart", Header + DigestA + " 0644 5 ./x\n", "Line 2"},
        BadManifestCase{"EmptyPart", Header + DigestA + " 0644 5 share//x\n", "Line 2"},
        BadManifestCase{"TrailingSlash", Header + DigestA + " 0644 5 share/\n", "Line 2"},
        BadManifestCase{"Backslash", Header + DigestA + " 0644 5 ..\\x\n", "Line 2"},
        BadManifestCase{"CarriageReturn", Header + DigestA + " 0644 5 x\r\n", "Line 2"},
        BadManifestCase{"ListedTwice", Header + Good + Good, "Line 3"},
        BadManifestCase{"EmptyLine", Header + Good + "\n", "Line 3"}),
    [](const ::testing::TestParamInfo<BadManifestCase>& info) { return std::string(info.param.Name); });

} // namespace payload_manifest_test
