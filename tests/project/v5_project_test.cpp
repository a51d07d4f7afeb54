/*
 * Tests how TXML_V5_Project::LoadFile reads each section of a version-5 project into its public
 * fields: connection items, passwords, options, the structure, data, report and email sections,
 * and the reset after a file that fails. V5ProjectTest writes a body under a Project root and
 * points DefaultPath at the temporary folder before every load. Parameterized suites cover the
 * password forms, the delimiter spellings and the bad files. Passwords are checked through
 * DecodeStoredPassword, because the reader keeps them only in stored form. Tests that change the
 * stored password key or the version-5 passphrase set it back to empty afterwards.
 */
#include "project/v5_project.h"

#include "core/stored_password.h"
#include "project/v5_password.h"
#include "v5_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace v5_project_test {

using namespace Qt::StringLiterals;

namespace {

class V5ProjectTest : public TV5FileFixture {
protected:
    // The name defaults to p.szp, so a second Load in one test overwrites the same file and reuses
    // the same reader.
    bool Load(const QString& Body, const QString& Name = QStringLiteral("p.szp"))
    {
        FReader.DefaultPath = Folder();
        return FReader.LoadFile(WriteProject(Name, Body));
    }
    TXML_V5_Project FReader;
};

TEST_F(V5ProjectTest, ReadsConnectionItemsWithTheOlderLevelSpellingAsFallback)
{
    // Element names match regardless of case (LItem, litem, LITEM). CompatibilityLevel wins over
    // the older CompatabilityLevel spelling. When it does not parse, as with "x", the older value
    // 80 is used.
    ASSERT_TRUE(Load(uR"(<Connections>
        <LItem><ServerName>one</ServerName><User>sa</User><Database>Sales</Database>
               <CompatibilityLevel>90</CompatibilityLevel><CompatabilityLevel>70</CompatabilityLevel><Port>1433</Port></LItem>
        <litem><ServerName>two</ServerName><CompatibilityLevel>x</CompatibilityLevel><CompatabilityLevel>80</CompatabilityLevel></litem>
        <LITEM><ServerName>three</ServerName><Port>none</Port></LITEM>
        </Connections>)"_s));
    ASSERT_EQ(FReader.ConnectionItems.size(), 3);
    const V5::TConnectionItem& first = FReader.ConnectionItems[0];
    EXPECT_EQ(first.ServerName, u"one");
    EXPECT_EQ(first.User, u"sa");
    EXPECT_EQ(first.Database, u"Sales");
    EXPECT_EQ(first.Port, 1433);
    EXPECT_EQ(first.CompatabilityLevel, 90);
    EXPECT_EQ(FReader.ConnectionItems[1].CompatabilityLevel, 80);
    // With neither level element the level is -1, and a non-numeric Port reads as 0.
    EXPECT_EQ(FReader.ConnectionItems[2].CompatabilityLevel, -1);
    EXPECT_EQ(FReader.ConnectionItems[2].Port, 0);
    // The body has no Version element, and the reader's version is then 1.0.
    EXPECT_EQ(FReader.FVersion, u"1.0");
}

// A password in version-5 form, made under the version's passphrase.
QString V5Form(const QString& Password)
{
    // The key is set to the version-5 passphrase only while encoding, then set back to empty so
    // later encodes and decodes use the default key.
    SetStoredPasswordKey(V5Passphrase());
    const QString stored = EncodeStoredPassword(Password);
    SetStoredPasswordKey(QString());
    return stored;
}

// Element is a function so V5Form runs when the test body calls it, not when the suite is
// registered. Plain is the expected decoded text, and Clear is the expected PassIsClear.
struct PasswordCase {
    const char* Name;
    std::function<QString()> Element;
    QString Plain;
    bool Clear;
    // A damaged stored form stays marked unreadable, never an empty password.
    bool Unreadable = false;
};

class V5PasswordTest : public V5ProjectTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(V5PasswordTest, KeepsTheDecodedPasswordOnlyInStoredForm)
{
    ASSERT_TRUE(Load(u"<Connections><LItem><ServerName>s</ServerName>"_s + GetParam().Element() + u"</LItem></Connections>"_s));
    const V5::TConnectionItem& item = FReader.ConnectionItems.at(0);
    EXPECT_EQ(item.PassIsClear, GetParam().Clear);
    // Damaged forms are checked only for the unreadable mark, since their decoded text carries no
    // password.
    if (GetParam().Unreadable) {
        EXPECT_TRUE(IsUnreadableStoredPassword(DecodeStoredPassword(item.Password)));
        return;
    }
    EXPECT_EQ(DecodeStoredPassword(item.Password), GetParam().Plain);
    // The comparison with the plain text is skipped for empty passwords. Any non-empty password
    // must be kept in stored form, which differs from the plain text and starts with '!'.
    if (!GetParam().Plain.isEmpty()) {
        EXPECT_NE(item.Password, GetParam().Plain);
        EXPECT_TRUE(item.Password.startsWith(u'!'));
    }
}

// Both a missing element and a lone "!" give an empty password. The Clear attribute counts for
// both "1" and "yes". A ciphered text that is also marked clear still decodes to its password
// rather than being kept literally. The oldest format decodes to empty, and "!!!" stays marked
// unreadable.
INSTANTIATE_TEST_SUITE_P(Forms, V5PasswordTest, ::testing::Values(
    PasswordCase{"Missing", [] { return QString(); }, QString(), false},
    PasswordCase{"MarkOnly", [] { return u"<Password>!</Password>"_s; }, QString(), false},
    PasswordCase{"Ciphered", [] { return u"<Password>"_s + V5Form(u"s3cret"_s) + u"</Password>"_s; }, u"s3cret"_s, false},
    PasswordCase{"CipheredMarkedClear", [] { return u"<Password Clear=\"1\">"_s + V5Form(u"pw"_s) + u"</Password>"_s; },
                 u"pw"_s, true},
    PasswordCase{"Clear", [] { return u"<Password Clear=\"yes\">plain pw</Password>"_s; }, u"plain pw"_s, true},
    PasswordCase{"OldestFormat", [] { return u"<Password>QUJDRA==</Password>"_s; }, QString(), false},
    PasswordCase{"Damaged", [] { return u"<Password>!!!</Password>"_s; }, QString(), false, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(V5PassphraseTest, ASetPassphraseDecodesWhatTheDefaultCannot)
{
    // The password is encoded under a different phrase, so decoding with the default version-5
    // passphrase must not give it back.
    SetStoredPasswordKey(u"another phrase"_s);
    const QString stored = EncodeStoredPassword(u"pw"_s);
    SetStoredPasswordKey(QString());
    EXPECT_NE(DecodeV5Password(stored), u"pw");
    SetV5Passphrase(u"another phrase"_s);
    EXPECT_EQ(DecodeV5Password(stored), u"pw");
    // Setting an empty passphrase restores the default, whose length this test pins at 23.
    SetV5Passphrase(QString());
    EXPECT_EQ(V5Passphrase().size(), 23);
}

struct DelimiterCase {
    const char* Name;
    QString Body;   // inside the root; Options is added around OptionsBody
    QString OptionsBody;
    // Field is a pointer to the TZarvoOptions member under test, so one test body can serve all
    // three delimiter settings and SaveFormat.
    int TZarvoOptions::*Field;
    int Preset;
    int Expected;
};

class V5DelimiterTest : public V5ProjectTest, public ::testing::WithParamInterface<DelimiterCase> {};

TEST_P(V5DelimiterTest, ReadsNamesInVersionOneAndNumbersLater)
{
    // The preset of 9 is written before loading, so a value the reader does not recognize shows up
    // as an untouched 9.
    FReader.FZarvoOptions.*GetParam().Field = GetParam().Preset;
    ASSERT_TRUE(Load(GetParam().Body + u"<Options>"_s + GetParam().OptionsBody + u"</Options>"_s));
    EXPECT_EQ(FReader.FZarvoOptions.*GetParam().Field, GetParam().Expected);
}

// With no Version element, names map to numbers regardless of case: {CR}{LF} gives 0, {lf} gives 2
// and Vertical Bar gives 6. " semicolon" with its leading blank gives 1, but "semicolon" without
// it is not recognized, and a bare number is not read. At version 2.0 the number 3 is taken as is
// and the name "comma" gives 0. SaveFormat sits outside Options.
INSTANTIATE_TEST_SUITE_P(Settings, V5DelimiterTest, ::testing::Values(
    DelimiterCase{"RowNameUpperCase", {}, u"<RowDeliminiter>{CR}{LF}</RowDeliminiter>"_s, &TZarvoOptions::RowDeliminiter, 9, 0},
    DelimiterCase{"RowNameLf", {}, u"<RowDeliminiter>{lf}</RowDeliminiter>"_s, &TZarvoOptions::RowDeliminiter, 9, 2},
    DelimiterCase{"RowNameBar", {}, u"<RowDeliminiter>Vertical Bar</RowDeliminiter>"_s, &TZarvoOptions::RowDeliminiter, 9, 6},
    DelimiterCase{"ColumnNameBlank", {}, u"<ColumnDeliminiter> semicolon</ColumnDeliminiter>"_s,
                  &TZarvoOptions::ColumnDeliminiter, 9, 1},
    DelimiterCase{"ColumnNameWithoutBlank", {}, u"<ColumnDeliminiter>semicolon</ColumnDeliminiter>"_s,
                  &TZarvoOptions::ColumnDeliminiter, 9, 9},
    DelimiterCase{"QualifierDouble", {}, u"<TextQualifier>double quote {&quot;}</TextQualifier>"_s,
                  &TZarvoOptions::TextQualifier, 9, 0},
    DelimiterCase{"QualifierSingle", {}, u"<TextQualifier>single quote {'}</TextQualifier>"_s,
                  &TZarvoOptions::TextQualifier, 9, 1},
    DelimiterCase{"SaveFormatFromDocument", u"<SaveFormat>Unicode</SaveFormat>"_s, {}, &TZarvoOptions::SaveFormat, 9, 1},
    DelimiterCase{"NumberIsNoName", {}, u"<RowDeliminiter>3</RowDeliminiter>"_s, &TZarvoOptions::RowDeliminiter, 9, 9},
    DelimiterCase{"LaterVersionNumber", u"<Version>2.0</Version>"_s, u"<RowDeliminiter>3</RowDeliminiter>"_s,
                  &TZarvoOptions::RowDeliminiter, 9, 3},
    DelimiterCase{"LaterVersionName", u"<Version>2.0</Version>"_s, u"<RowDeliminiter>comma</RowDeliminiter>"_s,
                  &TZarvoOptions::RowDeliminiter, 9, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(V5ProjectTest, ALoadElementOverridesItsCompareElement)
{
    // LoadViews true overrides CompareViews false, and LoadProcedures FALSE turns
    // CompareProcedures off. "0" reads as false. An unparsable ConnectionTimeout leaves 60. Absent
    // CompareTriggers, IgnoreFileGroups and CommandTimeout come out as true, true and 600.
    ASSERT_TRUE(Load(uR"(<Options><CompareViews>false</CompareViews><LoadViews>true</LoadViews>
        <CompareTables>0</CompareTables><LoadProcedures>FALSE</LoadProcedures>
        <IgnoreDefaultNames>false</IgnoreDefaultNames><ConnectionTimeout>abc</ConnectionTimeout>
        <OwnerMapping>dbo=sales,hr=staff</OwnerMapping>
        <UserList><useritem><username>hr</username><selected>true</selected></useritem>
                  <useritem><username>ops</username></useritem></UserList></Options>)"_s));
    const TZarvoOptions& options = FReader.FZarvoOptions;
    EXPECT_TRUE(options.CompareViews);
    EXPECT_FALSE(options.CompareTables);
    EXPECT_FALSE(options.CompareProcedures);
    EXPECT_TRUE(options.CompareTriggers);
    EXPECT_FALSE(options.IgnoreDefaultNames);
    EXPECT_TRUE(options.IgnoreFileGroups);
    EXPECT_EQ(options.ConnectionTimeout, 60);
    EXPECT_EQ(options.CommandTimeout, 600);
    // OwnerMapping is split at commas and each pair is upper-cased.
    EXPECT_EQ(options.OwnerMapping, QStringList({u"DBO=SALES"_s, u"HR=STAFF"_s}));
    ASSERT_EQ(options.SchemaSelectionList.size(), 2);
    EXPECT_EQ(options.SchemaSelectionList[0].username, u"hr");
    EXPECT_TRUE(options.SchemaSelectionList[0].selected);
    // A user item with no selected child counts as not selected.
    EXPECT_FALSE(options.SchemaSelectionList[1].selected);
}

TEST_F(V5ProjectTest, VersionOneFilesDoNotSetTheLaterFlags)
{
    // These two flags are ignored in files without a Version element and read from version 5.1 on.
    // The same reader loads both files.
    const QString options = u"<Options><DropAndRecreateTables>true</DropAndRecreateTables><AddUseInData>1</AddUseInData></Options>"_s;
    ASSERT_TRUE(Load(options));
    EXPECT_FALSE(FReader.FZarvoOptions.DropAndRecreateTables);
    EXPECT_FALSE(FReader.FZarvoOptions.AddUseInData);
    ASSERT_TRUE(Load(u"<Version>5.1</Version>"_s + options));
    EXPECT_TRUE(FReader.FZarvoOptions.DropAndRecreateTables);
    EXPECT_TRUE(FReader.FZarvoOptions.AddUseInData);
}

TEST_F(V5ProjectTest, ABadFlagEndsTheOptionsButNotTheLoad)
{
    // The bad flag "yes" stops option reading. CompareTables before it is applied, IgnoreDefaults
    // after it is not set, yet Connections later in the file still load and LoadFile succeeds.
    ASSERT_TRUE(Load(uR"(<Options><CompareTables>false</CompareTables><PreserveColOrder>yes</PreserveColOrder>
        <IgnoreDefaults>true</IgnoreDefaults></Options><Connections><LItem><ServerName>s</ServerName></LItem></Connections>)"_s));
    EXPECT_FALSE(FReader.FZarvoOptions.CompareTables);
    EXPECT_FALSE(FReader.FZarvoOptions.PreserveColOrder);
    EXPECT_FALSE(FReader.FZarvoOptions.IgnoreDefaults);
    EXPECT_EQ(FReader.ConnectionItems.size(), 1);
}

TEST_F(V5ProjectTest, ReadsTheStructureDataReportAndEmailSections)
{
    // Flags absent from the file take the reader's values: ExecuteAlt false, SelectAdded true and
    // UpdateMissing true. UpdateMissing inside Extra is not a direct child of the item, so it is
    // ignored.
    ASSERT_TRUE(Load(uR"(<Structure><SchemaA>a.xml</SchemaA><Execute>true</Execute><Direction>AtoB</Direction>
          <SelectMissing>false</SelectMissing>
          <Selected><SItem><Name>dbo.T1</Name><Update>false</Update></SItem><sitem><Name>dbo.T2</Name></sitem></Selected>
        </Structure>
        <Data><ErrorMode>2</ErrorMode><IgnoreStructureErrors>TRUE</IgnoreStructureErrors>
          <Selected><SItem><LeftItemName>T1</LeftItemName><Extra><UpdateMissing>false</UpdateMissing></Extra></SItem></Selected>
        </Data>
        <Reports><RItem><Name>r</Name><DetailFilters><Columns>false</Columns></DetailFilters>
          <DataSetup><Selected><SItem><Name>T1</Name><Selected>true</Selected></SItem></Selected></DataSetup></RItem></Reports>
        <Emails><EItem><Host>mail</Host><Port>x</Port><To>ops@example.com</To><Password>pw</Password>
          <Body>line 1
line 2</Body><NotifyAlways>false</NotifyAlways><Files><FItem><Name>log.txt</Name></FItem></Files></EItem></Emails>)"_s));
    ASSERT_TRUE(FReader.StructureComparison.has_value());
    const V5::TStructureComparison& structure = *FReader.StructureComparison;
    EXPECT_EQ(structure.SchemaA, u"a.xml");
    EXPECT_TRUE(structure.Execute);
    EXPECT_FALSE(structure.ExecuteAlt);
    EXPECT_FALSE(structure.SelectMissing);
    EXPECT_TRUE(structure.SelectAdded);
    ASSERT_EQ(structure.Selected.size(), 2);
    EXPECT_FALSE(structure.Selected[0].Update);
    EXPECT_EQ(structure.Selected[1].Name, u"dbo.T2");

    ASSERT_TRUE(FReader.Data.has_value());
    EXPECT_EQ(FReader.Data->ErrorMode, 2);
    EXPECT_TRUE(FReader.Data->IgnoreStructureErrors);
    ASSERT_EQ(FReader.Data->Selected.size(), 1);
    EXPECT_TRUE(FReader.Data->Selected[0].UpdateMissing);   // only a direct child counts

    ASSERT_EQ(FReader.ReportItems.size(), 1);
    const V5::TReport& report = FReader.ReportItems[0];
    // A report section missing from the file stays empty, while a present DetailFilters fills
    // unnamed filters with true.
    EXPECT_FALSE(report.TypeFilters.has_value());
    ASSERT_TRUE(report.DetailFilters.has_value());
    EXPECT_FALSE(report.DetailFilters->value(u"Columns"_s));
    EXPECT_TRUE(report.DetailFilters->value(u"Definitions"_s));
    ASSERT_TRUE(report.DataSetup.has_value());
    // SpiltData is a key in the DataSetup flags, and the test expects it true although the file
    // never sets it.
    EXPECT_TRUE(report.DataSetup->Flags.value(u"SpiltData"_s));
    ASSERT_EQ(report.DataSetup->Selected.size(), 1);
    EXPECT_TRUE(report.DataSetup->Selected[0].Selected);

    ASSERT_EQ(FReader.EmailItems.size(), 1);
    const V5::TEmailItem& email = FReader.EmailItems[0];
    // A non-numeric Port gives 25, and the To element fills SendTo.
    EXPECT_EQ(email.Port, 25);
    EXPECT_EQ(email.SendTo, u"ops@example.com");
    // Line breaks in the body are turned into CRLF.
    EXPECT_EQ(email.Body, u"line 1\r\nline 2");
    EXPECT_FALSE(email.NotifyAlways);
    EXPECT_TRUE(email.NotifyErrors);
    // Email passwords are kept in stored form as well, even with no Clear mark or '!' prefix in
    // the file.
    EXPECT_EQ(DecodeStoredPassword(email.Password), u"pw");
    EXPECT_NE(email.Password, u"pw");
    EXPECT_EQ(email.Files, QStringList{u"log.txt"_s});
}

struct BadFileCase {
    const char* Name;
    const char* Content;   // nullptr: no file at all
};

class V5BadFileTest : public V5ProjectTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(V5BadFileTest, FailsWithAClearMessageAndNoRecords)
{
    // A good file is loaded first so that any record left over from it after the bad load would
    // fail the checks below.
    ASSERT_TRUE(Load(u"<Connections><LItem><ServerName>old</ServerName></LItem></Connections><Structure/>"_s));
    // The path is built before anything is written, so the Missing case loads a path with no file
    // behind it.
    const QString path = FDir.filePath(u"bad.szp"_s);
    if (GetParam().Content != nullptr) {
        WriteRaw(u"bad.szp"_s, GetParam().Content);
    }
    EXPECT_FALSE(FReader.LoadFile(path));
    // Every failure gives the same message built from the path, while the detail text holds the
    // specific reason.
    EXPECT_EQ(FReader.LoadError(), u"Cannot load "_s + path + u" - is this a valid SQL Zarvo project?"_s);
    EXPECT_FALSE(FReader.LoadErrorDetail().isEmpty());
    EXPECT_TRUE(FReader.ConnectionItems.isEmpty());
    EXPECT_FALSE(FReader.StructureComparison.has_value());
    // ProjectFileName takes the bad path even though the load failed.
    EXPECT_EQ(FReader.ProjectFileName, path);
}

// A bad flag inside Structure or inside an email item fails the whole load, unlike a bad flag in
// Options.
INSTANTIATE_TEST_SUITE_P(Files, V5BadFileTest, ::testing::Values(
    BadFileCase{"Missing", nullptr},
    BadFileCase{"Empty", ""},
    BadFileCase{"NotXml", "this is no project\n"},
    BadFileCase{"Truncated", "<Project><Connections><LItem><ServerName>s</Serv"},
    BadFileCase{"FlagInStructure", "<Project><Structure><Execute>yes</Execute></Structure></Project>"},
    BadFileCase{"FlagInEmail", "<Project><Emails><EItem><ShowErrors>maybe</ShowErrors></EItem></Emails></Project>"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace v5_project_test
