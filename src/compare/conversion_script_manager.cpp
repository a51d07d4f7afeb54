/*
 * Keeps one process-wide conversion script manager factory in a function-local static and hands
 * out its manager, or a fallback that leaves converted definitions untouched. The scoped class
 * moves the current factory aside, installs its own, and moves the previous one back on
 * destruction.
 */
#include "compare/conversion_script_manager.h"

#include <utility>

namespace {

// Scripts nothing: the converted definitions stay as they are.
class TKeepConvertedDefinitions : public TConversionScriptManager {
public:
    void SetOptions(TOptions*) override {}
    void SetMapList(const TMapList*) override {}
    void FillDefinitions(TSchema*, bool) override {}
};

TConversionScriptManagerFactory& Factory()
{
    static TConversionScriptManagerFactory Current;
    return Current;
}

} // namespace

std::unique_ptr<TConversionScriptManager> CreateConversionScriptManager(TSchema& Converted)
{
    // An empty factory, or one that returns null, both fall back to the manager that keeps
    // definitions as they are.
    if (Factory()) {
        if (std::unique_ptr<TConversionScriptManager> manager = Factory()(Converted)) {
            return manager;
        }
    }
    return std::make_unique<TKeepConvertedDefinitions>();
}

void SetConversionScriptManagerFactory(TConversionScriptManagerFactory NewFactory)
{
    Factory() = std::move(NewFactory);
}

// The previous factory is moved out before the new one is moved in, so nesting scopes restores
// each in reverse order.
ScopedConversionScriptManagerFactory::ScopedConversionScriptManagerFactory(TConversionScriptManagerFactory NewFactory)
    : FPrevious(std::move(Factory()))
{
    Factory() = std::move(NewFactory);
}

ScopedConversionScriptManagerFactory::~ScopedConversionScriptManagerFactory()
{
    Factory() = std::move(FPrevious);
}
