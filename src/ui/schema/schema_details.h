#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class TBasicObject;
class TOptions;
class TProjectListItem;
class TSchema;
class TScriptManager;
class TViewLayout;

// The details pane of the schema view: in details mode it shows the object
// selected in the tree; a query or text tab holds a pane of its own in query
// or text mode with its SQL text. This pane keeps the script manager of the
// schema and the texts of query and text tabs; the object grids, property
// lists, data browser and editor tools take its place later behind the same
// calls.
class TfSchemaDetails : public QWidget {
    Q_OBJECT

public:
    explicit TfSchemaDetails(QWidget* Parent = nullptr);
    ~TfSchemaDetails() override;

    TProjectListItem* CurPMItem = nullptr;
    TViewLayout* ViewLayout = nullptr;
    QWidget* InfoParent = nullptr;
    bool DoingRefresh = false;

    // Makes the describing script manager of Schema's server family.
    void SetScriptMgr(TSchema* Schema, TOptions* Options);
    TScriptManager* ScriptManager() const { return FScriptManager.get(); }

    // Details mode: the object whose details are shown (nullptr: none).
    virtual void SetObject(TBasicObject* Object);
    TBasicObject* ShownObject() const { return FObject; }
    // Query (AsTextOnly false) or text mode with Text in the editor.
    virtual void SetQuery(const QString& Text, bool AsTextOnly);
    // The editor's text, for a query tab kept across a refresh.
    virtual QString QueryText() const;
    virtual void RunQuery() {}
    // Table data loads of the pane: whether any runs, and stopping them.
    virtual bool AnyActiveDataRows() const { return false; }
    virtual void StopAllData() {}
    virtual void SaveLayout() {}
    virtual void SetSQLViewLayout() {}
    virtual void SetFilterHighlight() {}
    virtual void SetSearchHighlight(const QString& /*Text*/, bool /*AsRegEx*/, bool /*CaseSensitive*/) {}
    // Closes a dialog the pane opened over itself.
    virtual void DlgSubsResult() {}

    QPlainTextEdit* Editor() const { return FEditor; }

private:
    std::unique_ptr<TScriptManager> FScriptManager;
    TBasicObject* FObject = nullptr;
    QLabel* FCaption = nullptr;
    QPlainTextEdit* FEditor = nullptr;
};
