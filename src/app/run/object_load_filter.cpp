/*
 * Applies the object load filter in memory to a schema read from a file. The filter text is split
 * by the live connections' parser into skipped kinds and LIKE name patterns. Each list of the
 * schema is walked, mapped to a kind by its list name through ObjectFilterKinds, and then either
 * emptied or cut down to the objects no applying pattern matches. Lists whose name has no row in
 * the table are left as they are.
 */
#include "app/run/object_load_filter.h"

#include "core/string_list.h"
#include "load/sqlserver/base_physical_connect.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"

#include <array>
#include <vector>

namespace {

// A kind as the live loaders skip it ("{name}"), as a pattern names it
// ("<name>pattern"), and the name of the schema's object list that holds it.
struct TObjectFilterItem {
    // This is matched against "{kind}" entries through StopLoadName, lower-cased.
    TStopLoadKind StopKind;
    // This is compared without regard to case with the kind named inside "<...>".
    const char* FilterName;
    // This is compared without regard to case with TBaseList::ListName.
    const char* ListName;
};

// The size must grow with each added row; an initialiser beyond the declared size does not
// compile.
constexpr std::array<TObjectFilterItem, 33> ObjectFilterKinds{{
    {TStopLoadKind::Table, "table", "Tables"},
    {TStopLoadKind::View, "view", "Views"},
    {TStopLoadKind::StoredProcedure, "stored procedure", "Procedures"},
    {TStopLoadKind::Function, "function", "Functions"},
    {TStopLoadKind::UserDefinedType, "user defined type", "User Defined Types"},
    {TStopLoadKind::Default, "default", "Defaults"},
    {TStopLoadKind::Rule, "rule", "Rules"},
    {TStopLoadKind::Catalog, "catalog", "Catalogs"},
    {TStopLoadKind::Users, "users", "Users"},
    {TStopLoadKind::Roles, "roles", "Roles"},
    {TStopLoadKind::Schema, "schema", "Schemas"},
    {TStopLoadKind::Synonym, "synonym", "Synonyms"},
    {TStopLoadKind::Assembly, "assembly", "Assemblies"},
    {TStopLoadKind::XMLSchemaCollection, "xmlschemacollection", "XML Schema Collections"},
    {TStopLoadKind::MessageType, "messagetype", "Message Types"},
    {TStopLoadKind::Contract, "contract", "Contracts"},
    {TStopLoadKind::Queue, "queue", "Queues"},
    {TStopLoadKind::Service, "service", "Services"},
    {TStopLoadKind::Route, "route", "Routes"},
    {TStopLoadKind::RemoteServiceBinding, "remoteservicebinding", "Remote Service Bindings"},
    {TStopLoadKind::PartitionFunctions, "partitionfunction", "Partition Functions"},
    {TStopLoadKind::PartitionScheme, "partitionscheme", "Partition Schemes"},
    {TStopLoadKind::Certificate, "certificate", "Certificates"},
    {TStopLoadKind::ASymmetricKey, "asymmetrickey", "Asymmetric Keys"},
    {TStopLoadKind::SymmetricKey, "symmetrickey", "Symmetric Keys"},
    {TStopLoadKind::EventNotification, "eventnotification", "Event Notifications"},
    {TStopLoadKind::Sequence, "sequence", "Sequences"},
    {TStopLoadKind::Package, "package", "Packages"},
    {TStopLoadKind::StopList, "stoplist", "FullText Stoplists"},
    {TStopLoadKind::PlanGuide, "planguide", "Plan Guides"},
    {TStopLoadKind::BrokerPriority, "brokerpriority", "Broker Priorities"},
    {TStopLoadKind::SearchPropertyList, "searchpropertylist", "Search Property Lists"},
    {TStopLoadKind::FileTable, "filetable", "File Tables"},
}};

// A LIKE pattern and the kind it is limited to (when LimitedToKind).
struct TNameFilterItem {
    QString ObjectFilterName;
    bool LimitedToKind = false;
    QRegularExpression NameRegEx;
};

struct TObjectFilterParts {
    // These are lower-cased stop-load names (or old spellings mapped to them), compared at the
    // kind check in ApplyObjectFilter.
    QStringList ExcludedKinds;
    // The patterns are kept in the order the entries appear.
    std::vector<TNameFilterItem> NameFilters;
};

// The entries as the live connections read them: "{kind}" skips a kind,
// "<kind>pattern" limits a pattern, the rest are patterns for every kind.
TObjectFilterParts ObjectFilterParse(const QString& FilterText)
{
    // The parser is used only to split the text, so that a file's filter splits exactly as a live
    // load's does.
    TBasePhysicalConnect Parser;
    Parser.SetObjFilter(FilterText);
    const TStringList& Entries = Parser.ObjFilterList();
    TObjectFilterParts Parts;
    for (int Index = 0; Index < Entries.Count(); ++Index) {
        const QString Entry = Entries.Strings(Index);
        if (Entry.isEmpty())
            continue;
        if (Entry.startsWith(u'{')) {
            QString Kind = Entry;
            // Every brace in the entry is removed, for example "{View}" becomes "View".
            Kind.remove(u'{').remove(u'}');
            // Old spellings stop their kinds here as they do in a live load.
            const QString Renamed = StopLoadNameOfOldSpelling(Kind);
            Parts.ExcludedKinds.append((Renamed.isEmpty() ? Kind : Renamed).toLower());
            continue;
        }
        // As the live query: the pattern follows the first ">", and a "<"
        // limits it to the kind named up to that ">".
        TNameFilterItem Filter;
        // For example, "<view>v%" has Open 0 and Close 5, which gives kind "view" and pattern
        // "v%"; "ab>c%" has no "<", so "c%" applies to every kind.
        const qsizetype Open = Entry.indexOf(u'<');
        const qsizetype Close = Entry.indexOf(u'>');
        if (Open >= 0) {
            const qsizetype KindEnd = Close > Open ? Close : Entry.size();
            Filter.ObjectFilterName = Entry.mid(Open + 1, KindEnd - Open - 1);
            Filter.LimitedToKind = true;
        }
        Filter.NameRegEx = LikeToRegEx(Close >= 0 ? Entry.mid(Close + 1) : Entry);
        Parts.NameFilters.push_back(std::move(Filter));
    }
    return Parts;
}

const TObjectFilterItem* ObjectFilterKindOfList(const TBaseList& List)
{
    for (const TObjectFilterItem& Kind : ObjectFilterKinds) {
        // The first row whose list name matches, ignoring case, wins.
        if (List.ListName.compare(QLatin1StringView(Kind.ListName), Qt::CaseInsensitive) == 0)
            return &Kind;
    }
    return nullptr;
}

std::vector<const TNameFilterItem*> ObjectFilterFor(const TObjectFilterParts& Parts, const QString& KindName)
{
    std::vector<const TNameFilterItem*> Applying;
    for (const TNameFilterItem& Filter : Parts.NameFilters) {
        // Unlimited patterns apply to every kind; limited ones must name this kind, such as
        // "stored procedure", ignoring case.
        if (!Filter.LimitedToKind || Filter.ObjectFilterName.compare(KindName, Qt::CaseInsensitive) == 0)
            Applying.push_back(&Filter);
    }
    return Applying;
}

// Removes the named objects of List that a filter matches; the walk ends at
// the first entry that is no named object.
void ObjectFilterRemoveNamed(TBaseList& List, const std::vector<const TNameFilterItem*>& Filters)
{
    int Index = 0;
    while (Index < List.Count()) {
        // An item that is no TBaseObject ends the walk, so the items after it are not checked.
        const auto* Object = dynamic_cast<const TBaseObject*>(List.Items(Index));
        if (!Object)
            return;
        const QString Name = Object->Name();
        bool Matched = false;
        for (const TNameFilterItem* Filter : Filters)
            Matched = Matched || Filter->NameRegEx.match(Name).hasMatch();
        if (Matched)
            List.Delete(Index);
        else
            ++Index;
    }
}

} // namespace

