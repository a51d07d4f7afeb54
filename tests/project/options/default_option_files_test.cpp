/*
 * Tests how option sets of each type take their defaults from one XML file per type in an external
 * folder, and how TGlobalOptions caches those defaults for a run. The fixture gives each test its
 * own temporary folder and a fresh cache, built in SetUp and freed in TearDown. NewSet sets
 * ExternalFolder before SetOptionsType, because the tests show that a set reads or copies its
 * defaults when it gets its type. SaveDefaults writes a file through SaveExternalDefaults, and
 * Restart frees and rebuilds the cache so the next set of a type reads its file again.
 */
#include "project/options/default_option_files.h"

#include "core/qstring_printer.h"
#include "project/options/global_options.h"
#include "project/options/options.h"
#include "project/persist/base_xml.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace default_option_files_test {

namespace {

TEST(DefaultOptionFiles, NameOneFilePerTypeWithDefaults)
{
    // Indexed by type value. An empty name means the type has no defaults file, as for 0 and for
    // 17 to 21. Index 16, which the cross-server tests below save as otOraSSComp, has a file name
    // of its own.
    const char* const names[] = {"", "Zarvo_GO_SSView.xml", "Zarvo_GO_ORView.xml", "Zarvo_GO_MYView.xml",
        "Zarvo_GO_SSComp.xml", "Zarvo_GO_ORComp.xml", "Zarvo_GO_MYComp.xml", "Zarvo_GO_SSDComp.xml",
        "Zarvo_GO_ORDComp.xml", "Zarvo_GO_MYDComp.xml", "Zarvo_GO_SOComp.xml", "Zarvo_GO_SMComp.xml",
        "Zarvo_GO_OMComp.xml", "Zarvo_GO_SODComp.xml", "Zarvo_GO_SMDComp.xml", "Zarvo_GO_OMDComp.xml",
        "Zarvo_GO_OSComp.xml", "", "", "", "", ""};
    // Runs over all 22 entries of the table, including the types after the last one with a file,
    // which must map to an empty name.
    for (int type = 0; type < 22; ++type) {
        EXPECT_EQ(DefaultOptionsFileName(static_cast<TOptionsType>(type)), QString::fromLatin1(names[type])) << type;
        // Only otOraSSComp has an earlier file name, which is the name the other direction now
        // uses. Every other type gets an empty string.
        const QString earlier = type == otOraSSComp ? QStringLiteral("Zarvo_GO_SOComp.xml") : QString();
        EXPECT_EQ(EarlierDefaultOptionsFileName(static_cast<TOptionsType>(type)), earlier) << type;
    }
}

// A run's default cache and a project folder of its own for each test.
class DefaultOptionFilesTest : public ::testing::Test {
protected:
    // Stops the test if the temporary folder could not be made, then builds the default cache that
    // new sets copy from.
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        TGlobalOptions::Create();
    }
    // Frees the cache so the next test starts from an unloaded one.
    void TearDown() override { TGlobalOptions::Free(); }

    // A new set of Type that takes its defaults from Folder.
    std::unique_ptr<TOptions> NewSet(TOptionsType Type, const QString& Folder) const
    {
        auto options = std::make_unique<TOptions>();
        // The folder must be set before the type, because SetOptionsType is the call where the set
        // picks up its defaults.
        options->ExternalFolder = Folder;
        options->SetOptionsType(Type);
        return options;
    }
    // The usual case, with defaults from this test's temporary folder.
    std::unique_ptr<TOptions> NewSet(TOptionsType Type) const { return NewSet(Type, Folder()); }

    // Saves a set of Type whose table options ignore collations and whose
    // script starts with PreScript.
    void SaveDefaults(TOptionsType Type, const QString& PreScript) const
    {
        const std::unique_ptr<TOptions> options = NewSet(Type);
        options->GetTableOptions()->IgnoreCollation = true;
        options->GetScriptOptions()->PreScript = PreScript;
        // In a void helper, ASSERT_TRUE only returns from the helper. The calling test carries on,
        // with the failure recorded.
        ASSERT_TRUE(options->SaveExternalDefaults());
    }

    // Acts as a new run: the cache is rebuilt empty, so the next set of each type reads its file
    // instead of copying cached values.
    static void Restart()
    {
        TGlobalOptions::Free();
        TGlobalOptions::Create();
    }

