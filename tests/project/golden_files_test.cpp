// The file formats, pinned by golden files: a snapshot of each server family,
// a project file and an option file of every kind of option set, each written byte for byte as the
// checked-in file and read back to the same objects. The order of published
// properties is the order of a file's elements, so a change of a class's
// properties shows here as a change of its files.
//
// A golden file is read and checked by a person before it is committed. On a
// difference the test leaves the file it wrote beside the build as
// <name>.actual for that reading; it never replaces a golden itself.

#include "golden_objects.h"

#include "model/base_schema.h"
#include "core/qstring_printer.h"
#include "project/dc_project.h"
#include "project/dc_tables.h"
#include "project/file_schema.h"
#include "project/map_list.h"
#include "project/oncompletion.h"
#include "project/options/global_options.h"
#include "project/options/default_option_files.h"
#include "project/options/options.h"
#include "project/persist/base_xml.h"
#include "project/persist/fast_xml_classes.h"
#include "project/project_files.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

namespace golden_files_test {

namespace {

QString GoldenPath(const QString& Name)
{
    return QDir(QStringLiteral(SQLQRX_FIXTURES_DIR "/golden")).filePath(Name);
}

QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first place where two texts part, with some text around it.
std::string FirstDifference(const QByteArray& Actual, const QByteArray& Golden)
{
    qsizetype at = 0;
    while (at < Actual.size() && at < Golden.size() && Actual[at] == Golden[at]) {
        ++at;
    }
    const qsizetype from = std::max<qsizetype>(0, at - 80);
    return "at byte " + std::to_string(at) + "\n  written: ..." + Actual.mid(from, 160).toStdString()
           + "\n  golden:  ..." + Golden.mid(from, 160).toStdString();
}

// Compares a written file with its golden; on a difference keeps the written
// file as <name>.actual in the current folder for a person to read.
void ExpectGolden(const QString& Written, const QString& Name)
{
    const QByteArray actual = ReadAll(Written);
    const QByteArray golden = ReadAll(GoldenPath(Name));
    if (actual != golden) {
        const QString kept = QDir::current().filePath(Name + QStringLiteral(".actual"));
        QFile::remove(kept);
        QFile::copy(Written, kept);
        ADD_FAILURE() << Name.toStdString() << " differs from its golden file " << GoldenPath(Name).toStdString()
                      << " " << FirstDifference(actual, golden) << "\n  the written file is kept as "
                      << kept.toStdString();
    }
}

// The differences of two object trees, without those of the size texts of
// a column made as it is: it holds RawSize 0 with empty texts, which reads
// back as a size of 0 with the texts "0".
QString RestoredDifferences(const TPersistent& Written, const TPersistent& Read)
{
    static const QRegularExpression derivedSize(QStringLiteral(R"(\.(Size|BaseSize): "" against "0"$)"));
    QStringList differences = PropertyDifferences(Written, Read);
    differences.removeIf([](const QString& Line) { return derivedSize.match(Line).hasMatch(); });
    return differences.join(u'\n');
}

// One server family and level.
struct SnapshotCase {
    const char* SchemaClass;
    TLoadType LoadType;
    const char* ServerVersion;
    const char* Golden;
};

void PrintTo(const SnapshotCase& Case, std::ostream* os)
{
    *os << Case.SchemaClass;
}

class SnapshotGoldenTest : public ::testing::TestWithParam<SnapshotCase> {
protected:
    QTemporaryDir FDir;
};

} // namespace

// Written from a schema holding an object of every kind its lists hold, the
// snapshot is the golden file; read back, it gives the same schema, which
// writes the same file again.
TEST_P(SnapshotGoldenTest, IsWrittenAsTheGoldenAndReadsBackEqual)
{
    const SnapshotCase& c = GetParam();
    std::unique_ptr<TBaseSchema> schema = MakeEveryKindSchema(QString::fromLatin1(c.SchemaClass));
    const QString written = FDir.filePath(QStringLiteral("written.xml"));
    {
        TFileSchema saver;
        FillGoldenSnapshot(saver, c.LoadType, QString::fromLatin1(c.ServerVersion));
        saver.SetSchema(schema.get());   // borrowed for the save
        const bool saved = saver.Save(written);
        saver.ReleaseSchema().release();
        ASSERT_TRUE(saved) << saver.FErrorMsg.toStdString();
    }
    ExpectGolden(written, QString::fromLatin1(c.Golden));

    TFileSchema loader;
    ASSERT_TRUE(loader.Load(GoldenPath(QString::fromLatin1(c.Golden)))) << loader.FErrorMsg.toStdString();
    ASSERT_NE(loader.Schema(), nullptr);
    EXPECT_EQ(loader.Schema()->ClassName(), QString::fromLatin1(c.SchemaClass));
    EXPECT_EQ(RestoredDifferences(*schema, *loader.Schema()).toStdString(), "");
    EXPECT_EQ(loader.ServerVersion, QString::fromLatin1(c.ServerVersion));
    EXPECT_EQ(loader.LoadType, c.LoadType);

    const QString again = FDir.filePath(QStringLiteral("again.xml"));
    ASSERT_TRUE(loader.Save(again)) << loader.FErrorMsg.toStdString();
    // Saved again, the schema read gives the same file, but for the size
    // texts of new columns (see RestoredDifferences).
    const QByteArray rewritten = ReadAll(again).replace("<Size>0</Size><BaseSize>0</BaseSize>",
                                                        "<Size></Size><BaseSize></BaseSize>");
    EXPECT_TRUE(rewritten == ReadAll(written)) << FirstDifference(rewritten, ReadAll(written));
}

INSTANTIATE_TEST_SUITE_P(
    Families, SnapshotGoldenTest,
    ::testing::Values(SnapshotCase{"TSQL2019Schema", ltSQLServer, "15.0.4345.5", "snapshot_sql2019.xml"},
                      SnapshotCase{"TOracle11Schema", ltOracle, "11.2.0.4.0", "snapshot_oracle11.xml"},
                      SnapshotCase{"TMySQLSchema", ltMySQL, "8.0.36", "snapshot_mysql8.xml"}),
    [](const auto& Info) { return std::string(Info.param.SchemaClass); });

namespace {

class ProjectGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSettings.FormatProjectXML = true;   // one element per line
        SetGlobalSystemSettings(&FSettings);
    }
    void TearDown() override { SetGlobalSystemSettings(nullptr); }

