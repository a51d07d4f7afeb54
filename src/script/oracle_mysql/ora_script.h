#pragma once

#include "core/string_list.h"
#include "script/base_script.h"

#include <QString>

#include <functional>
#include <memory>

class TBaseList;
class TExtendedProperty;
class TOracleConstraint;
class TOracleIndex;
class TOraclePermission;

// The Oracle member of the script classes and the base of every Oracle
// object script: Oracle name quoting and owner mapping, the start and end
// lines of a SQL*Plus script, statement endings (";" and the "/" row after
// PL/SQL, never a batch separator, a transaction or an error test), and the
// texts of comments, grants, drops, compiles and stored definitions.
//
// Line breaks: one statement is one row of a list and keeps OraCRLF (a
// single LF) between its lines; the rows of a list are joined by CR LF as
// every script list is. Every text of the class goes through AddStr or
// AddRow, which never split a statement into rows.
class TOracleScript : public TBaseScript {
    Q_GADGET
    Q_PROPERTY(bool WithBrackets MEMBER WithBrackets)
    Q_PROPERTY(bool WithSemi MEMBER WithSemi)
    Q_PROPERTY(bool AddExistsDrops MEMBER AddExistsDrops)
    Q_PROPERTY(bool AddNotExistCheck MEMBER AddNotExistCheck)
    Q_PROPERTY(bool IncludeAddionalObjects MEMBER IncludeAddionalObjects)
    Q_PROPERTY(bool ShowComments MEMBER ShowComments)
    Q_PROPERTY(bool ShowPermissions MEMBER ShowPermissions)
    Q_PROPERTY(TStringList* Indexes READ IndexesList)
    Q_PROPERTY(QString TempTableName MEMBER TempTableName)
    Q_PROPERTY(QString TempIndexName MEMBER TempIndexName)
    Q_PROPERTY(QString OriginalPK MEMBER OriginalPK)
    Q_PROPERTY(QString OriginalPKOwner MEMBER OriginalPKOwner)

public:
    // The physical clauses a table or index text may carry.
    enum TOraAttribute { oaLogging, oaTablespace, oaPhysicalAttributes, oaStorage };

    // Answers a number from 0 to Bound - 1.
    using TRandomSource = std::function<int(int Bound)>;

    TOracleScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject, TMapList* AMapList,
                  TScriptManager* ScriptMgr);
    ~TOracleScript() override;

    // Script options, then display options, then the internal script
    // options: each later one overrides what an earlier one set.
    void SetOptions(TOptions* Value) override;
    void SetItems(const TBaseScript& Origin) override;
    void ClearAllScript() override;

    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    // Rewrites a view or code object in place: Oracle does that with its
    // CREATE OR REPLACE text, never with ALTER.
    bool DescribeAlter(TBasicObject* SchemaTargetObject, int SpecialAction) override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;

    QString LeftBracket() const override;
    QString RightBracket() const override;
    // "zarvo_<hash of StartName>_<number below 999>" in double quotes.
    QString GenRecreateTableName(const QString& StartName) override;
    // The name a key or index of a table being rebuilt takes until the
    // table is dropped: "zarvo_<hash of table and key>_<number below 1000>"
    // in double quotes, at most 20 characters inside them, the same for the
    // same names in every run.
    QString GenRecreateKeyName(const QString& TableName, const QString& KeyName) const;
    QString ConvertDefinition(TCvtType From, const QString& Value, const QString& ObjectName, bool NoOwner,
                              const QStringList* ASchemaList, int StripElements, bool& HasCreate) override;

    QString DescribeScriptStartSettings() override;
    QString DescribeScriptEndSettings() override;
    QString DescribeStartTrans() override;
    QString DescribeTestError(bool WasSingle) override;
    QString DescribeRestartTrans() override;
    QString DescribeCommit() override;
    QString MapOwner(const QString& Value, bool IgnoreCase = false, bool IgnoreBrackets = false,
                     bool NoDot = false) override;

    // A batch separator ending becomes ";", and teNone becomes ";" when
    // WithSemi is on; the value is added as one row.
    int AddStr(const QString& Value, TEOC EOC = teNone, TToStringList ForceSetTo = ttNah, bool Raw = false) override;
    void AddRow(const QString& Value, bool ClearEnding = false, bool NoGo = false, bool AddSemi = false) override;

    // The new operations of the Oracle scripts, in their fixed order.
    virtual QString ObjectScriptName(const TBasicObject* AObject, bool NoOwner, bool RuleQuote);
    QString DisplayOwnerName(const QString& AOwner, const QString& AName) override;
    virtual bool DescribeIndexes();
    virtual bool DescribeConstraints();
    virtual bool DescribeDropExtendedProperty(const TExtendedProperty* Prop);
    virtual bool DescribeDropIndex(TBasicObject* AIndex);
    virtual bool DescribeDropConstraint(TBasicObject* AConstraint);
    virtual bool DescribePK();
    // The name prefix of a statement: 0 the create head, 1 the alter head,
    // 2 the drop text. Empty here; the object scripts supply it.
    virtual QString DescribeName(int Style);

    // Names.
    QString QName(const QString& AName, bool ForceQuotes) const;
    // The key or index columns of AList: names (quoted when UseBrackets),
    // " DESC" for a descending one unless IgnoreSort, or the expression of
    // a function-based entry.
    QString DisplayColumns(const TBaseList* AList, bool UseBrackets, bool IgnoreSort) const;
    // The mapped owner of a routine and its stored name.
    QString ProgStyleName(int ProgType, const TBaseObject* Value);
    QString DefaultScriptTablespace(const QString& AOwner, const QString& ATablespace);
    // Whether a clause of the kind is written: only under the Oracle compare
    // options, with no switch ignoring it.
    bool WantOraAttribute(TOraAttribute Kind) const;

    // Progress rows ("REM ...") when ShowPrint is on.
    void DoShowPrint(const QString& PrintText, bool ItsADrop);

    // Stored definitions.
    bool DescribeDefinition(const QString& OrgValue, const QString& ObjName, const QString& ObjOwner,
                            const QString& MappedValue, bool AddSlash, int SpecialName,
                            const QString& ObjTableName, bool AddSemi);
    // The definition through the map parser; the unchanged Value when the
    // parser cannot read it.
    QString OraConvertDefinition(TCvtType From, const QString& Value, const QString& ObjectName,
                                 const QString& ObjectOwner, bool NoOwner, int StripElements, bool& HasCreate,
                                 bool IgnoreMapping, const QString& ObjTableName);
    bool DescribeCompile(TBasicObject* SchemaTargetObject, int SpecialAction);
    bool DescribeRefreshModule();
    bool DescribeDropTrigger(TBasicObject* AObject);
    QString Describe_CreateDB(const QString& Details);

    // Comments.
    bool DescribeExtendedProp(const TExtendedProperty* Prop);
    bool DescribeExtProperties(const TBaseList* PropList);
    // Permissions.
    bool DescribePermission(const TOraclePermission* PItem);
    bool DescribeDropPermission(const TOraclePermission* PItem);
    bool DescribePermissions(const TBaseList* PropList);

    // Storage, index and constraint texts. DescribeStorage gives the create
    // form without TgtObj and the changes against it with one.
    QString DescribeStorage(const TBasicObject* CItem, const TBasicObject* TgtObj);
    QString DescribeIndex(const TOracleIndex* IItem, const TBaseObject* Parent, bool ForceInline = false,
                          bool DescriptOnly = false, int PKMode = 0, bool NoNames = false);
    QString DescribeCoreIndex(const TOracleIndex* IItem, const TBaseObject* Parent, bool ForceInline, bool NoNames,
                              bool WithCols);
    // The ALTER INDEX text of the changes of IItem against TgtItem; empty
    // when nothing changed. Stores the tablespace it writes in IItem's
    // MappedTablespace.
    QString DescribeAlterIndex(TOracleIndex* IItem, const TOracleIndex* TgtItem, const QString& SourceName = {},
                               const QString& SourceOwner = {});
    QString DescribeConstraint(const TOracleConstraint* CItem, const TBaseObject* Parent, bool ForceInline,
                               bool ClearList = false);
    bool DescribeNeededInlineConstraints(bool DoingReCreate);
    QString DescribeAlterConstraint(const TOracleConstraint* CItem, const TOracleConstraint* TgtItem,
                                    const QString& SourceName = {}, const QString& SourceOwner = {},
                                    bool ClearList = false);

    // Triggers written with their table.
    bool DescribeTrigger(TBasicObject* AObject);
    void GenEmbeddedTrigger(TBaseObject* AObject);

    TStringList* IndexesList() { return &Indexes; }

    bool WithBrackets = true;
    TStringList Indexes;
    TStringList FullTextIndexes;
    bool WithSemi = true;
    int LastRowsAdded = 0;
    bool IncludeAddionalObjects = true;
    QString TempIndexName;
    QString OriginalPK;
    QString OriginalPKOwner;
    bool ShowPermissions = true;
    bool ShowComments = true;
    QString OraCRLF = QStringLiteral("\n");
    QString TmpMappedDef;
    // The numbers of GenRecreateTableName; unset, a number taken from the
    // table's name, so that one plan always gives one script.
    TRandomSource RandomSource;

protected:
    void CopyChildSwitches(TBaseScript& Child) const override;
    // One statement stays one row, its lines joined by OraCRLF.
    void AppendValue(TStringList& List, const QString& Value) override;
    // The trigger script a table script embeds; made through the script
    // class registry.
    virtual std::unique_ptr<TBaseScript> NewTriggerScript(TBasicObject* ATrigger);
    // The kind name of an object: the display name, or the DDL keyword.
    QString KindName(const TBasicObject* AObject, bool AsDisplay) const;
    // The object name of a permission: owner, name and column as the
    // loader stored them, quoted where they need it.
    QString PermissionTarget(const TOraclePermission& PItem);
    bool IgnoreCommentProperties() const;

private:
    QString IndexHead(const TOracleIndex& IItem, bool DescriptOnly, int PKMode) const;
    // The index as its own CREATE INDEX statement, whatever its kind.
    QString CreateIndexText(const TOracleIndex& IItem, const TBaseObject* Parent);
    // The index attributes after the name and columns; AsKeyIndex leaves
    // out what the USING INDEX clause of a key cannot hold.
    QString IndexAttributes(const TOracleIndex& IItem, bool AsKeyIndex);
    QString IndexPartitionClause(const TOracleIndex& IItem) const;
    // "TABLESPACE name" for an index of a table, empty where the options
    // leave tablespaces out.
    QString IndexTablespace(const TOracleIndex& IItem);
    QString IndexCompression(const TOracleIndex& IItem) const;
    QString LoggingText(bool Logging) const;
    bool IgnoreStatistics() const;
    bool IgnoreConstraintNames() const;
};
