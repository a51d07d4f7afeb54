/*
 * Reads a version-5 project file, an XML document, into the members of TXML_V5_Project. LoadFile
 * clears what an earlier load left, parses the file into FDocument and calls LoadFileData, which
 * reads the version and then each section in turn through the V5Xml helpers. A std::runtime_error
 * thrown during these steps ends the load with the records cleared and a short and a detailed
 * message set. Connection passwords are re-enciphered into today's stored form as they are read.
 */
#include "project/v5_project.h"

#include "core/stored_password.h"
#include "project/v5_password.h"
#include "project/v5_xml_access.h"

#include <QFile>

using namespace V5Xml;

namespace {

// %1 is the file name; the exception text goes into FLoadErrorDetail separately.
const QString LoadFailureText = QStringLiteral("Cannot load %1 - is this a valid SQL Zarvo project?");

QDomDocument ParseFile(const QString& FileName)
{
    QFile file(FileName);
    // Checked before opening so that a missing file gets its own message rather than the open
    // error.
    if (!file.exists()) {
        throw EV5ProjectError("The file does not exist.");
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw EV5ProjectError(QStringLiteral("The file cannot be read: %1").arg(file.errorString()).toStdString());
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // On failure Qt fills message, line and column, and all three go into the error text.
    if (!document.setContent(&file, &message, &line, &column)) {
        throw EV5ProjectError(
            QStringLiteral("The file is no XML document (line %1, column %2: %3).").arg(line).arg(column).arg(message)
                .toStdString());
    }
    return document;
}

// The password of a connection element in stored form. A value marked
// clear is taken as it is unless it has the "!" of a ciphered value.
QString ReadConnectionPassword(const QDomElement& Item, bool Clear)
{
    const QString text = ReadText(Item, QStringLiteral("Password"));
    // Clear and "secret" is kept as "secret"; Clear and "!abc" is deciphered as a version-5
    // password; an unmarked value of the oldest format deciphers to empty; an empty text stays
    // empty.
    const bool ciphered = !text.isEmpty() && (text.startsWith(u'!') || !Clear);
    // Whatever was read is re-enciphered in the current stored form, which FillV5Connection
    // decodes again.
    return EncodeStoredPassword(ciphered ? DecodeV5Password(text) : text);
}

// CompatibilityLevel, or the older spelling when that is missing or no
// number; -1 without either.
int ReadCompatibilityLevel(const QDomElement& Item)
{
    bool ok = false;
    const int level = ReadText(Item, QStringLiteral("CompatibilityLevel")).toInt(&ok);
    // "90" gives 90; an empty or non-numeric CompatibilityLevel falls back to the older spelling,
    // then to -1.
    return ok ? level : ReadInt(Item, QStringLiteral("CompatabilityLevel"), -1);
}

// As ForEachItem, for a "Selected" list whose first "SItem" holds something.
template <class TRead>
void ForEachSelectedItem(const QDomNode& Section, TRead&& Read)
{
    const QDomElement selected = FindElement(Section, QStringLiteral("Selected"));
    const QDomElement first = FindElement(selected, QStringLiteral("SItem"));
    // When that first SItem is missing or has no children, as with a lone empty placeholder, no
    // item is read at all.
    if (first.hasChildNodes()) {
        ForEachItem(selected, QStringLiteral("SItem"), Read);
    }
}

} // namespace

bool TXML_V5_Project::LoadFile(const QString& Value)
{
    // Cleared before parsing so nothing of an earlier file survives, even when this load fails.
    ClearAll();
    RFileNames = {};
    ProjectFileName = Value;
    FLoadError.clear();
    FLoadErrorDetail.clear();
    try {
        FDocument = ParseFile(Value);
        LoadFileData();
        return true;
    } catch (const std::runtime_error& error) {
        // Cleared again so a partly read file leaves no records behind; ClearAll leaves FVersion,
        // RFileNames and ProjectFileName as they are.
        ClearAll();
        FLoadError = LoadFailureText.arg(Value);
        FLoadErrorDetail = QString::fromStdString(error.what());
        return false;
    }
}

void TXML_V5_Project::ClearAll()
{
    ConnectionItems.clear();
    StructureComparison.reset();
    Data.reset();
    ReportItems.clear();
    EmailItems.clear();
}

void TXML_V5_Project::LoadFileData()
{
    // A throw from any step stops the remaining steps and reaches LoadFile's handler.
    LoadVersion();
    LoadConnections();
    LoadOptions();
    LoadStructure();
    LoadData();
    LoadReports();
    LoadEmails();
}

void TXML_V5_Project::LoadVersion()
{
    FVersion = ReadText(FDocument, QStringLiteral("Version"));
    // A file without a Version element is taken as version 1.0.
    if (FVersion.isEmpty()) {
        FVersion = QStringLiteral("1.0");
    }
}

void TXML_V5_Project::LoadConnections()
{
    const QDomElement connections = FindElement(FDocument, QStringLiteral("Connections"));
    ForEachItem(connections, QStringLiteral("LItem"),
                [this](const QDomElement& Item) { ConnectionItems.append(ReadConnectionItem(Item)); });
}

V5::TConnectionItem TXML_V5_Project::ReadConnectionItem(const QDomElement& Item) const
{
    V5::TConnectionItem result;
    result.Side = ReadText(Item, QStringLiteral("Side"));
    result.Connect = ReadText(Item, QStringLiteral("Connect"));
    result.ServerType = ReadInt(Item, QStringLiteral("ServerType"), 0);
    result.ServerName = ReadText(Item, QStringLiteral("ServerName"));
    result.Port = ReadInt(Item, QStringLiteral("Port"), 0);
    result.User = ReadText(Item, QStringLiteral("User"));
    // Any non-empty Clear attribute on the Password element marks the password as plain text.
    result.PassIsClear = !ReadChildAttribute(Item, QStringLiteral("Password"), QStringLiteral("Clear")).isEmpty();
    result.Password = ReadConnectionPassword(Item, result.PassIsClear);
    result.Database = ReadText(Item, QStringLiteral("Database"));
    result.AuthMode = ReadInt(Item, QStringLiteral("AuthMode"), 0);
    result.Offline = ReadText(Item, QStringLiteral("Offline"));
    result.CompatabilityLevel = ReadCompatibilityLevel(Item);
    result.ServiceName = ReadText(Item, QStringLiteral("ServiceName"));
    result.UseAs = ReadText(Item, QStringLiteral("UseAs"));
    result.SchemaFile = ReadText(Item, QStringLiteral("SchemaFile"));
    return result;
}

void TXML_V5_Project::LoadStructure()
{
    const QDomElement section = FindElement(FDocument, QStringLiteral("Structure"));
    // Without a Structure section StructureComparison stays empty, as ClearAll left it.
    if (section.isNull()) {
        return;
    }
    V5::TStructureComparison result;
    result.SchemaA = ReadFileNameElement(section, QStringLiteral("SchemaA"));
    result.SchemaB = ReadFileNameElement(section, QStringLiteral("SchemaB"));
    result.Filename = ReadFileNameElement(section, QStringLiteral("Filename"));
    result.FilenameAlt = ReadFileNameElement(section, QStringLiteral("FilenameAlt"));
    result.Execute = ReadFlag(section, QStringLiteral("Execute"), false);
    result.ExecuteAlt = ReadFlag(section, QStringLiteral("ExecuteAlt"), false);
    result.Direction = ReadText(section, QStringLiteral("Direction"));
    // Missing select flags default to true, while the execute flags above default to false.
    result.SelectAll = ReadFlag(section, QStringLiteral("SelectAll"), true);
    result.SelectModified = ReadFlag(section, QStringLiteral("SelectModified"), true);
    result.SelectMissing = ReadFlag(section, QStringLiteral("SelectMissing"), true);
    result.SelectAdded = ReadFlag(section, QStringLiteral("SelectAdded"), true);
    ForEachSelectedItem(section, [&result](const QDomElement& Item) {
        result.Selected.append({ReadText(Item, QStringLiteral("Name")), ReadFlag(Item, QStringLiteral("Update"), true),
                                ReadText(Item, QStringLiteral("Direction"))});
    });
    StructureComparison = std::move(result);
}

void TXML_V5_Project::LoadData()
{
    const QDomElement section = FindElement(FDocument, QStringLiteral("Data"));
    if (section.isNull()) {
        return;
    }
    V5::TData result;
    result.StoreIdentical = ReadFlag(section, QStringLiteral("StoreIdentical"), true);
    result.StoreModified = ReadFlag(section, QStringLiteral("StoreModified"), true);
    result.StoreMissing = ReadFlag(section, QStringLiteral("StoreMissing"), true);
    result.StoreAdded = ReadFlag(section, QStringLiteral("StoreAdded"), true);
    result.Filename = ReadFileNameElement(section, QStringLiteral("Filename"));
    result.FilenameAlt = ReadFileNameElement(section, QStringLiteral("FilenameAlt"));
    result.Execute = ReadFlag(section, QStringLiteral("Execute"), false);
    result.ExecuteAlt = ReadFlag(section, QStringLiteral("ExecuteAlt"), false);
    result.ErrorMode = ReadInt(section, QStringLiteral("ErrorMode"), 0);
    result.Direction = ReadText(section, QStringLiteral("Direction"));
    result.SelectAll = ReadFlag(section, QStringLiteral("SelectAll"), true);
    result.DisableForeignKeys = ReadFlag(section, QStringLiteral("DisableForeignKeys"), true);
    result.DisableTriggers = ReadFlag(section, QStringLiteral("DisableTriggers"), true);
    result.DisableIndexesAndConstraints = ReadFlag(section, QStringLiteral("DisableIndexesAndConstraints"), true);
    // Only the text "true" in any letter case sets this; any other text or a missing element
    // leaves it false.
    result.IgnoreStructureErrors = ReadText(section, QStringLiteral("IgnoreStructureErrors")).toLower() == u"true";
    ForEachSelectedItem(section, [this, &result](const QDomElement& Item) { result.Selected.append(ReadSelectedData(Item)); });
    Data = std::move(result);
}

V5::TSelectedData TXML_V5_Project::ReadSelectedData(const QDomElement& Item) const
{
    V5::TSelectedData result;
    result.LeftItemName = ReadText(Item, QStringLiteral("LeftItemName"));
    result.RightItemName = ReadText(Item, QStringLiteral("RightItemName"));
    result.Key = ReadText(Item, QStringLiteral("Key"));
    result.Columns = ReadText(Item, QStringLiteral("Columns"));
    result.SelectedColumns = ReadText(Item, QStringLiteral("SelectedColumns"));
    result.AllColumnsSelected = ReadFlag(Item, QStringLiteral("AllColumnsSelected"), true);
    result.InsertAll = ReadFlag(Item, QStringLiteral("InsertAll"), true);
    result.FilterA = ReadText(Item, QStringLiteral("FilterA"));
    result.FilterB = ReadText(Item, QStringLiteral("FilterB"));
    result.Update = ReadFlag(Item, QStringLiteral("Update"), true);
    result.UpdateModified = ReadFlag(Item, QStringLiteral("UpdateModified"), true);
    // Only a direct child of Item is read here; a missing one gives true.
    result.UpdateMissing = FlagOf(DirectChild(Item, QStringLiteral("UpdateMissing")), true);
    result.UpdateAdded = ReadFlag(Item, QStringLiteral("UpdateAdded"), true);
    result.Direction = ReadText(Item, QStringLiteral("Direction"));
    result.DisableForeignKeys = ReadFlag(Item, QStringLiteral("DisableForeignKeys"), true);
    result.DisableTriggers = ReadFlag(Item, QStringLiteral("DisableTriggers"), true);
    result.DisableIndexesAndConstraints = ReadFlag(Item, QStringLiteral("DisableIndexesAndConstraints"), true);
    return result;
}
