#pragma once

#include "model/basic_object.h"
#include "core/prop_info.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TBaseList;

// One publication of a replication publisher.
class TSQLRepPubs : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString PubName MEMBER PubName)
    Q_PROPERTY(int Status MEMBER Status)
    Q_PROPERTY(int RepFreq MEMBER RepFreq)
    Q_PROPERTY(int SyncMeth MEMBER SyncMeth)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(bool Allow_Push MEMBER Allow_Push)
    Q_PROPERTY(bool Allow_Pull MEMBER Allow_Pull)
    Q_PROPERTY(bool Has_Subs MEMBER Has_Subs)

public:
    TSQLRepPubs() = default;

    QString PubName;
    int Status = 0;
    int RepFreq = 0;    // replication frequency code
    int SyncMeth = 0;   // synchronisation method code
    QString Description;
    bool Allow_Push = false;
    bool Allow_Pull = false;
    bool Has_Subs = false;
};

// One published article, with the texts the publication scripts need.
class TSQLRepArticle : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(int ID MEMBER ID)
    Q_PROPERTY(QString ArtName MEMBER ArtName)
    Q_PROPERTY(QString ABaseObject MEMBER ABaseObject)
    Q_PROPERTY(QString Source_Table MEMBER Source_Table)
    Q_PROPERTY(QString Source_Table_Schema MEMBER Source_Table_Schema)
    Q_PROPERTY(QString Dest_Table MEMBER Dest_Table)
    Q_PROPERTY(QString Dest_Owner MEMBER Dest_Owner)
    Q_PROPERTY(int AType MEMBER AType)
    Q_PROPERTY(int Status MEMBER Status)
    Q_PROPERTY(QString Filter MEMBER Filter)
    Q_PROPERTY(QString Filter_Clause MEMBER Filter_Clause)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Ins_Cmd MEMBER Ins_Cmd)
    Q_PROPERTY(QString Upd_Cmd MEMBER Upd_Cmd)
    Q_PROPERTY(QString Del_Cmd MEMBER Del_Cmd)
    Q_PROPERTY(QString Creation_Script MEMBER Creation_Script)
    Q_PROPERTY(bool Vertical_Partition MEMBER Vertical_Partition)
    Q_PROPERTY(int Pre_Creation_Cmd MEMBER Pre_Creation_Cmd)
    Q_PROPERTY(TBytes Schema_Option MEMBER Schema_Option)
    Q_PROPERTY(int PubID MEMBER PubID)
    Q_PROPERTY(QString PubName MEMBER PubName)
    Q_PROPERTY(bool AutoID_Range MEMBER AutoID_Range)
    Q_PROPERTY(int PubID_Range MEMBER PubID_Range)
    Q_PROPERTY(qint64 IDent_Range MEMBER IDent_Range)
    Q_PROPERTY(qint64 Threshold MEMBER Threshold)
    Q_PROPERTY(int Ident_Range_Option MEMBER Ident_Range_Option)
    Q_PROPERTY(bool Fire_Triggers_On_Snapshot MEMBER Fire_Triggers_On_Snapshot)

public:
    TSQLRepArticle() = default;

    // The article type as scripts write it; "logbased" for codes without a
    // text of their own.
    QString CalcType() const;
    // The status without its lowest bit, or 0 when that bit is clear.
    int CalcStatus() const;
    QString IdentRangeOptionAsStr() const;
    QString PreCreateCmdName() const;
    // Schema_Option as hexadecimal digits, two per byte, on one line.
    QString SchemaOptionsStr() const;

    int ID = 0;
    QString ArtName;
    QString ABaseObject;
    QString Source_Table;
    QString Source_Table_Schema;
    QString Dest_Table;
    QString Dest_Owner;
    int AType = 0;
    int Status = 0;
    QString Filter;
    QString Filter_Clause;
    QString Description;
    QString Ins_Cmd;
    QString Upd_Cmd;
    QString Del_Cmd;
    QString Creation_Script;
    bool Vertical_Partition = false;
    int Pre_Creation_Cmd = 0;
    TBytes Schema_Option;   // schema option bit mask
    int PubID = 0;
    QString PubName;
    bool AutoID_Range = false;
    int PubID_Range = 0;
    qint64 IDent_Range = 0;
    qint64 Threshold = 0;
    int Ident_Range_Option = 0;
    bool Fire_Triggers_On_Snapshot = false;
};

