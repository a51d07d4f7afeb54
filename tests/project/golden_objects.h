#pragma once

#include "sqltext/model_enums.h"

#include <QString>

#include <memory>

class TBaseSchema;
class TDataCompareProject;
class TFileSchema;
class TPersistent;

// The objects whose files are the golden files: built the same way every
// time, every value different from its default and from the others, so
// that each element of a file shows the property it comes from.

// A new schema of SchemaClass whose every stored list holds an object of the
// list's item class, filled as FillEveryProperty fills it and then told its
// owner and fixed up as a snapshot reader does.
std::unique_ptr<TBaseSchema> MakeEveryKindSchema(const QString& SchemaClass);

// Gives every stored property of Object a value of its own: numbers count
// up, texts name their property (some with characters a file must escape),
// each list gets a new item as it is made and one filled the same way, each
// collection one filled item, and each empty object property a new object.
// A class already being filled further up is not filled again inside itself.
void FillEveryProperty(TPersistent& Object);

// The details of the snapshot around its schema, with a fixed time.
void FillGoldenSnapshot(TFileSchema& Snapshot, TLoadType LoadType, const QString& ServerVersion);

// A data compare project from SQL Server to MySQL with every part a project
// file holds.
void FillGoldenProject(TDataCompareProject& Project);
