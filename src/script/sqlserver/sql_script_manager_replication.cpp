// Replication scripts of the SQL Server script manager: for a publishing
// database, a script that removes its subscriptions and articles before a
// synchronisation and one that adds them back afterwards, and the push
// agent and publication link calls of one subscription.
//
// Every name and text goes into its call as an escaped literal; one
// holding a line that is only GO cannot be written safely and is refused.

#include "script/sqlserver/sql_script_manager.h"

#include "core/format_invariant.h"
#include "core/run_control.h"
#include "core/trace_checkpoints.h"
#include "model/base_list.h"
#include "model/sqlserver/replication.h"
#include "model/sqlserver/sql_schema.h"
#include "script/base_script.h"
#include "script/sqlserver/sql_svr_names.h"

#include <QSet>

#include <set>
#include <tuple>

namespace {

// Joins the lines of one subscription call in DescribeCreateSubs, so that the whole call becomes a
// single entry of the script list.
const QString CRLF = QStringLiteral("\r\n");
// The comments below are what a script holds when the chosen schema is missing or is not a
// publisher. The drop-subscription and create-article scripts use the first one, and the
// drop-article and create-subscription scripts use the second.
const QString NotPublisher = QStringLiteral("-- This database is not a publisher for replication");
const QString NotConfigured =
    QStringLiteral("-- This database is not configured for replication or set as a replication publisher");

// The continuation lines of a call stand under its first parameter.
QString Indent(int Width)
{
    // Each caller passes the length of "EXEC " plus its procedure name and a space. For example,
    // "EXEC sp_droparticle " is 20 characters, so Indent(20) lines each continuation up under
    // @publication.
    return QString(Width, u' ');
}

QString Literal(const QString& Value)
{
    // Any name or text that reaches a call passes through this check first. The error is thrown
    // part way through a script, so lines added to FScript before it stay there.
    if (HasBatchSeparatorRow(Value)) {
        QString shown = Value;
        // Carriage returns and line feeds become spaces, so the offending value is shown on one
        // line of the error message.
        shown.replace(u'\r', u' ').replace(u'\n', u' ');
        throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the replication call: the name or text "
                                                          "\"%s\" holds a line that is only GO, which would split "
                                                          "the script there"),
                                           shown)
                               .toStdString());
    }
    return SqlSvrLiteral(Value);
}

int CountOf(const TBaseList* List)
{
    // A missing list counts as zero, so a schema without a list gets the same "nothing found"
    // comment as one with an empty list.
    return List ? List->Count() : 0;
}

// Names of one server compare as the server compares them by default.
QString NameKey(const QString& Name)
{
    // Case folding makes "Sales" and "SALES" one key. This key is used to remove duplicate
    // publications, subscribers and destination databases.
    return Name.toCaseFolded();
}

} // namespace

// ---------------------------------------------------------------------------
// The start every operation shares

const TBaseList* TSQLScriptManager::StartReplicationScript(bool UseTarget, bool Articles, const QString& NoPublisher,
                                                           const QString& NothingFound, bool AppendNoPublisher)
{
    // By default the three lists are emptied at once. With AppendNoPublisher set, a
    // non-publisher's comment is added after whatever FScript already holds, and the lists are
    // emptied only once a publisher is found.
    if (!AppendNoPublisher) {
        FPreScript.Clear();
        FScript.Clear();
        FPostScript.Clear();
    }
    // UseTarget picks the target schema, and otherwise the source schema. A null schema is treated
    // like one that is not a publisher.
    const TSQLSvrBaseSchema* schema = UseTarget ? SqlTarget() : SqlSource();
    if (!schema || !schema->IsPublisher) {
        FScript.Add(NoPublisher);
        // A null return tells the caller to stop and return an empty text, while FScript keeps the
        // comment just added.
        return nullptr;
    }
    if (AppendNoPublisher) {
        FPreScript.Clear();
        FScript.Clear();
        FPostScript.Clear();
    }
    const TSQLRepPublish* info = schema->PublisherInfo();
    // Articles chooses between the article list and the subscription list. When a publisher has no
    // publisher information, this yields a null list, which is then reported as nothing found.
    const TBaseList* list = !info ? nullptr : Articles ? info->Articles() : info->Subscriptions();
    if (CountOf(list) == 0) {
        FScript.Add(NothingFound);
        return nullptr;
    }
    return list;
}

// ---------------------------------------------------------------------------
// Removal

