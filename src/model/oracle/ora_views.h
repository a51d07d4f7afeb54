/*
 * Declares the three Oracle view kinds. The plain view has object-view fields and its own
 * constraint list. The materialized view has refresh, build and state settings plus an owned
 * container table. The materialized view log has its logging options and an owned log table. Each
 * of the two view classes names its script class by a string and builds its full CREATE text from
 * Definition, and the owned tables are replaced only through their setters.
 */
#pragma once

#include "model/definition.h"
#include "model/oracle/ora_enums.h"
#include "model/views.h"

#include <QString>

#include <memory>

// Forward declarations are enough here because the owned tables are held through unique_ptr and
// deleted only in destructors defined out of line.
class TBaseList;
class TBaseTable;

// An Oracle view, with the object-view details, its WITH CHECK OPTION
// constraint and the constraints declared on the view.
class TOracleView : public TBaseView {
    // Q_GADGET with the Q_PROPERTY list lets each field be read and written by name through Qt's
    // meta-object system. The list properties are read-only pointers.
    Q_GADGET
    Q_PROPERTY(TBaseList* Indexes READ Indexes)
    Q_PROPERTY(TBaseList* Columns READ Columns)
    Q_PROPERTY(TBaseList* Triggers READ Triggers)
    Q_PROPERTY(QString OIDText MEMBER OIDText)
    Q_PROPERTY(QString TypeOwner MEMBER TypeOwner)
    Q_PROPERTY(QString TypeName MEMBER TypeName)
    Q_PROPERTY(QString Superview MEMBER Superview)
    Q_PROPERTY(bool IsReadOnly MEMBER IsReadOnly)
    Q_PROPERTY(QString WithCheckName MEMBER WithCheckName)
    Q_PROPERTY(bool Editioning MEMBER Editioning)
    Q_PROPERTY(TBaseList* Constraints READ Constraints)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)
    Q_PROPERTY(TBaseList* Properties READ Properties)

public:
    TOracleView();
    // Defined out of line, where the owned list's type is fully declared, so unique_ptr can delete
    // it.
    ~TOracleView() override;

    QString OIDText;     // object-view details
    QString TypeOwner;
    QString TypeName;
    QString Superview;
    bool IsReadOnly = false;
    QString WithCheckName;   // the name of the WITH CHECK OPTION constraint
    bool Editioning = false;
    QString QueryText;

    // "View Constraints" of TOracleConstraint, owned.
    TBaseList* Constraints() const { return FConstraints.get(); }

    QString NoCompareList() const override;
    // From SQL Server: name and owner shortened; the definition rewritten
    // into Oracle's dialect (also from MySQL).
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // Gives the display name only for an AObject that is a TOracleView.
    QString GetDictName(const TPersistent* AObject) const override;
    QString ScriptClass() const override { return QStringLiteral("TOracleViewScript"); }
    // The result is Definition with "CREATE VIEW " put in front, so Definition holds only the text
    // after those keywords.
    QString GetFilledDefinition() const override { return QStringLiteral("CREATE VIEW ") + Definition(); }
    // A view converted from SQL Server leaves its extended properties
    // behind.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject);

private:
    // Set in the constructor and never reset, so Constraints() is non-null for the view's whole
    // life.
    std::unique_ptr<TBaseList> FConstraints;
};

// An Oracle materialized view, with its refresh settings.
class TOracleMaterializedView : public TBaseView {
    Q_GADGET
    Q_PROPERTY(bool Updatable MEMBER Updatable)
    Q_PROPERTY(QString MasterRollback MEMBER MasterRollback)
    Q_PROPERTY(QString MasterLink MEMBER MasterLink)
    Q_PROPERTY(bool RewriteEnabled MEMBER RewriteEnabled)
    Q_PROPERTY(TRefreshMode RefreshMode MEMBER RefreshMode)
    Q_PROPERTY(TRefreshMethod RefreshMethod MEMBER RefreshMethod)
    Q_PROPERTY(TBuildMode BuildMode MEMBER BuildMode)
    Q_PROPERTY(bool PrebuiltWithout MEMBER PrebuiltWithout)
    Q_PROPERTY(bool NoUseIndex MEMBER NoUseIndex)
    Q_PROPERTY(TMVState State MEMBER State)
    Q_PROPERTY(bool TrustedConstraints MEMBER TrustedConstraints)
    Q_PROPERTY(TMVIndexType IndexType MEMBER IndexType)
    Q_PROPERTY(QString NextRefresh MEMBER NextRefresh)
    Q_PROPERTY(QString StartRefresh MEMBER StartRefresh)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)

