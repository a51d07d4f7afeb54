/*
 * Tests saving and loading project files for every project type. Filled builds a project with
 * CreateProjectOfType and fills its common and type-specific fields. Each parameter case saves it
 * to a temporary folder and checks the order of the root's child elements and the file's
 * three-byte prefix. It then opens the file with OpenProjectFile, saves it again in a subfolder
 * and expects the same text. Further tests cover unsaved and saved passwords, a file that fails
 * partway through loading, and a file name that comes from the project name.
 */
#include "project/connection.h"
#include "project/server_connections.h"
#include "project/dc_project.h"
#include "project/map_list.h"
#include "project/oncompletion.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/project_files.h"
#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace project_file_test {

namespace {

// The expected order of the root's first children for every type. RootChildren is compared as a
// list, so the order counts.
const QStringList CommonElements = {
    QStringLiteral("ProjectName"), QStringLiteral("ProjectType"), QStringLiteral("SourceType"),
    QStringLiteral("SourceConnection"), QStringLiteral("Options"), QStringLiteral("ObjectLoadFilter"),
    QStringLiteral("ColumnLoadFilter"), QStringLiteral("OnCompletion"), QStringLiteral("SoundOnDone"),
};
// Compare projects write their own elements after the common ones.
const QStringList CompareElements = CommonElements + QStringList{
    QStringLiteral("MapList"), QStringLiteral("AutoRefreshAfterCompare"), QStringLiteral("GroupID"),
    QStringLiteral("TargetType"), QStringLiteral("TargetConnection"), QStringLiteral("TargetOptions"),
};

QByteArray ReadAll(const QString& File)
{
    QFile in(File);
    // An unreadable file gives an empty array, so the checks that use it fail instead of throwing.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The file with one element per line, so that a difference shows where it is.
std::string Readable(const QString& File)
{
    return ReadAll(File).replace("><", ">\n<").toStdString();
}

// The names of the root's child elements, in file order.
QStringList RootChildren(const QString& File)
{
    QXmlStreamReader xml(ReadAll(File));
    QStringList names;
    // A root not named Project yields an empty list, which cannot match any expected case.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Project")) {
        return names;
    }
    while (xml.readNextStartElement()) {
        names << xml.name().toString();
        // Skipping each child's body keeps nested elements out of the list.
        xml.skipCurrentElement();
    }
    return names;
}

// The text of the first element named Name anywhere in the file.
QString ElementText(const QString& File, const QString& Name)
{
    QXmlStreamReader xml(ReadAll(File));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == Name) {
            return xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    // "<absent>" tells a missing element apart from one that is present but empty, which the
    // password test relies on.
    return QStringLiteral("<absent>");
}

void FillCommon(TBaseProject& Project, const QString& SourceClass)
{
    Project.SetSourceType(SourceClass);
    Project.SetProjectName(QStringLiteral("Nightly check"));
    TBaseConnection* source = Project.SourceConnection();
    source->SetServerName(QStringLiteral("prod01"));
    source->SetUserName(QStringLiteral("reader"));
    // SavePassword is left unset for the source, so this password must never be written.
    source->Password = QStringLiteral("s3cret-source");
    source->CommandTimeout = 90;
    if (auto* server = dynamic_cast<TSQLConnection*>(source)) {
        // An undecided authentication kind is settled when it is read.
        server->SetAuthType(TSQLConnection::SQLServerAuth);
    }
    // Both filters hold < and &, so they must be escaped when written and come back unchanged.
    Project.ColumnLoadFilter = QStringLiteral("col <filter>");
    Project.SetObjectLoadFilter(QStringLiteral("obj & filter"));
    Project.SoundOnDone = sodCompare;
    Project.SetGroupID(3);
    TCompleteItem* action = Project.OnCompletion()->Add();
    action->ActionID = 1;
    action->ItemName = QStringLiteral("%p.sql");
    Project.OnCompletion()->Active = true;
}

void FillCompare(TSchemaCompareProject& Project)
{
    FillCommon(Project, QStringLiteral("TSQLConnection"));
    Project.SetTargetType(QStringLiteral("TMySQLConnection"));
    Project.TargetConnection()->SetServerName(QStringLiteral("stage02"));
    Project.TargetConnection()->Password = QStringLiteral("s3cret-target");
    // Only the target connection is allowed to save its password.
    Project.TargetConnection()->SavePassword = true;
    Project.AutoRefreshAfterCompare = true;
    Project.MapList()->SetActive(true);
    TMapItem* item = Project.MapList()->Add();
    item->SetSourceName(QStringLiteral("dbo"));
    item->SetTargetName(QStringLiteral("sales"));
    Project.CreateOptions();
}

struct TProjectCase {
    TProjectType Type;
    QStringList Elements;
};

class ProjectFileTest : public ::testing::TestWithParam<TProjectCase> {
protected:
    // The last branch treats every other type as a schema view through an unchecked cast. The
    // data-compare block runs after the chain, not as one of its branches, so it adds to whatever
    // the chain already filled.
    std::unique_ptr<TBaseProject> Filled(TProjectType Type)
    {
        std::unique_ptr<TBaseProject> project;
        CreateProjectOfType(nullptr, Type, project);
        if (auto* compare = dynamic_cast<TSchemaCompareProject*>(project.get())) {
            FillCompare(*compare);
        } else if (auto* snapshot = dynamic_cast<TSnapProject*>(project.get())) {
            FillCommon(*snapshot, QStringLiteral("TSnapshotConnection"));
            snapshot->DefaultSnapshot = QStringLiteral("daily.snp");
            snapshot->SchemaFilterActive = true;
        } else {
            FillCommon(*project, QStringLiteral("TOracleConnection"));
            static_cast<TSchemaViewProject&>(*project).SchemaFilterActive = true;
            project->CreateOptions();
        }
        if (auto* data = dynamic_cast<TDataCompareProject*>(project.get())) {
            TDCTable* table = data->MappedTables()->Add();
            table->SrcOwner = QStringLiteral("dbo");
            table->SrcTable = QStringLiteral("Orders");
            table->SetSelected(true);
            TDCColumn* column = table->MappedCols()->Add();
            column->SrcCol = QStringLiteral("ID");
            column->SetSrcType(QStringLiteral("[int]"));
            column->IndexPos = 1;
            data->SetSelectionFlag(7, true);
            data->SetUpdateMode(3);
        }
        return project;
    }