// One subscription to a publication.
class TSQLRepSubs : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString SubName MEMBER SubName)
    Q_PROPERTY(QString ArticleName MEMBER ArticleName)
    Q_PROPERTY(QString PubName MEMBER PubName)
    Q_PROPERTY(QString Dest_DB MEMBER Dest_DB)
    Q_PROPERTY(int Status MEMBER Status)
    Q_PROPERTY(int Sync_Type MEMBER Sync_Type)
    Q_PROPERTY(int Sub_Type MEMBER Sub_Type)
    Q_PROPERTY(bool Full_Sub MEMBER Full_Sub)
    Q_PROPERTY(int Update_Mode MEMBER Update_Mode)
    Q_PROPERTY(bool Loopback MEMBER Loopback)
    Q_PROPERTY(QString SrvName MEMBER SrvName)
    Q_PROPERTY(int SecMode MEMBER SecMode)
    Q_PROPERTY(QString Login_name MEMBER Login_name)
    Q_PROPERTY(QString Job_Login_name MEMBER Job_Login_name)
    Q_PROPERTY(int freq_type MEMBER freq_type)
    Q_PROPERTY(int freq_int MEMBER freq_int)
    Q_PROPERTY(int freq_rel_int MEMBER freq_rel_int)
    Q_PROPERTY(int freq_rec_fact MEMBER freq_rec_fact)
    Q_PROPERTY(int freq_subday MEMBER freq_subday)
    Q_PROPERTY(int freq_subday_int MEMBER freq_subday_int)
    Q_PROPERTY(int freq_act_start_day MEMBER freq_act_start_day)
    Q_PROPERTY(int freq_act_end_day MEMBER freq_act_end_day)
    Q_PROPERTY(int freq_act_start_date MEMBER freq_act_start_date)
    Q_PROPERTY(int freq_act_end_date MEMBER freq_act_end_date)
    Q_PROPERTY(int freq_type2 MEMBER freq_type2)
    Q_PROPERTY(int DTS_Package_Loc MEMBER DTS_Package_Loc)

public:
    TSQLRepSubs() = default;

    // "Push", or "Pull" for a pull subscription.
    QString SubTypeName() const;
    QString Update_ModeAsStr() const;
    QString DTS_PackLocAsStr() const;

    QString SubName;
    QString ArticleName;
    QString PubName;
    QString Dest_DB;
    int Status = 0;
    int Sync_Type = 0;
    int Sub_Type = 0;        // 0 push, 1 pull
    bool Full_Sub = false;   // subscribes to every article
    int Update_Mode = 0;     // 0 read only, 1 failover
    bool Loopback = false;
    QString SrvName;
    int SecMode = 0;
    QString Login_name;
    QString Job_Login_name;
    // The agent's schedule.
    int freq_type = 0;
    int freq_int = 0;
    int freq_rel_int = 0;
    int freq_rec_fact = 0;
    int freq_subday = 0;
    int freq_subday_int = 0;
    int freq_act_start_day = 0;
    int freq_act_end_day = 0;
    int freq_act_start_date = 0;
    int freq_act_end_date = 0;
    int freq_type2 = 0;
    int DTS_Package_Loc = 0;   // 0 distributor, 1 subscriber
};

// The replication setup of a publisher database: its publications,
// articles and subscriptions, all owned.
class TSQLRepPublish : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(TBaseList* Pubs READ Pubs)
    Q_PROPERTY(TBaseList* Articles READ Articles)
    Q_PROPERTY(TBaseList* Subscriptions READ Subscriptions)

public:
    TSQLRepPublish();
    ~TSQLRepPublish() override;

    TBaseList* Pubs() const { return FPubs.get(); }
    TBaseList* Articles() const { return FArticles.get(); }
    TBaseList* Subscriptions() const { return FSubscriptions.get(); }

    // Each appends a new, empty item to its list and answers it.
    TSQLRepPubs* AddPubs();
    TSQLRepArticle* AddArticle();
    TSQLRepSubs* AddSubscription();
    void ClearPubs();
    void ClearArticles();
    void ClearSubscriptions();

    // The first publication named as Sub's, ignoring letter case; nullptr
    // when there is none.
    TSQLRepPubs* GetPub(const TSQLRepSubs* Sub) const;
    // Whether the first subscription to the publication PName is a pull
    // subscription; false when none subscribes to it.
    bool IsPullPublish(const QString& PName) const;

private:
    std::unique_ptr<TBaseList> FPubs;
    std::unique_ptr<TBaseList> FArticles;
    std::unique_ptr<TBaseList> FSubscriptions;
};

// Registers TSQLRepPublish, TSQLRepPubs, TSQLRepArticle and TSQLRepSubs:
// snapshots hold them.
void RegisterSQLServerReplicationClasses();
