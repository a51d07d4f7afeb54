/*
 * Tests the per-user store that holds recorded folders and stored secrets, and how those secrets
 * change password encoding and script hashing once applied. Each test runs under a temporary home
 * with the built-in secrets applied before and after it, so one test's key cannot reach the next.
 * Secrets go in with SaveStoredSecrets, come back through TRegDetails::LoadStdRegInfo, and take
 * effect only when passed to ApplyStoredSecrets.
 */
#include "project/user_store.h"

#include "core/run_control.h"
#include "core/stored_password.h"
#include "project/reg_details.h"
#include "project/script_hash.h"
#include "project/system_folders.h"
#include "project/system_settings.h"
#include "project/temp_home.h"
#include "project/v5_password.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace user_store_test {

namespace {

constexpr QFileDevice::Permissions UserStoreOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Everything the program logs while the test runs.
QStringList UserStoreLog;

// Appends each message's text to UserStoreLog, whatever its type.
void CaptureUserStoreLogLine(QtMsgType, const QMessageLogContext&, const QString& Text)
{
    UserStoreLog << Text;
}

// A user's store with a temporary home, and the built-in secrets in force
// before and after each test.
class UserStoreTest : public ::testing::Test {
protected:
    UserStoreTest() { ApplyStoredSecrets(TStoredSecrets()); }
    ~UserStoreTest() override { ApplyStoredSecrets(TStoredSecrets()); }