QString TSQLScriptManager::DescribeDropSubs(bool UseTarget)
{
    // Writes one sp_dropsubscription call per publication, dropping all articles for all
    // subscribers. If any call was written, a warning banner goes into FPreScript and a single GO
    // closes the batch.
    LogCheckpoint(cpDropSubs);
    const TBaseList* subscriptions = StartReplicationScript(UseTarget, false, NotPublisher,
                                                            QStringLiteral("-- No Subscriptions found to remove"));
    if (!subscriptions) {
        return {};
    }
    // One call per publication, wherever its subscriptions stand in the
    // list: a second call for the same publication would find nothing to
    // drop and fail.
    QSet<QString> dropped;
    for (int i = 0; i < subscriptions->Count(); ++i) {
        const auto* sub = subscriptions->ItemAs<TSQLRepSubs>(i);
        // Null items are skipped. Because the key is case folded, rows for "Pub1" and "PUB1"
        // produce only one call.
        if (!sub || dropped.contains(NameKey(sub->PubName))) {
            continue;
        }
        dropped.insert(NameKey(sub->PubName));
        FScript.Add(FormatInvariant(
            QStringLiteral("EXEC sp_dropsubscription @publication = %s, @article = N'all', @subscriber=N'all';"),
            Literal(sub->PubName)));
    }
    // FScript was emptied at the start, so it holds lines here only if the loop wrote at least one
    // call. If every item was null, no banner or GO is added.
    if (FScript.Count() > 0) {
        // "-- *** WARNING " is 15 characters, so with 78 stars the top line is 93 wide. The
        // closing line is "-- " plus 90 stars, also 93 wide.
        FPreScript.Add(QStringLiteral("-- *** WARNING ") + QString(78, u'*'));
        FPreScript.Add(QStringLiteral("--     This script will remove the replication functionality from your database."));
        FPreScript.Add(QStringLiteral(
            "--     Replication may be a critical process and removal may affect other systems and users."));
        FPreScript.Add(
            QStringLiteral("--     Make backups and ensure you understand the outcomes before proceeding."));
        FPreScript.Add(QStringLiteral("-- ") + QString(90, u'*'));
        FPreScript.Add(QString());
        FScript.Add(QStringLiteral("GO"));
        FScript.Add(QString());
    }
    return FScript.Text();
}

QString TSQLScriptManager::DescribeDropArticles(bool UseTarget)
{
    // Builds the article removal script on top of the subscription removal script. The
    // subscription drops come first, then each article has its own sp_droparticle batch ending in
    // GO.
    LogCheckpoint(cpDropArticles);
    const TBaseList* articles =
        StartReplicationScript(UseTarget, true, NotConfigured, QStringLiteral("-- No articles found to remove"));
    if (!articles) {
        return {};
    }
    // DescribeDropSubs empties the lists again and rebuilds them, leaving its warning in
    // FPreScript. Its text then replaces FScript. When there are no subscriptions, it returns an
    // empty text, so its comment is not kept and FScript starts empty.
    const QString subscriptions = DescribeDropSubs(UseTarget);
    FScript.SetText(subscriptions);
    const QString indent = Indent(20);
    for (int i = 0; i < articles->Count(); ++i) {
        const auto* article = articles->ItemAs<TSQLRepArticle>(i);
        if (!article) {
            continue;
        }
        FScript.Add(FormatInvariant(QStringLiteral("EXEC sp_droparticle @publication = %s,"), Literal(article->PubName)));
        FScript.Add(indent + FormatInvariant(QStringLiteral("@article = %s, "), Literal(article->ArtName)));
        // @force_invalidate_snapshot=1 is written unconditionally on every article drop.
        FScript.Add(indent + QStringLiteral("@force_invalidate_snapshot=1;"));
        FScript.Add(QStringLiteral("GO"));
        FScript.Add(QString());
    }
    return FScript.Text();
}

// ---------------------------------------------------------------------------
// Restoring

