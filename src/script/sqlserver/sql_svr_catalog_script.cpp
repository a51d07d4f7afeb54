/*
 * Writes the SQL Server full-text statements for catalogs, stoplists with their stopwords, and
 * search property lists with their items. A catalog uses either the FULLTEXT CATALOG statements or
 * the sp_fulltext_catalog procedure calls, as Uses2005Form decides, and both forms can be written
 * as a create, a rebuild or a drop. Stoplists and search property lists are skipped when the
 * compare options ignore full-text indexes. Search property lists are also skipped for GenScriptAs
 * at or below 2011. While a stoplist is written, CurrentSetMode is held at ttTranPost and restored
 * on return; the stoplist and search property list drops set it to ttTranPre.
 */
#include "script/sqlserver/sql_svr_catalog_script.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/catalog.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/sqlserver/sql_svr_object_lines.h"

namespace {

// Guard forms passed to AddGuard as they stand. The stoplist drop uses the stoplist form for every
// kind it is given.
constexpr int CatalogForm = 3;
constexpr int SearchPropertyListForm = 7;
constexpr int StoplistForm = 10;

bool FullTextIgnoredBy(const TOptions* Options)
{
    // Null options, or compare options of another class, count as not ignoring full-text.
    const auto* compare = Options ? dynamic_cast<const TSQLSvrCompareOptions*>(Options->GetCompareOptions()) : nullptr;
    return compare && compare->IgnoreFullTextIndexes;
}

// Puts the list the script writes into back when an operation ends.
class TSectionRestore {
public:
    // FSaved copies the mode when the object is built, and the destructor writes it back on every
    // exit, including a throw.
    explicit TSectionRestore(TToStringList& Mode) : FMode(Mode), FSaved(Mode) {}
    ~TSectionRestore() { FMode = FSaved; }
    TSectionRestore(const TSectionRestore&) = delete;
    TSectionRestore& operator=(const TSectionRestore&) = delete;

private:
    TToStringList& FMode;
    TToStringList FSaved;
};

} // namespace

// ---------------------------------------------------------------------------
// Catalogs

bool TSQLSvrCatalogScript::Uses2005Form(const TBasicObject* Catalog) const
{
    // A TSQLCatalog always uses the statement form. Any other catalog uses it only when scripting
    // with GenScriptAs above 2000, and otherwise uses the procedure calls.
    return dynamic_cast<const TSQLCatalog*>(Catalog) || (GenScriptMode == gsmScripter && GenScriptAs > 2000);
}

