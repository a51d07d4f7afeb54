/*
 * Loads the database's full-text stoplists, with their words, into the server schema.
 * LoadStoplists gives LoadKind a row callback that builds one TSQLStoplist from each row of
 * StoplistQuery. The callback then asks how many system stopwords the stoplist lacks. At
 * EmptyStoplistMissing or more, every word of the stoplist is read as an added word. Below that,
 * the stoplist is marked as using the system list and only its differences are read: the system
 * words it dropped and the words of its own. All of these word statements share one second query,
 * which is created on the first row.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"

namespace {

// A stoplist that lacks this many system words or more was created empty
// rather than from the system stoplist.
constexpr int EmptyStoplistMissing = 7000;

} // namespace

QStringList TSQL2005Load::StoplistQuery()
{
    // The callback reads the columns at indexes 0 to 3 in this order: id, name, owner,
    // modify_date. The left join keeps a stoplist whose principal has no row, and its NULL owner
    // is then reported as bad.
    return {QStringLiteral("Select sl.stoplist_id, sl.name, dp.name as owner, sl.modify_date"),
            QStringLiteral("From sys.fulltext_stoplists sl WITH (NOLOCK)"),
            QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
            QStringLiteral("On sl.principal_id = dp.principal_id")};
}

QStringList TSQL2005Load::MissingStopwordCountQuery(int StoplistID)
{
    // Yields one row: the number of system stopwords that have no entry with the same word and
    // language in the stoplist. The binary collation makes the word match exact.
    return {QStringLiteral("select count(*) as Total From sys.fulltext_system_stopwords ss"),
            QStringLiteral("where (select count(*) from sys.fulltext_stopwords fs"),
            QStringLiteral("where ss.stopword = fs.stopword collate Latin1_General_BIN and"),
            QStringLiteral("      ss.language_id = fs.language_id and fs.stoplist_id=") + QString::number(StoplistID) +
                QStringLiteral(") = 0")};
}

QStringList TSQL2005Load::AllStopwordQuery(int StoplistID)
{
    return {QStringLiteral("select fs.stopword, fs.language_id From sys.fulltext_stopwords fs"),
            QStringLiteral("where fs.stoplist_id =") + QString::number(StoplistID)};
}

QStringList TSQL2005Load::DroppedStopwordQuery(int StoplistID)
{
    // The left join with the is-null test keeps only the system words that the stoplist has no
    // entry for. Column 0 is the word and column 1 the language, as ReadWords expects.
    return {QStringLiteral("SELECT ss.stopword, ss.language_id"),
            QStringLiteral("FROM sys.fulltext_system_stopwords ss"),
            QStringLiteral("LEFT JOIN sys.fulltext_stopwords fs"),
            QStringLiteral("ON ss.stopword = fs.stopword collate Latin1_General_BIN and"),
            QStringLiteral("   ss.language_id = fs.language_id and fs.stoplist_id=") + QString::number(StoplistID),
            QStringLiteral("WHERE fs.stopword is null"),
            QStringLiteral("ORDER BY ss.stopword")};
}

QStringList TSQL2005Load::AddedStopwordQuery(int StoplistID)
{
    // The reverse of DroppedStopwordQuery: the words of the stoplist that have no system word with
    // the same text and language.
    return {QStringLiteral("SELECT fs.stopword, fs.language_id FROM sys.fulltext_stopwords fs "),
            QStringLiteral("LEFT JOIN sys.fulltext_system_stopwords ss "),
            QStringLiteral("ON ss.stopword = fs.stopword collate Latin1_General_BIN and"),
            QStringLiteral("   ss.language_id = fs.language_id "),
            QStringLiteral("WHERE ss.stopword is null and fs.stoplist_id =") + QString::number(StoplistID)};
}

bool TSQL2005Load::LoadStoplists()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::StopList);
    Kind.Caption = QStringLiteral("Stop Lists");
    Kind.Progress = QStringLiteral("Loading Stoplists");
    Kind.Count << QStringLiteral("Select Count(*) From sys.fulltext_stoplists WITH (NOLOCK)");
    Kind.Select = StoplistQuery();
    Kind.NameColumn = QStringLiteral("sl.name");
    Kind.SchemaColumn = QStringLiteral("dp.name");
    Kind.ListName = QStringLiteral("stoplist");
    Kind.OrderBy << QStringLiteral("Order By sl.name");

    // The word statements run one after the other on one further query,
    // freed however the load ends.
    std::unique_ptr<DbQuery> Words;
    // Replaces any statement left on Words, and the closer closes it even when a row throws. Each
    // row becomes a stopword carrying the list's ID, its language, the Dropped flag and the list's
    // display name as owner. A NULL word is reported with the list's name.
    const auto ReadWords = [&](const QStringList& Lines, TSQLStoplist& List, TBaseList& Target, bool Dropped) {
        Words->Close();
        SetLines(*Words, Lines);
        Words->Open();
        const TQueryCloser Closer(*Words);
        for (; !Words->Eof(); Words->Next()) {
            auto Word = std::make_unique<TSQLStopword>();
            Word->SetID(List.ID());
            Word->Word = ReadText(*Words, 0, QString(), esBad,
                                  FormatInvariant(QStringLiteral("Stoplist word is Null for %s"), List.Name()));
            Word->LanguageID = RowInt(*Words, 1);
            Word->Dropped = Dropped;
            Word->OwnerName = List.DisplayName();
            Target.Add(std::move(Word));
        }
    };
    const TKindResult Result = LoadKind(Kind, [&](DbQuery& Query) {
        auto* Target = dynamic_cast<TSQLSvrSchema*>(&SQLSchema());
        if (!Target)
            throw ESqlqrxError(QStringLiteral("The schema has no stoplists"));
        // Created on the first row only, so a database without stoplists never opens a second
        // query.
        if (!Words)
            Words = NewQuery();
        auto List = std::make_unique<TSQLStoplist>();
        List->SetID(RowInt(Query, 0));
        List->SetName(ReadText(Query, 1, List->Name(), esBad,
                               FormatInvariant(QStringLiteral("Name is Null in StopList ID %d"), List->ID())));
        List->SetPrincipal(
            ReadText(Query, 2, QString(), esBad, FormatInvariant(QStringLiteral("Principal is Null in %s"), List->Name())));
        ReadModifiedDate(Query, 3, *List);
        Words->Close();
        SetLines(*Words, MissingStopwordCountQuery(List->ID()));
        Words->Open();
        // Count(*) always returns one row, so the value is read without a check. The query is
        // closed at once so the word statements can reuse it.
        const int Missing = RowInt(*Words, 0);
        Words->Close();
        // Example: with 7200 missing words, the stoplist counts as created empty and all its words
        // go to AddedStopwords. With 12 missing, those 12 go to DeletedStopwords marked Dropped,
        // and its own extra words go to AddedStopwords.
        if (Missing >= EmptyStoplistMissing) {
            ReadWords(AllStopwordQuery(List->ID()), *List, *List->AddedStopwords(), false);
        } else {
            List->UseSystemList = true;
            ReadWords(DroppedStopwordQuery(List->ID()), *List, *List->DeletedStopwords(), true);
            ReadWords(AddedStopwordQuery(List->ID()), *List, *List->AddedStopwords(), false);
        }
        Target->Stoplists()->Add(std::move(List));
    });
    Words.reset();
    return KindSucceeded(Result);
}
