/*
 * Writes the CREATE or ALTER scripts of stored procedures and user functions, and drops them.
 * T-SQL modules are written from their stored definition text, which is converted in compare mode.
 * CLR procedures, CLR functions and aggregates are built line by line in a scratch
 * TSQLSvrCLRScript: the CREATE line, the parameters, any result columns, then the WITH clause and
 * EXTERNAL NAME. FinishModule then merges those lines into one guarded statement, and the owning
 * script copies them in. After a module, its permissions, extended properties and authorization
 * follow outside scripter mode. Natively compiled procedures ask the script manager to stop the
 * transaction.
 */
#include "script/sqlserver/sql_svr_routine_scripts.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_routines.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_svr_column_script.h"
#include "sqltext/def_convert.h"

#include <memory>

namespace {

// Trims trailing whitespace only. Separators and keywords appended after it then touch the last
// token, for example "@a int" + "," gives "@a int,".
QString TrimEnd(const QString& Text)
{
    qsizetype end = Text.size();
    while (end > 0 && Text.at(end - 1).isSpace()) {
        --end;
    }
    return Text.left(end);
}

// A T-SQL variable name: "@" and then letters, digits and "_@#$". Such a
// name cannot be quoted, so anything else is refused rather than written.
bool IsParameterName(const QString& Name)
{
    // For example, "@Id_1" passes, while "@" or "Id" fail.
    if (Name.size() < 2 || Name.front() != u'@') {
        return false;
    }
    for (const char32_t c : Name.mid(1).toUcs4()) {
        if (!QChar::isLetterOrNumber(c) && c != U'_' && c != U'@' && c != U'#' && c != U'$') {
            return false;
        }
    }
    return true;
}

bool IgnoringDefaults(const TOptions* Options)
{
    // With no options or no table options, defaults are written.
    const TBaseTableOptions* table = Options ? Options->GetTableOptions() : nullptr;
    return table && table->IgnoreDefaults;
}

// What a module definition becomes in the text: converted in compare mode.
QString ModuleText(TSQLSvrScript& Script, TBaseDefinition& Module, const QString& Text, bool& HasCreate)
{
    QString result = Text;
    // Outside compare mode the text is used unchanged, and HasCreate keeps its previous value.
    if (Script.GenScriptMode == gsmCompare) {
        result = Script.ConvertDefinition(ctSqlSvr, Text, Module.Name(), false, nullptr, int(Script.StripStyle()),
                                          HasCreate);
    }
    return result;
}

// The permissions, extended properties and authorization written with a
// module outside scripter mode.
void DescribeModuleExtras(TSQLSvrScript& Script, TGeneralDefinition& Module)
{
    // In scripter mode none of these are written here.
    if (Script.GenScriptMode == gsmScripter) {
        return;
    }
    if (Script.ShowProperties) {
        Script.DescribePermissions();
    }
    if (Script.ShowExtended && Script.Want_ExtProperties()) {
        Script.DescribeExtendedProperties(Module.Properties());
    }
    // Authorization is written for every target level except 2000 and 2006.
    if (Script.GenScriptAs != 2000 && Script.GenScriptAs != 2006) {
        Script.Describe_AlterAuth();
    }
}

void AddHint(TSQLSvrScript& Script, const QString& Hint)
{
    if (Script.ShowHints) {
        Script.AddStr(Hint, teNo);
    }
}

// A scratch script on Module with the settings of Owner.
std::unique_ptr<TSQLSvrCLRScript> NewScratch(TSQLSvrScript& Owner, TBaseObject* Module)
{
    // The scratch shares the owner's schemas, map list and script manager. It takes the owner's
    // settings and WithGO, which FinishModule reads. The unique_ptr frees it after its lines are
    // copied.
    auto scratch = std::make_unique<TSQLSvrCLRScript>(Owner.GetSchema(), Owner.GetTargetSchema(), Module,
                                                      Owner.MapList(), Owner.ScriptMgr());
    scratch->SetItems(Owner);
    scratch->WithGO = Owner.WithGO;
    return scratch;
}

// True only for a 2014-level procedure with NativeCompile set.
bool IsNativeProcedure(const TBasicObject* Object)
{
    const auto* procedure = dynamic_cast<const TSQL2014StoredProcedure*>(Object);
    return procedure && procedure->NativeCompile;
}

} // namespace

