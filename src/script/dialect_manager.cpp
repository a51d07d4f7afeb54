#include "script/dialect_manager.h"

#include "core/string_list.h"
#include "model/schema.h"
#include "project/options/options.h"
#include "script/base_script.h"

namespace {

// A value put into a "-- " comment line stays on that line.
QString OnOneLine(QString Value)
{
    Value.replace(u'\r', u' ');
    Value.replace(u'\n', u' ');
    return Value;
}

} // namespace

TDialectScriptManager::TDialectScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource)
    : TScriptManager(SourceSchema, TargetSchema, DetectSource),
      Clock([] { return QDateTime::currentDateTime(); })
{
}

TDialectScriptManager::~TDialectScriptManager() = default;

bool IsDescriptionKind(TDescription Step)
{
    return (Step >= tdTable && Step <= tdTrigger) || Step == tdSelectColumn || Step == tdRawSelectColumn;
}

void TDialectScriptManager::NoDescription(TDescription Step)
{
    throw EScriptError(QStringLiteral("No Description found %1").arg(GetDescriptionName(Step)).toStdString());
}

QString TDialectScriptManager::Describe(TBasicObject* SchemaObject, TDescription Description)
{
    if (Description == tdNone || IsDescriptionKind(Description)) {
        return TScriptManager::Describe(SchemaObject, Description);
    }
    NoDescription(Description);
}

QString TDialectScriptManager::Describe(TDependItem* DependItem, bool IsDrop)
{
    if (!DependItem) {
        return {};
    }
    const TDescription step = IsDrop ? DependItem->DropAction : DependItem->CreateAction;
    if (step == tdNone) {
        return {};
    }
    NoDescription(step);
}

bool TDialectScriptManager::GetDependentItems(TBasicObject* SchemaObject, TStringList& ADependList, bool IgnoreFK)
{
    std::unique_ptr<TBaseScript> script = NewScriptObject(SchemaObject);
    if (!script) {
        return false;
    }
    script->GetDependentItems(ADependList, IgnoreFK);
    return true;
}

TBaseScript& TDialectScriptManager::DialectScript()
{
    if (!FDialectScript) {
        FDialectScript = std::make_unique<TBaseScript>(FSchema, FTargetSchema, nullptr, FMapList.get(), this);
        FDialectScript->SetOptions(FOptions);
    }
    return *FDialectScript;
}

QString TDialectScriptManager::ReplaceHeaderTokens(const QString& Line) const
{
    const TSchema* target = FTargetSchema;
    const QString server = OnOneLine(target ? target->ServerName : QString());
    const QString database = OnOneLine(target ? target->DatabaseName : QString());
    // A name the target does not have is left out of "server.database", and
    // a header without any names speaks of the target instead of writing
    // "for ." or "backup  before".
    const QString serverDatabase =
        server.isEmpty() || database.isEmpty() ? server + database : server + u'.' + database;
    const auto orTarget = [](const QString& Name, const char* Fallback) {
        return Name.isEmpty() ? QString::fromLatin1(Fallback) : Name;
    };
    QString result = Line;
    result.replace(QStringLiteral("%action%"), QStringLiteral("Update"), Qt::CaseInsensitive);
    result.replace(QStringLiteral("%applyserver%.%applydatabase%"), orTarget(serverDatabase, "the target database"),
                   Qt::CaseInsensitive);
    result.replace(QStringLiteral("%applyserver%"), orTarget(server, "the target server"), Qt::CaseInsensitive);
    result.replace(QStringLiteral("%applydatabase%"), orTarget(database, "the target database"),
                   Qt::CaseInsensitive);
    // One fixed format: a locale's format would make the same script differ
    // from one machine to the next.
    result.replace(QStringLiteral("%timestamp%"), Clock().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                   Qt::CaseInsensitive);
    return result;
}

QString TDialectScriptManager::HeaderComments() const
{
    QString result;
    const TScriptOptions* script = FOptions ? FOptions->GetScriptOptions() : nullptr;
    if (script && script->AddHeaderComments) {
        TStringList lines;
        lines.SetText(script->Comments);
        for (int i = 0; i < lines.Count(); ++i) {
            result += QStringLiteral("-- ") + ReplaceHeaderTokens(lines[i]) + QStringLiteral("\r\n");
        }
    }
    return result;
}

QString TDialectScriptManager::HeaderAndStartSettings()
{
    return HeaderComments() + DialectScript().DescribeScriptStartSettings();
}