namespace {

void AddArticleCall(TStringList& Script, const TSQLRepArticle& Article)
{
    // Writes one sp_addarticle call without a GO. Every parameter line ends in a comma except the
    // identity range option line or the threshold line, which ends in a semicolon and so always
    // closes the call. The line lambda indents a fixed text, and the text lambda also passes its
    // value through Literal.
    const QString indent = Indent(19);
    const auto line = [&](const QString& Text) { Script.Add(indent + Text); };
    const auto text = [&](const char* Format, const QString& Value) {
        line(FormatInvariant(QString::fromLatin1(Format), Literal(Value)));
    };
    Script.Add(FormatInvariant(QStringLiteral("EXEC sp_addarticle @publication = %s,"), Literal(Article.PubName)));
    text("@article = %s,", Article.ArtName);
    text("@source_owner = %s,", Article.Source_Table_Schema);
    text("@source_object = %s,", Article.Source_Table);
    text("@destination_table = %s,", Article.Dest_Table);
    text("@destination_owner = %s,", Article.Dest_Owner);
    text("@type = %s,", Article.CalcType());
    // The creation script, insert, delete and update commands are written only when non-empty, so
    // the procedure's own defaults apply for the others.
    if (!Article.Creation_Script.isEmpty()) {
        text("@creation_script = %s,", Article.Creation_Script);
    }
    // The catalog's 0 is no command, which the procedure takes as 'none'
    // (an empty text is not one of its values).
    const QString preCreation = Article.PreCreateCmdName();
    text("@pre_creation_cmd = %s,", preCreation.isEmpty() ? QStringLiteral("none") : preCreation);
    // Hexadecimal digits from the option bytes; nothing else can stand
    // in the binary literal.
    line(FormatInvariant(QStringLiteral("@schema_option = 0x%s,"), Article.SchemaOptionsStr()));
    if (!Article.Ins_Cmd.isEmpty()) {
        text("@ins_cmd = %s,", Article.Ins_Cmd);
    }
    if (!Article.Del_Cmd.isEmpty()) {
        text("@del_cmd = %s,", Article.Del_Cmd);
    }
    if (!Article.Upd_Cmd.isEmpty()) {
        text("@upd_cmd = %s,", Article.Upd_Cmd);
    }
    line(QStringLiteral("@force_invalidate_snapshot = 1,"));
    // @status is written only for a Status above 1, and the value written is CalcStatus rather
    // than Status itself.
    if (Article.Status > 1) {
        line(FormatInvariant(QStringLiteral("@status = %d,"), Article.CalcStatus()));
    }
    // @vertical_partition is written only for AType 1, 3, 5 or 7, as the text 'true' or 'false'
    // taken from Vertical_Partition.
    if (Article.AType == 1 || Article.AType == 3 || Article.AType == 5 || Article.AType == 7) {
        line(FormatInvariant(QStringLiteral("@vertical_partition = N'%s',"),
                             Article.Vertical_Partition ? QStringLiteral("true") : QStringLiteral("false")));
    }
    // With option 1, the three range numbers follow the option and the threshold ends the call.
    // For any other option, the option line itself ends it.
    if (Article.Ident_Range_Option == 1) {
        text("@identityrangemanagementoption = %s,", Article.IdentRangeOptionAsStr());
        line(FormatInvariant(QStringLiteral("@pub_identity_range = %d,"), Article.PubID_Range));
        line(FormatInvariant(QStringLiteral("@identity_range = %d,"), Article.IDent_Range));
        line(FormatInvariant(QStringLiteral("@threshold = %d;"), Article.Threshold));
    } else {
        text("@identityrangemanagementoption = %s;", Article.IdentRangeOptionAsStr());
    }
    // The blank line separates the calls. DescribeCreateArticles adds a single GO after all of
    // them.
    Script.Add(QString());
}

} // namespace

QString TSQLScriptManager::DescribeCreateArticles(bool UseTarget)
{
    LogCheckpoint(cpCreateArticles);
    // A database that is no publisher adds its comment to what the lists
    // hold: the caller joins this text to the drop script's.
    const TBaseList* articles =
        StartReplicationScript(UseTarget, true, NotPublisher, QStringLiteral("-- No articles found to add"), true);
    if (!articles) {
        return {};
    }
    // The notes go into FPreScript only once a publisher with articles is found, because
    // StartReplicationScript emptied FPreScript just before returning the list.
    FPreScript.Add(QStringLiteral("-- *** EXPERIMENTAL ***"));
    FPreScript.Add(QStringLiteral("-- This script will add the published article(s) and subscription(s) back to your "
                                  "database"));
    FPreScript.Add(QStringLiteral("-- In some cases login information, specifically a password must be added to this "
                                  "script"));
    FPreScript.Add(QStringLiteral("-- Passwords are sent to SQL Server unencrypted. In this case we recommend using an "
                                  "encrypted connection"));
    FPreScript.Add(QString());
    FPreScript.Add(QStringLiteral("-- Run the drop script in the query tab to the left of this tab. Then perform your "
                                  "schema compare and sync"));
    FPreScript.Add(QStringLiteral("-- When finished run this script."));
    FPreScript.Add(QString());
    for (int i = 0; i < articles->Count(); ++i) {
        if (const auto* article = articles->ItemAs<TSQLRepArticle>(i)) {
            AddArticleCall(FScript, *article);
        }
    }
    // One GO closes the batch holding every sp_addarticle call.
    if (FScript.Count() > 0) {
        FScript.Add(QStringLiteral("GO"));
        FScript.Add(QString());
    }
    return FScript.Text();
}