// ---------------------------------------------------------------------------
// The scratch script of a CLR module

bool TSQLSvrCLRScript::Describe()
{
    // Does nothing: the scratch is filled only by the explicit calls of its owner.
    return true;
}

void TSQLSvrCLRScript::AddLine(const QString& Value)
{
    // Every scratch line goes to the standard list without a batch end.
    AddStr(Value, teNo, ttStd);
}

void TSQLSvrCLRScript::DescribeParameters(TBaseList* Params, bool FromSP)
{
    // For functions the CREATE line ends in "(" and this closes it. For procedures there are no
    // parentheses; a ReturnParam there is an OUTPUT parameter. Example: a function with @a int, @b
    // int and an int return gives "@a int,", "@b int)" and "RETURNS int".
    const int count = Params ? Params->Count() : 0;
    bool closed = false;
    bool returnSeen = false;
    for (int i = 0; i < count; ++i) {
        const auto* param = Params->ItemAs<TSQLParamColumn>(i);
        if (!param) {
            continue;
        }
        const bool isReturn = !FromSP && param->ReturnParam;
        QString namePart = param->ColName();
        // A function's return parameter is written as RETURNS and its name is not checked.
        if (isReturn) {
            namePart = QStringLiteral("RETURNS");
            // With no input parameter, the ")" is appended to the CREATE line already written, so
            // "CREATE FUNCTION x (" becomes "CREATE FUNCTION x ()" before the RETURNS line.
            if (!returnSeen && !closed) {
                // No input parameter closed the list the CREATE line opened.
                TStringList& list = GetStringList(ttStd);
                if (list.Count() > 0) {
                    list.Put(list.Count() - 1, TrimEnd(list[list.Count() - 1]) + u')');
                }
                closed = true;
            }
            returnSeen = true;
        } else if (!IsParameterName(namePart)) {
            // The exception ends the whole script rather than writing a name that cannot be
            // quoted.
            throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the parameter \"%s\": it is no T-SQL "
                                                              "variable name"),
                                               namePart)
                                   .toStdString());
        }
        QString line = ISpaces() + namePart + u' ';
        if (!param->UDTOwner.isEmpty()) {
            line += MapOwner(param->UDTOwner, true, false, false);
        }
        line += QuoteName(param->DataType) + u' ';
        const QString size = param->Size();
        // A size of "-1" is written as (max); any other non-empty size is written in parentheses.
        if (size == QStringLiteral("-1")) {
            line += QStringLiteral("(max)");
        } else if (!size.isEmpty()) {
            RefuseBatchBreak(size);
            line += u'(' + size + u')';
        }
        if (!param->DefaultValue.isEmpty() && !IgnoringDefaults(FOptions)) {
            // The loader keeps the default as its " = value" clause.
            RefuseBatchBreak(param->DefaultValue);
            line += u' ' + param->DefaultValue;
        }
        if (FromSP && param->ReturnParam) {
            line = TrimEnd(line) + QStringLiteral(" OUTPUT");
        }
        // READONLY is written only when the target level is above 2005.
        if (param->IsReadOnly && GenScriptAs > 2005) {
            line = TrimEnd(line) + QStringLiteral(" READONLY");
        }
        QString separator;
        const auto* next = i + 1 < count ? Params->ItemAs<TSQLParamColumn>(i + 1) : nullptr;
        // A procedure separates parameters with commas only. A function puts ")" after the last
        // input parameter: before a return parameter, or at the end of the list when there is
        // none.
        if (FromSP) {
            separator = next ? QStringLiteral(",") : QString();
        } else if (next) {
            separator = next->ReturnParam == param->ReturnParam ? QStringLiteral(",") : QStringLiteral(")");
        } else if (!param->ReturnParam) {
            separator = QStringLiteral(")");
        }
        if (separator == QStringLiteral(")")) {
            closed = true;
        }
        AddLine(TrimEnd(line) + separator);
    }
    // A function with no parameters at all gets a lone ")" for its open CREATE line.
    if (!FromSP && count == 0) {
        AddLine(QStringLiteral(")"));
    }
}

