/*
 * Fills the option holder from the Options section of a version-5 file. Defaults are set first,
 * then each element that is present overrides its option; most flags are written by property name
 * through Qt's meta-object system. Delimiters are read as names for version-1.0 files and as
 * numbers otherwise, and the schema selection list is appended last. A value that fails to parse
 * stops the section without failing the load.
 */
#include "project/v5_project.h"

#include "core/string_list.h"
#include "project/v5_xml_access.h"

#include <QMetaProperty>

using namespace V5Xml;

namespace {

const QString VersionOne = QStringLiteral("1.0");

const QMetaObject& OptionsMeta()
{
    return TZarvoOptions::staticMetaObject;
}

// The names of the published options from First to Last, in published order.
QStringList PublishedRange(const char* First, const char* Last)
{
    const QMetaObject& meta = OptionsMeta();
    QStringList names;
    // Property indices give the declared order, so the range covers every property between the two
    // names. An unknown First gives -1 and an empty list, and an unknown Last also ends the loop
    // at once.
    for (int i = meta.indexOfProperty(First); i >= 0 && i <= meta.indexOfProperty(Last); ++i) {
        names.append(QString::fromLatin1(meta.property(i).name()));
    }
    return names;
}

void SetOption(TZarvoOptions& Options, const QString& Name, const QVariant& Value)
{
    const QMetaObject& meta = OptionsMeta();
    // An unknown name gives index -1 and an invalid property, and writing through it changes
    // nothing.
    meta.property(meta.indexOfProperty(Name.toLatin1().constData())).writeOnGadget(&Options, Value);
}

// A named delimiter setting of version-1.0 files: the index of the
// lower-cased name in Names, or -1 for a name that is none of them.
int NamedIndex(const QString& Text, const QStringList& Names)
{
    // Names are already lower case, so only the file's text is folded. For example, "Comma" as a
    // column delimiter gives 0.
    return static_cast<int>(Names.indexOf(Text.toLower()));
}

} // namespace

void TXML_V5_Project::LoadOptions()
{
    // Defaults come first, so that missing elements, and all elements after a bad value, keep
    // them.
    FZarvoOptions.SetImportDefaults();
    const QDomElement options = FindElement(FDocument, QStringLiteral("Options"));
    try {
        ReadOptionValues(options);
    } catch (const EV5ProjectError&) {
        // A bad value ends the section; what was read so far and the
        // defaults for the rest stay.
    }
}

void TXML_V5_Project::ReadOptionFlags(const QDomElement& Options, const QStringList& Names)
{
    for (const QString& name : Names) {
        // A missing or empty element leaves the option as it is.
        if (!ReadText(Options, name).isEmpty()) {
            SetOption(FZarvoOptions, name, ReadFlag(Options, name, false));
        }
    }
}

void TXML_V5_Project::ReadOptionValues(const QDomElement& Options)
{
    TZarvoOptions& target = FZarvoOptions;
    QStringList compareNames;
    // Every kind in V5ObjectKinds needs a Compare property of that name, since SetOption writes by
    // name.
    for (const char* kind : V5ObjectKinds) {
        compareNames.append(QStringLiteral("Compare") + QString::fromLatin1(kind));
    }
    ReadOptionFlags(Options, compareNames);
    // A "Load" element overrides the "Compare" element of its kind.
    for (const char* kind : V5ObjectKinds) {
        const QString loadName = QStringLiteral("Load") + QString::fromLatin1(kind);
        // When both elements are present the Load value wins, because it is written second.
        if (!ReadText(Options, loadName).isEmpty()) {
            SetOption(target, QStringLiteral("Compare") + QString::fromLatin1(kind), ReadFlag(Options, loadName, false));
        }
    }
    ReadOptionFlags(Options, {QStringLiteral("PreserveColOrder")});
    // A value that is no integer ends the section at this point.
    const QString sortText = ReadUpperText(Options, QStringLiteral("SortColsBy"));
    if (!sortText.isEmpty()) {
        bool ok = false;
        target.SortColsBy = sortText.toInt(&ok);
        if (!ok) {
            throw EV5ProjectError("SortColsBy is no number.");
        }
    }
    // Everything declared from IgnoreDefaults to IgnoreSETStatements is read as a flag, so
    // reordering the holder's properties changes which options are read here.
    ReadOptionFlags(Options, PublishedRange("IgnoreDefaults", "IgnoreSETStatements"));
    ReadOptionFlags(Options, {QStringLiteral("DropAndRecreate")});
    const QString scriptHeader = ReadRawText(Options, QStringLiteral("ScriptHeader"));
    // An empty header keeps the default rather than clearing it.
    if (!scriptHeader.isEmpty()) {
        target.ScriptHeader = scriptHeader;
    }
    ReadOptionFlags(Options, PublishedRange("IgnoreDataCase", "MatchNullToEmptyString"));
    const QString dataHeader = ReadRawText(Options, QStringLiteral("DataScriptHeader"));
    if (!dataHeader.isEmpty()) {
        target.DataScriptHeader = dataHeader;
    }
    ReadOptionFlags(Options, {QStringLiteral("CompareOwners"), QStringLiteral("UseOwnerMapping")});
    const QString mapping = ReadUpperText(Options, QStringLiteral("OwnerMapping"));
    if (!mapping.isEmpty()) {
        TStringList list;
        // The upper-cased mapping is split as comma text, one list entry per item.
        list.SetCommaText(mapping);
        target.OwnerMapping = list.ToStringList();
    }
    ReadOptionFlags(Options, {QStringLiteral("IgnoreObjectNameCase"), QStringLiteral("LoadSystemDatabasesAndObjects")});
    if (!ReadText(Options, QStringLiteral("ConnectionTimeout")).isEmpty()) {
        // Set only when present; 60 and 600 are the fallbacks passed to ReadInt.
        target.ConnectionTimeout = ReadInt(Options, QStringLiteral("ConnectionTimeout"), 60);
    }
    if (!ReadText(Options, QStringLiteral("CommandTimeout")).isEmpty()) {
        target.CommandTimeout = ReadInt(Options, QStringLiteral("CommandTimeout"), 600);
    }
    // Version-1.0 files store delimiters by name and later files by index, so FVersion must be
    // read before the options.
    if (FVersion == VersionOne) {
        ReadDelimiterNames(Options);
    } else {
        ReadDelimiters(Options);
    }
    ReadSchemaSelection(Options);
}

