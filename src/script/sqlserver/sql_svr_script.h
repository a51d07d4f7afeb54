#pragma once

#include "core/string_list.h"
#include "model/sqlserver/sqlserver_enums.h"
#include "script/base_script.h"

#include <QString>

#include <list>
#include <memory>

class TBaseList;
class TBaseObject;
class TBaseTable;
class TConstraint;
class TConstraintObject;
class TExtendedProperty;
class TSQLBaseColumn;
class TIndex;
class TTrigger;
class TComplexDefinition;
class TSQLSvrScriptOptions;
class TSystemSettings;

// A name an index or constraint of a recreated table takes while the table
// it replaces still holds the real one; kind 1 is an index, kind 3 a
// default constraint and kind 4 a check constraint (objects of the table's
// schema, renamed as such).
struct TTempConstraint {
    QString Owner;      // the qualified name of the table
    QString Original;   // the real index or constraint name
    QString TempName;
    int CType = 0;
};

// The base of every SQL Server script class. It takes its settings from the
// options, writes into the five lists with GO batches and the NOEXEC guard
// of single-transaction scripts, names objects in brackets, converts
// definitions to the target's owners, writes the texts that open and close
// a whole script and its transaction sections, and the existence guards,
// drops and alters every SQL Server object kind shares.
//
// Every name reaches the text through QuoteName (brackets with "]" doubled)
// and every value through Literal (N'...' with quotes doubled); a name or
// value holding a line that is only GO is refused, since the client tools
// would split the script there whatever quoting surrounds it.
class TSQLSvrScript : public TBaseScript {
    Q_GADGET

public:
    TSQLSvrScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject, TMapList* AMapList,
                  TScriptManager* ScriptMgr);
    ~TSQLSvrScript() override;

    // Settings.
    void SetOptions(TOptions* Value) override;
    void SetItems(const TBaseScript& Origin) override;
    QString LeftBracket() const override;
    QString RightBracket() const override;
    unsigned StripStyle() const override;

    // Buffers.
    int AddStr(const QString& Value, TEOC EOC = teNone, TToStringList ForceSetTo = ttNah,
               bool Raw = false) override;
    void AddRow(const QString& Value, bool ClearEnding = false, bool NoGo = false, bool AddSemi = false) override;
    void AddGo(TStringList* AddTo) override;
    void AddNoExec(TStringList* AddList) override;
    QString NoExecStr() const;
    void ClearAllScript() override;

    // The progress message of a step: "PRINT N'...'" and always a GO row.
    void DoShowPrint(const QString& PrintText, bool ItsADrop);

    // Naming.
    QString AdjustForMapping(const QString& Value);
    QString ObjectScriptName(const TBaseObject* Obj, bool NoOwner = false, bool UseRealName = false,
                             bool NoBrackets = false);
    QString ObjectUnmappedName(const TBaseObject* Obj, bool NoOwner = false, bool UseRealName = false,
                               bool NoBrackets = false);
    QString ObjectPrintName(const TBaseObject* Obj);
    QString OwnerQualifiedName(const QString& Owner, const QString& Name);

    // The SET options around a module definition.
    void CheckSets(const TComplexDefinition* CItem, bool Before);
    QString ConvertDefinition(TCvtType From, const QString& Value, const QString& ObjectName, bool NoOwner,
                              const QStringList* ASchemaList, int StripElements, bool& HasCreate) override;

    // Whole-script texts.
    QString DescribeScriptStartSettings() override;
    QString DescribeScriptEndSettings() override;
    QString DescribeStartTrans() override;
    QString DescribeTestError(bool WasSingle) override;
    QString DescribeRestartTrans() override;
    QString DescribeCommit() override;
    QString DescribePauseTrans() override;
    QString ForceStartTrans() const;
    QString ForceStopTrans() const;
    bool TransActive() const;
    QString GetTransIso(bool IsMem) const;

    // Existence guards, drops and alters.
    QString DescribeIfExists(const QString& ItemName, bool IsCreate, int FromWhere,
                             const QString& OtherName) override;
    QString Describe_IfE_Def(TBaseObject* ItemName, const QString& DefText, int FromWhere) override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    bool DescribeAlter(TBasicObject* SchemaTargetObject, int SpecialAction) override;
    QString Describe_AlterAuth() override;
    QString Describe_Common_Alter() override;
    QString Describe_CreateDB(const QString& Details);
    QString Describe_AlterDatabase();
    QString Describe_Alter_DB_Change_Track();
    QString Describe_SpecialSchema(TBaseObject* Item);
    QString DescribeRefreshModule();
    QString DescribeSetIdent(TBasicObject* SchemaObject, bool ToOff) override;
    bool CheckForDependAction(TBasicObject* Item, TDependStyle DepStyle) override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;

    // Indexes and primary keys. PKMode 0 writes primary keys and indexes,
    // 1 only primary keys, 2 only the other indexes, 3 and 4 neither (the
    // indexes of memory-optimised tables are written by DescribeMemIndex).
    virtual QString DescribeIndex(TIndex* IItem, const QString& SourceName, const QString& SourceOwner,
                                  bool ForceInline, int PKMode, bool NoNames);
    virtual QString DescribeDisabledIndex(TIndex* IItem, const QString& SourceName, const QString& SourceOwner,
                                          bool ForceInline, bool DescriptOnly);
    virtual bool DescribeIndexes();
    // Leaves GenerateInlineConstraints on.
    virtual bool DescribeInlineIndexes();
    // Leaves GenerateInlineConstraints off.
    virtual bool DescribeNonInlineIndexes();
    virtual bool DescribeMemIndex(TIndex* Index, bool AsAlter);
    virtual bool DescribeDropIndex(TIndex* CITem);
    virtual bool DescribeDropPK(TBaseTable* Item);
    virtual bool DescribeIndexVersioning(TIndex* CITem, bool SwitchOn);
    // The option list: the first option opens it, later ones are joined.
    void AddWithOption(QString& List, const QString& Option) const;
    QString DescribeDataCompression(const TBasicObject* Object) const;
    // The key columns of an index or key, each bracketed (a SQL Server key
    // holds columns only, so a name holding "(" is a name as well) and
    // " DESC" after a descending one; refuses a name holding a GO row.
    QString KeyColumns(const TConstraintObject& Key) const;
    // The same over a list of key columns (the referenced columns of a
    // foreign key).
    QString KeyColumns(const TBaseList* Columns) const;
    static QString DataCompressionText(TDataCompression Value);

    // Constraint lists, collected in Constraints.
    virtual QString DescribeConstraint(TConstraint* CItem, const QString& SourceName, const QString& SourceOwner,
                                       bool ForceInline, bool ClearList);
    virtual bool DescribeConstraints();
    // Leaves GenerateInlineConstraints on.
    virtual bool DescribeNeededInlineConstraints();
    // Raises for a described object that is not a table.
    virtual bool DescribeCheckConstraints();

    // Temporary index and constraint names, handed back first in, first
    // out. An empty name gets none.
    QString NewTempConstraint(const QString& Own, const QString& OName, int ACType);
    const TTempConstraint* GetNextTempConstraint() const;
    void DeleteNextTempConstraint();
    // Takes over the temporary names a child script gave out, after this
    // script's own.
    void AdoptTempConstraints(TSQLSvrScript& Child);

    // Permissions of the described object, written by a permission script.
    virtual bool DescribePermissions();
    bool DescribePermission(TBasicObject* Perm);
    bool DescribeDropPermission(TBasicObject* Perm);

    // Extended properties, written by a property script.
    bool DescribeExtendedProperties(TBaseList* PropList);
    bool DescribeExtendedProperty(TBasicObject* Prop);
    bool DescribeDropExtendedProperty(TExtendedProperty* Prop);
    bool DescribeDropExtendedPropertyColumn(TSQLBaseColumn* AColumn);
    bool DescribeDropExtProperties(TBaseList* PropList);

    // The triggers and the full-text index of a table, written by the
    // trigger and full-text script classes as child scripts.
    void GenEmbeddedTrigger(TBaseObject* AObject);
    void DescribeTrigger(TTrigger* AObject);
    void DescribeDropTrigger(TTrigger* AObject);
    // Enables or disables the trigger around changes of its table, in the
    // list this script is writing.
    void DescribeChangeTriggerStart(TTrigger* AObject, bool Enable);
    virtual bool DescribeDropFullTextIndex();

    // Describes a part of this script's object through a script of another
    // class over the same schemas, map list and manager, and appends its
    // lists. The child is freed whether or not describing succeeds.
    template <class TChild, class TDescribe>
    void DescribeChild(TBasicObject* Part, TDescribe&& Describe, bool IncludeStd = true,
                       bool AlwaysInGroups = false)
    {
        auto child = std::make_unique<TChild>(FSchema, FTargetSchema, Part, FMapList, FScriptMgr);
        child->SetItems(*this);
        Describe(*child);
        AddAllStrs(*child, IncludeStd, AlwaysInGroups);
    }

    // The name as it stands in a statement: bracketed (with "]" doubled)
    // while WithBrackets is set, and always when SQL Server could not read
    // it bare.
    QString QuoteName(const QString& Name) const;
    // A value as an N'...' literal.
    QString Literal(const QString& Value) const;
    // "WITH EXECUTE AS ..." of a CLR module or trigger: OWNER, SELF and
    // CALLER as keywords, any other principal as a literal; empty for an
    // empty principal, whose clause the server would refuse.
    QString ExecuteAsClause(const QString& Principal) const;
    // The parts of a CLR external name that are present, quoted and joined
    // by dots.
    QString JoinedExternalName(const QString& Assembly, const QString& Class, const QString& Method) const;

    const TStringList& Constraints() const { return FConstraints; }
    const TStringList& Indexes() const { return FIndexes; }
    bool OverrideNoOwner() const { return FOverrideNoOwner; }
    void SetOverrideNoOwner(bool Value) { FOverrideNoOwner = Value; }

    bool WithBrackets = true;
    bool WithGO = true;
    bool ShowExtended = true;
    bool ShowProperties = true;
    bool IncludeAddionalObjects = true;
    QString TempIndexName;
    QString AltUniqueIndex;
    // The primary key a rebuilt table's temporary key replaces, and its
    // table's owner.
    QString OriginalPK;
    QString OriginalPKOwner;

