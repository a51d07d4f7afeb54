/*
 * Tests the database connection classes. It covers the quoting and parsing of the stored schema
 * list, creation by registered class name, the change mark set by setters, copying by Assign and
 * by published-property copy, and how passwords are treated on writing. Connections are written by
 * two writers, the streaming TPFXMLNodes and the document-based TBaseXML, and both must agree on
 * which secrets appear. TUnsavedSecretsHold wraps the writes, and afterwards the connection must
 * still hold its plain secrets.
 */
#include "project/connection.h"

#include "core/class_registry.h"
#include "project/persist/base_xml.h"
#include "project/persist/fast_xml_writer.h"
#include "project/persist/property_copier.h"
#include "project/server_connections.h"
#include "project/snapshot_connections.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace connection_test {

namespace {

// Stored goes to SetSchemaToInclude. Read is what GetSchemaToInclude returns: each name
// single-quoted with inner quotes doubled. Clean is what CleanSchemaToInclude returns, with the
// quotes removed.
struct SchemaListCase {
    const char* Stored;
    const char* Read;
    const char* Clean;
};

class SchemaToIncludeTest : public ::testing::TestWithParam<SchemaListCase> {};

TEST_P(SchemaToIncludeTest, ReadsEveryItemQuoted)
{
    TSQLConnection sqlServer;
    TOracleConnection oracle;
    // A SQL Server and an Oracle connection run through the same base-class calls, so list
    // handling must not depend on the dialect.
    for (TBaseConnection* connection : {static_cast<TBaseConnection*>(&sqlServer), static_cast<TBaseConnection*>(&oracle)}) {
        connection->SetSchemaToInclude(QString::fromUtf8(GetParam().Stored));
        EXPECT_EQ(connection->GetSchemaToInclude(), QString::fromUtf8(GetParam().Read));
        EXPECT_EQ(connection->CleanSchemaToInclude(), QString::fromUtf8(GetParam().Clean));
    }
}

// O'Brien reads with its inner quote doubled and cleans with it dropped. The item 'x'y' with a
// stray quote reads as x''y. A list of blanks reads as empty but cleans to itself unchanged,
// spaces kept.
INSTANTIATE_TEST_SUITE_P(Lists, SchemaToIncludeTest, ::testing::Values(
    SchemaListCase{"a,b", "'a','b'", "a,b"},
    SchemaListCase{"'a','b'", "'a','b'", "a,b"},
    SchemaListCase{"my schema,b", "'my schema','b'", "my schema,b"},
    SchemaListCase{"O'Brien,b", "'O''Brien','b'", "OBrien,b"},
    SchemaListCase{"'x'y', b", "'x''y','b'", "xy, b"},
    SchemaListCase{"", "", ""},
    SchemaListCase{"   ", "", "   "}));

// The names of a stored schema list for callers that quote them
// themselves: a quote inside a name stays, blank entries go.
struct SchemaNamesCase {
    const char* Stored;
    QStringList Names;
};

class SchemaToIncludeNamesTest : public ::testing::TestWithParam<SchemaNamesCase> {};

TEST_P(SchemaToIncludeNamesTest, KeepsQuotesInsideNames)
{
    TSQLConnection connection;
    connection.SetSchemaToInclude(QString::fromUtf8(GetParam().Stored));
    EXPECT_EQ(connection.SchemaToIncludeNames(), GetParam().Names);
}

// Quoted items may hold commas, a doubled quote reads as one, and an unclosed quote runs to the
// end of the text. Entries blank after trimming are dropped.
INSTANTIATE_TEST_SUITE_P(Lists, SchemaToIncludeNamesTest, ::testing::Values(
    SchemaNamesCase{"a,b", {QStringLiteral("a"), QStringLiteral("b")}},
    SchemaNamesCase{"'a', 'b'", {QStringLiteral("a"), QStringLiteral("b")}},
    SchemaNamesCase{"O'Brien,'x'y',my schema", {QStringLiteral("O'Brien"), QStringLiteral("x'y"), QStringLiteral("my schema")}},
    SchemaNamesCase{" , dbo ,", {QStringLiteral("dbo")}},
    SchemaNamesCase{"", {}},
    // The saved form of a list reads back as the names it was written from.
    SchemaNamesCase{"'O''Brien','b'", {QStringLiteral("O'Brien"), QStringLiteral("b")}},
    SchemaNamesCase{"'a,b' , c", {QStringLiteral("a,b"), QStringLiteral("c")}},
    SchemaNamesCase{"'unclosed,x", {QStringLiteral("unclosed,x")}}));

struct ClassCase {
    const char* ClassName;
    TConnectType Type;
    const char* TypeText;   // nullptr: a file-based source has none
};

class ConnectionClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ConnectionClassTest, IsMadeByItsNameAndReportsItsKind)
{
    // The object is built from its registered class name and cast down, so a null here means the
    // name did not yield a connection.
    std::unique_ptr<TPersistent> made = CreateInstance(QString::fromLatin1(GetParam().ClassName));
    auto* connection = dynamic_cast<TBaseConnection*>(made.get());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->ClassName(), QLatin1String(GetParam().ClassName));
    EXPECT_EQ(connection->ConnectType(), GetParam().Type);
    if (GetParam().TypeText) {
        EXPECT_EQ(connection->ConnectTypeAsStr(), QLatin1String(GetParam().TypeText));
    } else {
        // File-based sources have no connect-type text, and asking for one throws
        // std::logic_error.
        EXPECT_THROW(connection->ConnectTypeAsStr(), std::logic_error);
    }
}