void TSQLSvrCLRScript::DescribeTableColumns(TBaseList* Columns)
{
    // Without columns, nothing is written, not even RETURNS TABLE.
    const int count = Columns ? Columns->Count() : 0;
    if (count == 0) {
        return;
    }
    AddLine(QStringLiteral("RETURNS TABLE ("));
    TStringList& list = GetStringList(ttStd);
    for (int i = 0; i < count; ++i) {
        // CLR modules exist from 2005 on, whose sizes (max) the 2000 column
        // writer would turn into fixed ones.
        TSQLSvr2005ColumnScript column(FSchema, FTargetSchema, Columns->ItemAs<TBasicObject>(i), FMapList,
                                       FScriptMgr);
        column.SetItems(*this);
        column.Describe();
        AddLine(column.ScriptAsSingleLine());
        // Every column line except the last gets a trailing comma, appended to the line just
        // added.
        if (i + 1 < count && list.Count() > 0) {
            list.Put(list.Count() - 1, list[list.Count() - 1] + u',');
        }
    }
    AddLine(QStringLiteral(")"));
}

void TSQLSvrCLRScript::FinishModule(TBaseObject* Module)
{
    TStringList& list = GetStringList(ttStd);
    // The lines must be merged before Clear, which empties the list the merged statement is read
    // from.
    const QString statement = ScriptAsSingleLine();
    list.Clear();
    // The module is re-added as one line, wrapped by Describe_IfE_Def.
    AddLine(Describe_IfE_Def(Module, statement, 0));
    if (WithGO && GenScriptMode != gsmCompare) {
        // The full batch end, error guard included: a failed CREATE must
        // stop a single-transaction script like any other statement.
        AddGo(&list);
    }
}

// ---------------------------------------------------------------------------
// Procedures

bool TSQLSvrSPScript::Describe()
{
    // Each describe starts from an empty script, so a repeated call does not append to the last
    // one.
    ClearAllScript();
    auto* procedure = dynamic_cast<TSQLStoredProcedure*>(FScriptObject);
    if (!procedure) {
        return false;
    }
    auto* clr = dynamic_cast<TSQL2005StoredProcedure*>(procedure);
    // A CLR procedure is always written as CREATE from its parts, even with AsAlter set.
    if (clr && procedure->ProcedureType == ptCLR) {
        DescribeCLRProcedure(clr);
    } else if (AsAlter) {
        DescribeAlter(procedure, 0);
        if (procedure->ProcedureType == ptNumbered && !FoundGo(&GetStringList(ttNah))) {
            // The group's members follow as batches of their own, and an
            // ALTER PROCEDURE must open its batch.
            AddGo(nullptr);
        }
        const TBaseList* members = procedure->NumberedProcedures();
        // Group members are written only when additional objects are included and the group has
        // members.
        if (IncludeAddionalObjects && members && members->Count() > 0) {
            DescribeNumberedProcs();
        }
    } else {
        AddHint(*this, QStringLiteral("-- Procedure"));
        DoShowPrint(FormatInvariant(QStringLiteral("%s procedure"), ObjectPrintName(procedure)), false);
        CheckSets(procedure, true);
        const bool numbered = procedure->ProcedureType == ptNumbered;
        const TBaseList* members = procedure->NumberedProcedures();
        const bool hasMembers = IncludeAddionalObjects && members && members->Count() > 0;
        // In compare mode FHasCreate records what ConvertDefinition found.
        const QString text = ModuleText(*this, *procedure, procedure->Definition(), FHasCreate);
        RefuseBatchBreak(QStringLiteral("\n") + text);
        switch (GenScriptMode) {
        case gsmScripter:
            // In scripter mode a numbered procedure's text is written without the Describe_IfE_Def
            // wrapper, followed by its members. Other procedures are wrapped.
            if (numbered) {
                AddRow(text, ClearEndingCRLF);
                if (hasMembers) {
                    DescribeNumberedProcs();
                }
            } else {
                AddRow(Describe_IfE_Def(procedure, text, 0), ClearEndingCRLF);
            }
            break;
        case gsmDisplay:
            AddRow(numbered ? text : Describe_IfE_Def(procedure, text, 0), ClearEndingCRLF);
            if (hasMembers) {
                DescribeNumberedProcs();
            }
            break;
        case gsmCompare:
            // Compare mode writes the bare text and never the group's members.
            AddRow(text, ClearEndingCRLF, true);
            break;
        }
    }
    // Extras and the closing CheckSets follow in every branch, CLR and ALTER included.
    DescribeModuleExtras(*this, *procedure);
    CheckSets(procedure, false);
    // Stopping the transaction happens only above level 2013 and only when a script manager is
    // present.
    if (IsNativeProcedure(procedure) && GenScriptAs > 2013 && FScriptMgr) {
        // Natively compiled procedures cannot be made inside a transaction.
        FScriptMgr->StopTransaction = true;
    }
    return true;
}

