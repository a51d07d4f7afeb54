/*
 * Base of the option sets. It copies published properties on Assign and keeps a flat list of help
 * entries (level, name, text, linked list) that is looked up by name. For view options, help text
 * is reworded as it is added. Option choices are comma-separated strings indexed by value. In the
 * base class, GetOptionsList gives no choices and AllowCompare permits every comparison.
 */
#include "project/options/base_options.h"

#include "core/class_registry.h"
#include "project/persist/property_copier.h"

#include <algorithm>
#include <stdexcept>

namespace {

const THelpData* FindEntry(const std::vector<THelpData>& List, QStringView Name)
{
    // The match is exact and case-sensitive; with duplicate names, the first entry wins.
    const auto found = std::find_if(List.begin(), List.end(),
                                    [Name](const THelpData& Entry) { return Entry.HelpName == Name; });
    return found == List.end() ? nullptr : &*found;
}

void ReplaceFirst(QString& Text, QStringView What, QStringView With)
{
    // The search ignores case but replaces only the first occurrence, inserting With's text as
    // given.
    const qsizetype at = Text.indexOf(What, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        Text.replace(at, What.size(), With.toString());
    }
}

} // namespace

void TBaseOptions::Assign(const TPersistent* Source)
{
    CopyPublishedProperties(Source, this);
}

void TBaseOptions::SetSourceOriginalLevel(int Value)
{
    FSourceOriginalLevel = Value;
}

void TBaseOptions::SetTargetOriginalLevel(int Value)
{
    FTargetOriginalLevel = Value;
}

void TBaseOptions::LoadDefaults()
{
    // Defaults come entirely from SetFactoryDefaults.
    SetFactoryDefaults();
}

QString TBaseOptions::GetHelpData(QStringView LookUp) const
{
    const THelpData* entry = FindEntry(FHelpList, LookUp);
    return entry ? entry->HelpValue : QString();
}

QString TBaseOptions::GetHelpLinkedData(QStringView LookUp) const
{
    const THelpData* entry = FindEntry(FHelpList, LookUp);
    return entry ? entry->LinkedList : QString();
}

QString TBaseOptions::GetOptionsList(const QString&) const
{
    // Gives no lists, so GetOptionsValueByName yields empty unless a derived class supplies one.
    return {};
}

bool TBaseOptions::AllowCompare(const QString&, const QString&, const QString&) const
{
    return true;
}

void TBaseOptions::AddHelpData(THelpLevel HelpLevel, const QString& HelpName, const QString& HelpValue,
                               const QString& LinkedList)
{
    QString text = HelpValue;
    // The rewording happens when an entry is added, so changing IsViewOptions later leaves stored
    // entries as they were.
    if (IsViewOptions) {
        ReplaceFirst(text, u"comparing and scripting", u"displaying details");
        ReplaceFirst(text, u"during compare", u"when displaying details");
    }
    FHelpList.push_back({HelpLevel, HelpName, text, LinkedList});
}

void TBaseOptions::ClearHelpData()
{
    FHelpList.clear();
}

void TBaseOptions::CopyHelpData(const TBaseOptions& Source)
{
    // The entries are copied before appending, because appending to the list being read could
    // invalidate the loop.
    const std::vector<THelpData> entries = Source.FHelpList;   // Source may be this object
    for (const THelpData& entry : entries) {
        // Copied entries are appended after the existing ones, and their linked lists are dropped.
        FHelpList.push_back({entry.HelpLevel, entry.HelpName, entry.HelpValue, {}});
    }
}

QString TBaseOptions::GetOptionsValue(int Value, const QString& OList)
{
    // With OList "None,Some,All", 2 gives "All", while 3 or -1 gives empty.
    if (OList.isEmpty() || Value < 0) {
        return {};
    }
    const QStringList entries = OList.split(u',');
    return Value < entries.size() ? entries.at(Value) : QString();
}

QString TBaseOptions::GetOptionsValueByName(int Value, const QString& PropName) const
{
    return GetOptionsValue(Value, GetOptionsList(PropName));
}

void TBaseOptions::AddHelpItems(QStringView Heading, std::span<const THelpText> Texts,
                                std::initializer_list<QStringView> Names)
{
    // A non-empty heading goes in first, as an info entry with no text.
    if (!Heading.isEmpty()) {
        AddHelpData(hlInfo, Heading.toString(), {});
    }
    for (QStringView name : Names) {
        const auto row = std::find_if(Texts.begin(), Texts.end(),
                                      [name](const THelpText& Text) { return Text.Name == name; });
        if (row == Texts.end()) {
            // Entries added before the missing name stay in the list when this throws.
            throw std::logic_error("no help text for option " + name.toString().toStdString());
        }
        // Entries follow the order of Names, not of Texts.
        AddHelpData(hlItem, name.toString(), row->Text.toString(), row->Linked.toString());
    }
}

void RegisterBaseOptionsClasses()
{
    RegisterClass<TBaseOptions>();
}