// TFoldersConnection reports ctSnapshot, the same kind as a snapshot connection.
INSTANTIATE_TEST_SUITE_P(Classes, ConnectionClassTest, ::testing::Values(
    ClassCase{"TSQLConnection", TConnectType::ctSQLServer, "SQL Server"},
    ClassCase{"TOracleConnection", TConnectType::ctOracle, "Oracle"},
    ClassCase{"TMySQLConnection", TConnectType::ctMySQL, "MySQL"},
    ClassCase{"TSnapshotConnection", TConnectType::ctSnapshot, nullptr},
    ClassCase{"TBackupConnection", TConnectType::ctBackup, nullptr},
    ClassCase{"TFoldersConnection", TConnectType::ctSnapshot, nullptr}));

// Each setter must raise FHasConnectChanged the first time and leave it clear when called again
// with the same value, so repeating a setting is not a change.
TEST(ConnectionTest, OnlyAChangedValueMarksTheConnectionChanged)
{
    TOracleConnection connection;
    const std::function<void(TOracleConnection&)> setters[] = {
        [](TOracleConnection& C) { C.SetServerName(QStringLiteral("srv")); },
        [](TOracleConnection& C) { C.SetUserName(QStringLiteral("usr")); },
        [](TOracleConnection& C) { C.SetServiceName(QStringLiteral("svc")); },
        [](TOracleConnection& C) { C.SetRole(2); },
        [](TOracleConnection& C) { C.SetConnectStyle(octTNS); },
        [](TOracleConnection& C) { C.SetNameAsSID(true); },
    };
    for (const auto& set : setters) {
        // Clearing the mark before each call lets the check see only that call's effect.
        connection.FHasConnectChanged = false;
        set(connection);
        EXPECT_TRUE(connection.FHasConnectChanged);
        connection.FHasConnectChanged = false;
        set(connection);
        EXPECT_FALSE(connection.FHasConnectChanged);
    }
}

// An Oracle connection ignores the requested load type and keeps reporting ltOracle, while a
// snapshot connection keeps whatever was set.
TEST(ConnectionTest, ServerConnectionsReportTheirOwnDialect)
{
    TOracleConnection oracle;
    oracle.SetLoadType(ltMySQL);
    EXPECT_EQ(oracle.GetLoadType(), ltOracle);
    TSnapshotConnection snapshot;
    snapshot.SetLoadType(ltMySQL);
    EXPECT_EQ(snapshot.GetLoadType(), ltMySQL);
}