bool TSQLSvrSPScript::DescribeNumberedProcs()
{
    auto* procedure = dynamic_cast<TSQLStoredProcedure*>(FScriptObject);
    if (!procedure) {
        return false;
    }
    const TBaseList* members = procedure->NumberedProcedures();
    // Owner options come from the SQL Server compare options, when there are any.
    const auto* compare = FOptions ? dynamic_cast<const TSQLSvrCompareOptions*>(FOptions->GetCompareOptions())
                                   : nullptr;
    for (int i = 0; members && i < members->Count(); ++i) {
        auto* member = members->ItemAs<TBaseDefinition>(i);
        if (!member) {
            continue;
        }
        QString text = member->Definition();
        // In scripter mode a member with a mapped definition uses it, unless owners are ignored
        // with no owner change. In that case the member's own definition is converted again under
        // the group's name.
        if (GenScriptMode == gsmScripter && !member->MappedDef.isEmpty()) {
            if (compare && compare->IgnoreOwners && compare->No_Owner_Change) {
                bool hasCreate = false;
                text = ConvertDefinition(ctSqlSvr, member->Definition(), procedure->Name(), false, nullptr,
                                         int(StripStyle()), hasCreate);
            } else {
                text = member->MappedDef;
            }
        }
        if (AsAlter) {
            // Its group exists already: every member is altered, not made.
            TDefConvert converter;
            converter.Lang = TDefConvert::LangSQLServer;
            text = converter.ChangeToAlter(text, false);
        }
        RefuseBatchBreak(QStringLiteral("\n") + text);
        AddRow(text, ClearEndingCRLF);
    }
    return true;
}

void TSQLSvrSPScript::DescribeExternalName(TBaseObject* Module, TSQLSvrCLRScript& Scratch)
{
    const auto* procedure = dynamic_cast<const TSQL2005StoredProcedure*>(Module);
    if (!procedure) {
        return;
    }
    // ExecuteAsClause may return empty; then no clause line is written.
    const QString clause = Scratch.ExecuteAsClause(procedure->ExecuteAs);
    if (!clause.isEmpty()) {
        Scratch.AddLine(clause);
    }
    QString name;
    // The external name is built from the quoted assembly, class and method, each followed by a
    // dot once the name is non-empty. With all three set this gives assembly.class.method.
    if (!procedure->Assembly.isEmpty()) {
        name += Scratch.QuoteName(procedure->Assembly);
    }
    if (!name.isEmpty()) {
        name += u'.';
    }
    if (!procedure->AssemblyClass.isEmpty()) {
        name += Scratch.QuoteName(procedure->AssemblyClass);
    }
    if (!name.isEmpty()) {
        name += u'.';
    }
    if (!procedure->AssemblyMethod.isEmpty()) {
        name += Scratch.QuoteName(procedure->AssemblyMethod);
    }
    // Without any part, AS and EXTERNAL NAME are left out, but the module is still finished and
    // guarded.
    if (!name.isEmpty()) {
        Scratch.AddLine(QStringLiteral("AS"));
        Scratch.AddLine(FormatInvariant(QStringLiteral("EXTERNAL NAME %s"), name));
    }
    Scratch.FinishModule(Module);
}

