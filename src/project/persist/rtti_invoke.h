#pragma once

#include <QString>

#include <memory>

class TClassInfo;
class TPersistent;

// Object creation and the model's optional hooks, found by name at run time.
// Models declare the hooks as Q_INVOKABLE members taking TPersistent*:
//   SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
//   FixUpSnapshot()
//   SetFK(TPersistent* SourceObject)
// A hook that fails with a run-time error does not stop the copy or load: its
// error comes back as text (empty when it ran or is absent) for the caller to
// record. Faults in the program (std::logic_error) still surface.

// A new object of Cls made by its parameterless constructor; nullptr when the
// class has none or the constructor fails.
std::unique_ptr<TPersistent> RttiCreateInstance(const TClassInfo& Cls);

QString InvokeSetTableView(TPersistent* Item, TPersistent* TableViewObject, TPersistent* OriginalObject);
QString InvokeFixUpSnapshot(TPersistent* Item);
// TargetSchema.SetFK(SourceSchema), when the source is a schema.
QString InvokeSetFK(TPersistent* SourceSchema, TPersistent* TargetSchema);