QString TSQLScriptManager::DescribeCreateSubs(bool UseTarget)
{
    // Writes one sp_addsubscription batch per distinct subscription into FScript. It collects a
    // reinitialise call and a snapshot start call for each publication in FPostScript, so that
    // those calls run after every subscription has been added.
    LogCheckpoint(cpCreateSubs);
    const TBaseList* subscriptions =
        StartReplicationScript(UseTarget, false, NotConfigured, QStringLiteral("-- No Subscriptions found to Add"));
    if (!subscriptions) {
        return {};
    }
    // The catalog gives a row per subscribed article: each subscription is
    // added once per publication, subscriber and destination database, and
    // each publication is reinitialised once.
    const QString indent = Indent(24);
    // The key holds the case-folded publication, subscriber and destination database. For example,
    // two rows for article A and article B of ("Pub", "Srv", "Db") give one call, because the call
    // subscribes N'all' articles.
    std::set<std::tuple<QString, QString, QString>> added;
    QSet<QString> reinitialised;
    for (int i = 0; i < subscriptions->Count(); ++i) {
        const auto* sub = subscriptions->ItemAs<TSQLRepSubs>(i);
        if (!sub) {
            continue;
        }
        const auto key = std::make_tuple(NameKey(sub->PubName), NameKey(sub->SubName), NameKey(sub->Dest_DB));
        if (added.contains(key)) {
            continue;
        }
        added.insert(key);
        // @sync_type is 'automatic' only when Sync_Type is 1, and 'none' for every other value.
        const QStringList call{
            FormatInvariant(QStringLiteral("EXEC sp_addsubscription @publication = %s,"), Literal(sub->PubName)),
            indent + FormatInvariant(QStringLiteral("@subscriber=%s,"), Literal(sub->SubName)),
            indent + FormatInvariant(QStringLiteral("@destination_db = %s,"), Literal(sub->Dest_DB)),
            indent + FormatInvariant(QStringLiteral("@subscription_type = %s,"), Literal(sub->SubTypeName())),
            indent + FormatInvariant(QStringLiteral("@sync_type = %s,"),
                                     Literal(sub->Sync_Type == 1 ? QStringLiteral("automatic")
                                                                 : QStringLiteral("none"))),
            indent + QStringLiteral("@article = N'all',"),
            indent + FormatInvariant(QStringLiteral("@update_mode = %s;"), Literal(sub->Update_ModeAsStr())),
        };
        // The call is joined into one entry ending in CRLF, so FScript counts the whole call as
        // one item, followed by its own GO and a blank line.
        FScript.Add(call.join(CRLF) + CRLF);
        FScript.Add(QStringLiteral("GO"));
        FScript.Add(QString());
        // The reinitialised set is separate from the added set, so a publication with several
        // subscribers is reinitialised and has its snapshot started only once.
        if (!reinitialised.contains(NameKey(sub->PubName))) {
            reinitialised.insert(NameKey(sub->PubName));
            const QString publication = Literal(sub->PubName);
            FPostScript.Add(FormatInvariant(QStringLiteral("EXEC sp_reinitsubscription @publication = %s, "
                                                           "@subscriber=N'all', @invalidate_snapshot=1;"),
                                            publication));
            FPostScript.Add(QStringLiteral("GO"));
            FPostScript.Add(QString());
            FPostScript.Add(
                FormatInvariant(QStringLiteral("EXEC sp_startpublication_snapshot @publication = %s;"), publication));
            FPostScript.Add(QStringLiteral("GO"));
            FPostScript.Add(QString());
        }
    }
    return FScript.Text();
}

// ---------------------------------------------------------------------------
// One subscription