// The source sets server, database, schema list, both passwords, port and flags, and every one
// must arrive in the copy.
TEST(ConnectionTest, AssignCopiesTheSettingsButNotTheChangeMark)
{
    TMySQLConnection source;
    source.SetServerName(QStringLiteral("srv"));
    source.SetDatabase(QStringLiteral("db"));
    source.SetSchemaToInclude(QStringLiteral("a,O'Brien"));
    source.Password = QStringLiteral("pw");
    source.PPassword = QStringLiteral("proxy");
    source.Port = 3307;
    source.UseEmbedded = true;
    source.FUseExternDLL = true;
    source.FMaxRecords = 10;

    TMySQLConnection copy;
    copy.Assign(&source);
    // A MySQL connection shows server and database joined by a colon.
    EXPECT_EQ(copy.DisplayName(), QStringLiteral("srv:db"));
    EXPECT_EQ(copy.GetSchemaToInclude(), QStringLiteral("'a','O''Brien'"));
    EXPECT_EQ(copy.SchemaToIncludeNames(), (QStringList{QStringLiteral("a"), QStringLiteral("O'Brien")}));
    EXPECT_EQ(copy.Password, QStringLiteral("pw"));
    EXPECT_EQ(copy.PPassword, QStringLiteral("proxy"));
    EXPECT_EQ(copy.Port, 3307);
    EXPECT_TRUE(copy.UseEmbedded);
    EXPECT_TRUE(copy.FUseExternDLL);
    EXPECT_EQ(copy.FMaxRecords, 10);
    // A freshly assigned copy has not been changed by the user, so the mark stays clear.
    EXPECT_FALSE(copy.FHasConnectChanged);

    // Another class takes the common part only.
    TSQLConnection other;
    // The source set a database, yet the SQL Server copy is expected to show an empty one.
    other.Assign(&source);
    EXPECT_EQ(other.ServerName(), QStringLiteral("srv"));
    EXPECT_TRUE(other.Database().isEmpty());
}

// TrustServerCertificate defaults to false on a new connection, so only Assign can make it true
// here.
TEST(ConnectionTest, SqlServerCopyKeepsTheCertificateTrustChoice)
{
    TSQLConnection source;
    source.Encrypt = true;
    source.TrustServerCertificate = true;
    TSQLConnection copy;
    EXPECT_FALSE(copy.TrustServerCertificate);
    copy.Assign(&source);
    EXPECT_TRUE(copy.Encrypt);
    EXPECT_TRUE(copy.TrustServerCertificate);
}

// Secrets written by the project file writer and the settings document.
struct SecretCase {
    const char* Name;
    // Builds a fresh connection with its proxy secret already set, leaving the main password to
    // the test.
    std::function<std::unique_ptr<TBaseConnection>()> Make;
    // Element under which the proxy password is written, used to look for its stored form.
    const char* SecretElement;
};

// Writes the connection as one node with the streaming writer into a memory buffer. Flush runs
// before the buffer is read so the returned bytes hold the whole node.
QByteArray FastWritten(const TBaseConnection& Connection)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TPFXMLNodes nodes;
    nodes.SetStream(&buffer);
    nodes.AddClassNode(&Connection, QStringLiteral("SourceConnection"), true, false);
    nodes.Flush();
    return buffer.data();
}

// Writes the same connection through the document writer and returns the document text.
QByteArray DomWritten(const TBaseConnection& Connection)
{
    TBaseXML document;
    const QDomElement root = document.NewDocument(QStringLiteral("Project"));
    document.ObjectSave(QStringLiteral("SourceConnection"), &Connection, root, true);
    return document.IX().toByteArray();
}

class ConnectionSecretTest : public ::testing::TestWithParam<SecretCase> {};

