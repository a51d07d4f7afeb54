#include "project/file_schema.h"

#include "model/class_registry.h"

TFileSchema::TFileSchema(QObject* AOwner, TSnapshotConnection* AOwnerSnapshot)
    : Created(DateTimeNow()), FOwner(AOwner), FOwnerSnapshot(AOwnerSnapshot)
{
}

TFileSchema::~TFileSchema() = default;

void RegisterFileSchemaClasses()
{
    RegisterClass<TFileSchema>();
}