void TSQLScriptManager::DescribeCreateAddAgent(TSQLSvrBaseSchema* /*ASchema*/, const TSQLRepSubs* Subs)
{
    // Appends one sp_addpushsubscription_agent batch to FScript without emptying any list. The
    // schema argument is not used.
    LogCheckpoint(cpCreateAddAgent);
    // Nothing is written for a null subscription, for a Sub_Type other than 0 or 2, or for a
    // freq_type of zero or below.
    if (!Subs || (Subs->Sub_Type != 0 && Subs->Sub_Type != 2) || Subs->freq_type <= 0) {
        return;
    }
    const QString indent = Indent(34);
    const auto line = [&](const QString& Text) { FScript.Add(indent + Text); };
    const auto number = [&](const char* Format, int Value) {
        line(FormatInvariant(QString::fromLatin1(Format), Value));
    };
    FScript.Add(FormatInvariant(QStringLiteral("EXEC sp_addpushsubscription_agent @publication = %s,"),
                                Literal(Subs->PubName)));
    line(FormatInvariant(QStringLiteral("@subscriber = %s,"), Literal(Subs->SubName)));
    line(FormatInvariant(QStringLiteral("@subscriber_db = %s,"), Literal(Subs->Dest_DB)));
    // SecMode is written as a plain number. Only a value other than 1 adds a subscriber login and
    // the password placeholder.
    number("@subscriber_security_mode = %d,", Subs->SecMode);
    // No password is ever written: the user puts it in place of the
    // placeholder.
    if (Subs->SecMode != 1) {
        line(FormatInvariant(QStringLiteral("@subscriber_login = %s,"), Literal(Subs->Login_name)));
        line(QStringLiteral("@subscriber_password = N'<YOUR PASSWORD>',"));
    }
    // A job login is written only when one is known, and it always comes with its password
    // placeholder.
    if (!Subs->Job_Login_name.isEmpty()) {
        line(FormatInvariant(QStringLiteral("@job_login = %s,"), Literal(Subs->Job_Login_name)));
        line(QStringLiteral("@job_password = N'<YOUR PASSWORD>',"));
    }
    // The ten schedule values are copied from the subscription as they stand, each written with
    // %d.
    number("@frequency_type = %d,", Subs->freq_type);
    number("@frequency_interval = %d,", Subs->freq_int);
    number("@frequency_relative_interval = %d,", Subs->freq_rel_int);
    number("@frequency_recurrence_factor = %d,", Subs->freq_rec_fact);
    number("@frequency_subday = %d,", Subs->freq_subday);
    number("@frequency_subday_interval = %d,", Subs->freq_subday_int);
    number("@active_start_time_of_day = %d,", Subs->freq_act_start_day);
    number("@active_end_time_of_day = %d,", Subs->freq_act_end_day);
    number("@active_start_date = %d,", Subs->freq_act_start_date);
    number("@active_end_date = %d,", Subs->freq_act_end_date);
    // The package location line is the last parameter and ends the call with a semicolon.
    line(FormatInvariant(QStringLiteral("@dts_package_location = %s;"), Literal(Subs->DTS_PackLocAsStr())));
    FScript.Add(QStringLiteral("GO"));
    FScript.Add(QString());
}

void TSQLScriptManager::DescribeCreateSPLink(TSQLSvrBaseSchema* ASchema, const TSQLRepSubs* Sub)
{
    // Appends one sp_link_publication batch to FScript without emptying any list. It writes
    // nothing unless the schema, its publisher information and the subscription are all present
    // and GetPub finds a publication for the subscription.
    LogCheckpoint(cpCreateSPLink);
    const TSQLRepPubs* publication =
        ASchema && ASchema->PublisherInfo() && Sub ? ASchema->PublisherInfo()->GetPub(Sub) : nullptr;
    if (!publication) {
        return;
    }
    const QString indent = Indent(25);
    // The publisher and publisher database come from the schema passed in, and only the
    // publication name comes from the lookup. @security_mode is always written as 1.
    FScript.Add(FormatInvariant(QStringLiteral("EXEC sp_link_publication @publisher = %s,"),
                                Literal(ASchema->ServerName)));
    FScript.Add(indent + FormatInvariant(QStringLiteral("@publication = %s,"), Literal(publication->PubName)));
    FScript.Add(indent + FormatInvariant(QStringLiteral("@publisher_db = %s,"), Literal(ASchema->DatabaseName)));
    FScript.Add(indent + QStringLiteral("@security_mode = 1;"));
    FScript.Add(QStringLiteral("GO"));
    FScript.Add(QString());
}
