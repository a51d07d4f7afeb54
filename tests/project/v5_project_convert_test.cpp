/*
 * Tests how TXML_V5_Project::ConvertToV6 turns a loaded version-5 project file into a version-6
 * project. ConnectionItems builds a Connections section of numbered items, the fixture writes it
 * under a Project root, and LoadFile reads it. ConvertToV6 then fills the test's FProject. The
 * tests check which project type, connection kind and options come out for a given item count,
 * file extension and suggested type, and which result codes refuse a file and leave FProject
 * empty. FHome lives as long as each test.
 */
#include "project/v5_project.h"

#include "core/stored_password.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/server_connections.h"
#include "temp_home.h"
#include "v5_fixture.h"

namespace v5_project_convert_test {

using namespace Qt::StringLiterals;

namespace {

// Item i carries srv<i>, u<i>, db<i>, svc<i> and the clear-marked password pw<i>, so a test can
// tell which item ended up on which side. A Count of 0 gives an empty Connections element.
QString ConnectionItems(int Count)
{
    QString items;
    for (int i = 1; i <= Count; ++i) {
        items += u"<LItem><ServerName>srv%1</ServerName><User>u%1</User><Database>db%1</Database>"
                 u"<ServiceName>svc%1</ServiceName><Password Clear=\"1\">pw%1</Password></LItem>"_s.arg(i);
    }
    return u"<Connections>"_s + items + u"</Connections>"_s;
}

// Each test gets its own reader and project, so a project filled by one conversion can only leak
// into the next call within the same test.
class V5ConvertTest : public TV5FileFixture {
protected:
    // Loads a file of Count connection items and converts it.
    int Convert(const QString& FileName, int Count, TProjectType Suggested, const QString& Options = QString())
    {
        // A failed load shows the reader's LoadErrorDetail in the test output, but the conversion
        // below still runs because this is an EXPECT, not an ASSERT.
        EXPECT_TRUE(FReader.LoadFile(WriteProject(FileName, ConnectionItems(Count) + Options))) << FReader.LoadErrorDetail().toStdString();
        // The reader writes the converted project into FProject and returns the result code, such
        // as V5Converted.
        return FReader.ConvertToV6(FProject, Suggested);
    }
    // This is null when the project is not a TSchemaCompareProject or a subclass. Data compare
    // projects pass this cast too, as DataCompareProjectsTakeTheConvertedOptions shows.
    TSchemaCompareProject* Compare() const { return dynamic_cast<TSchemaCompareProject*>(FProject.get()); }

    TTempHome FHome;
    TXML_V5_Project FReader;
    std::unique_ptr<TBaseProject> FProject;
};

TEST_F(V5ConvertTest, OneConnectionMakesASchemaViewWhateverWasSuggested)
{
    // A file with a single connection becomes a schema view whatever type is suggested. FProject
    // is reset first so each pass starts without the previous pass's project.
    for (TProjectType suggested : {ptSchemaCompare, ptDataCompare, ptSnapshot}) {
        FProject.reset();
        ASSERT_EQ(Convert(u"Sales.Q1.szp"_s, 1, suggested), TXML_V5_Project::V5Converted);
        ASSERT_NE(FProject, nullptr);
        EXPECT_EQ(FProject->GetProjectType(), ptSchemaView);
        // Only the part of "Sales.Q1.szp" before the first dot becomes the project name.
        EXPECT_EQ(FProject->ProjectName(), u"Sales");
        auto* source = dynamic_cast<TSQLConnection*>(FProject->SourceConnection());
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->ServerName(), u"srv1");
        EXPECT_EQ(source->Database(), u"db1");
        // The clear-marked pw1 arrives as plain text with SavePassword on, and a user name is
        // present, so Windows authentication stays off.
        EXPECT_EQ(source->Password, u"pw1");
        EXPECT_TRUE(source->SavePassword);
        EXPECT_FALSE(source->UseWinAuth());
    }
}

TEST_F(V5ConvertTest, OracleFilesGiveOracleConnectionsOnBothSidesFromTheFirstTwoItems)
{
    // The extension is matched regardless of case here (".OZP"). Of the three items only the first
    // two are used, for source and target.
    ASSERT_EQ(Convert(u"hr.OZP"_s, 3, ptSchemaCompare), TXML_V5_Project::V5Converted);
    ASSERT_NE(Compare(), nullptr);
    EXPECT_EQ(FProject->GetProjectType(), ptSchemaCompare);
    auto* source = dynamic_cast<TOracleConnection*>(FProject->SourceConnection());
    auto* target = dynamic_cast<TOracleConnection*>(Compare()->TargetConnection());
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(source->ServiceName(), u"svc1");
    EXPECT_EQ(target->ServiceName(), u"svc2");
    EXPECT_EQ(target->ConnectStyle(), octBasic);
    ASSERT_NE(FProject->Options(), nullptr);
    EXPECT_EQ(FProject->Options()->OptionsType(), otOraComp);
}

TEST_F(V5ConvertTest, DataCompareProjectsTakeTheConvertedOptions)
{
    // The Options element follows Connections inside the root. MatchNullToEmptyString maps onto
    // MatchNull_toString in the data compare options.
    ASSERT_EQ(Convert(u"d.szp"_s, 2, ptDataCompare,
                      u"<Options><MatchNullToEmptyString>true</MatchNullToEmptyString></Options>"_s),
              TXML_V5_Project::V5Converted);
    EXPECT_EQ(FProject->GetProjectType(), ptDataCompare);
    ASSERT_NE(FProject->Options(), nullptr);
    ASSERT_NE(FProject->Options()->GetDataCompareOptions(), nullptr);
    EXPECT_TRUE(FProject->Options()->GetDataCompareOptions()->MatchNull_toString);
    ASSERT_NE(Compare(), nullptr);
    EXPECT_EQ(Compare()->TargetConnection()->ServerName(), u"srv2");
}

TEST_F(V5ConvertTest, RefusesFilesItCannotConvert)
{
    // Zero items give V5NoConnections. Two items with a snapshot suggestion give
    // V5TypeUnsupported. In both cases FProject stays null.
    EXPECT_EQ(Convert(u"none.szp"_s, 0, ptSchemaCompare), TXML_V5_Project::V5NoConnections);
    EXPECT_EQ(FProject, nullptr);
    EXPECT_EQ(Convert(u"two.szp"_s, 2, ptSnapshot), TXML_V5_Project::V5TypeUnsupported);
    EXPECT_EQ(FProject, nullptr);
}

} // namespace

}  // namespace v5_project_convert_test