bool TSQLSvrCatalogScript::Describe()
{
    ClearAllScript();
    const auto* catalog = dynamic_cast<const TCatalog*>(FScriptObject);
    if (!catalog) {
        return false;
    }
    AddHint(*this, QStringLiteral("-- Full-Text Catalog"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Full-Text Catalog"), catalog->DisplayName()), false);
    if (Uses2005Form(catalog)) {
        Describe2005(*catalog);
    } else {
        Describe2000(*catalog);
    }
    return true;
}

void TSQLSvrCatalogScript::Describe2005(const TCatalog& Catalog)
{
    const QString name = QuoteName(Catalog.Name());
    const QString accent = Catalog.AccentSensitive ? QStringLiteral("WITH ACCENT_SENSITIVITY = ON")
                                                   : QStringLiteral("WITH ACCENT_SENSITIVITY = OFF");
    // When altering, the catalog is rebuilt with its accent setting; the create below does not
    // run.
    if (AsAlter) {
        AddGuard(*this, Catalog.Name(), false, CatalogForm);
        AddStr(QStringLiteral("ALTER FULLTEXT CATALOG ") + name, teNo);
        AddStr(QStringLiteral("REBUILD"), teNo);
        AddStr(accent, teNo);
        if (Catalog.Default) {
            // REBUILD and AS DEFAULT are two forms of the statement; the
            // server takes neither together, so the default is a second
            // statement under its own guard.
            AddGuard(*this, Catalog.Name(), false, CatalogForm);
            AddStr(FormatInvariant(QStringLiteral("ALTER FULLTEXT CATALOG %s AS DEFAULT"), name), teNo);
        }
        AddGo(nullptr);
        return;
    }
    AddGuard(*this, Catalog.Name(), true, CatalogForm);
    AddStr(QStringLiteral("CREATE FULLTEXT CATALOG ") + name, teNo);
    const TBaseTableOptions* tableOptions = FOptions ? FOptions->GetTableOptions() : nullptr;
    // The filegroup is written only when table options do not ignore filegroups, the catalog names
    // one and the schema is a TSQLSvrSchema.
    if (!(tableOptions && tableOptions->IgnoreFileGroups) && !Catalog.FileGroup().isEmpty() &&
        dynamic_cast<const TSQLSvrSchema*>(FSchema)) {
        AddStr(QStringLiteral("ON FILEGROUP ") + QuoteName(Catalog.FileGroup()), teNo);
    }
    if (!Catalog.Path.isEmpty()) {
        // The path of the server the catalog came from means nothing on
        // another, so it is shown only; a line break would end the comment.
        if (Catalog.Path.contains(u'\r') || Catalog.Path.contains(u'\n')) {
            throw ObjectError(&Catalog, QStringLiteral("its path holds a line break"));
        }
        AddStr(QStringLiteral("--  IN PATH ") + Literal(Catalog.Path), teNo);
    }
    // The accent option follows the commented path and comes before AS DEFAULT and the
    // authorization line.
    AddStr(accent, teNo);
    if (Catalog.Default) {
        AddStr(QStringLiteral("AS DEFAULT"), teNo);
    }
    AddAuthorizationLine(*this, Catalog);
    AddGo(nullptr);
    // Permissions follow only the create; the alter path returns before reaching here.
    if (ShowProperties) {
        DescribePermissions();
    }
}

void TSQLSvrCatalogScript::Describe2000(const TCatalog& Catalog)
{
    // The procedure calls take the name as a string literal rather than a bracketed name.
    const QString name = Literal(Catalog.Name());
    // The rebuild call has no guard and no hint, and it ends its own batch.
    if (AsAlter) {
        AddStr(FormatInvariant(QStringLiteral("exec sp_fulltext_catalog %s, 'rebuild'"), name), teGO);
        return;
    }
    // Only when scripting is the database's full-text support switched on first, and only if it is
    // not on already.
    if (GenScriptMode == gsmScripter) {
        AddStr(QStringLiteral("IF (SELECT DATABASEPROPERTY(DB_NAME(), 'IsFullTextEnabled')) <> 1"), teNo);
        AddStr(QStringLiteral("   exec sp_fulltext_database 'enable'"), teGO);
    }
    AddStr(FormatInvariant(QStringLiteral("exec sp_fulltext_catalog %s, 'create'"), name), teGO);
}

bool TSQLSvrCatalogScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    auto* object = dynamic_cast<TBaseObject*>(SchemaTargetObject);
    if (!object) {
        return false;
    }
    // Held until the method returns.
    TOwnersWritten owners(*this);
    DoShowPrint(
        FormatInvariant(QStringLiteral("Dropping %s %s"), KindName(object->ObjectType()), ObjectPrintName(object)),
        true);
    // The same choice as in Describe picks between the DROP statement and the procedure call.
    if (Uses2005Form(object)) {
        AddGuard(*this, object->Name(), false, CatalogForm);
        // A catalog name has no schema part.
        AddStr(QStringLiteral("DROP FULLTEXT CATALOG ") + QuoteName(object->Name()), teNo);
    } else {
        AddStr(FormatInvariant(QStringLiteral("exec sp_fulltext_catalog %s, 'drop'"), Literal(object->Name())), teNo);
    }
    AddGo(nullptr);
    return true;
}

// ---------------------------------------------------------------------------
// Stoplists

bool TSQLSvrStopListScript::FullTextIgnored() const
{
    return FullTextIgnoredBy(FOptions);
}

void TSQLSvrStopListScript::WriteWord(const QString& ListName, const TSQLStopword& Word, bool Dropped)
{
    // The word is a string literal and the language is its numeric ID; each statement ends with a
    // semicolon and a batch end.
    AddStr(FormatInvariant(Dropped ? QStringLiteral("ALTER FULLTEXT STOPLIST %s DROP %s LANGUAGE %d")
                                   : QStringLiteral("ALTER FULLTEXT STOPLIST %s ADD %s LANGUAGE %d"),
                           QuoteName(ListName), Literal(Word.Word), Word.LanguageID),
           teSemiGo);
}

bool TSQLSvrStopListScript::Describe()
{
    ClearAllScript();
    // A single stopword is written on its own through DescribeStopword, which skips the stoplist
    // checks.
    if (dynamic_cast<const TSQLStopword*>(FScriptObject)) {
        return DescribeStopword();
    }
    const auto* list = dynamic_cast<const TSQLStoplist*>(FScriptObject);
    if (!list || FullTextIgnored()) {
        return false;
    }
    TSectionRestore restore(CurrentSetMode);
    // Every line of the stoplist and its words is written in the post-transaction mode; restore
    // puts the earlier mode back when the method returns.
    CurrentSetMode = ttTranPost;
    AddHint(*this, QStringLiteral("-- Full Text StopList"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Stoplist"), list->DisplayName()), false);
    AddGuard(*this, list->Name(), true, StoplistForm);
    AddStr(QStringLiteral("CREATE FULLTEXT STOPLIST ") + QuoteName(list->Name()), teNo);
    if (list->UseSystemList) {
        AddStr(QStringLiteral("FROM SYSTEM STOPLIST"), teNo);
    }
    AddAuthorizationLine(*this, *list);
    // The stoplist must exist before the ALTER statements for its words run, so its batch is ended
    // here when GO is wanted.
    if (WithGO) {
        AddStr(QStringLiteral("GO"), tePreSemi);
    }
    const TBaseList* added = list->AddedStopwords();
    const TBaseList* deleted = list->DeletedStopwords();
    // The hint appears only when there are words, but the print line below is written either way.
    if (added->Count() > 0 || deleted->Count() > 0) {
        AddHint(*this, QStringLiteral("-- Full Text StopWords"));
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s StopWords"), list->DisplayName()), false);
    // Added words are written before removed ones, and entries that are not TSQLStopword are
    // skipped.
    for (int i = 0; i < added->Count(); ++i) {
        if (const auto* word = added->ItemAs<TSQLStopword>(i)) {
            WriteWord(list->Name(), *word, false);
        }
    }
    for (int i = 0; i < deleted->Count(); ++i) {
        if (const auto* word = deleted->ItemAs<TSQLStopword>(i)) {
            WriteWord(list->Name(), *word, true);
        }
    }
    return true;
}

bool TSQLSvrStopListScript::DescribeStopword()
{
    const auto* word = dynamic_cast<const TSQLStopword*>(FScriptObject);
    if (!word) {
        return false;
    }
    // OwnerName names the stoplist, and Dropped chooses between DROP and ADD.
    WriteWord(word->OwnerName, *word, word->Dropped);
    return true;
}

bool TSQLSvrStopListScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    auto* object = dynamic_cast<TBaseObject*>(SchemaTargetObject);
    if (!object) {
        return false;
    }
    CurrentSetMode = ttTranPre;
    const QString kind = KindName(object->ObjectType());
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping %s %s"), kind, ObjectPrintName(object)), true);
    TOwnersWritten owners(*this);
    AddGuard(*this, object->Name(), false, StoplistForm);
    // Only stoplists and search property lists get the semicolon-and-GO ending; any other kind
    // gets a plain GO.
    const bool statement = object->ObjectType() == otStoplist || object->ObjectType() == otSearchPropertyList;
    // Stoplists and search property lists have one-part names.
    AddStr(FormatInvariant(QStringLiteral("DROP %s %s"), kind.toUpper(), QuoteName(object->Name())),
           statement ? teSemiGo : teGO);
    return true;
}

QString TSQLSvrStopListScript::Describe_AlterAuth()
{
    // Unlike AlterAuthorization in the broker code, this clears the script first and returns
    // nothing for the wrong class.
    ClearAllScript();
    const auto* list = dynamic_cast<const TSQLStoplist*>(FScriptObject);
    if (!list) {
        return {};
    }
    QString result;
    if (AuthorizationWanted(*this, *list)) {
        DoShowPrint(FormatInvariant(QStringLiteral("Alter %s StopList Authorization"), list->DisplayName()), true);
        // The securable class of a stoplist is FULLTEXT STOPLIST; the
        // server knows no class STOPLIST.
        result = FormatInvariant(QStringLiteral("ALTER AUTHORIZATION ON FULLTEXT STOPLIST::%s TO %s"),
                                 QuoteName(list->Name()), MappedPrincipal(*this, *list));
    }
    // As with the broker objects, an empty result still writes the batch end.
    if (result.isEmpty()) {
        AddGo(nullptr);
    } else {
        AddStr(result, teGO);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Search property lists

bool TSQLSvrSearchPropertyListScript::Skipped() const
{
    // Ignored full-text or GenScriptAs at or below 2011 skips the list, its items and its create.
    return FullTextIgnoredBy(FOptions) || GenScriptAs <= 2011;
}

bool TSQLSvrSearchPropertyListScript::Describe()
{
    ClearAllScript();
    auto* list = dynamic_cast<TSearchPropertyList*>(FScriptObject);
    if (!list || Skipped()) {
        return false;
    }
    AddHint(*this, QStringLiteral("-- Search Property List"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Search Property List"), list->DisplayName()), false);
    AddGuard(*this, list->Name(), true, SearchPropertyListForm);
    AddStr(QStringLiteral("CREATE SEARCH PROPERTY LIST ") + QuoteName(list->Name()), teNo);
    AddAuthorizationLine(*this, *list);
    // The list must exist before the ALTER statements for its items run, so its batch is ended
    // here when GO is wanted.
    if (WithGO) {
        AddStr(QStringLiteral("GO"), tePreSemi);
    }
    TBaseList* items = list->SearchProperties();
    for (int i = 0; i < items->Count(); ++i) {
        // Each property is written as its own guarded ALTER statement.
        DescribeProperties(list, items->ItemAs<TBasicObject>(i));
    }
    return true;
}

bool TSQLSvrSearchPropertyListScript::DescribeProperties(TBasicObject* Item, TBasicObject* ItemObject)
{
    // A skipped list reports true with nothing written, so the items are passed over without a
    // failure.
    if (Skipped()) {
        return true;
    }
    const auto* list = dynamic_cast<const TBaseObject*>(Item);
    const auto* property = dynamic_cast<const TSearchPropertyItem*>(ItemObject);
    if (!list || !property) {
        return false;
    }
    QString guid = property->PropertySetGUID;
    // Braces are stripped, so "{abc}" is written as 'abc'.
    guid.remove(u'{').remove(u'}');
    AddHint(*this, QStringLiteral("-- Search Property List Item"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Search Property List Item"), list->DisplayName()), false);
    AddGuard(*this, list->Name(), false, SearchPropertyListForm);
    AddStr(QStringLiteral("ALTER SEARCH PROPERTY LIST ") + QuoteName(list->Name()), teNo);
    AddStr(QStringLiteral("ADD ") + PlainLiteral(*this, property->Name()), teNo);
    AddStr(QStringLiteral("WITH  ("), teNo);
    const QString indent = ISpaces() + ISpaces();
    // The GUID and the integer ID are always written; the description is added only when it is not
    // empty.
    QStringList items{indent + QStringLiteral("PROPERTY_SET_GUID = ") + PlainLiteral(*this, guid),
                      indent + FormatInvariant(QStringLiteral("PROPERTY_INT_ID = %d"), property->PropertyIntID)};
    if (!property->Description.isEmpty()) {
        items.append(indent + QStringLiteral("PROPERTY_DESCRIPTION = ") + Literal(property->Description));
    }
    // Every line but the last ends with a comma, whether or not the description was added.
    for (int i = 0; i < items.size(); ++i) {
        AddStr(i + 1 < items.size() ? items[i] + u',' : items[i], teNo);
    }
    AddStr(indent + u')', teSemiGo);
    return true;
}

bool TSQLSvrSearchPropertyListScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    auto* object = dynamic_cast<TBaseObject*>(SchemaTargetObject);
    // Only ignored full-text skips the drop; GenScriptAs is not checked here, unlike Skipped.
    if (!object || FullTextIgnoredBy(FOptions)) {
        return false;
    }
    CurrentSetMode = ttTranPre;
    TOwnersWritten owners(*this);
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping Search Property List %s"), object->DisplayName()), true);
    AddGuard(*this, object->Name(), false, SearchPropertyListForm);
    AddStr(QStringLiteral("DROP SEARCH PROPERTY LIST ") + QuoteName(object->Name()), teSemiGo);
    return true;
}

bool TSQLSvrSearchPropertyListScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    // Adds nothing beyond the base list.
    return TSQLSvrScript::GetDependentItems(ADependList, IgnoreFK);
}