public:
    TOracleMaterializedView();
    // Out of line so that FContainer is deleted where TBaseTable is a complete type.
    ~TOracleMaterializedView() override;

    bool Updatable = false;
    QString MasterRollback;
    QString MasterLink;
    bool RewriteEnabled = false;
    TRefreshMode RefreshMode = rmNever;
    TRefreshMethod RefreshMethod = rmOff;
    TBuildMode BuildMode = bmImmediate;
    bool PrebuiltWithout = false;
    bool NoUseIndex = false;
    TMVState State = mvValid;
    bool TrustedConstraints = false;
    TMVIndexType IndexType = miOther;
    QString NextRefresh;
    QString StartRefresh;

    // The container table, owned; nullptr until the loader sets it.
    TBaseTable* Container() const { return FContainer.get(); }
    // Takes ownership and deletes the previous container; nullptr clears it.
    void SetContainer(std::unique_ptr<TBaseTable> Value);

    QString NoCompareList() const override;
    QString GetDictName(const TPersistent* AObject) const override;
    QString ScriptClass() const override { return QStringLiteral("TOracleMaterialViewScript"); }
    // Only "CREATE " is added here, unlike the plain view's "CREATE VIEW ", so the words after
    // CREATE come from Definition itself.
    QString GetFilledDefinition() const override { return QStringLiteral("CREATE ") + Definition(); }

private:
    std::unique_ptr<TBaseTable> FContainer;
};

// The log of a materialized view's master table.
class TOracleMaterializedViewLog : public TBaseDefinition {
    Q_GADGET
    Q_PROPERTY(bool RowId MEMBER RowId)
    Q_PROPERTY(bool PrimaryKey MEMBER PrimaryKey)
    Q_PROPERTY(bool ObjectId MEMBER ObjectId)
    Q_PROPERTY(bool Sequence MEMBER Sequence)
    Q_PROPERTY(bool IncludeNewValues MEMBER IncludeNewValues)
    Q_PROPERTY(bool PurgeAsynchronous MEMBER PurgeAsynchronous)
    Q_PROPERTY(QString PurgeStart MEMBER PurgeStart)
    Q_PROPERTY(QString PurgeInterval MEMBER PurgeInterval)
    Q_PROPERTY(bool CommitSCN MEMBER CommitSCN)
    Q_PROPERTY(bool FilterColumns MEMBER FilterColumns)
    Q_PROPERTY(TBaseTable* LogTable READ LogTable WRITE SetLogTable)

public:
    TOracleMaterializedViewLog();
    // Out of line so that the owned log table is deleted where TBaseTable is complete.
    ~TOracleMaterializedViewLog() override;

    bool RowId = false;
    bool PrimaryKey = false;
    bool ObjectId = false;
    bool Sequence = false;
    bool IncludeNewValues = false;
    bool PurgeAsynchronous = false;
    QString PurgeStart;
    QString PurgeInterval;
    bool CommitSCN = false;
    bool FilterColumns = false;

    // The log table, owned; the setter takes the table it is given.
    TBaseTable* LogTable() const { return FLogTable.get(); }
    // Takes ownership of Value and deletes the previous table, unless Value is the table already
    // held. nullptr deletes it and leaves none.
    void SetLogTable(TBaseTable* Value);

private:
    std::unique_ptr<TBaseTable> FLogTable;
};