void TSQLSvrSPScript::DescribeCLRProcedure(TSQL2005StoredProcedure* Procedure)
{
    if (!Procedure) {
        return;
    }
    AddHint(*this, QStringLiteral("-- CLR Procedure"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s CLR Procedure"), ObjectPrintName(Procedure)), false);
    CheckSets(Procedure, true);
    std::unique_ptr<TSQLSvrCLRScript> scratch = NewScratch(*this, Procedure);
    // The CREATE line has no "(", since procedure parameters are written unparenthesized with
    // FromSP.
    scratch->AddLine(FormatInvariant(QStringLiteral("CREATE PROCEDURE %s "), ObjectScriptName(Procedure)));
    scratch->DescribeParameters(Procedure->Params(), true);
    DescribeExternalName(Procedure, *scratch);
    // The scratch's finished lines are copied into this script before the scratch is freed.
    AddStrs(scratch->Script(), teNone);
}

bool TSQLSvrSPScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    // Any other object takes the generic drop without clearing this script.
    if (!dynamic_cast<TSQLStoredProcedure*>(SchemaTargetObject)) {
        return TSQLSvrScript::DescribeDrop(SchemaTargetObject);
    }
    ClearAllScript();
    // A native procedure stops the transaction and raises the memory-type count before the generic
    // drop.
    if (IsNativeProcedure(SchemaTargetObject)) {
        if (FScriptMgr) {
            FScriptMgr->StopTransaction = true;
        }
        SetIsMemType(IsMemType() + 1);
    }
    // The generic drop names the procedure under its own owner, always.
    return TSQLSvrScript::DescribeDrop(SchemaTargetObject);
}

bool TSQLSvr2005SPScript::Describe()
{
    // Delegates to the base describe; there is no 2005-specific behaviour here.
    return TSQLSvrSPScript::Describe();
}

// ---------------------------------------------------------------------------
// Functions

bool TSQLSvrFuncScript::Describe()
{
    ClearAllScript();
    auto* function = dynamic_cast<TSQLUserFunction*>(FScriptObject);
    if (!function) {
        return false;
    }
    auto* clr = dynamic_cast<TSQL2005UserFunction*>(function);
    // A function type that is not listed writes no body, but its extras are still added.
    switch (function->FunctionType) {
    case ftInline:
    case ftScalar:
    case ftTable:
        if (AsAlter) {
            DescribeAlter(function, 0);
        } else {
            AddHint(*this, QStringLiteral("-- Function"));
            DoShowPrint(FormatInvariant(QStringLiteral("%s Function"), ObjectPrintName(function)), false);
            CheckSets(function, true);
            const QString text = ModuleText(*this, *function, function->Definition(), FHasCreate);
            RefuseBatchBreak(QStringLiteral("\n") + text);
            AddRow(Describe_IfE_Def(function, text, 0), ClearEndingCRLF);
        }
        break;
    case ftCLRScalar:
        // A CLR type on an object that is not a 2005 function writes nothing.
        if (clr) {
            DescribeCLRScalarFunction(clr);
        }
        break;
    case ftCLRTable:
        if (clr) {
            DescribeCLRTableFunction(clr);
        }
        break;
    case ftAggregate:
        if (clr) {
            DescribeAggregate(clr);
        }
        break;
    }
    DescribeModuleExtras(*this, *function);
    CheckSets(function, false);
    return true;
}

// Shared by the three CLR kinds. Announce and FirstLine are format strings that take the
// function's print name and script name. Only the table kind writes result columns.
void TSQLSvrFuncScript::DescribeCLRFunction(TSQL2005UserFunction* Function, const QString& Hint,
                                            const QString& Announce, const QString& FirstLine, bool WithColumns)
{
    if (!Function) {
        return;
    }
    AddHint(*this, Hint);
    DoShowPrint(FormatInvariant(Announce, ObjectPrintName(Function)), false);
    CheckSets(Function, true);
    std::unique_ptr<TSQLSvrCLRScript> scratch = NewScratch(*this, Function);
    scratch->AddLine(FormatInvariant(FirstLine, ObjectScriptName(Function)));
    scratch->DescribeParameters(Function->Params(), false);
    if (WithColumns) {
        scratch->DescribeTableColumns(Function->Columns());
    }
    DescribeExternalName(Function, *scratch);
    AddStrs(scratch->Script(), teNone);
}

void TSQLSvrFuncScript::DescribeCLRScalarFunction(TSQL2005UserFunction* Function)
{
    DescribeCLRFunction(Function, QStringLiteral("-- User Defined CLR Scalar Type"),
                        QStringLiteral("%s CLR Scalar Type"), QStringLiteral("CREATE FUNCTION %s ("), false);
}

void TSQLSvrFuncScript::DescribeCLRTableFunction(TSQL2005UserFunction* Function)
{
    DescribeCLRFunction(Function, QStringLiteral("-- User Defined Function"), QStringLiteral("%s function"),
                        QStringLiteral("CREATE FUNCTION %s ("), true);
}

void TSQLSvrFuncScript::DescribeAggregate(TSQL2005UserFunction* Function)
{
    DescribeCLRFunction(Function, QStringLiteral("-- User Defined Aggregate"), QStringLiteral("%s Aggregate"),
                        QStringLiteral("CREATE AGGREGATE %s ("), false);
}

void TSQLSvrFuncScript::DescribeExternalName(TBaseObject* Module, TSQLSvrCLRScript& Scratch)
{
    const auto* function = dynamic_cast<const TSQL2005UserFunction*>(Module);
    if (!function) {
        return;
    }
    // An aggregate gets neither a WITH clause nor AS, only EXTERNAL NAME.
    const bool aggregate = function->FunctionType == ftAggregate;
    if (!aggregate) {
        QString clause = Scratch.ExecuteAsClause(function->ExecuteAs);
        // When an EXECUTE AS clause exists, the null-input option is appended to it after a comma;
        // otherwise the option opens its own WITH clause.
        if (function->NullOnNullInput) {
            clause = clause.isEmpty() ? QStringLiteral("WITH RETURNS NULL ON NULL INPUT")
                                      : clause + QStringLiteral(", RETURNS NULL ON NULL INPUT");
        }
        if (!clause.isEmpty()) {
            Scratch.AddLine(clause);
        }
    }
    const QString name =
        Scratch.JoinedExternalName(function->Assembly, function->AssemblyClass, function->AssemblyMethod);
    if (!name.isEmpty()) {
        if (!aggregate) {
            Scratch.AddLine(QStringLiteral("AS"));
        }
        Scratch.AddLine(FormatInvariant(QStringLiteral("EXTERNAL NAME %s"), name));
    }
    Scratch.FinishModule(Module);
}

bool TSQLSvrFuncScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    auto* function = dynamic_cast<TSQLUserFunction*>(SchemaTargetObject);
    if (!function) {
        return false;
    }
    // Aggregates have their own DROP AGGREGATE; every other function kind takes the generic drop.
    if (function->FunctionType == ftAggregate) {
        DescribeDropAggregate(function);
    } else {
        TSQLSvrScript::DescribeDrop(function);
    }
    return true;
}