    TTempHome FHome;
    TSystemSettings FSettings;
    QTemporaryDir FDir;
};

} // namespace

// A data compare project holds every part a project file has: both
// connections, options, name maps, completion actions and the table and
// column mappings.
TEST_F(ProjectGoldenTest, IsWrittenAsTheGoldenAndReadsBackEqual)
{
    const QString name = QStringLiteral("project.rqx");
    TDataCompareProject project;
    FillGoldenProject(project);
    project.SetFilePath(FDir.path());
    ASSERT_TRUE(project.SaveProject()) << project.ProcessError().toStdString();
    ExpectGolden(project.GetFullFileName(), name);

    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("read")));
    const QString copy = FDir.filePath(QStringLiteral("read/") + QFileInfo(project.GetFullFileName()).fileName());
    ASSERT_TRUE(QFile::copy(GoldenPath(name), copy));
    std::unique_ptr<TBaseProject> loaded;
    ASSERT_EQ(OpenProjectFile(nullptr, copy, ptDataCompare, loaded), ProjectOpened)
        << loaded->ProcessError().toStdString();
    // The source's password is not saved: it stays in memory only. The
    // target's comes back from its stored form.
    auto* read = dynamic_cast<TDataCompareProject*>(loaded.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->SourceConnection()->Password.isEmpty());
    EXPECT_EQ(read->TargetConnection()->Password, QStringLiteral("s3cret-target"));
    project.SourceConnection()->Password.clear();
    // The grid widths of a table pair are not kept: the project writes
    // copies of its selected tables, and a copy leaves them out.
    auto* table = static_cast<TDCTable*>(project.MappedTables()->Items(0));
    EXPECT_FALSE(table->VisColSizes.isEmpty());
    table->VisColSizes.clear();
    table->VisColSizesSBS.clear();
    EXPECT_EQ(PropertyDifferences(project, *loaded).join(u'\n').toStdString(), "");

    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("again")));
    loaded->SetFilePath(FDir.filePath(QStringLiteral("again")));
    ASSERT_TRUE(loaded->SaveProject()) << loaded->ProcessError().toStdString();
    EXPECT_EQ(ReadAll(loaded->GetFullFileName()), ReadAll(project.GetFullFileName()));
}