void TXML_V5_Project::ReadDelimiters(const QDomElement& Options)
{
    TZarvoOptions& target = FZarvoOptions;
    // Unlike the flags, these are assigned unconditionally with 0 as ReadInt's fallback.
    // SaveFormat and DisplayFilters sit at document level, not under Options.
    target.RowDeliminiter = ReadInt(Options, QStringLiteral("RowDeliminiter"), 0);
    target.ColumnDeliminiter = ReadInt(Options, QStringLiteral("ColumnDeliminiter"), 0);
    target.TextQualifier = ReadInt(Options, QStringLiteral("TextQualifier"), 0);
    target.SaveFormat = ReadInt(FDocument, QStringLiteral("SaveFormat"), 0);
    target.DisplayFilters = ReadText(FDocument, QStringLiteral("DisplayFilters"));
    ReadOptionFlags(Options, {QStringLiteral("DropAndRecreateTables"), QStringLiteral("AddUseInSchema"),
                              QStringLiteral("AddUseInData"), QStringLiteral("AutoFixIncorrectNames")});
}

void TXML_V5_Project::ReadDelimiterNames(const QDomElement& Options)
{
    struct TNamedSetting {
        int TZarvoOptions::*Field;
        QString Element;
        bool FromDocument;
        QStringList Names;   // lower case, by value
    };
    // The column names after the first really begin with a blank.
    const TNamedSetting settings[] = {
        {&TZarvoOptions::RowDeliminiter, QStringLiteral("RowDeliminiter"), false,
         {"{cr}{lf}", "{cr}", "{lf}", "semicolon", "comma", "tab", "vertical bar"}},
        {&TZarvoOptions::ColumnDeliminiter, QStringLiteral("ColumnDeliminiter"), false,
         {"comma", " semicolon", " tab", " vertical bar"}},
        {&TZarvoOptions::TextQualifier, QStringLiteral("TextQualifier"), false,
         {"double quote {\"}", "single quote {'}"}},
        {&TZarvoOptions::SaveFormat, QStringLiteral("SaveFormat"), true, {"ansi", "unicode"}},
    };
    // For example, the row delimiter "Tab" lowers to "tab", index 5. A column delimiter must match
    // its leading blank, so " tab" gives 2 while "tab" gives -1 and keeps the default.
    for (const TNamedSetting& setting : settings) {
        // SaveFormat is read from the document, the other three from Options.
        const QDomNode parent = setting.FromDocument ? QDomNode(FDocument) : QDomNode(Options);
        const int value = NamedIndex(ReadText(parent, setting.Element), setting.Names);
        if (value >= 0) {
            FZarvoOptions.*setting.Field = value;
        }
    }
    // Assigned whatever the element holds, unlike the named settings above.
    FZarvoOptions.DisplayFilters = ReadText(FDocument, QStringLiteral("DisplayFilters"));
}

void TXML_V5_Project::ReadSchemaSelection(const QDomElement& Options)
{
    const QDomElement users = FindElement(Options, QStringLiteral("UserList"));
    // A missing or empty UserList leaves the list untouched; entries are appended to it, not
    // replacing it.
    if (!users.hasChildNodes()) {
        return;
    }
    ForEachItem(users, QStringLiteral("useritem"), [this](const QDomElement& Item) {
        FZarvoOptions.SchemaSelectionList.append(
            {ReadText(Item, QStringLiteral("username")), ReadBool(Item, QStringLiteral("selected"), false)});
    });
}
