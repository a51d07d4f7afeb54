// The schema view's Actions menu: the dependency list of the selected
// object, the refresh script of the star views, the replication scripts
// and the table code generators.

#include "ui/schema/schema_view.h"

#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/util/table_json.h"
#include "model/util/table_migration.h"
#include "project/analysis/complex_depend_analysis.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/updates_lock.h"
#include "ui/schema/schema_details.h"
#include "ui/schema/schema_tree.h"
#include "ui/schema/schema_view_action_texts.h"

#include <QLineEdit>

#include <exception>

namespace {

// Each action here checks the view's guard, then writes its result into a new query tab or into
// the text panel. Standard exceptions are swallowed, so a partial result still shows. The
// dependency list runs the complex dependency analysis only when the view holds none, so the first
// request after a load or refresh pays for it and later ones reuse it. The table generators need a
// focused tree node, and they work on the object shown in the details pane rather than on that
// node.
constexpr int kViewActionsNoteMs = 10000;

} // namespace

// Returns true when the tree has a valid focused node; otherwise it shows a ten second note and
// returns false, so callers can stop without showing another message.
bool TfSchemaView::HasFocusedObjectOrSays()
{
    if (ASchemaTree && ASchemaTree->FocusedNode().isValid()) {
        return true;
    }
    ShowNote(this, QStringLiteral("Select an object from the Schema tree"), QImage(), kViewActionsNoteMs);
    return false;
}

void TfSchemaView::GenerateDependsList()
{
    if (Guarded() || !Schema || !HasFocusedObjectOrSays()) {
        return;
    }
    const TUpdatesLock lock(this);
    if (ASchemaDetails) {
        ASchemaDetails->DlgSubsResult();
    }
    QString text;
    // Only the first call after CDA is reset runs the analysis, and only then does its report head
    // the text; later calls start from an empty string.
    if (!CDA) {
        CDA = std::make_unique<TComplexDependAnalysis>();
        text = RunDependAnalysis(*CDA, Schema, Project ? Project->Options() : nullptr,
                                 Project ? Project->MapList() : nullptr);
    }
    try {
        const TBaseObject* object = ASchemaTree->GetSchemaObject(ASchemaTree->FocusedNode());
        if (!object) {
            // This replaces any analysis report gathered above, so the panel shows only the
            // prompt.
            text = QStringLiteral("Please select a specific object for the dependency list generation");
        } else {
            // The analysis hands its lists to the schema; without an
            // analysis there are no sections.
            text += DependsListText(CDA ? Schema->ComplexDependencyList() : nullptr, Schema->SchemaDependList(),
                                    *object, SchemaDialect(Schema), eFind->text());
        }
    } catch (const std::exception&) {
        // What was written so far is shown.
    }
    UpdateTxtPanel(svtText, QStringLiteral("Dependency"),
                   text.isEmpty() ? QStringLiteral("No dependencies found") : text);
}

void TfSchemaView::GenerateStarViewList()
{
    if (Guarded() || !Schema) {
        return;
    }
    const TUpdatesLock lock(this);
    if (ASchemaDetails) {
        ASchemaDetails->DlgSubsResult();
    }
    QString script;
    try {
        script = StarViewScript(Schema, Project ? Project->Options() : nullptr);
    } catch (const std::exception&) {
        // What was written so far is shown.
    }
    // An empty script means there are no star views or functions, so the text panel says so
    // instead of opening an empty query tab.
    if (!script.isEmpty()) {
        NewQry(script);
    } else {
        UpdateTxtPanel(svtText, QStringLiteral("Refresh Star Views"),
                       QStringLiteral("No Star (*) Views or Functions found"));
    }
}

void TfSchemaView::GenerateArticles()
{
    if (Guarded() || !Schema) {
        return;
    }
    if (ASchemaDetails) {
        ASchemaDetails->DlgSubsResult();
    }
    try {
        // The drop script and the create script each open their own query tab, drop first; Load
        // enables this menu item only for a SQL Server schema that is a publisher.
        const auto [drop, create] = ReplicationScripts(Schema, Project ? Project->Options() : nullptr);
        NewQry(drop);
        NewQry(create);
    } catch (const std::exception&) {
        // The tabs show what was produced.
    }
}

const TBaseTable* TfSchemaView::ShownTableOrSays()
{
    if (Guarded() || !HasFocusedObjectOrSays()) {
        return nullptr;
    }
    // The table comes from the details pane's shown object, so a focused node that is not a table,
    // or a missing details pane, gives null and the table note.
    const auto* table = ASchemaDetails ? dynamic_cast<const TBaseTable*>(ASchemaDetails->ShownObject()) : nullptr;
    if (!table) {
        ShowNote(this, QStringLiteral("Select a table from the Schema tree"), QImage(), kViewActionsNoteMs);
    }
    return table;
}

void TfSchemaView::MakeJsonTable()
{
    if (const TBaseTable* table = ShownTableOrSays()) {
        // Holding Shift on the menu item picks this generator over the Laravel one; both rely on
        // ShownTableOrSays to find a table.
        NewQry(::MakeJsonTable(*table));
    }
}

void TfSchemaView::MakeLaravelTable()
{
    if (const TBaseTable* table = ShownTableOrSays()) {
        NewQry(::MakeLaravelTable(*table));
    }
}
