#include "project/file_schema.h"

#include "model/base_schema.h"
#include "model/base_table.h"
#include "core/class_registry.h"
#include "model/column.h"
#include "project/persist/fast_xml_writer.h"
#include "project/persist/property_copier.h"
#include "project/snapshot_connections.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {

const QString TopNodeName = QStringLiteral("Snapshot");

// At most this many skipped elements are named in an error text.
constexpr int MaxNamedMessages = 5;

// The reason a path cannot be used, or empty when it can. The file itself
// need not exist for a save.
QString PathProblem(const QString& Filename, bool FileMustExist)
{
    if (Filename.isEmpty()) {
        return QStringLiteral("No snapshot file name was given.");
    }
    const QString folder = QFileInfo(Filename).absolutePath();
    if (!QDir(folder).exists()) {
        return QStringLiteral("The project path %1 no longer exists").arg(folder);
    }
    if (FileMustExist && !QFileInfo::exists(Filename)) {
        return QStringLiteral("The project file %1 no longer exists").arg(Filename);
    }
    return {};
}

// A snapshot with elements the reader had to skip lacks objects, and a
// comparison against it would script them as missing.
QString SkippedElementsText(const QString& Filename, const QStringList& Messages)
{
    QString text = QStringLiteral("The snapshot file %1 holds objects that cannot be read:").arg(Filename);
    for (int i = 0; i < Messages.size() && i < MaxNamedMessages; ++i) {
        text += QLatin1Char('\n') + Messages[i];
    }
    if (Messages.size() > MaxNamedMessages) {
        text += QStringLiteral("\n(and %1 more)").arg(Messages.size() - MaxNamedMessages);
    }
    return text;
}

QString FamilyText(TLoadType Type)
{
    switch (Type) {
    case ltOracle:
        return QStringLiteral("Oracle");
    case ltMySQL:
        return QStringLiteral("MySQL");
    case ltSQLServer:
        break;
    }
    return QStringLiteral("SQL Server");
}

// A file whose stated server family is not its schema's would hand the
// connection one dialect and the comparison another.
QString FamilyMismatchText(const QString& Filename, TLoadType Stated, const TSchema& Schema)
{
    return QStringLiteral("The snapshot file %1 names the server family %2, but its schema %3 is of the family %4; "
                          "it was not loaded.")
        .arg(Filename, FamilyText(Stated), Schema.ClassName(), FamilyText(Schema.SchemaType()));
}

} // namespace

TFileSchema::TFileSchema(QObject* AOwner, TSnapshotConnection* AOwnerSnapshot)
    : Created(DateTimeNow()), FOwner(AOwner), FOwnerSnapshot(AOwnerSnapshot)
{
}

TFileSchema::~TFileSchema() = default;

bool TFileSchema::Load(const QString& Filename)
{
    FErrorMsg = PathProblem(Filename, true);
    if (!FErrorMsg.isEmpty()) {
        FIsLoaded = false;
        return false;
    }
    // Read into a new object, so that a file that fails keeps what is held.
    TFileSchema loaded;
    TPFXML reader;
    bool read = false;
    try {
        read = reader.LoadObjectFromFile(TopNodeName, Filename, &loaded);
        FErrorMsg = reader.LastError();
    } catch (const std::exception& e) {
        FErrorMsg = QStringLiteral("The snapshot file %1 cannot be read: %2").arg(Filename, QString::fromUtf8(e.what()));
    }
    if (read && !reader.LoadMessages().isEmpty()) {
        read = false;
        FErrorMsg = SkippedElementsText(Filename, reader.LoadMessages());
    } else if (read && !loaded.Schema()) {
        read = false;
        FErrorMsg = QStringLiteral("The snapshot file %1 holds no schema.").arg(Filename);
    } else if (read && loaded.Schema()->SchemaType() != loaded.LoadType) {
        read = false;
        FErrorMsg = FamilyMismatchText(Filename, loaded.LoadType, *loaded.Schema());
    }
    FIsLoaded = read;
    if (!read) {
        return false;
    }
    TakeOver(loaded);
    MakeInTables();
    if (FOwnerSnapshot) {
        FOwnerSnapshot->SetLoadType(LoadType);
    }
    return true;
}

void TFileSchema::TakeOver(TFileSchema& Loaded)
{
    FSchema = Loaded.ReleaseSchema();
    ServerName = Loaded.ServerName;
    DatabaseName = Loaded.DatabaseName;
    LoadType = Loaded.LoadType;
    Created = Loaded.Created;
    IsFiltered = Loaded.IsFiltered;
    ServerVersion = Loaded.ServerVersion;
}

bool TFileSchema::Save(const QString& Filename)
{
    FErrorMsg = PathProblem(Filename, false);
    if (!FErrorMsg.isEmpty()) {
        return false;
    }
    // A file without a schema could never be loaded again.
    if (!FSchema) {
        FErrorMsg = QStringLiteral("There is no schema to save.");
        return false;
    }
    if (FSchema->SchemaType() != LoadType) {
        FErrorMsg = QStringLiteral("The %1 schema %2 cannot be saved as a %3 snapshot.")
                        .arg(FamilyText(FSchema->SchemaType()), FSchema->ClassName(), FamilyText(LoadType));
        return false;
    }
    TPFXML writer;
    if (!writer.SaveObjectToFile(TopNodeName, Filename, this)) {
        FErrorMsg = writer.LastError();
        return false;
    }
    return true;
}

void TFileSchema::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TFileSchema*>(Source);
    if (!source || source == this) {
        return;
    }
    // The copier adds to the lists of a schema held here; the copy must be
    // Source's schema alone, of Source's class.
    FSchema.reset();
    CopyPublishedProperties(source, this);
    FErrorMsg = source->FErrorMsg;
    FIsLoaded = source->FIsLoaded;
    MakeInTables();
}

QString TFileSchema::GetSchemaList() const
{
    return FSchema ? FSchema->SchemasList : QString();
}

void TFileSchema::MakeInTables()
{
    auto* schema = dynamic_cast<TBaseSchema*>(FSchema.get());
    if (!schema) {
        return;
    }
    const TBaseList* tables = schema->GetTables();
    for (int i = 0; tables && i < tables->Count(); ++i) {
        auto* table = tables->ItemAs<TBaseTable>(i);
        const TBaseList* columns = table ? table->Columns() : nullptr;
        for (int c = 0; columns && c < columns->Count(); ++c) {
            if (auto* column = columns->ItemAs<TColumn>(c)) {
                column->InTable = table;
            }
        }
    }
    schema->SetFK(nullptr);
}

void RegisterFileSchemaClasses()
{
    RegisterClass<TFileSchema>();
}
