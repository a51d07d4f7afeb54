#pragma once

#include "core/string_list.h"
#include "script/base_script.h"

#include <QString>

#include <memory>

class TConstraint;
class TMySQLIndex;

// The MySQL member of the script classes and the base of every MySQL object
// script: back-quoted names, statement endings (";", never a batch
// separator, a transaction or an error test), the SELECT progress rows, the
// start and end settings of a script, CREATE DATABASE, the index,
// constraint and drop texts, and the triggers written after a table.
//
// Every name goes out through BracketName (back quotes doubled inside) and
// every string literal through the MySQL literal routine, so no name or text
// read from a database can end its quoting and change the script.
class TMySQLScript : public TBaseScript {
    Q_GADGET
    Q_PROPERTY(bool WithBrackets MEMBER WithBrackets)
    Q_PROPERTY(bool WithSemi MEMBER WithSemi)
    Q_PROPERTY(bool AddExistsDrops MEMBER AddExistsDrops)
    Q_PROPERTY(bool AddNotExistCheck MEMBER AddNotExistCheck)
    Q_PROPERTY(bool IncludeAddionalObjects MEMBER IncludeAddionalObjects)
    Q_PROPERTY(int LastRowsAdded MEMBER LastRowsAdded)
    Q_PROPERTY(TStringList* Indexes READ IndexesList)
    Q_PROPERTY(TStringList* FullTextIndexes READ FullTextIndexesList)
    Q_PROPERTY(QString TempTableName MEMBER TempTableName)

public:
    TMySQLScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject, TMapList* AMapList,
                 TScriptManager* ScriptMgr);
    ~TMySQLScript() override;

    // Script options, then display options, then the internal script
    // options: each later one overrides what an earlier one set.
    void SetOptions(TOptions* Value) override;
    void SetItems(const TBaseScript& Origin) override;
    void ClearAllScript() override;

    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    // Replaces a view, routine or trigger with its stored definition: MySQL
    // changes none of their bodies with ALTER.
    bool DescribeAlter(TBasicObject* SchemaTargetObject, int SpecialAction) override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    QString ConvertDefinition(TCvtType From, const QString& Value, const QString& ObjectName, bool NoOwner,
                              const QStringList* ASchemaList, int StripElements, bool& HasCreate) override;
    QString LeftBracket() const override;
    QString RightBracket() const override;

    QString DescribeScriptStartSettings() override;
    QString DescribeScriptEndSettings() override;
    QString DescribeStartTrans() override;
    QString DescribeTestError(bool WasSingle) override;
    QString DescribeRestartTrans() override;
    QString DescribeCommit() override;

    // A MySQL script never gets a GO row.
    void AddRow(const QString& Value, bool ClearEnding = false, bool NoGo = false, bool AddSemi = false) override;
    // teGO becomes ";", and teNone too while WithSemi is on.
    int AddStr(const QString& Value, TEOC EOC = teNone, TToStringList ForceSetTo = ttNah, bool Raw = false) override;

    // The new operations of the MySQL scripts, in their fixed order.
    // The object's name (or TempTableName) in back quotes, never qualified.
    virtual QString ObjectScriptName(const TBasicObject* AObject, bool Unused = false);
    virtual QString DescribeIndex(const TMySQLIndex* IItem, const QString& SourceName, bool ForceInline = false,
                                  bool DescriptOnly = false, int PKMode = 0, bool NoNames = false);
    virtual QString DescribeConstraint(const TConstraint* IItem, const QString& SourceName, bool ForceInline = false,
                                       bool DescriptOnly = false);
    virtual bool DescribeIndexes();
    // " COMMENT '...'" of an index or key with a comment, else empty.
    static QString IndexCommentClause(const TMySQLIndex& Index);
    virtual bool DescribeConstraints();
    virtual bool DescribeNeededInlineConstraints();
    virtual bool DescribeDropIndex(TBasicObject* CItem);
    virtual bool DescribeDropFullTextIndex(TBasicObject* CItem);
    virtual bool DescribeDropConstraint(TBasicObject* CItem);

    // Details: name, an unused entry, character set, collation ("NONE"
    // leaves a clause out).
    QString Describe_CreateDB(const QString& Details);
    QString DescribeRefreshModule();
    // A "SELECT '...';" progress row when ShowPrint is on.
    void DoShowPrint(const QString& PrintText, bool ItsADrop);
    bool DescribeTrigger(TBasicObject* AObject);
    bool DescribeDropTrigger(TBasicObject* AObject);
    void GenEmbeddedTrigger(TBaseObject* AObject);

    // A name in the script's quotes.
    QString QName(const QString& AName) const { return BracketName(AName); }

    TStringList* IndexesList() { return &Indexes; }
    TStringList* FullTextIndexesList() { return &FullTextIndexes; }

    bool WithBrackets = true;
    TStringList Indexes;
    TStringList FullTextIndexes;
    bool WithSemi = true;
    int LastRowsAdded = 0;
    bool IncludeAddionalObjects = true;

protected:
    void CopyChildSwitches(TBaseScript& Child) const override;
    // The trigger script a table script embeds; made through the script
    // class registry.
    virtual std::unique_ptr<TBaseScript> NewTriggerScript(TBasicObject* ATrigger);
    // The kind name of an object: the display name, or the DDL keyword.
    QString KindName(const TBasicObject* AObject, bool AsDisplay) const;
    bool IgnoreKeyNames() const;
    // The key columns in back quotes, with their prefix lengths and " DESC"
    // for a descending one.
    // WithPrefix false leaves out the prefix lengths: the server reports one
    // for a spatial key's column that CREATE SPATIAL INDEX refuses.
    static QString KeyColumns(const TBaseList* AList, bool WithPrefix = true);
};

// A character set, collation, engine or index style: a plain word as it
// is, anything else in back quotes, so that a loaded value cannot add SQL.
QString MySqlWord(const QString& Value);
// Whether Text is exactly one complete MySQL string literal ('...').
bool IsMySqlStringLiteral(const QString& Text);
// A view's text with the back-quoted name of Database taken off where it
// qualifies a name (`db`.`t` becomes `t`); a string, a comment or another
// name that holds the same text is kept.
QString WithoutMySqlDatabaseQualifier(const QString& Text, const QString& Database);
