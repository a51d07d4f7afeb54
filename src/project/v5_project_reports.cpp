/*
 * Reads the Reports and Emails sections into records: each RItem becomes a report with optional
 * filter groups and setups, and each EItem becomes an email with its flags and attached files. A
 * group whose element is missing stays an empty optional. A present group holds every named flag,
 * with missing flags taking that group's default. File names go through ReadFileNameElement, so
 * RANDOMFILE references in both sections share the generated names of one load.
 */
#include "project/v5_project.h"

#include "core/stored_password.h"
#include "project/v5_xml_access.h"

#include <initializer_list>

using namespace V5Xml;

namespace {

// The flags Names of Element, each Default when missing; nothing when the
// element is missing.
std::optional<V5::TV5FlagSet> ReadFlagSet(const QDomElement& Element, const QStringList& Names, bool Default)
{
    // A null element means the group is absent, which differs from a present group with all flags
    // at their default.
    if (Element.isNull()) {
        return std::nullopt;
    }
    V5::TV5FlagSet flags;
    for (const QString& name : Names) {
        // Every listed name gets an entry, so a lookup of a listed flag never misses.
        flags.insert(name, ReadFlag(Element, name, Default));
    }
    return flags;
}

QStringList ObjectKindNames()
{
    QStringList names;
    for (const char* kind : V5ObjectKinds) {
        names.append(QString::fromLatin1(kind));
    }
    return names;
}

std::optional<V5::TReportSetup> ReadSetup(const QDomElement& Element, const QStringList& FlagNames)
{
    // Setup flags default to true when missing.
    const std::optional<V5::TV5FlagSet> flags = ReadFlagSet(Element, FlagNames, true);
    if (!flags) {
        return std::nullopt;
    }
    V5::TReportSetup setup{*flags, {}};
    const QDomElement selected = FindElement(Element, QStringLiteral("Selected"));
    // The selected list is read only when the SItem found under Selected has child nodes;
    // otherwise it stays empty.
    if (FindElement(selected, QStringLiteral("SItem")).hasChildNodes()) {
        ForEachItem(selected, QStringLiteral("SItem"), [&setup](const QDomElement& Item) {
            setup.Selected.append({ReadText(Item, QStringLiteral("Name")), ReadFlag(Item, QStringLiteral("Selected"), false)});
        });
    }
    return setup;
}

} // namespace

void TXML_V5_Project::LoadReports()
{
    const QDomElement reports = FindElement(FDocument, QStringLiteral("Reports"));
    // Reports are appended, so the records must be cleared before another load.
    ForEachItem(reports, QStringLiteral("RItem"), [this](const QDomElement& Item) { ReportItems.append(ReadReport(Item)); });
}

V5::TReport TXML_V5_Project::ReadReport(const QDomElement& Item)
{
    V5::TReport report;
    report.Name = ReadText(Item, QStringLiteral("Name"));
    report.OutputType = ReadText(Item, QStringLiteral("OutputType"));
    // May generate and reserve a file name, which is why ReadReport is not const.
    report.Filename = ReadFileNameElement(Item, QStringLiteral("Filename"));
    report.Side = ReadText(Item, QStringLiteral("Side"));
    const auto child = [&Item](const char* Name) { return FindElement(Item, QString::fromLatin1(Name)); };
    // One flag per object kind, named as in V5ObjectKinds, each false when missing.
    report.TypeFilters = ReadFlagSet(child("TypeFilters"), ObjectKindNames(), false);
    report.StatusFilters = ReadFlagSet(child("StatusFilters"), {"Identical", "Missing", "Additional", "Different"}, false);
    report.UpdateFilters = ReadFlagSet(child("UpdateFilters"), {"Added", "Deleted", "Modified", "Ignored"}, false);
    // Detail flags default to true, unlike the other filter groups, which default to false.
    report.DetailFilters = ReadFlagSet(child("DetailFilters"),
                                       {"Columns", "PrimaryKeysAndIndexes", "Constraints", "ForeignKeys", "Permissions",
                                        "Properties", "FullTextIndexes", "Definitions"},
                                       true);
    report.StructureSetup = ReadSetup(child("StructureSetup"), {"SelectAll"});
    // Data setups carry split and status flags in addition to SelectAll.
    report.DataSetup =
        ReadSetup(child("DataSetup"), {"SelectAll", "SpiltData", "Identical", "Missing", "Additional", "Different"});
    return report;
}

void TXML_V5_Project::LoadEmails()
{
    const QDomElement emails = FindElement(FDocument, QStringLiteral("Emails"));
    ForEachItem(emails, QStringLiteral("EItem"), [this](const QDomElement& Item) { EmailItems.append(ReadEmail(Item)); });
}

V5::TEmailItem TXML_V5_Project::ReadEmail(const QDomElement& Item)
{
    V5::TEmailItem email;
    email.Host = ReadText(Item, QStringLiteral("Host"));
    // Port falls back to 25.
    email.Port = ReadInt(Item, QStringLiteral("Port"), 25);
    email.User = ReadText(Item, QStringLiteral("User"));
    // Kept as the file has it, but only in stored form.
    email.Password = EncodeStoredPassword(ReadText(Item, QStringLiteral("Password")));
    email.SendTo = ReadText(Item, QStringLiteral("To"));
    email.CC = ReadText(Item, QStringLiteral("CC"));
    email.BCC = ReadText(Item, QStringLiteral("BCC"));
    email.SendAs = ReadText(Item, QStringLiteral("From"));
    // Each pair binds a field to its element name, so one loop sets all six flags, each true when
    // missing.
    for (auto [flag, name] : {std::pair{&email.ShowErrors, "ShowErrors"}, {&email.NotifyChanges, "NotifyChanges"},
                              {&email.NotifyScript, "NotifyScript"}, {&email.NotifyExecute, "NotifyExecute"},
                              {&email.NotifyErrors, "NotifyErrors"}, {&email.NotifyAlways, "NotifyAlways"}}) {
        *flag = ReadFlag(Item, QString::fromLatin1(name), true);
    }
    email.Subject = ReadText(Item, QStringLiteral("Subject"));
    // The body is read raw, unlike the other text fields.
    email.Body = ReadRawText(Item, QStringLiteral("Body"));
    const QDomElement files = FindElement(Item, QStringLiteral("Files"));
    ForEachItem(files, QStringLiteral("FItem"), [this, &email](const QDomElement& File) {
        // An attached file may be a RANDOMFILE reference, and it then gets the same name as a
        // report with that number.
        email.Files.append(ReadFileNameElement(File, QStringLiteral("Name")));
    });
    return email;
}
