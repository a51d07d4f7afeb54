/*
 * Reads a publishing database's replication setup into the schema's publisher info: its
 * publications, their articles, their subscriptions and each subscriber's schedule.
 * LoadReplication first counts articles to set the progress total. It then runs LoadPublications
 * and LoadSubscriptions in that order; the second walks the publications the first appended. Both
 * phases advance one TReplicationProgress counter, so progress runs on from one phase into the
 * next. Each result row goes through TRowReader, which turns NULL or absent columns into defaults,
 * and the Fill functions copy the row into a model object by the positions in the enums below.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/sql_literals.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/sqlserver/replication.h"
#include "model/sqlserver/sql_schema.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <stdexcept>

// The row counter the publication and subscription phases share, and the
// article count as the total of their progress.
struct TSQL2005Load::TReplicationProgress {
    // Post-incremented once per publication row and once per subscription row. Each phase asks
    // CancelProcess only when the value before the increment is even.
    int Row = 1;
    // Stays 0 only when the load returns before reading anything; otherwise it holds the article
    // count, clamped to int range.
    int Total = 0;
};

namespace {

// The caption on both alerts raised by this file's replication code.
const QString ReplicationCaption = QStringLiteral("Replication");

// Positions in the result of sp_helppublication.
enum TPublicationPos {
    // Only the positions that are read are listed; the gaps are columns left unread. A position
    // past the row's field count reads as its default through TRowReader.
    ppPubID = 0,
    ppName = 1,
    ppStatus = 3,
    ppRepFreq = 5,
    ppSyncMethod = 6,
    ppDescription = 7,
    ppAllowPush = 10,
    ppAllowPull = 11,
};

// Positions in the result of sp_helparticle.
enum TArticlePos {
    // With apFireTriggers at 29, a row needs 30 columns for every value to be read; shorter rows
    // leave the later fields at 0, false or empty.
    apID = 0,
    apName = 1,
    apBaseObject = 2,
    apDestObject = 3,
    apType = 5,
    apStatus = 6,
    apFilter = 7,
    apDescription = 8,
    apInsCmd = 9,
    apUpdCmd = 10,
    apDelCmd = 11,
    apCreationScript = 12,
    apVerticalPartition = 13,
    apPreCreationCmd = 14,
    apFilterClause = 15,
    apSchemaOption = 16,
    apDestOwner = 17,
    apSourceOwner = 18,
    apSourceObject = 19,
    apAutoIdentityRange = 24,
    apPublisherIdentityRange = 25,
    apIdentityRange = 26,
    apThreshold = 27,
    apIdentityRangeOption = 28,
    apFireTriggers = 29,
};

// Positions in the result of sp_helpsubscription.
enum TSubscriptionPos {
    // Positions 10, 12 to 14 and 18 are not read.
    spSubscriber = 0,
    spPublication = 1,
    spArticle = 2,
    spDestDB = 3,
    spStatus = 4,
    spSyncType = 5,
    spSubType = 6,
    spFullSub = 7,
    spSrvName = 8,
    spUpdateMode = 9,
    spLoopback = 11,
    spDTSPackageLoc = 15,
    spSecMode = 16,
    spLogin = 17,
    spJobLogin = 19,
};

// The first position of the schedule in the result of sp_helpsubscriberinfo
// (frequency type); the other nine follow it in the order of TSQLRepSubs.
constexpr int FirstSchedulePos = 8;

// Reads the values of a replication procedure's row by position. Every
// value is optional: NULL, or a column the server's procedure does not
// return, gives the default, and nothing raises an alert.
class TRowReader {
public:
    // Keeps references only. The loader and the query must outlive the reader, and each getter
    // reads whichever row the query is on when it is called.
    TRowReader(TLoad& Loader, const DbQuery& Query)
        : FLoader(Loader)
        , FQuery(Query)
    {
    }

    QString Text(int Pos) const { return Value(Pos, QString()).toString(); }
    int Int(int Pos) const { return Value(Pos, 0).toInt(); }
    qint64 Int64(int Pos) const { return Value(Pos, qint64(0)).toLongLong(); }
    bool Bool(int Pos) const { return Value(Pos, false).toBool(); }
    QByteArray Bytes(int Pos) const { return Value(Pos, QByteArray()).toByteArray(); }

private:
    // A position at or past FieldCount returns Default without touching the query; otherwise
    // NullCheck maps a NULL field to Default, with severity esIgnore and no text.
    QVariant Value(int Pos, const QVariant& Default) const
    {
        if (Pos >= FQuery.FieldCount())
            return Default;
        return FLoader.NullCheck(FQuery.Field(Pos), Default, esIgnore, QString());
    }

    TLoad& FLoader;
    const DbQuery& FQuery;
};

// ppPubID is not stored on the publication; LoadPublications reads it separately and hands it to
// each article.
void FillPublication(const TRowReader& Row, TSQLRepPubs& Pub)
{
    Pub.PubName = Row.Text(ppName);
    Pub.Status = Row.Int(ppStatus);
    Pub.RepFreq = Row.Int(ppRepFreq);
    Pub.SyncMeth = Row.Int(ppSyncMethod);
    Pub.Description = Row.Text(ppDescription);
    Pub.Allow_Push = Row.Bool(ppAllowPush);
    Pub.Allow_Pull = Row.Bool(ppAllowPull);
}

// PubName and PubID are left for the caller, which takes them from the publication row rather than
// from the article row.
void FillArticle(const TRowReader& Row, TSQLRepArticle& Article)
{
    Article.ID = Row.Int(apID);
    Article.ArtName = Row.Text(apName);
    Article.ABaseObject = Row.Text(apBaseObject);
    Article.Dest_Table = Row.Text(apDestObject);
    Article.AType = Row.Int(apType);
    Article.Status = Row.Int(apStatus);
    Article.Filter = Row.Text(apFilter);
    Article.Description = Row.Text(apDescription);
    Article.Ins_Cmd = Row.Text(apInsCmd);
    Article.Upd_Cmd = Row.Text(apUpdCmd);
    Article.Del_Cmd = Row.Text(apDelCmd);
    Article.Creation_Script = Row.Text(apCreationScript);
    Article.Vertical_Partition = Row.Bool(apVerticalPartition);
    Article.Pre_Creation_Cmd = Row.Int(apPreCreationCmd);
    Article.Filter_Clause = Row.Text(apFilterClause);
    Article.Schema_Option = Row.Bytes(apSchemaOption);
    Article.Dest_Owner = Row.Text(apDestOwner);
    Article.Source_Table_Schema = Row.Text(apSourceOwner);
    Article.Source_Table = Row.Text(apSourceObject);
    Article.AutoID_Range = Row.Bool(apAutoIdentityRange);
    Article.PubID_Range = Row.Int(apPublisherIdentityRange);
    Article.IDent_Range = Row.Int64(apIdentityRange);
    Article.Threshold = Row.Int64(apThreshold);
    Article.Ident_Range_Option = Row.Int(apIdentityRangeOption);
    Article.Fire_Triggers_On_Snapshot = Row.Bool(apFireTriggers);
}

// The schedule fields are filled later, by LoadSubscriberInfo, from a separate procedure.
void FillSubscription(const TRowReader& Row, TSQLRepSubs& Sub)
{
    Sub.SubName = Row.Text(spSubscriber);
    Sub.PubName = Row.Text(spPublication);
    Sub.ArticleName = Row.Text(spArticle);
    Sub.Dest_DB = Row.Text(spDestDB);
    Sub.Status = Row.Int(spStatus);
    Sub.Sync_Type = Row.Int(spSyncType);
    Sub.Sub_Type = Row.Int(spSubType);
    Sub.Full_Sub = Row.Bool(spFullSub);
    Sub.SrvName = Row.Text(spSrvName);
    Sub.Update_Mode = Row.Int(spUpdateMode);
    Sub.Loopback = Row.Bool(spLoopback);
    Sub.DTS_Package_Loc = Row.Int(spDTSPackageLoc);
    Sub.SecMode = Row.Int(spSecMode);
    Sub.Login_name = Row.Text(spLogin);
    Sub.Job_Login_name = Row.Text(spJobLogin);
}

void FillSchedule(const TRowReader& Row, TSQLRepSubs& Sub)
{
    // The array order must match the server's column order: freq_type is read from position 8,
    // freq_int from 9, and so on up to freq_act_end_date at 17.
    int* const Fields[] = {&Sub.freq_type,          &Sub.freq_int,           &Sub.freq_rel_int,
                           &Sub.freq_rec_fact,      &Sub.freq_subday,        &Sub.freq_subday_int,
                           &Sub.freq_act_start_day, &Sub.freq_act_end_day,   &Sub.freq_act_start_date,
                           &Sub.freq_act_end_date};
    int Pos = FirstSchedulePos;
    for (int* Field : Fields)
        *Field = Row.Int(Pos++);
}

// The statement "exec <Procedure> @<Parameter>=N'<Value>'", the value's
// quotes doubled: a name holding a quote stays inside its literal.
QStringList ProcedureCall(const char* Procedure, const char* Parameter, const QString& Value)
{
    // For Procedure sp_helparticle and Parameter publication, the text starts "exec sp_helparticle
    // @publication=N", and QuoteSqlServerString appends the quoted value.
    return {QStringLiteral("exec %1 @%2=N").arg(QLatin1String(Procedure), QLatin1String(Parameter)) +
            QuoteSqlServerString(Value, true)};
}

// A subscription is kept once however many article rows it has: its
// publication, subscriber and destination database, without regard to
// letter case.
QString SubscriptionKey(const QString& PubName, const QString& SubName, const QString& DestDB)
{
    // The lengths keep names that hold the separator apart.
    return QString::number(PubName.size()) + u':' + PubName.toLower() + u'|' + QString::number(SubName.size()) +
           u':' + SubName.toLower() + u'|' + DestDB.toLower();
}

} // namespace

// Used only to size progress. WITH (NOLOCK) reads the count without waiting on other sessions'
// locks, so the count may not match the rows read later.
QStringList TSQL2005Load::ArticleCountQuery()
{
    return {QStringLiteral("Select Count(*) From sysextendedarticlesview WITH (NOLOCK)")};
}

QStringList TSQL2005Load::PublicationQuery()
{
    return {QStringLiteral("exec sp_helppublication")};
}

QStringList TSQL2005Load::ArticleQuery(const QString& PubName)
{
    return ProcedureCall("sp_helparticle", "publication", PubName);
}

QStringList TSQL2005Load::SubscriptionQuery(const QString& PubName)
{
    return ProcedureCall("sp_helpsubscription", "publication", PubName);
}

QStringList TSQL2005Load::SubscriberInfoQuery(const QString& SubName)
{
    return ProcedureCall("sp_helpsubscriberinfo", "subscriber", SubName);
}

// Returns true with nothing read when the schema is not a publisher, when the publisher-articles
// stop flag is set, or when the article count is zero or NULL. Otherwise the result is false when
// either phase was cancelled or a read failed. Out-of-memory and logic errors propagate to the
// caller unchanged.
bool TSQL2005Load::LoadReplication()
{
    // A schema of another class, or one not flagged as publisher, leaves Publish null.
    auto* Target = dynamic_cast<TSQLSvrBaseSchema*>(Schema());
    TSQLRepPublish* Publish = Target && Target->IsPublisher ? Target->PublisherInfo() : nullptr;
    if (!Publish)
        return true;
    if (SQLConnect() && SQLConnect()->IsStopLoad(StopLoadName(TStopLoadKind::PublisherArticles)))
        return true;
    try {
        DbQuery& Query = Q();
        TReplicationProgress Progress;
        {
            // The braces confine this Closer to the count query, ending it before LoadPublications
            // reopens the same Q().
            const TQueryCloser Closer(Query);
            Query.Close();
            SetLines(Query, ArticleCountQuery());
            Query.Open();
            // A NULL count reads as 0, and the load ends here as successful.
            const qint64 Count = NullCheck64(TLoadValue::FromField(Query.Field(0)), 0, esIgnore, QString());
            if (Count <= 0)
                return true;
            // A count above int range is clamped: 3000000000 articles give a Total of 2147483647.
            Progress.Total = static_cast<int>(std::min<qint64>(Count, std::numeric_limits<int>::max()));
        }
        // The subscriptions are read after a stop among the publications too,
        // so that those read have theirs.
        const bool Published = LoadPublications(*Publish, Progress);
        const bool Subscribed = LoadSubscriptions(*Publish, Progress);
        return Published && Subscribed;
    } catch (const std::bad_alloc&) {
        // Out-of-memory and logic errors pass through without reaching the alert below.
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        // What was read stays; the scripts must not take the rest as absent.
        AddAlert(LoadFailureText(Error), esBad, ReplicationCaption);
        // Target is non-null here, since Publish can only have been set through it.
        for (const TBaseList* List : {Publish->Pubs(), Publish->Articles(), Publish->Subscriptions()})
            Target->MarkListIncomplete(*List);
        return false;
    }
}

// Appends each publication whose status is 1, together with all of its articles. Returns false as
// soon as the user cancels and keeps what was appended so far. Rows with another status still
// advance the counter.
bool TSQL2005Load::LoadPublications(TSQLRepPublish& Publish, TReplicationProgress& Progress)
{
    DbQuery& Query = Q();
    const TQueryCloser Closer(Query);
    Query.Close();
    SetLines(Query, PublicationQuery());
    Query.Open();
    // A second query, so that article rows can be read while the publication cursor stays on its
    // row.
    const std::unique_ptr<DbQuery> Articles = NewQuery();
    for (; !Query.Eof(); Query.Next()) {
        const int Counter = Progress.Row++;
        if (Counter % 2 == 0 && CancelProcess(QStringLiteral("Loading Articles"), Counter, Progress.Total))
            return false;
        const TRowReader Row(*this, Query);
        if (Row.Int(ppStatus) != 1)
            continue;
        // Appended first, then filled in place through the returned pointer.
        TSQLRepPubs& Pub = *Publish.AddPubs();
        FillPublication(Row, Pub);
        const int PubID = Row.Int(ppPubID);
        // Closed before new lines are set, since this query is reused for every publication.
        Articles->Close();
        SetLines(*Articles, ArticleQuery(Pub.PubName));
        Articles->Open();
        const TQueryCloser ArticleCloser(*Articles);
        for (; !Articles->Eof(); Articles->Next()) {
            TSQLRepArticle& Article = *Publish.AddArticle();
            FillArticle(TRowReader(*this, *Articles), Article);
            // Articles link to their publication both by name and by the ID read from ppPubID.
            Article.PubName = Pub.PubName;
            Article.PubID = PubID;
        }
    }
    return true;
}

// Runs sp_helpsubscription once per loaded publication and appends one subscription per distinct
// key, then reads its schedule. A cancel sets the result to false and leaves the current
// publication's rows unread.
bool TSQL2005Load::LoadSubscriptions(TSQLRepPublish& Publish, TReplicationProgress& Progress)
{
    bool Result = true;
    DbQuery& Query = Q();
    const std::unique_ptr<DbQuery> Info = NewQuery();
    // Shared across all publications, so a key already seen under one publication's call is not
    // appended again under another's.
    QSet<QString> Kept;
    for (int Index = 0; Index < Publish.Pubs()->Count(); ++Index) {
        const auto* Pub = Publish.Pubs()->ItemAs<TSQLRepPubs>(Index);
        // Entries that are not TSQLRepPubs are skipped.
        if (!Pub)
            continue;
        const TQueryCloser Closer(Query);
        Query.Close();
        SetLines(Query, SubscriptionQuery(Pub->PubName));
        Query.Open();
        for (; !Query.Eof(); Query.Next()) {
            const int Counter = Progress.Row++;
            if (Counter % 2 == 0 && CancelProcess(QStringLiteral("Loading Subscriptions"), Counter, Progress.Total)) {
                Result = false;
                break;
            }
            const TRowReader Row(*this, Query);
            // Each article of a subscription has a row of its own.
            const QString Key = SubscriptionKey(Row.Text(spPublication), Row.Text(spSubscriber), Row.Text(spDestDB));
            // Example: subscriber S taking three articles of publication P into database D returns
            // three rows with one key. The first row appends the subscription; the other two only
            // advance the counter.
            if (Kept.contains(Key))
                continue;
            Kept.insert(Key);
            TSQLRepSubs& Sub = *Publish.AddSubscription();
            FillSubscription(Row, Sub);
            // The Info query is reused for every subscription; its failures stay inside
            // LoadSubscriberInfo as warnings.
            LoadSubscriberInfo(Sub, *Info);
        }
    }
    return Result;
}

// Fills the schedule from the first row of sp_helpsubscriberinfo; when there are no rows, the
// schedule fields keep their values.
void TSQL2005Load::LoadSubscriberInfo(TSQLRepSubs& Sub, DbQuery& Info)
{
    try {
        const TQueryCloser Closer(Info);
        Info.Close();
        SetLines(Info, SubscriberInfoQuery(Sub.SubName));
        Info.Open();
        if (!Info.Eof())
            FillSchedule(TRowReader(*this, Info), Sub);
    } catch (const std::bad_alloc&) {
        // Out-of-memory and logic errors still propagate; any other std::exception becomes a
        // warning on this subscriber.
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        // Without its schedule the subscription is still kept; its agent
        // is not scripted, which the alert says.
        AddAlert(QStringLiteral("Subscriber %1: %2").arg(Sub.SubName, LoadFailureText(Error)), esWarning,
                 ReplicationCaption);
    }
}
