#include "compare_test_classes.h"

#include "core/class_registry.h"
#include "project/window_messages.h"

QString TSampleHolder::Tripwire() const
{
    SawComparing = SawComparing || IsComparing;
    if (Throws) {
        throw std::runtime_error("the reader failed");
    }
    if (ClosesApp) {
        AppClosing = true;
    }
    return {};
}

void RegisterCompareTestClasses()
{
    RegisterClass<TSampleNested>();
    RegisterClass<TSampleHolder>();
    RegisterClass<TSampleAlpha>();
    RegisterClass<TSampleBeta>();
    RegisterClass<TSampleAlphaLong>();
}
