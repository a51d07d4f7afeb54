/*
 * Models the replication setup of a publisher. TSQLRepPublish owns three TBaseList collections,
 * each created with the registered class of its items, and fills them through AddNew, which hands
 * each new item to its list and returns it for the caller to fill. Articles and subscriptions turn
 * their numeric codes into the words that publication scripts use. Publications and subscriptions
 * are matched by PubName, ignoring letter case. RegisterSQLServerReplicationClasses adds all four
 * classes to the registry.
 */
#include "model/sqlserver/replication.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "core/hex_routines.h"
#include "core/text_routines.h"

#include <QLatin1StringView>

#include <algorithm>
#include <iterator>

namespace {

// One row of ArticleTypeTexts: an article type code and the text CalcType answers for it.
struct TArticleTypeText {
    int Code;
    QLatin1StringView Text;
};

// CalcType searches this table from the top; a code missing here, 0 included, gets the default
// text.
constexpr TArticleTypeText ArticleTypeTexts[] = {
    {3, QLatin1StringView("logbased manualfilter")},
    {5, QLatin1StringView("logbased manualview")},
    {7, QLatin1StringView("logbased manualboth")},
    {8, QLatin1StringView("proc exec")},
    {24, QLatin1StringView("serializable proc exec")},
    {32, QLatin1StringView("proc schema only")},
    {64, QLatin1StringView("view schema only")},
    {96, QLatin1StringView("aggregate schema only")},
    {128, QLatin1StringView("func schema only")},
    {257, QLatin1StringView("indexed view logbased")},
    {259, QLatin1StringView("indexed view logbased manualfilter")},
    {261, QLatin1StringView("indexed view logbased manualview")},
    {263, QLatin1StringView("indexed view logbased manualboth")},
    {320, QLatin1StringView("indexed view schema only")},
};

template <class T>
T* AddNew(TBaseList& List)
{
    // The pointer is read before the move, because item is empty once the list holds it.
    auto item = std::make_unique<T>();
    T* added = item.get();
    List.Add(std::move(item));
    return added;
}

} // namespace

QString TSQLRepArticle::CalcType() const
{
    const auto* found = std::find_if(std::begin(ArticleTypeTexts), std::end(ArticleTypeTexts),
                                     [this](const TArticleTypeText& Entry) { return Entry.Code == AType; });
    return found == std::end(ArticleTypeTexts) ? QStringLiteral("logbased") : QString(found->Text);
}

int TSQLRepArticle::CalcStatus() const
{
    // Odd statuses lose their lowest bit and even ones give 0, so Status 5 gives 4 and Status 4
    // gives 0.
    return (Status & 1) != 0 ? Status - 1 : 0;
}

QString TSQLRepArticle::IdentRangeOptionAsStr() const
{
    // Codes other than 1 and 2, 0 included, read as "none".
    switch (Ident_Range_Option) {
    case 1:
        return QStringLiteral("auto");
    case 2:
        return QStringLiteral("manual");
    default:
        return QStringLiteral("none");
    }
}

QString TSQLRepArticle::PreCreateCmdName() const
{
    // Any code outside 1 to 3 gives an empty name.
    switch (Pre_Creation_Cmd) {
    case 1:
        return QStringLiteral("drop");
    case 2:
        return QStringLiteral("delete");
    case 3:
        return QStringLiteral("truncate");
    default:
        return {};
    }
}

QString TSQLRepArticle::SchemaOptionsStr() const
{
    return BytesToHex(Schema_Option, Schema_Option.size(), false);
}

QString TSQLRepSubs::SubTypeName() const
{
    // Any Sub_Type other than 1 counts as push; the two methods below likewise test only for 1, so
    // every other code gives their second text.
    return Sub_Type == 1 ? QStringLiteral("Pull") : QStringLiteral("Push");
}

QString TSQLRepSubs::Update_ModeAsStr() const
{
    return Update_Mode == 1 ? QStringLiteral("failover") : QStringLiteral("read only");
}

QString TSQLRepSubs::DTS_PackLocAsStr() const
{
    return DTS_Package_Loc == 1 ? QStringLiteral("subscriber") : QStringLiteral("distributor");
}

TSQLRepPublish::TSQLRepPublish()
    : FPubs(std::make_unique<TBaseList>(QStringLiteral("Pubs"), &TClassRegistry::ClassOf(typeid(TSQLRepPubs)))),
      FArticles(std::make_unique<TBaseList>(QStringLiteral("Articles"),
                                            &TClassRegistry::ClassOf(typeid(TSQLRepArticle)))),
      FSubscriptions(std::make_unique<TBaseList>(QStringLiteral("Subscriptions"),
                                                 &TClassRegistry::ClassOf(typeid(TSQLRepSubs))))
{
}

// Resets the lists in declaration order, publications first; without these lines the members would
// be destroyed in reverse order, subscriptions first.
TSQLRepPublish::~TSQLRepPublish()
{
    FPubs.reset();
    FArticles.reset();
    FSubscriptions.reset();
}

TSQLRepPubs* TSQLRepPublish::AddPubs()
{
    return AddNew<TSQLRepPubs>(*FPubs);
}

TSQLRepArticle* TSQLRepPublish::AddArticle()
{
    return AddNew<TSQLRepArticle>(*FArticles);
}

TSQLRepSubs* TSQLRepPublish::AddSubscription()
{
    return AddNew<TSQLRepSubs>(*FSubscriptions);
}

void TSQLRepPublish::ClearPubs()
{
    FPubs->Clear();
}

void TSQLRepPublish::ClearArticles()
{
    FArticles->Clear();
}

void TSQLRepPublish::ClearSubscriptions()
{
    FSubscriptions->Clear();
}

TSQLRepPubs* TSQLRepPublish::GetPub(const TSQLRepSubs* Sub) const
{
    // A null Sub finds nothing and is never dereferenced.
    if (!Sub) {
        return nullptr;
    }
    for (int i = 0; i < FPubs->Count(); ++i) {
        // Items that ItemAs answers as nullptr are skipped, not compared.
        auto* pub = FPubs->ItemAs<TSQLRepPubs>(i);
        if (pub && SameText(pub->PubName, Sub->PubName)) {
            return pub;
        }
    }
    return nullptr;
}

bool TSQLRepPublish::IsPullPublish(const QString& PName) const
{
    // The search stops at the first subscription with a matching name, so a later pull
    // subscription to the same publication is never seen.
    for (int i = 0; i < FSubscriptions->Count(); ++i) {
        const auto* sub = FSubscriptions->ItemAs<TSQLRepSubs>(i);
        if (sub && SameText(sub->PubName, PName)) {
            return sub->Sub_Type == 1;
        }
    }
    return false;
}

void RegisterSQLServerReplicationClasses()
{
    RegisterClass<TSQLRepPubs>();
    RegisterClass<TSQLRepArticle>();
    RegisterClass<TSQLRepSubs>();
    RegisterClass<TSQLRepPublish>();
}