namespace {

// The option files a user saves and the default option files share one
// layout: the whole option set under the root element.
QString WriteOptionsFile(const TOptions& Options, const QString& Path)
{
    TBaseXML xml;
    const QDomElement root = xml.NewDocument(QString::fromLatin1(DefaultOptionsRoot));
    if (!xml.ObjectSave({}, &Options, root, false)) {
        return {};
    }
    xml.SaveToFile(Path);
    return Path;
}

std::unique_ptr<TOptions> ReadOptionsFile(const QString& Path)
{
    TBaseXML xml;
    if (!xml.LoadFile(Path)) {
        return nullptr;
    }
    auto read = std::make_unique<TOptions>();
    xml.ObjectLoad(xml.Start(QString::fromLatin1(DefaultOptionsRoot)), read.get(), {});
    return read;
}

QString OptionsGoldenName(TOptionsType Type)
{
    return QStringLiteral("options_%1.xml").arg(QString::fromLatin1(QMetaEnum::fromType<TOptionsType>().valueToKey(Type)));
}

class OptionsGoldenTest : public ::testing::TestWithParam<TOptionsType> {
protected:
    void SetUp() override { TGlobalOptions::Create(); }
    void TearDown() override { TGlobalOptions::Free(); }

    QTemporaryDir FDir;
};

} // namespace

// The factory defaults of every kind of option set: every option group and
// every option with its default value, in the order of the file.
TEST_P(OptionsGoldenTest, FactoryDefaultsAreWrittenAsTheGoldenAndReadBackEqual)
{
    TOptions options;
    options.SetOptionsType(GetParam());
    const QString name = OptionsGoldenName(GetParam());
    const QString written = WriteOptionsFile(options, FDir.filePath(name));
    ASSERT_FALSE(written.isEmpty());
    ExpectGolden(written, name);

    const std::unique_ptr<TOptions> read = ReadOptionsFile(GoldenPath(name));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->OptionsType(), GetParam());
    EXPECT_EQ(PropertyDifferences(options, *read).join(u'\n').toStdString(), "");
}

// A type with a default option file stores its defaults in that layout and
// takes them from a file of it.
TEST_P(OptionsGoldenTest, DefaultOptionFilesHaveTheSameLayout)
{
    const QString defaults = DefaultOptionsFileName(GetParam());
    if (defaults.isEmpty()) {
        GTEST_SKIP() << "no default option file for this type";
    }
    TOptions options;
    options.ExternalFolder = FDir.path();
    options.SetOptionsType(GetParam());
    ASSERT_TRUE(options.SaveExternalDefaults());
    EXPECT_EQ(ReadAll(QDir(FDir.path()).filePath(defaults)), ReadAll(GoldenPath(OptionsGoldenName(GetParam()))));

    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(GoldenPath(OptionsGoldenName(GetParam())), QDir(other.path()).filePath(defaults)));
    TGlobalOptions::Free();
    TGlobalOptions::Create();
    TOptions loaded;
    loaded.ExternalFolder = other.path();
    loaded.SetOptionsType(GetParam());
    EXPECT_TRUE(TGlobalOptions::ItemOf(GetParam())->IsLoaded);
    EXPECT_EQ(PropertyDifferences(options, loaded).join(u'\n').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Types, OptionsGoldenTest,
    ::testing::Values(otSSView, otOraView, otMySQLView, otSSComp, otOraComp, otMySQLComp, otSSDataComp, otOraDataComp,
                      otMySQLDataComp, otSSOraComp, otSSMySQLComp, otOraMySQLComp, otSSOraDataComp,
                      otSSMySQLDataComp, otOraMySQLDataComp, otOraSSComp, otMySQLSSComp, otMySQLOraComp),
    [](const auto& Info) {
        return std::string(QMetaEnum::fromType<TOptionsType>().valueToKey(Info.param));
    });

}  // namespace golden_files_test