    QFileDevice::Permissions StorePermissions() const
    {
        // Execute bits and Qt's current-user bits are masked out, leaving only the read and write
        // bits of owner, group and others to compare.
        return QFile::permissions(OpenUserStore()->fileName()) & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    static TStoredSecrets SomeSecrets()
    {
        return TStoredSecrets{QStringLiteral("site-key-4711"), QStringLiteral("pre!"), QStringLiteral("!suff"),
                              QStringLiteral("v5-phrase-0815")};
    }

    TTempHome FHome;
};

// The target password of the golden project file, stored under the
// built-in key.
const QString GoldenStoredPassword = QStringLiteral("!p94flcrxzkf7q1dgsq9i2j1tj38qrjr3hcuc2g1llb");
const QString GoldenPassword = QStringLiteral("s3cret-target");

TEST_F(UserStoreTest, WithNothingRecordedAPasswordStoredBeforeStillDecodes)
{
    // The hash is taken before the loaded secrets are applied, to show they change nothing when
    // none are recorded.
    const QString hash = ScriptIntegrityHash(u"DROP TABLE t;");

    TRegDetails details;
    details.LoadStdRegInfo();
    ApplyStoredSecrets(details.Secrets);

    EXPECT_TRUE(details.NoRegEntry);
    EXPECT_TRUE(details.Secrets.StoredPasswordKey.isEmpty());
    // With no stored key, a password stored earlier still decodes under the built-in key.
    EXPECT_EQ(DecodeStoredPassword(GoldenStoredPassword), GoldenPassword);
    EXPECT_EQ(ScriptIntegrityHash(u"DROP TABLE t;"), hash);
}

TEST_F(UserStoreTest, AStoredKeyReplacesTheBuiltInOne)
{
    ASSERT_TRUE(SaveStoredSecrets(*OpenUserStore(), SomeSecrets()));
    TRegDetails details;
    details.LoadStdRegInfo();
    ApplyStoredSecrets(details.Secrets);
    // Under the stored key, the earlier stored password no longer decodes to its text, while new
    // ones round-trip.
    EXPECT_NE(DecodeStoredPassword(GoldenStoredPassword), GoldenPassword);
    EXPECT_EQ(DecodeStoredPassword(EncodeStoredPassword(u"tiger")), QStringLiteral("tiger"));
}

TEST_F(UserStoreTest, SecretsRoundTripAndTheStoreIsOwnerOnly)
{
    ASSERT_TRUE(SaveStoredSecrets(*OpenUserStore(), SomeSecrets()));
    EXPECT_EQ(StorePermissions(), UserStoreOwnerReadWrite);

    TRegDetails details;
    details.LoadStdRegInfo();
    EXPECT_EQ(details.Secrets.StoredPasswordKey, SomeSecrets().StoredPasswordKey);
    EXPECT_EQ(details.Secrets.ScriptHashPrefix, SomeSecrets().ScriptHashPrefix);
    EXPECT_EQ(details.Secrets.ScriptHashSuffix, SomeSecrets().ScriptHashSuffix);
    EXPECT_EQ(details.Secrets.V5Passphrase, SomeSecrets().V5Passphrase);
    // Secrets alone are no record of the folders.
    EXPECT_TRUE(details.NoRegEntry);

    // An empty secret removes its entry, bringing back the built-in one.
    ASSERT_TRUE(SaveStoredSecrets(*OpenUserStore(), TStoredSecrets()));
    details.LoadStdRegInfo();
    EXPECT_TRUE(details.Secrets.V5Passphrase.isEmpty());
}

TEST_F(UserStoreTest, AStoreWidenedByOthersIsOwnerOnlyAgainAfterAWrite)
{
    ASSERT_TRUE(SaveRegisteredFolders(TRegisteredFolders{QStringLiteral("/opt/a/"), QStringLiteral("/p/")}));
    const QString fileName = OpenUserStore()->fileName();
    EXPECT_EQ(StorePermissions(), UserStoreOwnerReadWrite);
    // The file is widened to group and others' read access to see whether the next write narrows
    // it.
    ASSERT_TRUE(QFile::setPermissions(fileName, UserStoreOwnerReadWrite | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    TRegDetails details;
    details.SetZarvoProjectFolder(QStringLiteral("/q"));
    // Saving folder details rewrites the store and brings its mode back to owner read and write.
    ASSERT_TRUE(details.SaveStdRegInfo());
    EXPECT_EQ(StorePermissions(), UserStoreOwnerReadWrite);
}

TEST_F(UserStoreTest, SettingsWrittenUnderTheStoredKeyReadOnlyUnderIt)
{
    ASSERT_TRUE(SaveStoredSecrets(*OpenUserStore(), SomeSecrets()));
    TRegDetails details;
    details.LoadStdRegInfo();
    ApplyStoredSecrets(details.Secrets);

    TSystemSettings settings;
    settings.SetMainForm(nullptr);
    ASSERT_TRUE(QDir().mkpath(settings.ProjectFolder));
    settings.HTTP_Password = QStringLiteral("proxy-secret");
    // The proxy password is written encoded under the stored key.
    ASSERT_TRUE(settings.Save()) << settings.InternalErrors().toStdString();

    TSystemSettings underStoredKey;
    underStoredKey.SetMainForm(nullptr);
    ASSERT_TRUE(underStoredKey.Load());
    EXPECT_EQ(underStoredKey.HTTP_Password, QStringLiteral("proxy-secret"));

    ApplyStoredSecrets(TStoredSecrets());
    TSystemSettings underBuiltInKey;
    underBuiltInKey.SetMainForm(nullptr);
    // The result is not checked: the value read under the other key only has to differ from the
    // original text.
    underBuiltInKey.Load();
    EXPECT_NE(underBuiltInKey.HTTP_Password, QStringLiteral("proxy-secret"));
}

TEST_F(UserStoreTest, NoLogLineOrTraceDumpHoldsASecret)
{
    // Tracing is unpaused so the trace dumps below hold entries from these calls.
    SetTracingPaused(false);
    UserStoreLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CaptureUserStoreLogLine);
    ASSERT_TRUE(SaveStoredSecrets(*OpenUserStore(), SomeSecrets()));
    TRegDetails details;
    ASSERT_TRUE(details.LoadFolderDetails());
    ApplyStoredSecrets(details.Secrets);
    ASSERT_TRUE(details.SaveStdRegInfo());
    // The previous handler is restored before the checks, so test failures are not captured as log
    // lines.
    qInstallMessageHandler(previous);

    // Every log line and all three trace dumps are searched for each of the four secrets.
    const QStringList dumps = {DumpTraceRing(), DumpThreadTraces(), DumpMovedTraces()};
    const TStoredSecrets secrets = SomeSecrets();
    for (const QString& secret : {secrets.StoredPasswordKey, secrets.ScriptHashPrefix, secrets.ScriptHashSuffix,
                                  secrets.V5Passphrase}) {
        for (const QString& line : UserStoreLog + dumps) {
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        }
    }
}

} // namespace

}  // namespace user_store_test
