// Full-text catalogs, stoplists and search property lists: the 2000 and
// 2005 catalog forms, stoplists with their words in the section after the
// transaction, property lists from 2012, drops, the owner change, and what
// is left out.

#include "script/sqlserver/sql_svr_catalog_script.h"

#include "core/qstring_printer.h"
#include "model/base_list.h"
#include "model/catalog.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_catalog_script_test {

namespace {

class CatalogScriptTest : public ::testing::Test {
protected:
    // Every test starts with existence checks on and with file groups and authorization kept, so
    // that the IF EXISTS guards, ON FILEGROUP clauses and owner lines reach the text. Tests that
    // check those options being ignored switch them on themselves.
    CatalogScriptTest()
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.Options().GetTableOptions()->IgnoreFileGroups = false;
        Fx.CompareOptions().IgnoreAuthorization = false;
    }

    // Builds a writer whose source and target schema are both at Level and whose output level is
    // also Level. Hints and PRINT lines are off, and callers that want them in the text switch
    // them on. The writer holds only a pointer to Object, so Object must outlive it.
    template <class TScript>
    std::unique_ptr<TScript> Script(TBasicObject* Object, int Level, TGenScriptMode Mode = gsmScripter)
    {
        auto script = std::make_unique<TScript>(Fx.Schema(Level), Fx.Schema(Level), Object, nullptr, nullptr);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        script->ShowHints = false;
        script->ShowPrint = false;
        return script;
    }

    // The catalog is accent sensitive and the default. Its owner name contains a space, so bracket
    // quoting shows in the text. Its file group FTGroup differs from its default file group
    // PRIMARY, and it carries one REFERENCES grant. The returned pointer stays owned by the
    // fixture.
    TSQLCatalog* Catalog(const QString& Name)
    {
        auto* catalog = Fx.Object<TSQLCatalog>(QString(), Name, otCatalog);
        catalog->AccentSensitive = true;
        catalog->Default = true;
        catalog->SetPrincipal(QStringLiteral("ft owner"));
        catalog->DefaultFileGroup = QStringLiteral("PRIMARY");
        catalog->SetFileGroup(QStringLiteral("FTGroup"));
        auto permission = std::make_unique<TSQLPermission>();
        permission->User = QStringLiteral("reader");
        permission->ActionName = QStringLiteral("REFERENCES");
        permission->ProtectType = 205;
        permission->OwnerClass = QStringLiteral("FULLTEXT CATALOG");
        catalog->Permissions()->Add(std::move(permission));
        return catalog;
    }

    // The list takes ownership of the word, and the raw pointer returned stays valid only as long
    // as the list holds it.
    TSQLStopword* Word(TBaseList& List, const QString& Owner, const QString& Text, int Language, bool Dropped)
    {
        auto word = std::make_unique<TSQLStopword>();
        word->Word = Text;
        word->LanguageID = Language;
        word->Dropped = Dropped;
        word->OwnerName = Owner;
        TSQLStopword* result = word.get();
        List.Add(std::move(word));
        return result;
    }

    // The stoplist is based on the system list. Its added word "don't" has an apostrophe, so the
    // quote must be doubled, as checked below. Its deleted word "about" is marked Dropped.
    TSQLStoplist* Stoplist(const QString& Name)
    {
        auto* list = Fx.Object<TSQLStoplist>(QString(), Name, otStoplist);
        list->UseSystemList = true;
        list->SetPrincipal(QStringLiteral("dbo"));
        Word(*list->AddedStopwords(), Name, QStringLiteral("don't"), 1033, false);
        Word(*list->DeletedStopwords(), Name, QStringLiteral("about"), 1033, true);
        return list;
    }

    // The list has one property, Title, whose GUID is in braces, and the caller's description is
    // passed through. An empty description is allowed.
    TSearchPropertyList* PropertyList(const QString& Name, const QString& Description)
    {
        auto* list = Fx.Object<TSearchPropertyList>(QString(), Name, otSearchPropertyList);
        list->SetPrincipal(QStringLiteral("dbo"));
        auto item = std::make_unique<TSearchPropertyItem>();
        item->SetName(QStringLiteral("Title"));
        item->PropertySetGUID = QStringLiteral("{F29F85E0-4FF9-1068-AB91-08002B27B3D9}");
        item->PropertyIntID = 2;
        item->Description = Description;
        list->SearchProperties()->Add(std::move(item));
        return list;
    }

    TSqlScriptFixture Fx;
};