TEST_P(ConnectionSecretTest, SecretsAreWrittenOnlyWhenSavedAndNeverInPlain)
{
    std::unique_ptr<TBaseConnection> connection = GetParam().Make();
    connection->Password = QStringLiteral("main-secret");
    // A stored password starts with "!"; an unsaved one leaves its element empty.
    const QByteArray secretStart = QByteArray("<") + GetParam().SecretElement + ">!";
    // Both writers run with SavePassword off and on. Plain secret text must never appear, and
    // elements starting with ! appear only when saving.
    for (const bool save : {false, true}) {
        connection->SavePassword = save;
        QByteArray texts[2];
        {
            // The hold lives only for the two writes; once its scope ends, the loop below checks
            // that every secret is back in plain form.
            const TUnsavedSecretsHold hold(connection.get());
            texts[0] = FastWritten(*connection);
            texts[1] = DomWritten(*connection);
        }
        for (const QByteArray& text : texts) {
            EXPECT_FALSE(text.contains("secret")) << text.toStdString();
            EXPECT_EQ(text.contains("<Password>!"), save) << text.toStdString();
            EXPECT_EQ(text.contains(secretStart), save) << text.toStdString();
        }
        for (const QString* secret : connection->Secrets()) {
            EXPECT_TRUE(secret->endsWith(QStringLiteral("-secret")));
        }
    }
}

// Both Assign and CopyPublishedProperties must carry every secret, including those not marked for
// saving.
TEST_P(ConnectionSecretTest, AWorkingCopyKeepsSecretsThatAreNotSaved)
{
    std::unique_ptr<TBaseConnection> source = GetParam().Make();
    source->Password = QStringLiteral("main-secret");
    std::unique_ptr<TBaseConnection> byAssign = GetParam().Make();
    byAssign->Assign(source.get());
    std::unique_ptr<TBaseConnection> byProperties = GetParam().Make();
    CopyPublishedProperties(source.get(), byProperties.get());
    for (TBaseConnection* copy : {byAssign.get(), byProperties.get()}) {
        // Secrets() is compared position by position, so source and copy must list their secrets
        // in the same order.
        const std::vector<QString*> expected = source->Secrets();
        const std::vector<QString*> actual = copy->Secrets();
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(*actual[i], *expected[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Connections, ConnectionSecretTest, ::testing::Values(
    SecretCase{"Oracle", [] {
        auto connection = std::make_unique<TOracleConnection>();
        connection->ProxyPassword = QStringLiteral("proxy-secret");
        return std::unique_ptr<TBaseConnection>(std::move(connection));
    }, "ProxyPassword"},
    SecretCase{"MySQL", [] {
        auto connection = std::make_unique<TMySQLConnection>();
        connection->PPassword = QStringLiteral("proxy-secret");
        return std::unique_ptr<TBaseConnection>(std::move(connection));
    }, "PPassword"}),
    [](const ::testing::TestParamInfo<SecretCase>& Info) { return std::string(Info.param.Name); });

// A round trip through the document writer with SavePassword set. The stored forms load back as
// the original plain passwords, and the flag itself is restored.
TEST(ConnectionPasswordTest, ASavedPasswordReadsBackDeciphered)
{
    TMySQLConnection source;
    source.SavePassword = true;
    source.Password = QStringLiteral("main-secret");
    source.PPassword = QStringLiteral("proxy-secret");
    TBaseXML document;
    const QDomElement root = document.NewDocument(QStringLiteral("Project"));
    ASSERT_TRUE(document.ObjectSave(QString(), &source, root, false));

    TMySQLConnection loaded;
    ASSERT_TRUE(document.ObjectLoad(root, &loaded, QString()));
    EXPECT_TRUE(loaded.SavePassword);
    EXPECT_EQ(loaded.Password, source.Password);
    EXPECT_EQ(loaded.PPassword, source.PPassword);
}

} // namespace

}  // namespace connection_test
