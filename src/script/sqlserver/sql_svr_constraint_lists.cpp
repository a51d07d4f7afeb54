// The constraint lists of a table (the texts come from the table script
// classes) and the temporary names of a recreated table's indexes and
// constraints.

#include "script/sqlserver/sql_svr_script.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/constraint.h"
#include "model/sqlserver/sql_tables.h"

namespace {

// Puts the PRINT message and its GO row in front of List, so that the list
// then opens with the PRINT row.
void InsertPrint(TStringList& List, const QString& PrintRow)
{
    // Inserting GO first and then the PRINT row, both at index 0, leaves PRINT on top with GO
    // under it. For example [A, B] becomes [GO, A, B] and then [PRINT x, GO, A, B]. Swapping the
    // two calls would put GO above the message.
    List.Insert(0, QStringLiteral("GO"));
    List.Insert(0, PrintRow);
}

} // namespace

// Adds nothing and answers an empty text. The loops below ignore its return value, so any rows in
// FConstraints come only from what the call they make reaches.
QString TSQLSvrScript::DescribeConstraint(TConstraint* /*CItem*/, const QString& /*SourceName*/,
                                          const QString& /*SourceOwner*/, bool /*ForceInline*/, bool /*ClearList*/)
{
    return {};
}

// Answers false only when there is no script object. An object that is no table answers true with
// FConstraints emptied. The hint is inserted before the PRINT pair, so a full list reads PRINT,
// GO, "-- Constraints", then the constraint rows.
bool TSQLSvrScript::DescribeConstraints()
{
    auto* table = dynamic_cast<TBaseTable*>(FScriptObject);
    if (!FScriptObject) {
        return false;
    }
    FConstraints.Clear();
    if (!table) {
        return true;
    }
    const TBaseList* constraints = table ? table->Constraints() : nullptr;
    for (int i = 0; constraints && i < constraints->Count(); ++i) {
        if (auto* constraint = constraints->ItemAs<TConstraint>(i)) {
            DescribeConstraint(constraint, table->Name(), table->Owner(), false, false);
        }
    }
    // Once GenerateInlineConstraints is set, the list is left bare, with no hint or PRINT rows in
    // front.
    if (FConstraints.Count() > 0 && !GenerateInlineConstraints) {
        if (ShowHints) {
            FConstraints.Insert(0, QStringLiteral("-- Constraints"));
        }
        if (ShowPrint) {
            InsertPrint(FConstraints, QStringLiteral("PRINT ") +
                                          Literal(QStringLiteral("Creating Constraints for ") + table->DisplayName()));
        }
    }
    return true;
}

// Sets GenerateInlineConstraints and leaves it set after returning, so later DescribeConstraints
// calls on this script add no hint or PRINT rows. Every constraint is passed with ForceInline
// true, and no header rows are added here.
bool TSQLSvrScript::DescribeNeededInlineConstraints()
{
    auto* table = dynamic_cast<TBaseTable*>(FScriptObject);
    if (!FScriptObject) {
        return false;
    }
    FConstraints.Clear();
    GenerateInlineConstraints = true;
    const TBaseList* constraints = table ? table->Constraints() : nullptr;
    for (int i = 0; constraints && i < constraints->Count(); ++i) {
        if (auto* constraint = constraints->ItemAs<TConstraint>(i)) {
            DescribeConstraint(constraint, table->Name(), table->Owner(), true, false);
        }
    }
    return true;
}

// Unlike DescribeConstraints, an object that is no TSQLTable raises EScriptError instead of
// answering true. With check constraints not wanted, the list is emptied and true is answered. The
// header rows here do not depend on GenerateInlineConstraints.
bool TSQLSvrScript::DescribeCheckConstraints()
{
    if (!FScriptObject) {
        return false;
    }
    auto* table = dynamic_cast<TSQLTable*>(FScriptObject);
    if (!table) {
        throw EScriptError("TESTING - expected a table but got something else");
    }
    FConstraints.Clear();
    if (!Want_CheckConstraints()) {
        return true;
    }
    const TBaseList* checks = table->CheckConstraints();
    for (int i = 0; checks && i < checks->Count(); ++i) {
        if (auto* constraint = checks->ItemAs<TConstraint>(i)) {
            DescribeConstraint(constraint, table->Name(), table->Owner(), false, false);
        }
    }
    if (FConstraints.Count() > 0) {
        if (ShowHints) {
            FConstraints.Insert(0, QStringLiteral("-- Check Constraints"));
        }
        if (ShowPrint) {
            InsertPrint(FConstraints,
                        QStringLiteral("PRINT ") +
                            Literal(QStringLiteral("Creating Check Constraints for ") + table->DisplayName()));
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Temporary names

QString TSQLSvrScript::NewTempConstraint(const QString& Own, const QString& OName, int ACType)
{
    // An empty original name queues nothing and answers an empty text. Any other name gets a
    // record whose temporary name comes from GenRecreateTableName, added at the back of FTempList.
    if (OName.isEmpty()) {
        return {};
    }
    TTempConstraint record;
    record.Owner = Own;
    record.Original = OName;
    record.TempName = GenRecreateTableName(OName);
    record.CType = ACType;
    FTempList.push_back(record);
    return record.TempName;
}

// Records come out oldest first, in the order NewTempConstraint queued them; nullptr when none is
// left. A caller reads the front and then calls DeleteNextTempConstraint to move on.
const TTempConstraint* TSQLSvrScript::GetNextTempConstraint() const
{
    return FTempList.empty() ? nullptr : &FTempList.front();
}

// Does nothing on an empty list, so an extra call does no harm.
void TSQLSvrScript::DeleteNextTempConstraint()
{
    if (!FTempList.empty()) {
        FTempList.pop_front();
    }
}

// The child's records go after this script's own and keep their order. The child's list is emptied
// so the same records are not handled twice.
void TSQLSvrScript::AdoptTempConstraints(TSQLSvrScript& Child)
{
    FTempList.insert(FTempList.end(), Child.FTempList.begin(), Child.FTempList.end());
    Child.FTempList.clear();
}
