#pragma once

#include "core/string_list.h"
#include "script/depender.h"
#include "sqltext/cvt_type.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class TBaseObject;
class TBasicObject;
class TMapList;
class TMapParser;
class TOptions;
class TSchema;
class TScriptManager;

// A script class asked to write what only its subclasses know.
class EScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The base of every object script class: the text that describes one object
// (its create, drop or alter statements) in five text lists, the line
// building that puts the right endings and batch separators on statements,
// and the option questions that decide what is scripted. As a collector it
// registers further script items on the dependent list it shares with its
// script manager. A script object lives for one description.
class TBaseScript : public TDepender {
    Q_GADGET

public:
    // Options are not set here: the creator calls SetOptions right after.
    TBaseScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject, TMapList* AMapList,
                TScriptManager* ScriptMgr);
    ~TBaseScript() override;

    // The operations the dialect classes override, in their fixed order.
    virtual void SetOptions(TOptions* Value);
    virtual QString MapName(const QString& Value, bool IgnoreCase);
    virtual bool Describe();
    virtual bool DescribeDrop(TBasicObject* SchemaTargetObject);
    virtual bool DescribeAlter(TBasicObject* SchemaTargetObject, int SpecialAction);
    virtual bool GetDependentItems(TStringList& ADependList, bool IgnoreFK);
    virtual bool CheckForDependAction(TBasicObject* Item, TDependStyle DepStyle);
    virtual void ClearAllScript();
    virtual QString LeftBracket() const;
    virtual QString RightBracket() const;
    virtual QString ISpaces() const;
    virtual unsigned StripStyle() const;
    virtual QString GenRecreateTableName(const QString& StartName);
    // Converts a definition written in another dialect; never raises: a
    // conversion that fails gives Value back.
    virtual QString ConvertDefinition(TCvtType From, const QString& Value, const QString& ObjectName, bool NoOwner,
                                      const QStringList* ASchemaList, int StripElements, bool& HasCreate);
    virtual QString DescribeScriptStartSettings();
    virtual QString DescribeScriptEndSettings();
    // The transaction texts; the base writes nothing and keeps the depth.
    virtual QString DescribeStartTrans();
    virtual QString DescribeTestError(bool WasSingle);
    virtual QString DescribeRestartTrans();
    virtual QString DescribeCommit();
    virtual QString DescribePauseTrans();
    virtual QString Describe_AlterAuth();
    virtual QString Describe_Common_Alter();
    // Adds the batch separator to AddTo, or to the current list when none
    // is given; the dialects that have one add it.
    virtual void AddGo(TStringList* AddTo);
    virtual void AddNoExec(TStringList* AddList);
    virtual QString DisplayOwnerName(const QString& AOwner, const QString& AName);
    virtual QString MapOwner(const QString& Value, bool IgnoreCase, bool IgnoreBrackets, bool NoDot);
    virtual bool DescribeIndexesWithoutPK();
    virtual QString DescribeSetIdent(TBasicObject* SchemaObject, bool ToOff);
    virtual QString DescribeIfExists(const QString& ItemName, bool IsCreate, int FromWhere, const QString& OtherName);
    virtual QString Describe_IfE_Def(TBaseObject* ItemName, const QString& DefText, int FromWhere);
    virtual void SetItems(const TBaseScript& Origin);
    virtual void AddRow(const QString& Value, bool ClearEnding = false, bool NoGo = false, bool AddSemi = false);
    // Appends a line ending as EOC asks to the list ForceSetTo selects;
    // answers the index of the last row before it (-1 on an empty list).
    virtual int AddStr(const QString& Value, TEOC EOC = teNone, TToStringList ForceSetTo = ttNah, bool Raw = false);
    virtual void AddStrs(const TStringList& Value, TEOC EOC = teNone, TToStringList ForceSetTo = ttNah);
    virtual void DelStr(int Row, TToStringList ForceSetTo = ttNah);

    // Appends another script's text: list by list (always in gsmScripter
    // mode), else all into the main list.
    void AddAllStrs(const TBaseScript& PS, bool IncludeStd, bool AlwaysInGroups);
    // Folds the side lists not in ExcludeItems into the main list, which
    // then reads ttPre, ttTranPre, main, ttPost, ttTranPost.
    void MergeAllStrs(const TToStringLists& ExcludeItems);
    // Whether the list (the current one when none is given) ends with a
    // batch separator, blank rows aside.
    bool FoundGo(const TStringList* AScript) const;
    static bool FoundSemi(const QString& AScript);
    void KillUnwantedComma();
    static QString ClearFirstBlankLines(const QString& Value);

    // What the options let a script include.
    bool Want_CheckConstraints() const;
    bool Want_ExtProperties() const;
    bool Want_FKNames() const;
    bool Want_IndConsNames() const;
    bool Want_IndexConstraints(bool All) const;
    bool Want_PK_Only() const;

    // The list a TToStringList selects; ttNah selects the current list.
    TStringList& GetStringList(TToStringList Which);
    const TStringList& GetStringList(TToStringList Which) const;

    TSchema* GetSchema() const { return FSchema; }
    TSchema* GetTargetSchema() const { return FTargetSchema; }
    TBasicObject* GetScriptObject() const { return FScriptObject; }
    void SetScriptObject(TBasicObject* Value) { FScriptObject = Value; }
    TScriptManager* ScriptMgr() const { return FScriptMgr; }

    const TStringList& Script() const { return FScript; }
    QString ScriptAsText() const { return FScript.Text(); }
    // The main text without its trailing white space.
    QString ScriptAsSingleLine() const;
    const TStringList& PreScript() const { return FPreScript; }
    QString PreScriptAsText() const { return FPreScript.Text(); }
    const TStringList& PostScript() const { return FPostScript; }
    QString PostScriptAsText() const { return FPostScript.Text(); }
    const TStringList& PreTransScript() const { return FPreTransScript; }
    const TStringList& PostTransScript() const { return FPostTransScript; }
    int CurrentTransCount() const { return FTransCount; }

    TOptions* Options() const { return FOptions; }
    TMapList* MapList() const { return FMapList; }
    void SetMapList(TMapList* Value) { FMapList = Value; }

    bool AsAlter = false;
    bool IgnoreClear = false;
    bool GenerateInlineConstraints = false;
    bool BasicMode = false;
    TGenScriptMode GenScriptMode = gsmCompare;
    bool ClearEndingCRLF = true;
    int IndentSpaces = 3;
    bool IncludeTriggerinTable = false;
    int GenScriptAs = 0;
    bool ShowPrint = false;
    bool ShowHints = false;
    bool ScriptWithMapping = false;
    TToStringList CurrentSetMode = ttStd;
    QString TempTableName;
    bool AsFinalScript = false;
    int SpecialFeature = 0;
    bool AddExistsDrops = false;
    bool AddNotExistCheck = false;

