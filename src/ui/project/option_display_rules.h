#pragma once

#include <QString>

#include <optional>
#include <vector>

// The texts of the options page: how a property name reads as a caption,
// how enumeration values read and step, and how an option names the options
// linked with it. None of them needs a widget.

// A property name as the page shows it: words split before capitals that
// follow a lower-case run and at single underscores ("ConnectionTimeout"
// reads "Connection Timeout", "AddTransactions_toScript" reads "Add
// Transactions to Script"); a run of capitals stays one word. Names shorter
// than two characters stay as they are.
QString OptionCaption(const QString& Name);

// The display text of an enumeration value name: "True" reads "Yes",
// "scColumnPos" reads "Column Position", "oiHeader" reads "Header Only" and
// so on; any other name reads as itself.
QString EnumToDisplay(const QString& ValueName);

// What a display text stands for: the value name and its ordinal.
struct TEnumDisplayValue {
    QString ValueName;
    int Ordinal = 0;
};
// The value a display text of EnumToDisplay stands for; nothing for a text
// that is a value name itself.
std::optional<TEnumDisplayValue> DisplayToEnum(const QString& Display);

// The display text a click steps to: yes/no flip, None, Header Only and All
// go round, Column Name and Column Position alternate. Any other text is
// returned as it is: that enumeration cannot be changed on the page.
QString NextEnumDisplay(const QString& Display);

// One option named by another's links: switched on with it (Off false) or
// switched off with it (Off true, written with a "!" after the name).
struct TOptionLink {
    QString Name;
    bool Off = false;
};
// The links text ("DisableTriggers,IgnoreAttributes!,") as whole names;
// blanks around a name are dropped, empty entries skipped.
std::vector<TOptionLink> ParseOptionLinks(const QString& Links);
// How a links text names Name, ignoring letter case: a plain entry wins
// over a "!" entry; nothing when Name is not named whole.
std::optional<TOptionLink> FindOptionLink(const std::vector<TOptionLink>& Links, const QString& Name);
