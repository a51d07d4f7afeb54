// The view scripts of 7.0/2000 and of 2005 and later.

#include "script/sqlserver/sql_svr_view_script.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_views.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "script/sqlserver/sql_svr_fulltext_script.h"
#include "sqltext/def_convert.h"

namespace {

QString WithoutLeadingLineBreaks(const QString& Text)
{
    qsizetype start = 0;
    while (start < Text.size() && (Text[start] == u'\r' || Text[start] == u'\n')) {
        ++start;
    }
    return Text.mid(start);
}

} // namespace

// ---------------------------------------------------------------------------
// 7.0 and 2000

bool TSQLSvrViewScript::Describe()
{
    ClearAllScript();
    auto* view = dynamic_cast<TSQLView*>(FScriptObject);
    if (!view) {
        return false;
    }
    if (AsAlter && TrueAlter) {
        DescribeAlter(view, Remove_SchemaBound ? 1 : 0);
    } else if (AsAlter && Remove_SchemaBound) {
        DescribeDrop(view);
    } else {
        DescribeCreate();
    }
    CheckSets(view, false);
    return true;
}

QString TSQLSvrViewScript::DefinitionText()
{
    auto* view = dynamic_cast<TSQLView*>(FScriptObject);
    QString text = view->Definition();
    if (GenScriptMode == gsmCompare) {
        text = ConvertDefinition(ctSqlSvr, text, view->Name(), false, nullptr, int(StripStyle()), FHasCreate);
        if (SpecialFeature == 1 && !text.isEmpty()) {
            TDefConvert converter;
            converter.Lang = TDefConvert::LangSQLServer;
            converter.IgnoreTopBracket = true;
            text = converter.StripTopBrackets(text);
        }
    }
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    if (compare && compare->IgnoreCRLF) {
        text = WithoutLeadingLineBreaks(text);
    }
    return text;
}

void TSQLSvrViewScript::DescribeCreate()
{
    auto* view = dynamic_cast<TSQLView*>(FScriptObject);
    if (ShowHints && IncludeAddionalObjects) {
        AddStr(QStringLiteral("-- View"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s View"), ObjectPrintName(view)), false);
    CheckSets(view, true);
    const QString text = DefinitionText();
    // The definition stands in the script as the server stored it: a
    // separator row in it would split the statement, even on its first line.
    RefuseBatchBreak(QStringLiteral("\n") + text);
    AddRow(Describe_IfE_Def(view, text, 0), ClearEndingCRLF, GenScriptMode == gsmCompare);
    if (IncludeAddionalObjects && GenScriptMode != gsmCompare) {
        if (GenScriptMode == gsmScripter) {
            const TBaseList* indexes = view->Indexes();
            for (int i = 0; indexes && i < indexes->Count(); ++i) {
                NewScript(indexes->ItemAs<TBasicObject>(i), view, nullptr, nullptr, tdNone, tdCreateViewIndex, false);
            }
            const TBaseList* triggers = view->Triggers();
            for (int i = 0; triggers && i < triggers->Count(); ++i) {
                NewScript(triggers->ItemAs<TBasicObject>(i), view, nullptr, nullptr, tdNone, tdCreateViewTrigger, false);
            }
        } else if (DescribeIndexes()) {
            AddStrs(FIndexes, teNone);
        }
    }
    if (GenScriptMode != gsmScripter) {
        if (ShowExtended && IncludeAddionalObjects && Want_ExtProperties()) {
            DescribeExtendedProperties(view->Properties());
        }
        if (ShowProperties && IncludeAddionalObjects) {
            DescribePermissions();
        }
    }
}

void TSQLSvrViewScript::DescribeRefreshView(bool DoClear)
{
    if (DoClear) {
        ClearAllScript();
    }
    auto* view = dynamic_cast<TSQLView*>(FScriptObject);
    if (!view) {
        return;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Refresh View"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Refresh View"), ObjectPrintName(view)), false);
    AddStr(FormatInvariant(QStringLiteral("exec sp_refreshview %s"), Literal(ObjectScriptName(view))), teGO);
}

// ---------------------------------------------------------------------------
// 2005 and later

bool TSQLSvr2005ViewScript::Describe()
{
    const bool showExtended = ShowExtended;
    const bool showProperties = ShowProperties;
    ShowExtended = false;
    ShowProperties = false;
    bool described = false;
    try {
        described = TSQLSvrViewScript::Describe();
    } catch (...) {
        ShowExtended = showExtended;
        ShowProperties = showProperties;
        throw;
    }
    ShowExtended = showExtended;
    ShowProperties = showProperties;
    if (!described) {
        return false;
    }
    auto* view = dynamic_cast<TSQLView*>(FScriptObject);
    if (GenScriptMode == gsmDisplay && IncludeAddionalObjects) {
        GenEmbeddedTrigger(view);
    }
    if (GenScriptMode != gsmScripter) {
        if (ShowExtended && Want_ExtProperties()) {
            DescribeExtendedProperties(view->Properties());
        }
        if (ShowProperties && IncludeAddionalObjects) {
            DescribePermissions();
        }
        if (GenScriptAs != 2000 && GenScriptAs != 2006) {
            Describe_AlterAuth();
        }
    }
    if (IncludeAddionalObjects) {
        DescribeFTIWithDepend();
    }
    return true;
}

void TSQLSvr2005ViewScript::DescribeFTIWithDepend()
{
    if (!FScriptObject) {
        return;
    }
    if (GenScriptMode != gsmScripter) {
        DescribeFullTextIndex();
        return;
    }
    TSQLFullTextIndex* index = nullptr;
    if (dynamic_cast<TSQL2012View*>(FScriptObject) || dynamic_cast<TSQL2008View*>(FScriptObject)) {
        index = dynamic_cast<TSQLView*>(FScriptObject)->FullTextIndex();
    } else if (auto* table = dynamic_cast<TBaseTable*>(FScriptObject)) {
        const TBaseList* indexes = table->FullTextIndexes();
        index = indexes && indexes->Count() > 0 ? indexes->ItemAs<TSQLFullTextIndex>(0) : nullptr;
    }
    if (index && index->IndexActive) {
        NewCreateScript(index, dynamic_cast<TBaseObject*>(FScriptObject), tdCreateFullTextIndex);
    }
}

bool TSQLSvr2005ViewScript::DescribeFullTextIndex()
{
    TSQLSvr2005FullTextScript child(FSchema, FTargetSchema, FScriptObject, FMapList, FScriptMgr);
    child.SetItems(*this);
    child.Describe();
    if (GenScriptMode == gsmDisplay) {
        AddStrs(child.PostTransScript(), teNo, ttTranPost);
    } else if (GenScriptMode == gsmScripter) {
        AddStrs(child.PostTransScript(), teGO, ttNah);
    }
    return true;
}

bool TSQLSvr2005ViewScript::DescribeDropFullTextIndex()
{
    if (GenScriptAs == 2006) {
        return false;
    }
    TSQLSvr2005FullTextScript child(FSchema, FTargetSchema, FScriptObject, FMapList, FScriptMgr);
    child.SetItems(*this);
    child.CurrentSetMode = CurrentSetMode;
    child.DescribeDrop(FScriptObject);
    AddAllStrs(child, true, true);
    return true;
}
