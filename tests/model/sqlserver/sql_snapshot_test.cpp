/*
 * Round-trips SQL Server model objects through an XML snapshot file. Each case builds an object
 * filled as a loader would fill it; TPFXML saves it into a temporary directory, a fresh instance
 * of the same class is created from the class registry by name and loaded from that file, and the
 * two must show no property differences and produce no load messages. The builders cover owned
 * sub-objects, nested lists, 64-bit extremes, text that needs XML escaping and a date value, so a
 * property that is written or read wrongly shows up as a difference.
 */
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_udt.h"

#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "project/persist/fast_xml_classes.h"
#include "project/persist/fast_xml_writer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>

namespace sql_snapshot_test {

namespace {

// An object as a loader fills it, to be stored in a snapshot and read back.
struct SnapshotCase {
    // Name labels the case in gtest output; Make builds a new object on each call, so every run
    // starts from an unshared instance.
    const char* Name;
    std::function<std::unique_ptr<TPersistent>()> Make;
};

void PrintTo(const SnapshotCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class SQLSnapshotTest : public ::testing::TestWithParam<SnapshotCase> {
protected:
    // Each test instance gets its own temporary directory, which QTemporaryDir removes when the
    // fixture is destroyed.
    QTemporaryDir FDir;
};

std::unique_ptr<TPersistent> MakeUser()
{
    // The login is an owned sub-object that must travel with the user, and its password holds '<'
    // and '>' so XML escaping must survive the round trip.
    auto user = std::make_unique<TSQL2005User>();
    user->SetName(QStringLiteral("app"));
    user->UserType = utCert;
    user->Certificate = QStringLiteral("Signing");
    user->Login()->SetName(QStringLiteral("app_login"));
    user->Login()->Password = QStringLiteral("s3cr<e>t");
    user->Login()->LoginType = utWinUser;
    return user;
}

std::unique_ptr<TPersistent> MakeColumn()
{
    // Covers decimal sizing, a named default with its value text, and the generated-always,
    // masking and graph fields of this column class.
    auto column = std::make_unique<TSQL2017Column>();
    column->SetColName(QStringLiteral("Amount"));
    column->DataType = QStringLiteral("decimal");
    column->BaseType = QStringLiteral("decimal");
    column->Precision = 18;
    column->Scale = 2;
    column->SetRawSize(9);
    column->SetDefaultName(QStringLiteral("DF_Amount"));
    column->DefaultValue = QStringLiteral("((0))");
    column->GenAlwaysType = 1;
    column->MaskFunction = QStringLiteral("default()");
    column->GraphType = 2;
    return column;
}

std::unique_ptr<TPersistent> MakeSequence()
{
    auto sequence = std::make_unique<TSequence>();
    sequence->SetName(QStringLiteral("OrderNumbers"));
    // A start value beyond 32 bits, limits at both qint64 extremes and a negative increment check
    // that 64-bit numbers are written and parsed without loss.
    sequence->StartValue = 5000000000;
    sequence->Minimum = std::numeric_limits<qint64>::min();
    sequence->Maximum = std::numeric_limits<qint64>::max();
    sequence->Increment = -3;
    sequence->SysType = QStringLiteral("bigint");
    return sequence;
}

std::unique_ptr<TPersistent> MakePolicy()
{
    auto policy = std::make_unique<TSQLSecurityPolicy>();
    policy->SetName(QStringLiteral("TenantFilter"));
    policy->IsEnabled = true;
    auto predicate = std::make_unique<TSQLSecurityPredicates>();
    predicate->PredicateType = 1;
    predicate->PredicteOper = 3;
    // The predicate text holds brackets and parentheses that must come back exactly; after the
    // move below the policy's list owns the predicate.
    predicate->PredicateValue = QStringLiteral("([sec].[fn_tenant]([TenantId]))");
    policy->Predicates()->Add(std::move(predicate));
    return policy;
}

std::unique_ptr<TPersistent> MakeContract()
{
    auto contract = std::make_unique<TContract>();
    // Names made of slash-separated paths must come back unchanged; the message is owned by the
    // contract's Messages list.
    contract->SetName(QStringLiteral("//Orders/Contract"));
    auto message = std::make_unique<TContractMessage>();
    message->SetName(QStringLiteral("//Orders/Request"));
    message->SentBy = sbTarget;
    contract->Messages()->Add(std::move(message));
    return contract;
}

std::unique_ptr<TPersistent> MakeStoplist()
{
    auto stoplist = std::make_unique<TSQLStoplist>();
    stoplist->SetName(QStringLiteral("Words"));
    auto word = std::make_unique<TSQLStopword>();
    word->Word = QStringLiteral("the");
    // The stopword carries an integer language code besides its text, both inside the stoplist's
    // AddedStopwords list.
    word->LanguageID = 1033;
    stoplist->AddedStopwords()->Add(std::move(word));
    return stoplist;
}

std::unique_ptr<TPersistent> MakeTableType()
{
    auto type = std::make_unique<TSQL2008UDT>();
    type->SetName(QStringLiteral("OrderLines"));
    // The column is added to the table that AddTable creates, so the snapshot must carry the
    // nested table and its column list.
    type->AddTable(7, QStringLiteral("OrderLines"), QStringLiteral("dbo"), true);
    auto column = std::make_unique<TSQL2008Column>();
    column->SetColName(QStringLiteral("Qty"));
    column->DataType = QStringLiteral("int");
    type->Table()->Columns()->Add(std::move(column));
    return type;
}

std::unique_ptr<TPersistent> MakeCertificate()
{
    auto certificate = std::make_unique<TCertificate>();
    certificate->SetName(QStringLiteral("Signing"));
    certificate->EncryptionType = etPassword;
    // A date value with a fractional part checks that the fraction is kept, not only the whole
    // number.
    certificate->StartDate = TDateTime{45123.5};
    certificate->SetActive(true);
    return certificate;
}

} // namespace

TEST_P(SQLSnapshotTest, ComesBackFromASnapshotFileUnchanged)
{
    const std::unique_ptr<TPersistent> original = GetParam().Make();
    const QString path = FDir.filePath(QStringLiteral("snapshot.xml"));
    TPFXML writer;
    // On failure the writer's last error text is printed.
    ASSERT_TRUE(writer.SaveObjectToFile(QStringLiteral("Snapshot"), path, original.get())) << writer.LastError().toStdString();

    // The copy is created from the class name alone, so the class must be registered; the file
    // then overwrites its default state.
    const std::unique_ptr<TPersistent> copy = CreateInstance(original->ClassName());
    ASSERT_TRUE(copy);
    TPFXML reader;
    ASSERT_TRUE(reader.LoadObjectFromFile(QStringLiteral("Snapshot"), path, copy.get())) << reader.LastError().toStdString();
    // An empty list is expected, meaning no published property differs between original and copy.
    EXPECT_EQ(PropertyDifferences(*original, *copy), QStringList());
    // Even with matching properties the case fails if the reader logged messages; they are printed
    // one per line.
    EXPECT_TRUE(reader.LoadMessages().isEmpty()) << reader.LoadMessages().join(u'\n').toStdString();
}

// The name generator uses Name, so a case shows as, for example,
// Objects/SQLSnapshotTest.ComesBackFromASnapshotFileUnchanged/UserWithLogin.
INSTANTIATE_TEST_SUITE_P(Objects, SQLSnapshotTest,
                         ::testing::Values(SnapshotCase{"UserWithLogin", MakeUser}, SnapshotCase{"Column", MakeColumn},
                                           SnapshotCase{"Sequence", MakeSequence},
                                           SnapshotCase{"SecurityPolicy", MakePolicy},
                                           SnapshotCase{"Contract", MakeContract},
                                           SnapshotCase{"Stoplist", MakeStoplist},
                                           SnapshotCase{"TableType", MakeTableType},
                                           SnapshotCase{"Certificate", MakeCertificate}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace sql_snapshot_test
