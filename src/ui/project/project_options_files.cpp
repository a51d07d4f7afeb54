// The option files of the options page: load and save a whole option set,
// revert it to the defaults, make it the global default of its type.

#include "ui/project/project_options.h"

#include "project/options/default_option_files.h"
#include "project/options/options.h"
#include "project/persist/base_xml.h"
#include "project/persist/property_copier.h"
#include "project/system_settings.h"
#include "ui/controls/msg_dialog.h"
#include "ui/project/options_tree_model.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

bool ProjectOptionsFolderExists(const QString& FileName)
{
    return !FileName.isEmpty() && QFileInfo(FileName).absoluteDir().exists();
}

// The option set an options file holds; throws EBaseXMLError for a file
// that is missing, does not parse or holds no option set, EOptionsError for
// a set of a type that has no options.
std::unique_ptr<TOptions> ProjectOptionsRead(const QString& FileName)
{
    TBaseXML xml;
    if (!xml.LoadFile(FileName)) {
        throw EBaseXMLError(QStringLiteral("The options file %1 does not exist").arg(FileName).toStdString());
    }
    const QDomElement start = xml.Start(QString::fromLatin1(DefaultOptionsRoot));
    if (start.isNull()) {
        throw EBaseXMLError(QStringLiteral("The file %1 holds no project options").arg(FileName).toStdString());
    }
    auto loaded = std::make_unique<TOptions>();
    xml.ObjectLoad(start, loaded.get(), {});
    return loaded;
}

// The folder of the default option files: the project folder of the settings.
void ProjectOptionsUseProjectFolder(TOptions& Options)
{
    if (const TSystemSettings* settings = GlobalSystemSettings()) {
        Options.ExternalFolder = settings->ProjectFolder;
    }
}

} // namespace

void TfProjectOptions::bLoadOptionsClick()
{
    const QString name = AskFileName ? AskFileName(false, FFileName) : QString();
    if (!name.isEmpty()) {
        FFileName = name;
        LoadOptions();
    }
}

void TfProjectOptions::bSaveOptionsClick()
{
    const QString name = AskFileName ? AskFileName(true, FFileName) : QString();
    if (!name.isEmpty()) {
        FFileName = name;
        SaveOptions();
    }
}

void TfProjectOptions::LoadOptions()
{
    if (!FOptions || !ProjectOptionsFolderExists(FFileName)) {
        return;
    }
    std::unique_ptr<TOptions> loaded;
    try {
        loaded = ProjectOptionsRead(FFileName);
    } catch (const std::runtime_error& error) {
        ShowOptionsNote(QString::fromUtf8(error.what()));
        return;
    }
    if (loaded->OptionsType() != FOptions->OptionsType()) {
        ShowOptionsNote(QStringLiteral("The options found in ") + FFileName +
                        QStringLiteral(" are not the correct type. When loading options for this project they must "
                                       "be configured for ") +
                        FOptions->OptionTypeAsText() + QStringLiteral("\r\n\r\n") +
                        QStringLiteral("The loaded options are ") + loaded->OptionTypeAsText());
        return;
    }
    Reset();
    if (!CopyPublishedProperties(loaded.get(), FOptions)) {
        ShowOptionsNote(QStringLiteral("Not every option of %1 could be taken over").arg(FFileName));
    }
    AfterOptionsReplaced();
}

void TfProjectOptions::SaveOptions()
{
    if (!FOptions || !ProjectOptionsFolderExists(FFileName)) {
        return;
    }
    try {
        TBaseXML xml;
        const QDomElement root = xml.NewDocument(QString::fromLatin1(DefaultOptionsRoot));
        if (xml.ObjectSave({}, FOptions, root, false)) {
            xml.SaveToFile(FFileName);
        }
    } catch (const EBaseXMLError& error) {
        ShowOptionsNote(QString::fromUtf8(error.what()));
    }
}

void TfProjectOptions::Revert()
{
    if (!FOptions) {
        return;
    }
    ProjectOptionsUseProjectFolder(*FOptions);
    Reset();
    try {
        FOptions->LoadDefaults();
    } catch (const EBaseXMLError& error) {
        // A default file that does not parse changes nothing.
        ShowOptionsNote(QString::fromUtf8(error.what()));
    }
    AfterOptionsReplaced();
}

void TfProjectOptions::AfterOptionsReplaced()
{
    BuildTree();
    ExpandAfterReset();
    // The options now speak for the connection: a later show copies the
    // connection's time-outs back into them.
    CopyTimeoutsToConnection();
}

void TfProjectOptions::MakeGlobalDefault()
{
    if (!FOptions) {
        return;
    }
    ProjectOptionsUseProjectFolder(*FOptions);
    const int answer = AskUser(QStringLiteral("ImportLegacy3"), QStringLiteral("Create New Global Options"),
                               QStringLiteral("Save the current project options as the new Global Default Project "
                                              "Options.<br>All new projects will use these options."));
    if (answer != mrDlgYes) {
        return;
    }
    const QString failed = QStringLiteral("Could not save the global options\r\n");
    try {
        if (FOptions->SaveExternalDefaults()) {
            ShowOptionsNote(QStringLiteral("Global options have been saved"));
        } else {
            ShowOptionsNote(failed + QStringLiteral("Global options cannot be stored for ") +
                            FOptions->OptionTypeAsText());
        }
    } catch (const EBaseXMLError& error) {
        ShowOptionsNote(failed + QString::fromUtf8(error.what()));
    }
}
