/*
 * Implements loading and saving of the user's settings object. The constructor sets every data
 * folder to DefaultDataFolder() and creates the three per-server settings objects. SetMainForm
 * must run before Load or Save, because it creates the XML document both of them use. Load reads
 * the published properties from the file in ProjectFolder, then turns StBounds into MBounds and
 * applies the startup-notice rule. Save first writes MBounds back into StBounds and then writes
 * the file. XML-layer failures arrive as std::runtime_error and become the text of InternalErrors,
 * and one process-wide pointer publishes the run's settings object.
 */
#include "project/system_settings.h"

#include "core/class_registry.h"
#include "project/completion_file_name.h"
#include "project/persist/base_xml.h"
#include "project/persist/property_copier.h"
#include "project/system_folders.h"

#include <QFileInfo>

#include <array>
#include <atomic>
#include <optional>

namespace {

// The root element that Save creates and that Load starts reading from.
const QString SettingsRoot = QStringLiteral("SystemSettings");
// Characters of Warnings: a flag counts as set only when it is SetFlag, so any other character
// reads as clear.
const char SetFlag = 'Y';
const char ClearFlag = ' ';

// Atomic, so a pointer set on one thread is read whole on another; the object itself is not owned
// here.
std::atomic<TSystemSettings*> GlobalSettings{nullptr};

QString LoadFailureText(const QString& FileName, const QString& Reason)
{
    return QStringLiteral("Cannot load %1. The path and file appear to exist but the file is longer accessible or "
                          "corrupt. In the next steps please check all folders to ensure they are correct.\r\n%2")
        .arg(FileName, Reason);
}

// The four numbers of a bounds text; missing ones count as 0, anything that
// is not a whole number spoils the whole text.
std::optional<TWindowBounds> ParseBounds(const QString& Text)
{
    // Parts past the fourth are ignored. For example, "10, 20,800,600" gives {10,20,800,600},
    // "10,20" gives {10,20,0,0}, and "10,x" gives nullopt.
    const QStringList parts = Text.split(u',');
    std::array<int, 4> values{};
    for (qsizetype i = 0; i < qMin<qsizetype>(parts.size(), values.size()); ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    return TWindowBounds{values[0], values[1], values[2], values[3]};
}

} // namespace

// Reportfolder and the other folders copy ProjectFolder, which works only because ProjectFolder is
// declared before them. NextCheck set to now makes the first update check due at once.
TSystemSettings::TSystemSettings()
    : ProjectFolder(DefaultDataFolder())
    , Reportfolder(ProjectFolder)
    , Scriptfolder(ProjectFolder)
    , Tempfolder(ProjectFolder)
    , LogFolder(ProjectFolder)
    , NextCheck(DateTimeNow())
    , FSQLServerSettings(std::make_unique<TSQLServerSystemSettings>())
    , FMySQLSettings(std::make_unique<TMySQLSystemSettings>())
    , FOracleSettings(std::make_unique<TOracleSystemSettings>())
{
}

TSystemSettings::~TSystemSettings() = default;

void TSystemSettings::Assign(const TPersistent* Source)
{
    // Sources of another type, and assigning an object to itself, leave this object unchanged.
    if (const auto* source = dynamic_cast<const TSystemSettings*>(Source); source && source != this) {
        CopyPublishedProperties(source, this);
    }
}

void TSystemSettings::SetMainForm(QObject* Value)
{
    FMainForm = Value;
    // Each call replaces the document that Load and Save use.
    FXML = std::make_unique<TBaseXML>();
}

QString TSystemSettings::SettingsFileName() const
{
    return WithTrailingDelimiter(ProjectFolder) + SystemSettingsFilename;
}

bool TSystemSettings::Load()
{
    FInternalErrors.clear();
    const QString fileName = SettingsFileName();
    // These early returns leave InternalErrors empty, because it was cleared above.
    if (!FXML || !QFileInfo(fileName).isFile()) {
        return false;
    }
    // The folder the file was found in wins over the one the file names.
    const QString foundIn = ProjectFolder;
    try {
        ReadSettingsFile();
        ReadBounds();
        // The file may hold a different ProjectFolder; the catch restores it too, because values
        // read before a fault stay.
        ProjectFolder = foundIn;
        // Runs after the file is read, so the rule tests the stored StartupMsgState and
        // ShowStartupNotice.
        ApplyStartupNoticeRule();
        return true;
    } catch (const std::runtime_error& Error) {
        ProjectFolder = foundIn;
        FInternalErrors = LoadFailureText(fileName, QString::fromStdString(Error.what()));
        return false;
    }
}

void TSystemSettings::ReadSettingsFile()
{
    FXML->InitLoad();
    if (!FXML->LoadFile(SettingsFileName())) {
        throw EBaseXMLError("The file no longer exists.");
    }
    if (!FXML->ObjectLoad(FXML->Start(SettingsRoot), this, QString())) {
        throw EBaseXMLError("The settings could not be read.");
    }
}

void TSystemSettings::ReadBounds()
{
    // An empty text means a maximised window. Text that cannot be parsed leaves MBounds as it was,
    // which by default has Left -1.
    if (StBounds.isEmpty()) {
        IsMaximised = true;
    } else if (const std::optional<TWindowBounds> bounds = ParseBounds(StBounds)) {
        MBounds = *bounds;
    }
}

void TSystemSettings::WriteBounds()
{
    // For example, {10,20,800,600} becomes "10,20,800,600", which ParseBounds reads back
    // unchanged.
    StBounds = QStringLiteral("%1,%2,%3,%4").arg(MBounds.Left).arg(MBounds.Top).arg(MBounds.Right).arg(MBounds.Bottom);
}

void TSystemSettings::ApplyStartupNoticeRule()
{
    // A state that is still -1 with the notice switched off gets the notice switched back on and
    // the state moved to 1.
    if (StartupMsgState == -1 && !ShowStartupNotice) {
        StartupMsgState = 1;
        ShowStartupNotice = true;
    }
}

bool TSystemSettings::Save()
{
    FInternalErrors.clear();
    // Checked before StBounds or the file is touched, so a missing folder changes nothing.
    if (ProjectFolder.isEmpty() || !QFileInfo(ProjectFolder).isDir()) {
        FInternalErrors = QStringLiteral("The project folder %1 does not exist.").arg(ProjectFolder);
        return false;
    }
    // The file stores StBounds, not MBounds, so StBounds must be refreshed before ObjectSave runs.
    WriteBounds();
    if (!FXML) {
        return false;
    }
    const QString fileName = SettingsFileName();
    try {
        const QDomElement root = FXML->NewDocument(SettingsRoot);
        if (!FXML->ObjectSave(QString(), this, root, false)) {
            return false;
        }
        // It holds the enciphered proxy and mail passwords.
        FXML->SaveToFile(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return true;
    } catch (const std::runtime_error& Error) {
        FInternalErrors = QStringLiteral("Cannot save %1.\r\n%2").arg(fileName, QString::fromStdString(Error.what()));
        return false;
    }
}

bool TSystemSettings::GetWarningFlag(int N) const
{
    // With Warnings "Y Y", flag 3 is set and flag 2 is clear; flag 5 reads as clear because the
    // text is shorter than 5.
    return N >= 1 && Warnings.size() >= N && Warnings.at(N - 1) == SetFlag;
}

void TSystemSettings::SetWarningFlag(int N, bool Value)
{
    if (N < 1) {
        return;
    }
    // Pads with clear flags. For example, "Y" with SetWarningFlag(4, true) becomes "Y  Y".
    if (Warnings.size() < N) {
        Warnings.append(N - Warnings.size(), ClearFlag);
    }
    Warnings[N - 1] = Value ? SetFlag : ClearFlag;
}

void TSystemSettings::ResetWarnings()
{
    // Clears every flag but keeps the length, and puts the startup notice back to undecided.
    Warnings.fill(ClearFlag);
    ShowStartupNotice = true;
    StartupMsgState = -1;
}

QString TSystemSettings::SnapshotList() const
{
    // Any "|" marks the newer form. Otherwise commas become "|", so "a.snp,b.snp" reads as
    // "a.snp|b.snp".
    if (FSnapshotList.contains(u'|')) {
        return FSnapshotList;
    }
    return QString(FSnapshotList).replace(u',', u'|');
}

void TSystemSettings::FixSnapShotList()
{
    FSnapshotList = SnapshotList();
}

void TSystemSettings::AddSnapshotFile(const QString& Filename)
{
    if (Filename.isEmpty()) {
        return;
    }
    // Converts first, so that the duplicate test and the separator both use "|".
    FixSnapShotList();
    if (FSnapshotList.split(u'|').contains(Filename)) {
        return;
    }
    // The separator goes only between entries, so a first file leaves no leading "|".
    FSnapshotList += (FSnapshotList.isEmpty() ? QString() : QStringLiteral("|")) + Filename;
}

TSystemSettings* GlobalSystemSettings()
{
    return GlobalSettings;
}

void SetGlobalSystemSettings(TSystemSettings* Value)
{
    GlobalSettings = Value;
}

void RegisterSystemSettingsClasses()
{
    RegisterServerSystemSettingsClasses();
    RegisterClass<TSystemSettings>();
}
