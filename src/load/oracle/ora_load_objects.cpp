// The Oracle loader's steps for synonyms, sequences, database links and
// queues, and the transformation and operator steps, which only report.

#include "load/oracle/ora_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_schema.h"

#include <QRegularExpression>

#include <memory>

namespace {

// Each enum matches its query's SELECT list by position; QueueField covers only the first three of
// the four queue columns.
enum SynonymField { syName, syOwner, syTableOwner, syTableName, syLink };
enum SequenceField { sqName, sqOwner, sqIncrement, sqMin, sqMax, sqCycle, sqCache, sqOrder, sqLast };
enum LinkField { dlOwner, dlName, dlUser, dlHost, dlDefinition };
enum QueueField { quOwner, quName, quTable };

// Rows between two progress reports share this total.
constexpr int ObjectTotal = 500;

// Adds "WHERE " (or Prefix) and Filter when there is one.
void AddFilter(QStringList& Lines, const QString& Filter, const QString& Prefix = QStringLiteral("WHERE "))
{
    if (!Filter.isEmpty())
        Lines << Prefix + Filter;
}

} // namespace

// The placeholder is written as a double-quoted identifier, so the masked DDL still has the form
// IDENTIFIED BY "<password>".
const QString TOracleLoad::LinkPasswordPlaceholder = QStringLiteral("\"<password>\"");

QString TOracleLoad::ObjectFilter(const QString& NameColumn, const QString& OwnerColumn, const QString& List) const
{
    // Without a connection the filter is empty, and the query builders then add no WHERE clause.
    return OraConnect() ? OraConnect()->GetObjFilterQuery(NameColumn, OwnerColumn, List) : QString();
}

QStringList TOracleLoad::SynonymQueryLines() const
{
    QStringList Lines{QStringLiteral("Select s.synonym_name, s.owner, s.table_owner,"),
        QStringLiteral("s.table_name, s.db_link"), QStringLiteral("From sys.all_synonyms s")};
    AddFilter(Lines, ObjectFilter(QStringLiteral("s.synonym_name"), QStringLiteral("s.owner"), QStringLiteral("synonym")),
        QStringLiteral(" WHERE "));
    Lines << QStringLiteral("Order By s.synonym_name, s.owner");
    return Lines;
}

QStringList TOracleLoad::SequenceQueryLines() const
{
    // The min and max values are cast to varchar2(30) in the query, so they arrive as text and are
    // never converted to a machine number.
    QStringList Lines{QStringLiteral("Select s.sequence_name, s.sequence_owner, s.increment_by,"),
        QStringLiteral("cast(s.min_value as varchar2(30)), cast(s.max_value as varchar2(30)),"),
        QStringLiteral("s.cycle_flag, s.cache_size, s.order_flag,"), QStringLiteral("s.last_number"),
        QStringLiteral("From sys.all_sequences s")};
    AddFilter(Lines,
        ObjectFilter(QStringLiteral("s.sequence_name"), QStringLiteral("s.sequence_owner"), QStringLiteral("sequence")),
        QStringLiteral(" WHERE "));
    Lines << QStringLiteral("Order By s.sequence_name, s.sequence_owner");
    return Lines;
}

QStringList TOracleLoad::DBLinkQueryLines() const
{
    const TOracleSchema* Target = OraSchema();
    // Only with DBARole are links read from all_db_links with owners and the owner filter.
    // Otherwise user_db_links is read with a null owner, so LoadDBLinks falls back to the
    // connected user.
    if (Target && Target->DBARole) {
        QStringList Lines{QStringLiteral("Select d.owner, d.db_link, d.username, d.host,"),
            QStringLiteral("(Select DBMS_METADATA.GET_DDL('DB_LINK', d.db_link, d.owner) From Dual) as Definition"),
            QStringLiteral("From sys.all_db_links d")};
        AddFilter(Lines, ObjectFilter(QString(), QStringLiteral("d.owner"), QStringLiteral("db link")));
        Lines << QStringLiteral("Order by d.db_link, d.owner");
        return Lines;
    }
    return {QStringLiteral("Select null as owner, d.db_link, d.username, d.host,"),
        QStringLiteral("(Select DBMS_METADATA.GET_DDL('DB_LINK', d.db_link) From Dual) as Definition"),
        QStringLiteral("From sys.user_db_links d"), QStringLiteral("Order by d.db_link")};
}

QStringList TOracleLoad::QueueQueryLines() const
{
    QStringList Lines{QStringLiteral("SELECT q.owner, q.name, q.queue_table, q.queue_type"),
        QStringLiteral("FROM sys.all_queues q")};
    AddFilter(Lines, ObjectFilter(QString(), QStringLiteral("q.owner"), QStringLiteral("queue")));
    Lines << QStringLiteral("Order by q.owner, q.name");
    return Lines;
}