// Each section is written as "-- label" and a line break, followed by the writer's lists at that
// point. The whole text must match the golden file and also pass the T-SQL check.
TEST_F(CatalogScriptTest, FullTextObjectsGolden)
{
    QString text;
    auto section = [&text](const char* Label, const QString& Lists) {
        text += QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + Lists;
    };

    TSQLCatalog* catalog = Catalog(QStringLiteral("Docs"));
    // The path has backslashes and an apostrophe, so it tests how the path is written into a
    // string literal.
    catalog->Path = QStringLiteral("C:\\FT\\O'Data");
    {
        auto script = Script<TSQLSvrCatalogScript>(catalog, 2008);
        script->ShowHints = true;
        script->ShowPrint = true;
        ASSERT_TRUE(script->Describe());
        section("2008 catalog create", AllLists(*script));
        // The same writer is used for create, alter and drop. AsAlter must be reset before
        // DescribeDrop so the drop section is not written in the alter form.
        script->AsAlter = true;
        ASSERT_TRUE(script->Describe());
        section("2008 catalog alter", AllLists(*script));
        script->AsAlter = false;
        ASSERT_TRUE(script->DescribeDrop(catalog));
        section("2008 catalog drop", AllLists(*script));
    }

    // A plain TCatalog written at level 2000 covers the oldest form, without any of the SQL Server
    // catalog fields.
    TCatalog old;
    old.SetName(QStringLiteral("Old'Cat"));
    old.SetObjectType(otCatalog);
    for (const TGenScriptMode mode : {gsmScripter, gsmDisplay}) {
        auto script = Script<TSQLSvrCatalogScript>(&old, 2000, mode);
        // The 2000 form writes its calls and says so.
        ASSERT_TRUE(script->Describe());
        section(mode == gsmScripter ? "2000 catalog scripter" : "2000 catalog display", AllLists(*script));
    }
    {
        auto script = Script<TSQLSvrCatalogScript>(&old, 2000);
        script->AsAlter = true;
        ASSERT_TRUE(script->Describe());
        section("2000 catalog alter", AllLists(*script));
        ASSERT_TRUE(script->DescribeDrop(&old));
        section("2000 catalog drop", AllLists(*script));
    }

    TSQLStoplist* stoplist = Stoplist(QStringLiteral("Stop"));
    // This owner name has a space, and the owner section below must show it.
    stoplist->SetPrincipal(QStringLiteral("list owner"));
    {
        auto script = Script<TSQLSvrStopListScript>(stoplist, 2008);
        script->ShowPrint = true;
        ASSERT_TRUE(script->Describe());
        section("2008 stoplist", AllLists(*script));
        // Describe_AlterAuth returns text only when the list has an owner and authorization is not
        // ignored. The section after it records what that call added to the lists.
        ASSERT_FALSE(script->Describe_AlterAuth().isEmpty());
        section("stoplist owner", AllLists(*script));
        ASSERT_TRUE(script->DescribeDrop(stoplist));
        section("stoplist drop", AllLists(*script));
    }
    {
        // A single stopword from the deleted list is scripted on its own, not through its
        // stoplist.
        auto script = Script<TSQLSvrStopListScript>(stoplist->DeletedStopwords()->ItemAs<TBasicObject>(0), 2008);
        ASSERT_TRUE(script->Describe());
        section("single stopword removed", AllLists(*script));
    }

    // Title gets an empty description. A second property is added whose name has an apostrophe and
    // whose GUID has no braces, so both forms reach the golden text.
    TSearchPropertyList* list = PropertyList(QStringLiteral("Props"), QString());
    auto described = std::make_unique<TSearchPropertyItem>();
    described->SetName(QStringLiteral("Author's name"));
    described->PropertySetGUID = QStringLiteral("F29F85E0-4FF9-1068-AB91-08002B27B3D9");
    described->PropertyIntID = 4;
    described->Description = QStringLiteral("Who wrote it");
    list->SearchProperties()->Add(std::move(described));
    {
        auto script = Script<TSQLSvrSearchPropertyListScript>(list, 2012);
        ASSERT_TRUE(script->Describe());
        section("2012 search property list", AllLists(*script));
        ASSERT_TRUE(script->DescribeDrop(list));
        section("search property list drop", AllLists(*script));
    }

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("fulltext_objects.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// Describe keeps the ttPost mode, so the stoplist lands only in the post-transaction script.
// DescribeDrop moves the mode to ttTranPre, so the drop lands only in the pre-transaction script.
TEST_F(CatalogScriptTest, StoplistRunsAfterTheTransactionAndItsDropBefore)
{
    TSQLStoplist* stoplist = Stoplist(QStringLiteral("Stop"));
    auto script = Script<TSQLSvrStopListScript>(stoplist, 2008);
    script->CurrentSetMode = ttPost;
    ASSERT_TRUE(script->Describe());
    EXPECT_EQ(script->CurrentSetMode, ttPost);
    EXPECT_EQ(AllLists(*script), script->PostTransScript().Text());
    // The apostrophe in "don't" is doubled inside the N'' literal.
    EXPECT_TRUE(script->PostTransScript().Text().contains(u"ADD N'don''t' LANGUAGE 1033;"));

    ASSERT_TRUE(script->DescribeDrop(stoplist));
    EXPECT_EQ(script->CurrentSetMode, ttTranPre);
    EXPECT_EQ(AllLists(*script), script->PreTransScript().Text());
}

// The stopword hint needs both ShowHints and at least one word. The three cases are hints off,
// hints on with words, and hints on for a list made straight from the fixture with no words.
TEST_F(CatalogScriptTest, StopWordsHintOnlyWithHintsAndWords)
{
    const QString hint = QStringLiteral("-- Full Text StopWords");
    TSQLStoplist* stoplist = Stoplist(QStringLiteral("Stop"));
    auto quiet = Script<TSQLSvrStopListScript>(stoplist, 2008);
    ASSERT_TRUE(quiet->Describe());
    EXPECT_FALSE(AllLists(*quiet).contains(hint));

    auto hinted = Script<TSQLSvrStopListScript>(stoplist, 2008);
    hinted->ShowHints = true;
    ASSERT_TRUE(hinted->Describe());
    EXPECT_TRUE(AllLists(*hinted).contains(hint));

    auto* empty = Fx.Object<TSQLStoplist>(QString(), QStringLiteral("Empty"), otStoplist);
    auto wordless = Script<TSQLSvrStopListScript>(empty, 2008);
    wordless->ShowHints = true;
    ASSERT_TRUE(wordless->Describe());
    EXPECT_FALSE(AllLists(*wordless).contains(hint));
}

// With AddGO off there is no batch separator. The CREATE line ending in AUTHORIZATION [dbo] runs
// straight into the next ALTER with no semicolon, while each word line still ends with one.
TEST_F(CatalogScriptTest, WithoutGoTheCreateEndsWithoutSemicolonAndBatch)
{
    Fx.ScriptOptions().AddGO = false;
    TSQLStoplist* stoplist = Stoplist(QStringLiteral("Stop"));
    auto script = Script<TSQLSvrStopListScript>(stoplist, 2008);
    ASSERT_TRUE(script->Describe());
    const QString text = AllLists(*script);
    EXPECT_FALSE(text.contains(QStringLiteral("GO\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("AUTHORIZATION [dbo]\r\nALTER")));
    EXPECT_TRUE(text.contains(QStringLiteral("LANGUAGE 1033;")));
}

// The expected text is exact. At 2016 an alter is the guarded REBUILD with the accent setting
// only, with no AS DEFAULT because Default is false here. No owner or grant appears, although the
// helper gave the catalog both.
TEST_F(CatalogScriptTest, AlterOfA2005CatalogHasNoAuthorizationNorPermissions)
{
    TSQLCatalog* catalog = Catalog(QStringLiteral("Docs"));
    catalog->Default = false;
    auto script = Script<TSQLSvrCatalogScript>(catalog, 2016);
    script->AsAlter = true;
    ASSERT_TRUE(script->Describe());
    EXPECT_EQ(AllLists(*script),
              QStringLiteral("IF EXISTS ( SELECT 1 FROM sys.fulltext_catalogs WHERE name = N'Docs' )\r\n"
                             "ALTER FULLTEXT CATALOG [Docs]\r\nREBUILD\r\nWITH ACCENT_SENSITIVITY = ON\r\nGO\r\n"));
}

// The lambda varies only the source level, while the target and the output level stay 2008. A 2005
// source writes the ON FILEGROUP clause and a 2000 source does not. Setting IgnoreFileGroups
// removes it. A file group of PRIMARY, the same value as DefaultFileGroup, gives no clause even
// with the option off.
TEST_F(CatalogScriptTest, FileGroupOnlyFromA2005SourceAndWhenNotIgnored)
{
    TSQLCatalog* catalog = Catalog(QStringLiteral("Docs"));
    const QString line = QStringLiteral("ON FILEGROUP [FTGroup]");
    auto created = [&](int SourceLevel) {
        auto fromSource =
            std::make_unique<TSQLSvrCatalogScript>(Fx.Schema(SourceLevel), Fx.Schema(2008), catalog, nullptr, nullptr);
        fromSource->SetOptions(&Fx.Options());
        fromSource->GenScriptMode = gsmScripter;
        fromSource->GenScriptAs = 2008;
        EXPECT_TRUE(fromSource->Describe());
        return AllLists(*fromSource);
    };
    EXPECT_TRUE(created(2005).contains(line));
    EXPECT_FALSE(created(2000).contains(line));
    Fx.Options().GetTableOptions()->IgnoreFileGroups = true;
    EXPECT_FALSE(created(2008).contains(line));
    catalog->SetFileGroup(QStringLiteral("PRIMARY"));
    Fx.Options().GetTableOptions()->IgnoreFileGroups = false;
    EXPECT_FALSE(created(2008).contains(QStringLiteral("ON FILEGROUP")));
}

TEST_F(CatalogScriptTest, WhatIsLeftOut)
{
    // The wrong class, property lists below 2012, and full-text objects
    // the compare options ignore give nothing.
    TSQLStoplist* stoplist = Stoplist(QStringLiteral("Stop"));
    // A catalog writer handed a stoplist returns false and writes nothing.
    auto onList = Script<TSQLSvrCatalogScript>(stoplist, 2016);
    EXPECT_FALSE(onList->Describe());
    EXPECT_EQ(AllLists(*onList), QString());

    TSearchPropertyList* list = PropertyList(QStringLiteral("Props"), QString());
    auto early = Script<TSQLSvrSearchPropertyListScript>(list, 2008);
    EXPECT_FALSE(early->Describe());
    // Below 2012, DescribeProperties still returns true, yet the lists stay empty.
    EXPECT_TRUE(early->DescribeProperties(list, list->SearchProperties()->ItemAs<TBasicObject>(0)));
    EXPECT_EQ(AllLists(*early), QString());

    // IgnoreFullTextIndexes silences stoplists and property lists, including the drop of a
    // property list.
    Fx.CompareOptions().IgnoreFullTextIndexes = true;
    auto ignoredList = Script<TSQLSvrStopListScript>(stoplist, 2016);
    EXPECT_FALSE(ignoredList->Describe());
    auto ignoredProps = Script<TSQLSvrSearchPropertyListScript>(list, 2016);
    EXPECT_FALSE(ignoredProps->Describe());
    EXPECT_FALSE(ignoredProps->DescribeDrop(list));
    EXPECT_EQ(AllLists(*ignoredList) + AllLists(*ignoredProps), QString());
    // Catalogs are not silenced by that option.
    auto catalog = Script<TSQLSvrCatalogScript>(Catalog(QStringLiteral("Docs")), 2016);
    EXPECT_TRUE(catalog->Describe());
}

// With authorization ignored the owner text is empty, and the lists hold only a lone GO line. With
// authorization kept but no principal set, the owner text is also empty.
TEST_F(CatalogScriptTest, OwnerChangeOnlyWhenWanted)
{
    TSQLStoplist* stoplist = Stoplist(QStringLiteral("Stop"));
    Fx.CompareOptions().IgnoreAuthorization = true;
    auto ignored = Script<TSQLSvrStopListScript>(stoplist, 2016);
    EXPECT_EQ(ignored->Describe_AlterAuth(), QString());
    EXPECT_EQ(AllLists(*ignored), QStringLiteral("GO\r\n"));

    Fx.CompareOptions().IgnoreAuthorization = false;
    stoplist->SetPrincipal(QString());
    auto none = Script<TSQLSvrStopListScript>(stoplist, 2016);
    EXPECT_EQ(none->Describe_AlterAuth(), QString());
}

// A line break in the path followed by another statement makes Describe throw EScriptError instead
// of writing any text.
TEST_F(CatalogScriptTest, ACatalogPathWithALineBreakIsRefused)
{
    TSQLCatalog* catalog = Catalog(QStringLiteral("Docs"));
    catalog->Path = QStringLiteral("C:\\FT\r\nDROP TABLE x");
    auto script = Script<TSQLSvrCatalogScript>(catalog, 2016);
    EXPECT_THROW(script->Describe(), EScriptError);
}

} // namespace

}  // namespace sql_svr_catalog_script_test