    QString Folder() const { return FFolder.path(); }
    QString PathOf(const QString& FileName) const { return QDir(Folder()).filePath(FileName); }
    // Lists regular files only, so the tests can check that a save wrote exactly its type's file
    // and nothing more.
    QStringList Files() const { return QDir(Folder()).entryList(QDir::Files); }

    // The QFile closes when it leaves scope, so the content is on disk before the next set reads
    // it.
    void WriteFile(const QString& FileName, const QByteArray& Content) const
    {
        QFile file(PathOf(FileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Content);
    }

private:
    // Removed with its contents when the fixture is destroyed, so tests never see each other's
    // files.
    QTemporaryDir FFolder;
};

// A set with an empty folder neither reads the file saved for its type nor saves one.
// SaveExternalDefaults returns false, and the folder still holds only the file written first.
TEST_F(DefaultOptionFilesTest, WithoutAFolderNothingIsReadOrWritten)
{
    SaveDefaults(otSSComp, "SET NOCOUNT ON");
    const std::unique_ptr<TOptions> options = NewSet(otSSComp, QString());
    EXPECT_FALSE(options->GetTableOptions()->IgnoreCollation);
    options->GetTableOptions()->IgnoreCollation = true;
    EXPECT_FALSE(options->SaveExternalDefaults());
    EXPECT_EQ(Files(), QStringList{"Zarvo_GO_SSComp.xml"});
}

// With no file, the set keeps its factory values and the cache entry stays unloaded, so a file
// written later would still be read.
TEST_F(DefaultOptionFilesTest, AnEmptyFolderGivesFactoryDefaults)
{
    const std::unique_ptr<TOptions> options = NewSet(otSSComp);
    EXPECT_FALSE(options->GetTableOptions()->IgnoreCollation);
    EXPECT_TRUE(options->GetScriptOptions()->PreScript.isEmpty());
    EXPECT_FALSE(TGlobalOptions::ItemOf(otSSComp)->IsLoaded);
}

TEST_F(DefaultOptionFilesTest, SavedDefaultsServeTheNextSetAtOnce)
{
    SaveDefaults(otSSComp, "SET NOCOUNT ON");
    // Reads the saved file back to check the expected root element and that OptionsType holds 4,
    // the index of the SSComp name in the first test's table.
    QFile file(PathOf("Zarvo_GO_SSComp.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    EXPECT_EQ(document.documentElement().tagName(), "SQLZarvoOptions");
    EXPECT_EQ(document.documentElement().firstChildElement("OptionsType").text(), "4");

    // A set made right after the save already has the saved values without a restart, so the save
    // also updates the cached defaults.
    const std::unique_ptr<TOptions> options = NewSet(otSSComp);
    EXPECT_TRUE(options->GetTableOptions()->IgnoreCollation);
    EXPECT_EQ(options->GetScriptOptions()->PreScript, "SET NOCOUNT ON");
    // Options the classes hold without publishing keep their factory values.
    EXPECT_TRUE(options->GetScriptOptions()->ShowExtended);
    // Saved defaults stay with their own type: an Oracle compare set has no file here and keeps
    // the factory value.
    EXPECT_FALSE(NewSet(otOraComp)->GetTableOptions()->IgnoreCollation);
}

// After a restart the first set reads the file; later sets copy the cached
// defaults, so a file removed meanwhile still counts.
TEST_F(DefaultOptionFilesTest, ReadsEachFileOncePerRun)
{
    SaveDefaults(otSSComp, "SET NOCOUNT ON");
    Restart();
    EXPECT_TRUE(NewSet(otSSComp)->GetTableOptions()->IgnoreCollation);
    EXPECT_TRUE(TGlobalOptions::ItemOf(otSSComp)->IsLoaded);
    // With the file gone, a second set still gets the saved values, which come from the cache
    // filled by the first set.
    ASSERT_TRUE(QFile::remove(PathOf("Zarvo_GO_SSComp.xml")));
    const std::unique_ptr<TOptions> second = NewSet(otSSComp);
    EXPECT_TRUE(second->GetTableOptions()->IgnoreCollation);
    EXPECT_EQ(second->GetScriptOptions()->PreScript, "SET NOCOUNT ON");
    // An empty folder bypasses the cache as well as the file.
    EXPECT_FALSE(NewSet(otSSComp, QString())->GetTableOptions()->IgnoreCollation);
    // After another restart nothing is cached and the file is gone, so the factory value comes
    // back.
    Restart();
    EXPECT_FALSE(NewSet(otSSComp)->GetTableOptions()->IgnoreCollation);
}

// SQL Server to Oracle and Oracle to SQL Server compares keep apart what
// each saved, across a restart as well.
TEST_F(DefaultOptionFilesTest, BothDirectionsOfACrossServerCompareKeepTheirOwnDefaults)
{
    // Each direction saves to its own file. The loop checks both first from the cache and then,
    // after a restart, from the files.
    SaveDefaults(otOraSSComp, "-- Oracle to SQL Server");
    SaveDefaults(otSSOraComp, "-- SQL Server to Oracle");
    for (bool restarted : {false, true}) {
        if (restarted) {
            Restart();
        }
        EXPECT_EQ(NewSet(otOraSSComp)->GetScriptOptions()->PreScript, "-- Oracle to SQL Server");
        EXPECT_EQ(NewSet(otSSOraComp)->GetScriptOptions()->PreScript, "-- SQL Server to Oracle");
    }
    // Sorting makes the comparison independent of the order in which the directory lists files.
    QStringList files = Files();
    files.sort();
    EXPECT_EQ(files, (QStringList{"Zarvo_GO_OSComp.xml", "Zarvo_GO_SOComp.xml"}));
}

// Earlier versions wrote the Oracle to SQL Server defaults to the file of
// the other direction; they still serve the type that wrote them.
TEST_F(DefaultOptionFilesTest, TheEarlierSharedFileServesTheTypeThatWroteIt)
{
    SaveDefaults(otOraSSComp, "-- Oracle to SQL Server");
    // Moves the saved file to the name EarlierDefaultOptionsFileName gives for otOraSSComp, so
    // only that name exists.
    ASSERT_TRUE(QFile::rename(PathOf("Zarvo_GO_OSComp.xml"), PathOf("Zarvo_GO_SOComp.xml")));
    Restart();
    // otOraSSComp still finds its defaults when only the earlier name is present.
    EXPECT_EQ(NewSet(otOraSSComp)->GetScriptOptions()->PreScript, "-- Oracle to SQL Server");
    // The file holds the other type's defaults, so otSSOraComp, even though the name is its own,
    // keeps its factory values.
    EXPECT_TRUE(NewSet(otSSOraComp)->GetScriptOptions()->PreScript.isEmpty());
}

// Files of another type, of a type without options or without the root
// element give factory defaults and leave the cache unloaded.
TEST_F(DefaultOptionFilesTest, IgnoresFilesThatHoldNoDefaultsOfTheType)
{
    // In order: the value of a different type, 0 and 19 (both with empty names in the first test's
    // table), no OptionsType element, and the right type under a different root element.
    const QByteArray contents[] = {
        "<SQLZarvoOptions><OptionsType>5</OptionsType></SQLZarvoOptions>",
        "<SQLZarvoOptions><OptionsType>0</OptionsType></SQLZarvoOptions>",
        "<SQLZarvoOptions><OptionsType>19</OptionsType></SQLZarvoOptions>",
        "<SQLZarvoOptions><TableOptions><IgnoreCollation>1</IgnoreCollation></TableOptions></SQLZarvoOptions>",
        "<Options><OptionsType>4</OptionsType><TableOptions><IgnoreCollation>1</IgnoreCollation></TableOptions>"
        "</Options>",
    };
    // Each pass rewrites the same file. Because no case loads, the cache stays unloaded and every
    // pass reads the file anew.
    for (const QByteArray& content : contents) {
        WriteFile("Zarvo_GO_SSComp.xml", content);
        const std::unique_ptr<TOptions> options = NewSet(otSSComp);
        EXPECT_EQ(options->OptionsType(), otSSComp);
        EXPECT_FALSE(options->GetTableOptions()->IgnoreCollation) << content.toStdString();
        EXPECT_FALSE(TGlobalOptions::ItemOf(otSSComp)->IsLoaded);
        // The rejected file does not change the type of the cache entry either.
        EXPECT_EQ(TGlobalOptions::ItemOf(otSSComp)->OptionsType(), otSSComp);
    }
}

TEST_F(DefaultOptionFilesTest, AFileThatDoesNotParseIsReported)
{
    // The closing tag does not match, so the XML fails to parse.
    WriteFile("Zarvo_GO_SSComp.xml", "<SQLZarvoOptions><OptionsType>4</Options");
    TOptions options;
    options.ExternalFolder = Folder();
    // The parse error comes out of SetOptionsType. The set still gets its type and factory-default
    // objects, as the next lines check.
    EXPECT_THROW(options.SetOptionsType(otSSComp), EBaseXMLError);
    EXPECT_EQ(options.OptionsType(), otSSComp);
    ASSERT_NE(options.GetTableOptions(), nullptr);
    EXPECT_FALSE(options.GetTableOptions()->IgnoreCollation);
}

// Nothing reached the file, so nothing becomes the default.
TEST_F(DefaultOptionFilesTest, AFailedSaveLeavesTheCachedDefaults)
{
    // The folder does not exist, so writing the file fails.
    const std::unique_ptr<TOptions> options = NewSet(otSSComp, QDir(Folder()).filePath("missing/folder"));
    options->GetTableOptions()->IgnoreCollation = true;
    // A failed write throws, whereas sets with no folder or no file name return false.
    EXPECT_THROW(options->SaveExternalDefaults(), EBaseXMLError);
    // The cache is updated only after the file has been written.
    EXPECT_FALSE(TGlobalOptions::ItemOf(otSSComp)->GetTableOptions()->IgnoreCollation);
    EXPECT_FALSE(NewSet(otSSComp)->GetTableOptions()->IgnoreCollation);
}

TEST_F(DefaultOptionFilesTest, TypesWithoutAFileNeverUseOne)
{
    // Writes the SQL Server to MySQL file. otMySQLSSComp has no file name of its own and must not
    // read that file.
    SaveDefaults(otSSMySQLComp, "-- SQL Server to MySQL");
    const std::unique_ptr<TOptions> options = NewSet(otMySQLSSComp);
    EXPECT_TRUE(options->GetScriptOptions()->PreScript.isEmpty());
    // There is nowhere to write, so the save returns false and adds no file.
    EXPECT_FALSE(options->SaveExternalDefaults());
    EXPECT_EQ(Files(), QStringList{"Zarvo_GO_SMComp.xml"});
    // With the cache freed, even a type that has a file neither reads it nor saves, so sets depend
    // on TGlobalOptions having been created.
    TGlobalOptions::Free();
    const std::unique_ptr<TOptions> withoutCache = NewSet(otSSMySQLComp);
    EXPECT_TRUE(withoutCache->GetScriptOptions()->PreScript.isEmpty());
    EXPECT_FALSE(withoutCache->SaveExternalDefaults());
}

// A data compare set stores its internal table and script options and its
// data options.
TEST_F(DefaultOptionFilesTest, DataCompareSetsKeepEveryGroup)
{
    {
        const std::unique_ptr<TOptions> options = NewSet(otSSDataComp);
        options->GetTableOptions()->IgnoreCollation = true;
        // Sets one value in each group a data compare set stores, through the same accessors a
        // project uses.
        options->GetDataScriptOptions()->StopOnErrors = 3;
        options->GetDataCompareOptions()->IgnoreCase = false;
        options->DataExportOptions()->NullAs = "{empty}";
        options->DataMapOptions()->IncludeViews = true;
        ASSERT_TRUE(options->SaveExternalDefaults());
    }
    Restart();
    const std::unique_ptr<TOptions> options = NewSet(otSSDataComp);
    // Read back through InternalTableOptions, because a data compare set keeps its table options
    // there. UseInternalTableOptions, checked last, says they are the ones in force.
    EXPECT_TRUE(options->InternalTableOptions()->IgnoreCollation);
    EXPECT_EQ(options->GetDataScriptOptions()->StopOnErrors, 3);
    EXPECT_FALSE(options->GetDataCompareOptions()->IgnoreCase);
    EXPECT_EQ(options->DataExportOptions()->NullAs, "{empty}");
    EXPECT_TRUE(options->DataMapOptions()->IncludeViews);
    EXPECT_TRUE(options->UseInternalTableOptions);
}

} // namespace

}  // namespace default_option_files_test
