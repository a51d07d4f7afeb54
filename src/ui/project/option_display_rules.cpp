/*
 * Turns option property names into page captions, maps enumeration value names to display words
 * and back, steps display words on a click, and parses link lists. The enumeration functions share
 * two constant tables: OptionEnumTexts pairs each value name with its ordinal and display word,
 * and OptionEnumSteps gives each display word's successor. Every lookup is a linear scan where the
 * first match wins, and an unknown text comes back unchanged or as nothing.
 */
#include "ui/project/option_display_rules.h"

#include "core/text_routines.h"

#include <array>
#include <utility>

namespace {

// One row of the enumeration table; ValueName and Display are each unique across the table, so
// EnumToDisplay and DisplayToEnum invert each other.
struct TOptionEnumText {
    QStringView ValueName;
    int Ordinal;
    QStringView Display;
};

// The enumeration values the page shows in words; every other value shows
// its own name.
constexpr std::array<TOptionEnumText, 7> OptionEnumTexts{{
    {u"scColumnPos", 0, u"Column Position"},
    {u"scColumnName", 1, u"Column Name"},
    {u"oiNone", 0, u"None"},
    {u"oiHeader", 1, u"Header Only"},
    {u"oiAll", 2, u"All"},
    {u"True", 1, u"Yes"},
    {u"False", 0, u"No"},
}};

// Each display text and the one a click steps to.
constexpr std::array<std::pair<QStringView, QStringView>, 7> OptionEnumSteps{{
    {u"Yes", u"No"},
    {u"No", u"Yes"},
    {u"None", u"Header Only"},
    {u"Header Only", u"All"},
    {u"All", u"None"},
    {u"Column Name", u"Column Position"},
    {u"Column Position", u"Column Name"},
}};

// Only ASCII A to Z count, so an accented capital never starts a new word.
bool OptionCaptionIsCapital(QChar Character)
{
    return Character >= u'A' && Character <= u'Z';
}

} // namespace

QString OptionCaption(const QString& Name)
{
    if (Name.size() < 2) {
        return Name;
    }
    QString caption(Name.at(0));
    // Starts true, so a capital in the second position never splits: "aB" stays "aB", and
    // "SQLDialect" stays one word because the run lasts until "D", whose next character is lower
    // case.
    bool inCapitals = true;
    for (qsizetype i = 1; i < Name.size(); ++i) {
        const QChar c = Name.at(i);
        const bool hasNext = i + 1 < Name.size();
        const bool nextIsCapital = hasNext && OptionCaptionIsCapital(Name.at(i + 1));
        if (c == u'_') {
            // "__" keeps one underscore; "_" before a lower-case word is a blank.
            if (hasNext && Name.at(i + 1) == u'_') {
                caption += u'_';
            } else if (hasNext && !nextIsCapital) {
                caption += u' ';
            }
            inCapitals = false;
        } else if (OptionCaptionIsCapital(c) && !inCapitals) {
            caption += u' ';
            caption += c;
            // Keeps the run open only if the next character is also a capital, so in "UseDBName"
            // the "D" splits, "B" joins it and "N" stays in the run, giving "Use DBName".
            inCapitals = nextIsCapital;
        } else {
            caption += c;
            if (hasNext && !nextIsCapital) {
                inCapitals = false;
            }
        }
    }
    return caption;
}

QString EnumToDisplay(const QString& ValueName)
{
    for (const TOptionEnumText& text : OptionEnumTexts) {
        if (ValueName == text.ValueName) {
            return text.Display.toString();
        }
    }
    return ValueName;
}

std::optional<TEnumDisplayValue> DisplayToEnum(const QString& Display)
{
    for (const TOptionEnumText& text : OptionEnumTexts) {
        if (Display == text.Display) {
            return TEnumDisplayValue{text.ValueName.toString(), text.Ordinal};
        }
    }
    return std::nullopt;
}

QString NextEnumDisplay(const QString& Display)
{
    for (const auto& [from, to] : OptionEnumSteps) {
        if (Display == from) {
            return to.toString();
        }
    }
    return Display;
}

std::vector<TOptionLink> ParseOptionLinks(const QString& Links)
{
    std::vector<TOptionLink> parsed;
    // Only one trailing "!" is taken off, and an entry of just "!" leaves an empty name and is
    // dropped.
    for (const QString& entry : Links.split(u',', Qt::SkipEmptyParts)) {
        QString name = entry.trimmed();
        const bool off = name.endsWith(u'!');
        if (off) {
            name.chop(1);
            name = name.trimmed();
        }
        if (!name.isEmpty()) {
            parsed.push_back({name, off});
        }
    }
    return parsed;
}

std::optional<TOptionLink> FindOptionLink(const std::vector<TOptionLink>& Links, const QString& Name)
{
    std::optional<TOptionLink> found;
    for (const TOptionLink& link : Links) {
        if (!SameText(link.Name, Name)) {
            continue;
        }
        // A plain entry returns at once; otherwise the first "!" entry is kept, so "A!,a" yields
        // the plain one.
        if (!link.Off) {
            return link;
        }
        if (!found) {
            found = link;
        }
    }
    return found;
}