bool TSQLSvrFuncScript::DescribeDropAggregate(TSQLUserFunction* Aggregate)
{
    ClearAllScript();
    if (!Aggregate) {
        return false;
    }
    // The override flag is restored both on success and when an exception leaves, so the flag
    // never leaks into later scripts.
    const bool previous = OverrideNoOwner();
    SetOverrideNoOwner(true);
    try {
        DoShowPrint(FormatInvariant(QStringLiteral("Drop Aggregate %s"), ObjectPrintName(Aggregate)), true);
        // The test names exactly the aggregate the DROP names.
        const QString name = ObjectUnmappedName(Aggregate);
        // DescribeIfExists and the DROP use the same unmapped name.
        AddStr(DescribeIfExists(name, false, 0, QString()), teNo);
        AddStr(FormatInvariant(QStringLiteral("DROP AGGREGATE %s"), name), teGO);
    } catch (...) {
        SetOverrideNoOwner(previous);
        throw;
    }
    SetOverrideNoOwner(previous);
    return true;
}

bool TSQLSvr2005FuncScript::Describe()
{
    // Delegates to the base describe.
    return TSQLSvrFuncScript::Describe();
}

bool TSQLSvr2005FuncScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    // Delegates to the base drop, aggregates included.
    return TSQLSvrFuncScript::DescribeDrop(SchemaTargetObject);
}