QString TOracleLoad::MaskLinkPassword(const QString& Ddl, bool* Masked)
{
    // The password, or its encoded form after VALUES, as a quoted text, a
    // quoted identifier or a plain word.
    static const QRegularExpression Identified(
        QStringLiteral(R"((IDENTIFIED\s+BY\s+)(VALUES\s+)?('(?:[^']|'')*'|"(?:[^"]|"")*"|[^\s"']+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString Result = Ddl;
    bool Found = false;
    qsizetype From = 0;
    QRegularExpressionMatch Match;
    // Matching resumes at From, which is set past each replacement; the placeholder is itself a
    // quoted identifier after IDENTIFIED BY, so restarting at 0 would match it again forever.
    while ((Match = Identified.match(Result, From)).hasMatch()) {
        Found = true;
        // Only group 1 is kept, so an optional VALUES keyword is dropped. For example, IDENTIFIED
        // BY VALUES ':1' becomes IDENTIFIED BY "<password>".
        const QString Replacement = Match.captured(1) + LinkPasswordPlaceholder;
        Result.replace(Match.capturedStart(), Match.capturedLength(), Replacement);
        From = Match.capturedStart() + Replacement.size();
    }
    // Masked may be nullptr, for a caller that needs only the masked text.
    if (Masked)
        *Masked = Found;
    return Result;
}

bool TOracleLoad::LoadSynonyms()
{
    return RunKindStep(StopLoadName(TStopLoadKind::Synonym), QStringLiteral("Load Synonyms"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the synonyms into"));
        DbQuery& Query = Q();
        SetLines(Query, SynonymQueryLines());
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Synonyms"), ObjectTotal);
        for (; !Query.Eof(); Query.Next()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            // A row missing any of these four values is skipped quietly: there is no error and no
            // incomplete mark.
            if (Rows.IsNull(syName) || Rows.IsNull(syOwner) || Rows.IsNull(syTableOwner) || Rows.IsNull(syTableName))
                continue;
            auto Synonym = std::make_unique<TOracleSynonym>();
            Synonym->UseOraName = true;
            Synonym->SetName(Rows.Name(syName));
            Synonym->SetOwner(Rows.Name(syOwner));
            Synonym->SetID(Synonym->OraID());
            // The reference has the form owner.table, with "@link" appended when the row names a
            // database link.
            Synonym->Reference = Rows.Name(syTableOwner) + u'.' + Rows.Name(syTableName);
            if (!Rows.IsNull(syLink))
                Synonym->Reference += u'@' + Rows.Text(syLink);
            // Filed under its owner.name key, as every kind the dependency
            // step looks objects up in.
            const QString Key = Synonym->DisplayName();
            Target->Synonyms()->AddDict(Key, std::move(Synonym));
        }
        // Finish is taken before Close here, while the view steps close the query first.
        const bool Completed = Rows.Finish();
        Query.Close();
        return Completed;
    });
}

bool TOracleLoad::LoadSequences()
{
    return RunKindStep(StopLoadName(TStopLoadKind::Sequence), QStringLiteral("Load Sequences"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the sequences into"));
        // The default limits depend on the version. From svo11i on, the min is '-' followed by 27
        // nines and the max is 28 nines; before that they are 26 and 27 nines.
        const bool Eleven = OraConnect()->ServerVersion() >= svo11i;
        const QString MinLimit = Eleven ? u'-' + QString(27, u'9') : u'-' + QString(26, u'9');
        const QString MaxLimit = Eleven ? QString(28, u'9') : QString(27, u'9');
        DbQuery& Query = Q();
        SetLines(Query, SequenceQueryLines());
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Sequences"), ObjectTotal);
        for (; !Query.Eof(); Query.Next()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            auto Sequence = std::make_unique<TOracleSequence>();
            Sequence->UseOraName = true;
            Sequence->SetName(Rows.Name(sqName, QString(), QStringLiteral("Sequence name is null")));
            Sequence->SetOwner(Rows.Name(sqOwner, QString(), QStringLiteral("Sequence owner is null")));
            Sequence->SetID(Sequence->OraID());
            // The second argument of Rows.Text here is the value the new sequence already holds.
            Sequence->IncValue = Rows.Text(sqIncrement, Sequence->IncValue, QStringLiteral("Increment is null"));
            // Values stay text: the limits have more digits than any
            // machine integer holds.
            Sequence->MinValue = Rows.Text(sqMin, MinLimit, QStringLiteral("Min value is null"));
            Sequence->MaxValue = Rows.Text(sqMax, MaxLimit, QStringLiteral("Max value is null"));
            // Cycle and Order are true only for exactly "Y".
            Sequence->Cycle = Rows.Text(sqCycle, QString(), QStringLiteral("Cycle is null")) == QLatin1String("Y");
            Sequence->Cache = Rows.Text(sqCache, Sequence->Cache, QStringLiteral("Cache is null"));
            Sequence->Order = Rows.Text(sqOrder, QString(), QStringLiteral("Order is null")) == QLatin1String("Y");
            Sequence->LastNumber = Rows.Text(sqLast, Sequence->LastNumber, QStringLiteral("Last number is null"));
            const QString Key = Sequence->DisplayName();
            Target->Sequences()->AddDict(Key, std::move(Sequence));
        }
        const bool Completed = Rows.Finish();
        Query.Close();
        return Completed;
    });
}

bool TOracleLoad::LoadDBLinks()
{
    // An empty kind name is passed, so this step has no stop-load kind of its own.
    return RunKindStep(QString(), QStringLiteral("Load DB Links"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the database links into"));
        // The user is read once, before the loop. The non-DBA query returns a null owner, and that
        // user, quoted, becomes the owner.
        const QString User = ConnectedUser();
        DbQuery& Query = Q();
        SetLines(Query, DBLinkQueryLines());
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading DB Link"), ObjectTotal);
        for (; !Query.Eof(); Query.Next()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            auto Link = std::make_unique<TOracleDBLink>();
            Link->UseOraName = true;
            Link->SetName(Rows.Name(dlName, QString(), QStringLiteral("DB link name is null")));
            Link->SetOwner(Rows.Name(dlOwner, QuoteOracleName(User)));
            Link->User = Rows.Text(dlUser);
            Link->Host = Rows.Text(dlHost);
            Link->SetHasExtDef(true);
            // The DDL carries the link's password or its encoded form; a
            // definition is shown in views and reports, so it never keeps
            // either.
            bool Masked = false;
            Link->SetDefinition(
                MaskLinkPassword(Rows.Text(dlDefinition, QString(), QStringLiteral("DB link ddl is null")), &Masked));
            // Each masked link adds its own warning alert naming the link.
            if (Masked) {
                AddAlert(QStringLiteral("The password of database link %1 is not scripted").arg(Link->DisplayName()),
                    esWarning, QStringLiteral("Load DB Links"));
            }
            Target->DBLinks()->Add(std::move(Link));
        }
        Query.Close();
        // This step does not call Rows.Finish. Its result is true only when the rows were not
        // stopped and the final CancelProcess call returns false.
        return !Rows.Stopped() && !CancelProcess(QStringLiteral("Loading DB Links"), 100, 100);
    });
}

bool TOracleLoad::LoadQueues()
{
    const bool Loaded = RunKindStep(StopLoadName(TStopLoadKind::Queue), QStringLiteral("Load Queues"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the queues into"));
        DbQuery& Query = Q();
        SetLines(Query, QueueQueryLines());
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Queues"), ObjectTotal);
        for (; !Query.Eof(); Query.Next()) {
            // Queue names are read without Rows.Check or Advance, so the step has no per-row stop
            // check and no per-row progress.
            auto Queue = std::make_unique<TOracleQueue>();
            Queue->SetOwner(Rows.Name(quOwner));
            Queue->SetName(Rows.Name(quName));
            Queue->QueueTable = Rows.Name(quTable);
            const QString Key = Queue->DisplayName();
            Target->Queues()->AddDict(Key, std::move(Queue));
        }
        Query.Close();
        return Rows.Finish();
    });
    // Without the queue list the load goes on: queue tables are then taken
    // for tables.
    if (!Loaded && OraSchema() && !StopLoad())
        OraSchema()->MarkListIncomplete(*OraSchema()->Queues());
    // A failed queue step still returns true unless the load was stopped, so the steps after it
    // run.
    return Loaded || !StopLoad();
}

bool TOracleLoad::LoadTransformations()
{
    // Nothing is queried: the step reports progress at 100 of 100 and returns the negation of
    // CancelProcess.
    return !CancelProcess(QStringLiteral("Loading Transformations"), 100, 100);
}

bool TOracleLoad::LoadOperators()
{
    // Nothing is queried, as with transformations: the step reports progress at 100 of 100 and
    // returns the negation of CancelProcess.
    return !CancelProcess(QStringLiteral("Loading Operators"), 100, 100);
}
