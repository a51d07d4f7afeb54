#include "load/oracle/ora_load.h"

#include "ora_load_replay.h"

#include "model/base_list.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_tablespace.h"

#include <gtest/gtest.h>

namespace {

enum { TablespaceFields = 19 };

class OracleLoadTablespacesTest : public OracleReplayLoadTest {
protected:
    TOracleCatalog* Space(const char* Name) const
    {
        return dynamic_cast<TOracleCatalog*>(Load.OraSchema()->Catalogs()->GetDict(QString::fromLatin1(Name)));
    }

    static QString FileText(const TOracleCatalog& Space, int Index)
    {
        const auto* File = Space.Files()->ItemAs<TOracleDatafile>(Index);
        return File->Filename + u' ' + QString::number(File->Bytes) + (File->AutoExtensible ? u'+' : u'-');
    }
};

struct TablespaceQueryCase {
    QString Version;
    const char* Golden;
};

class OracleTablespaceQueryTest : public OracleLoadTablespacesTest,
                                  public ::testing::WithParamInterface<TablespaceQueryCase> {};

TEST_P(OracleTablespaceQueryTest, TheGoldenTextOfTheVersion)
{
    UseVersion(GetParam().Version);
    EXPECT_EQ(Load.TablespaceQueryLines(Connect.ServerVersion()).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
        GoldenSql(GetParam().Golden));
}

INSTANTIATE_TEST_SUITE_P(Versions, OracleTablespaceQueryTest,
    ::testing::Values(TablespaceQueryCase{QStringLiteral("9.2.0.8"), "tablespaces_9i.sql"},
        TablespaceQueryCase{QStringLiteral("10.2.0.5"), "tablespaces_10g.sql"},
        TablespaceQueryCase{QStringLiteral("19.0.0.0.0"), "tablespaces_10g.sql"}));

TEST_F(OracleLoadTablespacesTest, DataAndTempFilesJoinTheirTablespace)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    Load.OraSchema()->SelectCatalogRole = true;
    const Cells App{{0, QStringLiteral("APP_DATA")}, {1, QStringLiteral("PERMANENT")}, {2, QStringLiteral("NO")},
        {5, QStringLiteral("8192")}, {7, QStringLiteral("LOGGING")}, {9, QStringLiteral("ONLINE")},
        {10, QStringLiteral("LOCAL")}, {11, QStringLiteral("SYSTEM")}, {12, QStringLiteral("AUTO")},
        {13, QStringLiteral("NOT APPLY")}, {18, QStringLiteral("64")}};
    auto With = [](Cells Row, const Cells& Extra) {
        for (const auto& [Pos, Value] : Extra)
            Row[Pos] = Value;
        return Row;
    };
    Use("tablespaces_10g.sql", TablespaceFields,
        {With(App, {{3, QStringLiteral("/u01/app_data01.dbf")}, {4, QStringLiteral("100")}, {6, QStringLiteral("YES")}}),
            With(App, {{3, QStringLiteral("/u01/app_data02.dbf")}, {4, QStringLiteral("0")}, {6, QStringLiteral("NO")}}),
            Cells{{0, QStringLiteral("APP_TEMP")}, {1, QStringLiteral("TEMPORARY")}, {14, QStringLiteral("/u01/temp01.dbf")},
                {15, QStringLiteral("2048")}, {16, QStringLiteral("YES")}, {17, QStringLiteral("TEMP_GROUP")}},
            Cells{{0, QStringLiteral("APP_UNDO")}, {1, QStringLiteral("UNDO")}, {3, QStringLiteral("/u01/undo.dbf")},
                {4, QStringLiteral("10")}}});
    ASSERT_TRUE(Load.LoadTablespaces()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();
    ASSERT_EQ(Load.OraSchema()->Catalogs()->Count(), 3);

    const TOracleCatalog* Data = Space("APP_DATA");
    ASSERT_NE(Data, nullptr);
    EXPECT_EQ(Data->CatalogType, ctPermanent);
    EXPECT_EQ(Data->BlockSize, 8192);
    EXPECT_TRUE(Data->Logging);
    EXPECT_TRUE(Data->Online);
    EXPECT_TRUE(Data->LocalExtentManagement);
    EXPECT_FALSE(Data->UniformAllocationType);
    EXPECT_TRUE(Data->AutoSegmentManagement);
    EXPECT_TRUE(Data->Retention);
    EXPECT_EQ(Data->Path, QStringLiteral("64"));
    ASSERT_EQ(Data->Files()->Count(), 2);
    EXPECT_EQ(FileText(*Data, 0), QStringLiteral("/u01/app_data01.dbf 100+"));
    // An empty file counts as one megabyte.
    EXPECT_EQ(FileText(*Data, 1), QStringLiteral("/u01/app_data02.dbf 1-"));

    const TOracleCatalog* Temp = Space("APP_TEMP");
    ASSERT_NE(Temp, nullptr);
    EXPECT_EQ(Temp->CatalogType, ctTemporary);
    EXPECT_EQ(Temp->TablespaceGroup, QStringLiteral("TEMP_GROUP"));
    ASSERT_EQ(Temp->Files()->Count(), 1);
    EXPECT_EQ(FileText(*Temp, 0), QStringLiteral("/u01/temp01.dbf 2048+"));
    EXPECT_EQ(Space("APP_UNDO")->CatalogType, ctUndo);
}

TEST_F(OracleLoadTablespacesTest, WithoutDictionaryAccessNothingIsAsked)
{
    // No statement is replayed: a query would leave an alert.
    EXPECT_TRUE(Load.LoadTablespaces());
    EXPECT_TRUE(AlertTexts().isEmpty());
    EXPECT_EQ(Load.OraSchema()->Catalogs()->Count(), 0);
}

TEST_F(OracleLoadTablespacesTest, AFailureWarnsAndTheLoadGoesOn)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    Load.OraSchema()->DBARole = true;
    DbFixtureStatement Failing;
    Failing.Sql = GoldenSql("tablespaces_10g.sql");
    Failing.Fails = true;
    Failing.ErrorText = QStringLiteral("ORA-00942: table or view does not exist");
    Fixtures->Add(Failing);
    EXPECT_TRUE(Load.LoadTablespaces());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Could not load Tablespace details - ")))
        << AlertTexts()[0].toStdString();
    EXPECT_FALSE(Connect.Q().Active());
}

} // namespace
