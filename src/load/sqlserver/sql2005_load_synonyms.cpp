/*
 * Loads synonyms and XML schema collections into the server schema. IndentXMLSchema rewrites each
 * collection's XML text into one tag per line, so that both sides of a comparison see the same
 * form. The collection load may finish completely after reading at least one row. In that case,
 * the typed xml columns of tables, and of table types that have a table, get the name and owner of
 * their collection, matched by its ID.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"

namespace {

// Columns of the synonym query.
enum SynonymColumn { scID, scName, scOwner, scModified, scReference };

// Columns of the XML schema collection query.
enum CollectionColumn { xcID, xcName, xcOwner, xcPrincipal, xcModified, xcContent };

// One level of indentation. IndentXMLSchema writes depth plus one of these before each tag.
const QString Indent = QStringLiteral("    ");

// Gives each typed xml column of Columns whose collection is not named yet
// the name and owner of its collection, when that was loaded.
void NameColumnCollections(const TBaseList& Columns, const TBaseList& Collections)
{
    for (int Index = 0; Index < Columns.Count(); ++Index) {
        auto* Column = dynamic_cast<TSQLColumn*>(Columns.Items(Index));
        // Skips items that are not SQL columns, columns with no collection (ID zero or less) and
        // columns already named, so a second pass never overwrites a name.
        if (!Column || Column->CollectionID <= 0 || !Column->CollectionName.isEmpty())
            continue;
        // A collection ID with no loaded collection leaves the column unnamed.
        if (const TBaseObject* Collection = FindByID(Collections, Column->CollectionID)) {
            Column->CollectionName = Collection->Name();
            Column->CollectionOwner = Collection->Owner();
        }
    }
}

// The XML columns of the tables, and of the table types where they are
// loaded already, get the names of their collections.
void NameXMLColumnCollections(const TSQLSvrSchema& Target)
{
    const TBaseList& Collections = *Target.XMLSchemaCollections();
    for (int Index = 0; Index < Target.Tables()->Count(); ++Index) {
        if (const auto* Table = Target.Tables()->ItemAs<TBaseTable>(Index))
            NameColumnCollections(*Table->Columns(), Collections);
    }
    for (int Index = 0; Index < Target.UDTs()->Count(); ++Index) {
        // Only table types, which have a table of columns, are visited. Other UDTs fail the cast
        // or have no table.
        const auto* Type = dynamic_cast<const TSQL2008UDT*>(Target.UDTs()->Items(Index));
        if (Type && Type->Table())
            NameColumnCollections(*Type->Table()->Columns(), Collections);
    }
}

TSQLSvrSchema& CollectionSchema(TSchema* Schema)
{
    auto* Result = dynamic_cast<TSQLSvrSchema*>(Schema);
    if (!Result)
        throw ESqlqrxError(QStringLiteral("The schema has no XML schema collections"));
    return *Result;
}

} // namespace

bool TSQL2005Load::LoadSynonyms()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Synonym);
    Kind.Caption = QStringLiteral("Synonyms");
    Kind.Progress = QStringLiteral("Loading Synonyms");
    Kind.Count = {QStringLiteral("Select Count(*) From sys.synonyms WITH (NOLOCK)")};
    Kind.Select = {QStringLiteral("Select s.object_id, s.name, ss.name as owner,"),
                   QStringLiteral("s.modify_date, s.base_object_name"),
                   QStringLiteral("From sys.synonyms s WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.schemas ss WITH (NOLOCK)"),
                   QStringLiteral("On s.schema_id = ss.schema_id")};
    Kind.NameColumn = QStringLiteral("s.name");
    Kind.SchemaColumn = QStringLiteral("ss.name");
    Kind.ListName = QStringLiteral("synonym");
    Kind.OrderBy = {QStringLiteral("Order By s.name")};

    return KindSucceeded(LoadKind(Kind, [this](DbQuery& Query) {
        auto Synonym = std::make_unique<TSQLSynonym>();
        // The indexes come from SynonymColumn, whose order must follow the select's column order.
        Synonym->SetID(RowInt(Query, scID));
        Synonym->SetName(ReadText(Query, scName, Synonym->Name(), esBad, QStringLiteral("Name is Null in ")));
        Synonym->SetOwner(ReadText(Query, scOwner, Synonym->Owner(), esBad, QStringLiteral("Owner is Null in ")));
        ReadModifiedDate(Query, scModified, *Synonym);
        // The name is set first, so a NULL reference can be reported with the synonym's name.
        Synonym->Reference = ReadText(
            Query, scReference, Synonym->Reference, esBad,
            FormatInvariant(QStringLiteral("Reference Object is Null for Synonym %s "), Synonym->Name()));
        SQLSchema().Synonyms()->Add(std::move(Synonym));
    }));
}

// Each pass writes one line: the text up to and including the next '>', or the whole rest when
// none follows. The trims drop whitespace between tags. A closing tag lowers Depth before its
// indent is written, and a line at negative depth gets no indent. AfterClose starts true, so the
// first tag opens no level. Traced on <a><b/></a>: <a> and <b/> each get one indent at depth 0,
// and </a> drops Depth to -1 and gets none. The last trim strips the first indent, giving <a>,
// then four spaces and <b/>, then </a>.
QString TSQL2005Load::IndentXMLSchema(const QString& Text)
{
    // The form is compared between the two sides and written into scripts,
    // so every load must give the same lines for the same text: each tag
    // starts a line, indented by its depth.
    QString Rest = Text.trimmed();
    QString Out;
    int Depth = 0;
    bool AfterClose = true;
    while (!Rest.isEmpty()) {
        if (!Out.isEmpty())
            Out += QStringLiteral("\r\n");
        if (Rest.startsWith(QLatin1String("</"))) {
            --Depth;
            AfterClose = true;
        }
        if (Depth >= 0)
            Out += Indent.repeated(Depth + 1);
        const qsizetype Close = Rest.indexOf(QLatin1Char('>'));
        const qsizetype Taken = Close < 0 ? Rest.size() : Close + 1;
        Out += Rest.left(Taken);
        Rest.remove(0, Taken);
        // A tag after a closing tag, and a self-closing tag, open no level.
        const bool Opens = !AfterClose && Out.size() >= 2 && Out.at(Out.size() - 2) != QLatin1Char('/');
        if (Opens)
            ++Depth;
        else
            AfterClose = false;
        Rest = Rest.trimmed();
    }
    return Out.trimmed();
}

bool TSQL2005Load::LoadXMLSchemaCollections()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::XMLSchemaCollection);
    Kind.Caption = QStringLiteral("XML Schema Collections");
    Kind.Progress = QStringLiteral("Loading XML Schema Collections");
    // Schema 4 is sys, whose built-in collection every database has.
    Kind.Count = {QStringLiteral("Select Count(*) From sys.xml_schema_collections x WITH (NOLOCK) Where x.schema_id "
                                 "!= 4")};
    Kind.Select = {QStringLiteral("Select x.xml_collection_id, x.name, s.name as owner,"),
                   QStringLiteral("dp.name as principal, x.modify_date,"),
                   QStringLiteral("Cast(XML_SCHEMA_NAMESPACE(s.name, x.name) as varchar(max)) as content"),
                   QStringLiteral("From sys.xml_schema_collections x WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)"),
                   QStringLiteral("On x.schema_id = s.schema_id"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On x.principal_id = dp.principal_id"),
                   QStringLiteral("Where x.schema_id != 4")};
    Kind.NameColumn = QStringLiteral("x.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("xmlschemacollection");
    // The select already ends in a Where, so a name filter is appended with AND.
    Kind.FilterPrefix = QStringLiteral(" AND ");
    Kind.OrderBy = {QStringLiteral("Order By x.name")};

    // Set by the callback, so it stays null when no row was read, and the column naming below is
    // then skipped.
    TSQLSvrSchema* Target = nullptr;
    const TKindResult Result = LoadKind(Kind, [this, &Target](DbQuery& Query) {
        Target = &CollectionSchema(Schema());
        auto Collection = std::make_unique<TXMLSchemaCollection>();
        Collection->SetID(RowInt(Query, xcID));
        Collection->SetName(ReadText(Query, xcName, Collection->Name(), esBad, QStringLiteral("Name is Null in ")));
        Collection->SetOwner(ReadText(Query, xcOwner, Collection->Owner(), esBad, QStringLiteral("Owner is Null in ")));
        // A NULL principal is ignored and keeps the collection's current value.
        Collection->SetPrincipal(ReadText(Query, xcPrincipal, Collection->Principal(), esIgnore, QString()));
        ReadModifiedDate(Query, xcModified, *Collection);
        const QString Text =
            ReadText(Query, xcContent, Collection->XMLDef, esBad, QStringLiteral("xmlDef is Null in ")).trimmed();
        // Content keeps the indented text, trimmed first. XMLDef served only as the value for a
        // NULL content, and it is cleared before being passed to SetDefinition.
        Collection->Content = IndentXMLSchema(Text);
        Collection->XMLDef.clear();
        Collection->SetDefinition(Collection->XMLDef);
        Target->XMLSchemaCollections()->Add(std::move(Collection));
    });
    // Names are filled only after a complete load (Done), so a stopped or failed load leaves the
    // columns as they were.
    if (Result == TKindResult::Done && Target)
        NameXMLColumnCollections(*Target);
    return KindSucceeded(Result);
}