// For example, "a_%" becomes "a..*" anchored over the whole name; any other character, "["
// included, is escaped and matched literally.
QRegularExpression LikeToRegEx(const QString& Pattern)
{
    QString Expression;
    for (const QChar Char : Pattern) {
        if (Char == u'%')
            Expression += QStringLiteral(".*");
        else if (Char == u'_')
            Expression += u'.';
        else
            Expression += QRegularExpression::escape(QString(Char));
    }
    // DotMatchesEverythingOption lets "%" and "_" match line breaks in a name as well.
    return QRegularExpression(QRegularExpression::anchoredPattern(Expression),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

void ApplyObjectFilter(TSchema& Schema, const QString& FilterText)
{
    // A schema that is not a TBaseSchema, or a filter of only blanks, leaves the schema unchanged.
    auto* Walked = dynamic_cast<TBaseSchema*>(&Schema);
    if (!Walked || FilterText.trimmed().isEmpty())
        return;
    const TObjectFilterParts Parts = ObjectFilterParse(FilterText);
    Walked->BaseListLoop(
        [&Parts](TBaseList* List, void*, void*) {
            const TObjectFilterItem* Kind = ObjectFilterKindOfList(*List);
            if (!Kind)
                return true;
            const QString KindName = QString::fromLatin1(Kind->FilterName);
            // A skipped kind is emptied whole, and its patterns are never consulted.
            if (Parts.ExcludedKinds.contains(StopLoadName(Kind->StopKind).toLower())) {
                List->Clear();
                return true;
            }
            const std::vector<const TNameFilterItem*> Applying = ObjectFilterFor(Parts, KindName);
            if (!Applying.empty())
                ObjectFilterRemoveNamed(*List, Applying);
            return true;
        },
        nullptr, nullptr);
}
