#pragma once

#include "project/project_enums.h"
#include "project/v5_options.h"
#include "project/v5_project_records.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QObject;
class TBaseProject;

// Reads a project file of version 5 (".szp" for SQL Server, ".ozp" for
// Oracle) into plain records and an old-style option holder, from which a
// current project is made. Connection passwords are decoded and kept in
// today's stored form.
class TXML_V5_Project {
public:
    // Owner becomes the owner of the project that ConvertToV6 makes.
    explicit TXML_V5_Project(QObject* Owner = nullptr) : FOwner(Owner) {}
    TXML_V5_Project(const TXML_V5_Project&) = delete;
    TXML_V5_Project& operator=(const TXML_V5_Project&) = delete;

    // Forgets the previous file, then reads Value. False, with the reason
    // in LoadError, when the file is missing, does not parse or holds a
    // flag that is no Boolean outside the options section; the records
    // then stay empty.
    bool LoadFile(const QString& Value);
    // Frees the records of all sections.
    void ClearAll();

    // Results of ConvertToV6.
    static constexpr int V5Converted = 0;
    static constexpr int V5NoConnections = 10;
    static constexpr int V5TypeUnsupported = 11;   // several connections, and no comparison or view suggested

    // A new project in V6Project from the loaded file: a schema view for one
    // connection (or when suggested), else a schema or data compare project
    // as suggested; named after the file, with its first two connections
    // and the options that have a current counterpart. Nothing is made for
    // a result other than V5Converted.
    int ConvertToV6(std::unique_ptr<TBaseProject>& V6Project, TProjectType SuggestProjectType) const;

    // The text to show for a failed LoadFile, and what was wrong.
    const QString& LoadError() const { return FLoadError; }
    const QString& LoadErrorDetail() const { return FLoadErrorDetail; }

    QString FVersion;
    TZarvoOptions FZarvoOptions;
    // Generated file names, one per RANDOMFILE number, made on first use
    // during one load.
    std::array<QString, 10> RFileNames;
    QList<V5::TConnectionItem> ConnectionItems;
    std::optional<V5::TStructureComparison> StructureComparison;
    std::optional<V5::TData> Data;
    QList<V5::TReport> ReportItems;
    QList<V5::TEmailItem> EmailItems;
    // The output folder: generated files go here or into a folder inside it.
    QString DefaultPath;
    QString ProjectFileName;

protected:
    void LoadFileData();
    void LoadVersion();
    void LoadConnections();
    void LoadOptions();
    void LoadStructure();
    void LoadData();
    void LoadReports();
    void LoadEmails();

    // The text of element Name of Parent, or when it is empty and the
    // element holds a RANDOMFILE number from 0 to 9, that number's
    // generated name.
    QString ReadFileNameElement(const QDomNode& Parent, const QString& Name);
    // The generated name of number N, made unique; kept in RFileNames.
    QString MakeRandomFileName(int N);

private:
    V5::TConnectionItem ReadConnectionItem(const QDomElement& Item) const;
    void ReadOptionValues(const QDomElement& Options);
    void ReadOptionFlags(const QDomElement& Options, const QStringList& Names);
    void ReadDelimiters(const QDomElement& Options);
    void ReadDelimiterNames(const QDomElement& Options);
    void ReadSchemaSelection(const QDomElement& Options);
    V5::TSelectedData ReadSelectedData(const QDomElement& Item) const;
    V5::TReport ReadReport(const QDomElement& Item);
    V5::TEmailItem ReadEmail(const QDomElement& Item);
    QString DefaultRandomName() const;

    QObject* FOwner = nullptr;
    QDomDocument FDocument;
    QString FLoadError;
    QString FLoadErrorDetail;
};
