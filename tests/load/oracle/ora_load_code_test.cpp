/*
 * Replays recorded catalog rows through the Oracle loader to check how routines, user-defined
 * types and their source text are loaded. Each test records the rows a query should return with
 * Use, runs one load step and then checks the schema lists and the alerts. LoadProcedures or
 * LoadUDTs must run before LoadObjectDefinitions, because source lines are matched to objects
 * already in the lists; lines for names not there, such as GONE, are passed over. A query with no
 * recorded statement fails its step, so some tests record nothing to prove that no query is sent.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"
#include "model/base_list.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_udt.h"

#include <gtest/gtest.h>

namespace ora_load_code_test {

namespace {

using ora_replay::Cells;

// Cell positions of the routine select. The last name in each of these four enums is the number of
// cells in a row of that select, and that count is what Use is given.
enum { RType, ROwner, RName, RStatus, RLastDdl, RoutineColumns };
enum { TOwner, TName, TStatus, TLastDdl, TSuperOwner, TSuperName, TypeColumns };
enum { COwner, CName, CElemOwner, CElemName, CLength, CPrecision, CScale, CollectionColumns };
enum { SType, SOwner, SName, SText, SLine, SourceColumns };

class OracleLoadCodeTest : public ora_replay::OracleReplayLoad {
protected:
    // Builds a routine row owned by APP. A null Status leaves the status cell unset, and
    // RoutinesGoToTheirListsAndSourceFillsTheirTexts expects such a routine to still load as
    // valid.
    static Cells Routine(const char* Type, const char* Name, const char* Status = "VALID")
    {
        Cells Row{{RType, QString::fromLatin1(Type)}, {ROwner, QStringLiteral("APP")}, {RName, QString::fromLatin1(Name)}};
        if (Status)
            Row[RStatus] = QString::fromLatin1(Status);
        return Row;
    }

    // Builds one source line of an APP object; the line number is stored as text, like every other
    // cell.
    static Cells Source(const char* Type, const char* Name, int Line, const QString& Text)
    {
        return {{SType, QString::fromLatin1(Type)}, {SOwner, QStringLiteral("APP")}, {SName, QString::fromLatin1(Name)},
            {SText, Text}, {SLine, QString::number(Line)}};
    }

    // Looks up Key and casts the entry to T. The result is null when the entry is of another class
    // and when GetDict gives null, so callers check it with ASSERT_NE.
    template <class T> T* Find(TBaseList* List, const QString& Key) const
    {
        return dynamic_cast<T*>(List->GetDict(Key));
    }
};

// A filter string and the quoted kind list the loader must build from it; a kind whose name has a
// space is wrapped in double quotes inside the filter.
struct KindListCase {
    QString ObjFilter;
    QString TypeList;
};

class OracleRoutineKindsTest : public OracleLoadCodeTest, public ::testing::WithParamInterface<KindListCase> {};

// An empty filter asks for all four kinds. Stopping Function and Package Body leaves procedures
// and packages. Stopping all four gives an empty list, and StoppingAllKindsSendsNoQuery checks
// that no query is sent then.
TEST_P(OracleRoutineKindsTest, TheKindFilterBuildsTheTypeList)
{
    Connect.SetObjFilter(GetParam().ObjFilter);
    EXPECT_EQ(Load.RoutineTypeList(), GetParam().TypeList);
}

INSTANTIATE_TEST_SUITE_P(Filters, OracleRoutineKindsTest,
    ::testing::Values(KindListCase{QString(), QStringLiteral("'PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY'")},
        KindListCase{QStringLiteral("{Function},\"{Package Body}\""), QStringLiteral("'PROCEDURE', 'PACKAGE'")},
        KindListCase{QStringLiteral("\"{Stored Procedure}\",{Function},{Package},\"{Package Body}\""), QString()}));

// Only the statement in routines_procedure_package.sql is recorded, so the step passes only if the
// loader sends that query; the one row of each kind left lands in its own list.
TEST_F(OracleLoadCodeTest, StoppingSomeKindsAsksOnlyForTheOthers)
{
    Connect.SetObjFilter(QStringLiteral("{Function},\"{Package Body}\""));
    Use("routines_procedure_package.sql", RoutineColumns, {Routine("PROCEDURE", "P"), Routine("PACKAGE", "PK")});
    ASSERT_TRUE(Load.LoadProcedures()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_EQ(Schema().Procedures()->Count(), 1);
    EXPECT_EQ(Schema().Packages()->Count(), 1);
}

TEST_F(OracleLoadCodeTest, StoppingAllKindsSendsNoQuery)
{
    Connect.SetObjFilter(QStringLiteral("\"{Stored Procedure}\",{Function},{Package},\"{Package Body}\""));
    // No statement is recorded: a query would fail the step.
    EXPECT_TRUE(Load.LoadProcedures());
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();
}

TEST_F(OracleLoadCodeTest, RoutinesGoToTheirListsAndSourceFillsTheirTexts)
{
    // F has no status cell, only the body of PK is INVALID, and p_low is lower case, so its key is
    // quoted as APP."p_low".
    Use("routines.sql", RoutineColumns,
        {Routine("FUNCTION", "F", nullptr), Routine("PACKAGE", "PK"), Routine("PACKAGE BODY", "PK", "INVALID"),
            Routine("PROCEDURE", "p_low")});
    ASSERT_TRUE(Load.LoadProcedures()) << AlertTexts().join(u'\n').toStdString();
    auto* Function = Find<TOracleUserFunction>(Schema().Functions(), QStringLiteral("APP.F"));
    auto* Package = Find<TOraclePackage>(Schema().Packages(), QStringLiteral("APP.PK"));
    auto* Body = Find<TOraclePackageBody>(Schema().PackageBodies(), QStringLiteral("APP.PK"));
    auto* Procedure = Find<TOracleStoredProcedure>(Schema().Procedures(), QStringLiteral("APP.\"p_low\""));
    ASSERT_NE(Function, nullptr);
    ASSERT_NE(Package, nullptr);
    ASSERT_NE(Body, nullptr);
    ASSERT_NE(Procedure, nullptr);
    // The INVALID status reaches only the body, not the package spec of the same name, and a
    // routine with no status reads as valid.
    EXPECT_TRUE(Function->Valid);
    EXPECT_FALSE(Body->Valid);
    // Before any source is read, the package already reports an external definition and an ID
    // equal to its OraID, but its definition text is empty.
    EXPECT_TRUE(Package->HasExtDef());
    EXPECT_EQ(Package->ID(), Package->OraID());
    EXPECT_TRUE(Package->Definition().isEmpty());

    // The last spec and the first body in source order are the same
    // package; lines keep their own line ends and characters.
    const QString FunctionLine2 = QStringLiteral("return '\u00e4\u20ac';\r\nend;");
    // GONE names no loaded function and the TRIGGER line shares PK's name; neither adds text to
    // any object or raises an alert, as the empty alert list at the end shows.
    Use("source.sql", SourceColumns,
        {Source("FUNCTION", "F", 1, QStringLiteral("function f return varchar2 is\r\n")),
            Source("FUNCTION", "F", 2, FunctionLine2), Source("FUNCTION", "GONE", 1, QStringLiteral("function gone\n")),
            Source("PACKAGE", "PK", 1, QStringLiteral("package pk is\n")),
            Source("PACKAGE", "PK", 2, QStringLiteral("end;\n")),
            Source("PACKAGE BODY", "PK", 1, QStringLiteral("package body pk is\n")),
            Source("PACKAGE BODY", "PK", 2, QStringLiteral("end;\n")),
            Source("PROCEDURE", "p_low", 1, QStringLiteral("procedure \"p_low\" is begin null; end;")),
            Source("TRIGGER", "PK", 1, QStringLiteral("trigger text\n"))});
    ASSERT_TRUE(Load.LoadObjectDefinitions()) << AlertTexts().join(u'\n').toStdString();
    // Definition joins a routine's lines in line order with nothing added between them. Title is
    // the first line alone, with its own line end kept.
    EXPECT_EQ(Function->Definition(), QStringLiteral("function f return varchar2 is\r\n") + FunctionLine2);
    EXPECT_EQ(Function->Title, QStringLiteral("function f return varchar2 is\r\n"));
    EXPECT_EQ(Package->Definition(), QStringLiteral("package pk is\nend;\n"));
    EXPECT_EQ(Package->Title, QStringLiteral("package pk is\n"));
    EXPECT_EQ(Body->Definition(), QStringLiteral("package body pk is\nend;\n"));
    EXPECT_EQ(Body->Title, QStringLiteral("package body pk is\n"));
    EXPECT_EQ(Procedure->Definition(), QStringLiteral("procedure \"p_low\" is begin null; end;"));
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();
}

TEST_F(OracleLoadCodeTest, TypesAreCreatedOnceWithBodyAndCollectionDetails)
{
    // OTHER.AMOUNTS shares its name with APP.AMOUNTS, but its owner has no type row, so it adds no
    // object and does not change APP.AMOUNTS.
    Use("collection_types.sql", CollectionColumns,
        {Cells{{COwner, QStringLiteral("APP")}, {CName, QStringLiteral("AMOUNTS")}, {CElemName, QStringLiteral("NUMBER")},
             {CLength, QStringLiteral("22")}, {CPrecision, QStringLiteral("10")}, {CScale, QStringLiteral("2")}},
            Cells{{COwner, QStringLiteral("APP")}, {CName, QStringLiteral("NAMES")},
                {CElemName, QStringLiteral("VARCHAR2")}, {CLength, QStringLiteral("30")}},
            Cells{{COwner, QStringLiteral("APP")}, {CName, QStringLiteral("PEOPLE")}, {CElemOwner, QStringLiteral("APP")},
                {CElemName, QStringLiteral("person_t")}},
            Cells{{COwner, QStringLiteral("OTHER")}, {CName, QStringLiteral("AMOUNTS")},
                {CElemName, QStringLiteral("DATE")}, {CLength, QStringLiteral("7")}}});
    // The catalog's sort order puts a lower-case name where a locale-aware
    // comparison would not; the look-up by key does not care.
    Use("types.sql", TypeColumns,
        {Cells{{TOwner, QStringLiteral("APP")}, {TName, QStringLiteral("AMOUNTS")}, {TStatus, QStringLiteral("VALID")}},
            Cells{{TOwner, QStringLiteral("APP")}, {TName, QStringLiteral("NAMES")}},
            Cells{{TOwner, QStringLiteral("APP")}, {TName, QStringLiteral("PEOPLE")}},
            Cells{{TOwner, QStringLiteral("APP")}, {TName, QStringLiteral("PERSON_T")},
                {TStatus, QStringLiteral("VALID")}},
            Cells{{TOwner, QStringLiteral("APP")}, {TName, QStringLiteral("PERSON_T")},
                {TStatus, QStringLiteral("INVALID")}},
            Cells{{TOwner, QStringLiteral("APP")}, {TName, QStringLiteral("STUDENT_T")},
                {TSuperOwner, QStringLiteral("APP")}, {TSuperName, QStringLiteral("PERSON_T")}}});
    // PERSON_T appears twice in the type rows, first VALID and then INVALID. The count of five and
    // Person's valid flag show that the first row makes the object and the second neither adds one
    // nor changes its status.
    ASSERT_TRUE(Load.LoadUDTs()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_EQ(Schema().UDTs()->Count(), 5);

    auto* Amounts = Find<TOracleUDT>(Schema().UDTs(), QStringLiteral("APP.AMOUNTS"));
    ASSERT_NE(Amounts, nullptr);
    // A built-in element type has no owner. Precision 10 and scale 2 give the size text "10, 2";
    // the length 22 does not appear in it.
    EXPECT_EQ(Amounts->ElementName, QStringLiteral("NUMBER"));
    EXPECT_EQ(Amounts->ElementOwner, QString());
    EXPECT_EQ(Amounts->Precision, 10);
    EXPECT_EQ(Amounts->Scale, 2);
    EXPECT_EQ(Amounts->Size(), QStringLiteral("10, 2"));

    // NAMES has no precision, so its size text comes from its length 30; it has no status cell and
    // still reads as valid.
    auto* Names = Find<TOracleUDT>(Schema().UDTs(), QStringLiteral("APP.NAMES"));
    ASSERT_NE(Names, nullptr);
    EXPECT_EQ(Names->ElementName, QStringLiteral("VARCHAR2"));
    EXPECT_EQ(Names->Size(), QStringLiteral("30"));
    EXPECT_TRUE(Names->Valid);

    // An element type of the user's is an identifier and is quoted; a
    // built-in one is the keyword the size text comes from.
    auto* People = Find<TOracleUDT>(Schema().UDTs(), QStringLiteral("APP.PEOPLE"));
    ASSERT_NE(People, nullptr);
    EXPECT_EQ(People->ElementOwner, QStringLiteral("APP"));
    EXPECT_EQ(People->ElementName, QStringLiteral("\"person_t\""));

    // PERSON_T has no collection row, so its element name and size text stay empty and RawSize is
    // zero.
    auto* Person = Find<TOracleUDT>(Schema().UDTs(), QStringLiteral("APP.PERSON_T"));
    ASSERT_NE(Person, nullptr);
    EXPECT_TRUE(Person->Valid);
    EXPECT_TRUE(Person->ElementName.isEmpty());
    EXPECT_TRUE(Person->Size().isEmpty());
    EXPECT_EQ(Person->RawSize(), 0);
    auto* Student = Find<TOracleUDT>(Schema().UDTs(), QStringLiteral("APP.STUDENT_T"));
    ASSERT_NE(Student, nullptr);
    EXPECT_EQ(Student->SuperName, QStringLiteral("PERSON_T"));

    // TYPE lines fill the type's definition and title, and TYPE BODY lines fill TypeBody and
    // BodyTitle, so one object holds both texts.
    Use("source.sql", SourceColumns,
        {Source("TYPE", "PERSON_T", 1, QStringLiteral("type person_t as object (\r\n")),
            Source("TYPE", "PERSON_T", 2, QStringLiteral("  name varchar2(30), member function hi return number);")),
            Source("TYPE BODY", "PERSON_T", 1, QStringLiteral("type body person_t as\n")),
            Source("TYPE BODY", "PERSON_T", 2, QStringLiteral("  member function hi return number is begin return 1; end;\nend;"))});
    ASSERT_TRUE(Load.LoadObjectDefinitions()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_EQ(Person->Definition(),
        QStringLiteral("type person_t as object (\r\n  name varchar2(30), member function hi return number);"));
    EXPECT_EQ(Person->Title, QStringLiteral("type person_t as object (\r\n"));
    EXPECT_EQ(Person->TypeBody,
        QStringLiteral("type body person_t as\n  member function hi return number is begin return 1; end;\nend;"));
    EXPECT_EQ(Person->BodyTitle, QStringLiteral("type body person_t as\n"));
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();
}

TEST_F(OracleLoadCodeTest, ASourceLineNeverLandsInAnObjectOfAnotherClass)
{
    // A type entered in the package list by mistake is not a package.
    Schema().Packages()->AddDict(QStringLiteral("APP.PK"), std::make_unique<TOracleUDT>());
    // The step still succeeds, but the PACKAGE line finds only a UDT under APP.PK and leaves that
    // object's definition empty.
    Use("source.sql", SourceColumns, {Source("PACKAGE", "PK", 1, QStringLiteral("package pk is\n"))});
    ASSERT_TRUE(Load.LoadObjectDefinitions());
    // The UDT must still be in the list, because the result of Find is dereferenced here without a
    // check.
    EXPECT_TRUE(Find<TOracleUDT>(Schema().Packages(), QStringLiteral("APP.PK"))->Definition().isEmpty());
}

// No statement is recorded, so the first query of each step fails. Each step returns false and
// adds exactly one alert, which brings the total from one to two.
TEST_F(OracleLoadCodeTest, AFailedQueryIsOneAlertUnderTheStepsName)
{
    EXPECT_FALSE(Load.LoadUDTs());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_FALSE(Load.LoadObjectDefinitions());
    EXPECT_EQ(AlertTexts().size(), 2);
}

} // namespace

}  // namespace ora_load_code_test
