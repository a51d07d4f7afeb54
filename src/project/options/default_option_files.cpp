// The stored defaults of option sets: one file per option type in the folder
// of default option files, read at most once per run into the default cache.

#include "project/options/default_option_files.h"

#include "project/options/global_options.h"
#include "project/options/options.h"
#include "project/persist/base_xml.h"

#include <QDir>

#include <array>

namespace {

// Indexed by TOptionsType. The code names the source server, then the
// target: S SQL Server, O or OR Oracle, M or MY MySQL.
constexpr std::array<const char16_t*, 22> FileNames = {
    nullptr,
    u"Zarvo_GO_SSView.xml",
    u"Zarvo_GO_ORView.xml",
    u"Zarvo_GO_MYView.xml",
    u"Zarvo_GO_SSComp.xml",
    u"Zarvo_GO_ORComp.xml",
    u"Zarvo_GO_MYComp.xml",
    u"Zarvo_GO_SSDComp.xml",
    u"Zarvo_GO_ORDComp.xml",
    u"Zarvo_GO_MYDComp.xml",
    u"Zarvo_GO_SOComp.xml",
    u"Zarvo_GO_SMComp.xml",
    u"Zarvo_GO_OMComp.xml",
    u"Zarvo_GO_SODComp.xml",
    u"Zarvo_GO_SMDComp.xml",
    u"Zarvo_GO_OMDComp.xml",
    u"Zarvo_GO_OSComp.xml",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

QString FilePath(const QString& Folder, const QString& FileName)
{
    return QDir(Folder).filePath(FileName);
}

// The option set stored in FilePath when the file holds one of Type; null
// for a missing file, a file without the root element or one of another
// type. A file that does not parse throws EBaseXMLError.
std::unique_ptr<TOptions> ReadDefaultsFile(const QString& FilePath, TOptionsType Type)
{
    TBaseXML xml;
    if (!xml.LoadFile(FilePath)) {
        return nullptr;
    }
    const QDomElement start = xml.Start(QString::fromLatin1(DefaultOptionsRoot));
    if (start.isNull()) {
        return nullptr;
    }
    auto read = std::make_unique<TOptions>();
    try {
        xml.ObjectLoad(start, read.get(), {});
    } catch (const EOptionsError&) {
        return nullptr;   // a type that has no option set
    }
    return read->OptionsType() == Type ? std::move(read) : nullptr;
}

// The stored defaults of Type in Folder: from the type's own file, else from
// the file earlier versions shared with another type.
std::unique_ptr<TOptions> ReadStoredDefaults(const QString& Folder, TOptionsType Type)
{
    for (const QString& name : {DefaultOptionsFileName(Type), EarlierDefaultOptionsFileName(Type)}) {
        if (name.isEmpty()) {
            continue;
        }
        if (std::unique_ptr<TOptions> read = ReadDefaultsFile(FilePath(Folder, name), Type)) {
            return read;
        }
    }
    return nullptr;
}

} // namespace

QString DefaultOptionsFileName(TOptionsType Type)
{
    const auto index = static_cast<std::size_t>(Type);
    return index < FileNames.size() && FileNames[index] ? QString::fromUtf16(FileNames[index]) : QString();
}

QString EarlierDefaultOptionsFileName(TOptionsType Type)
{
    return Type == otOraSSComp ? DefaultOptionsFileName(otSSOraComp) : QString();
}

bool TOptions::LoadExternalDefaults()
{
    TOptions* cached = ExternalFolder.isEmpty() ? nullptr : TGlobalOptions::ItemOf(FOptionsType);
    if (!cached) {
        return false;
    }
    if (!cached->IsLoaded || cached->OptionsType() != FOptionsType) {
        const std::unique_ptr<TOptions> read = ReadStoredDefaults(ExternalFolder, FOptionsType);
        if (!read) {
            return false;
        }
        cached->Assign(read.get());
        cached->IsLoaded = true;
    }
    Assign(cached);
    return true;
}

bool TOptions::SaveExternalDefaults()
{
    TOptions* cached = ExternalFolder.isEmpty() ? nullptr : TGlobalOptions::ItemOf(FOptionsType);
    const QString fileName = DefaultOptionsFileName(FOptionsType);
    if (!cached || fileName.isEmpty()) {
        return false;
    }
    TBaseXML xml;
    const QDomElement root = xml.NewDocument(QString::fromLatin1(DefaultOptionsRoot));
    if (!xml.ObjectSave({}, this, root, false)) {
        return false;
    }
    xml.SaveToFile(FilePath(ExternalFolder, fileName));
    // Only what reached the file becomes the cached default.
    cached->Assign(this);
    return true;
}