protected:
    // Gives Child, the script of one trigger of this script's object, this
    // script's options and settings, BasicMode, GenScriptAs, dependent and
    // alert lists and the dialect's own switches (CopyChildSwitches), hints
    // off.
    void SetUpTriggerChild(TBaseScript& Child);
    // Sets Child up as above, lets it describe its trigger and appends all
    // its lists to this script's.
    void DescribeTriggerChild(TBaseScript& Child);
    // The switches of this dialect's scripts that a trigger script takes
    // over from the script it is written in; the base has none.
    virtual void CopyChildSwitches(TBaseScript& Child) const;

    // Appends a statement or row text to a list: each of its lines a row
    // here; a dialect that keeps a statement in one row overrides it.
    virtual void AppendValue(TStringList& List, const QString& Value);
    // LeftBracket + Name + RightBracket, with every closing bracket inside
    // the name doubled so that no name can end its quoting early. A dialect
    // whose names need quoting when its brackets are off overrides it.
    virtual QString BracketName(const QString& Name) const;

    TSchema* FSchema;
    TSchema* FTargetSchema;
    TBasicObject* FScriptObject;
    TStringList FScript;
    TStringList FPreScript;
    TStringList FPostScript;
    TOptions* FOptions = nullptr;
    TMapList* FMapList;
    TStringList FPostTransScript;
    TStringList FPreTransScript;
    int FTransCount = 0;
    TScriptManager* FScriptMgr;
};