    TTempHome FHome;
    QTemporaryDir FDir;
};

TEST_P(ProjectFileTest, TheFileHoldsTheElementsInOrderAndReadsBackEqual)
{
    const TProjectCase& c = GetParam();
    std::unique_ptr<TBaseProject> project = Filled(c.Type);
    project->SetFilePath(FDir.path());
    ASSERT_TRUE(project->SaveProject()) << project->ProcessError().toStdString();
    const QString file = project->GetFullFileName();
    EXPECT_EQ(RootChildren(file), c.Elements);
    EXPECT_EQ(ReadAll(file).left(3), QByteArray("\xEF\xBB\xBF"));

    std::unique_ptr<TBaseProject> loaded;
    ASSERT_EQ(OpenProjectFile(nullptr, file, c.Type, loaded), ProjectOpened) << loaded->ProcessError().toStdString();
    EXPECT_EQ(loaded->ClassName(), project->ClassName());
    EXPECT_EQ(loaded->SourceConnection()->ServerName(), QStringLiteral("prod01"));
    // The file name comes from the project name, so the second save needs its own folder to avoid
    // overwriting the first file.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("again")));
    loaded->SetFilePath(FDir.filePath(QStringLiteral("again")));
    ASSERT_TRUE(loaded->SaveProject()) << loaded->ProcessError().toStdString();
    // Readable splits both files at each element, so a mismatch shows the differing element.
    EXPECT_EQ(Readable(loaded->GetFullFileName()), Readable(file));
}

TEST_P(ProjectFileTest, AnUnsavedPasswordNeverReachesTheFileAndStaysInMemory)
{
    std::unique_ptr<TBaseProject> project = Filled(GetParam().Type);
    project->SetFilePath(FDir.path());
    ASSERT_TRUE(project->SaveProject());
    const QString file = project->GetFullFileName();
    EXPECT_FALSE(ReadAll(file).contains("s3cret"));
    // The Password element is written but empty, so ElementText returns an empty string rather
    // than "<absent>".
    EXPECT_EQ(ElementText(file, QStringLiteral("Password")), QString());
    EXPECT_EQ(project->SourceConnection()->Password, QStringLiteral("s3cret-source"));

    std::unique_ptr<TBaseProject> loaded;
    ASSERT_EQ(OpenProjectFile(nullptr, file, GetParam().Type, loaded), ProjectOpened);
    EXPECT_TRUE(loaded->SourceConnection()->Password.isEmpty());
    if (auto* compare = dynamic_cast<TSchemaCompareProject*>(loaded.get())) {
        EXPECT_EQ(compare->TargetConnection()->Password, QStringLiteral("s3cret-target"));
        // The target's saved password is read back, and TargetOptions is null on the loaded
        // project.
        EXPECT_EQ(compare->TargetOptions(), nullptr);
    }
}

TEST_P(ProjectFileTest, AFileThatFailsMidwayLeavesTheProjectAsItWas)
{
    std::unique_ptr<TBaseProject> project = Filled(GetParam().Type);
    project->SetFilePath(FDir.path());
    ASSERT_TRUE(project->SaveProject());
    const QString file = project->GetFullFileName();
    // The name is read before the connection class, which no longer exists.
    QByteArray text = ReadAll(file);
    // 12 is the length of "<SourceType>", so from points just past the opening tag and only the
    // class name between the tags is replaced.
    const qsizetype from = text.indexOf("<SourceType>") + 12;
    text.replace(from, text.indexOf("</SourceType>") - from, "TRetiredConnection");
    QFile spoiled(file);
    ASSERT_TRUE(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
    spoiled.write(text);
    spoiled.close();

    std::unique_ptr<TBaseProject> reader;
    CreateProjectOfType(nullptr, GetParam().Type, reader);
    reader->SetFullFileName(file);
    // A value set before loading, which a failed load must leave as it is.
    reader->ColumnLoadFilter = QStringLiteral("kept");
    EXPECT_FALSE(reader->LoadProject());
    EXPECT_FALSE(reader->ProcessError().isEmpty());
    EXPECT_FALSE(reader->IsLoaded());
    EXPECT_EQ(reader->ColumnLoadFilter, QStringLiteral("kept"));
    // The project name comes before SourceType in the file, yet it must not stay set: a load that
    // fails changes nothing.
    EXPECT_TRUE(reader->ProjectName().isEmpty()) << reader->ProjectName().toStdString();
    EXPECT_EQ(reader->SourceConnection(), nullptr);
    EXPECT_EQ(reader->OnCompletion()->Count(), 0);
}

// The elements each type writes after the common ones, in file order.
const TProjectCase ProjectCases[] = {
    {ptSchemaView, CommonElements + QStringList{QStringLiteral("GroupID"), QStringLiteral("MapList"),
                                                QStringLiteral("SchemaFilterActive")}},
    {ptSnapshot, CommonElements + QStringList{QStringLiteral("DefaultSnapshot"), QStringLiteral("SchemaFilterActive")}},
    {ptSchemaCompare, CompareElements},
    {ptDataCompare, CompareElements + QStringList{
        QStringLiteral("Undefined"), QStringLiteral("MappedTables"), QStringLiteral("StoreDiffData"),
        QStringLiteral("StoreInSourceData"), QStringLiteral("StoreInTargetData"),
        QStringLiteral("StoreIdenticalData"), QStringLiteral("InitialSelection"), QStringLiteral("UpdateMode"),
        QStringLiteral("ShownSettings")}},
};

// No name generator is given, so gtest numbers these cases 0 to 3.
INSTANTIATE_TEST_SUITE_P(EveryType, ProjectFileTest, ::testing::ValuesIn(ProjectCases));

TEST(ProjectFileFormTest, ASavedPasswordIsStoredEncodedAndTheProjectNameSetsTheFileName)
{
    TTempHome home;
    QTemporaryDir dir;
    TSchemaCompareProject project;
    FillCompare(project);
    project.SetFilePath(dir.path());
    ASSERT_TRUE(project.SaveProject());
    const QString stored = ElementText(project.GetFullFileName(), QStringLiteral("TargetConnection"));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    // The target password is stored in an encoded form that starts with "!".
    EXPECT_TRUE(ReadAll(project.GetFullFileName()).contains("<Password>!"));

    // The copy has a different file name, yet Filename after loading is the project name stored
    // inside the file.
    const QString renamed = dir.filePath(QStringLiteral("other name.rqx"));
    ASSERT_TRUE(QFile::copy(project.GetFullFileName(), renamed));
    std::unique_ptr<TBaseProject> loaded;
    ASSERT_EQ(OpenProjectFile(nullptr, renamed, ptSchemaCompare, loaded), ProjectOpened);
    EXPECT_EQ(loaded->Filename(), QStringLiteral("Nightly check"));
    EXPECT_EQ(loaded->MapList()->Count(), 1);
    EXPECT_EQ(loaded->OnCompletion()->Count(), 1);
    EXPECT_EQ(loaded->Options()->OptionsType(), otSSMySQLComp);
}

} // namespace

}  // namespace project_file_test