protected:
    // The 2005-and-later index and constraint writer works on the script's
    // lists, settings and temporary names.
    friend class TSQLSvr2005Definitions;

    QString BracketName(const QString& Name) const override;
    void CopyChildSwitches(TBaseScript& Child) const override;
    // Raises naming the described object when Text holds a batch separator
    // row.
    void RefuseBatchBreak(const QString& Text) const;
    // The script options when they are the SQL Server ones.
    const TSQLSvrScriptOptions* SqlSvrScriptOptions() const;
    // The compare options ignore owners (SQL Server compare options only).
    bool IgnoringOwners() const;
    bool SingleTransactionAsked() const;
    // The list CurrentSetMode selects is one of the transaction's own.
    bool InTransactionList() const;
    // The object-kind word of the source schema (else the target's).
    QString KindName(TObjectType Kind) const;

    TStringList FConstraints;
    TStringList FIndexes;
    bool FNoNameConstraint = false;
    bool FUseTempName = false;
    bool FHasCreate = false;
    bool FOverrideNoOwner = false;

private:
    QString PrimaryKeyText(TIndex* IItem, const QString& SourceName, const QString& SourceOwner, bool ForceInline);
    QString IndexText(TIndex* IItem, const QString& SourceName, const QString& SourceOwner);
    // The option list and, where it applies, the storage clause.
    QString IndexOptions(const TIndex* IItem, bool AllowCompression, bool AllowStorage) const;
    // The non-empty texts of the indexes of Table that PKOnly selects,
    // trimmed at the end.
    QStringList IndexTexts(const TBaseTable& Table, bool ForceInline, int PKMode, bool PKOnly);
    // A registered script class over this script's schemas, map list and
    // manager; raises when the class is not registered.
    std::unique_ptr<TSQLSvrScript> NewChildScript(const char* ClassName, TBasicObject* Object);


    // A list, not a deque: it stays empty in nearly every script, and an
    // empty list allocates nothing where a deque allocates on construction.
    std::list<TTempConstraint> FTempList;

    // The name rules shared by ObjectScriptName and ObjectUnmappedName.
    QString QualifiedName(const TBaseObject* Obj, bool NoOwner, bool UseRealName, bool NoBrackets, bool Mapped);
    // The owner and its dot, mapped or as stored.
    QString MappedOwner(const QString& Owner, bool Mapped, bool NoBrackets);
};

// The application-wide settings, or their defaults while none are set.
const TSystemSettings& ScriptSystemSettings();
