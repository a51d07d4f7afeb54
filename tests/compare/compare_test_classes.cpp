/*
 * Defines the readers of the test model classes, each throwing or flagging as its fields ask, and
 * registers the six classes with the class registry.
 */
#include "compare_test_classes.h"

#include "core/class_registry.h"
#include "project/window_messages.h"

QString TSampleHolder::Tripwire() const
{
    // SawComparing stays set once any read has seen IsComparing.
    SawComparing = SawComparing || IsComparing;
    // Throws is tested first, so a throwing holder never sets AppClosing.
    if (Throws) {
        throw std::runtime_error("the reader failed");
    }
    if (ClosesApp) {
        AppClosing = true;
    }
    return {};
}

QString TSampleColumn::Tripwire() const
{
    if (ThrowsByName && ColPos() == 0) {
        throw std::runtime_error("the column reader failed");
    }
    return {};
}

void RegisterCompareTestClasses()
{
    RegisterClass<TSampleColumn>();
    RegisterClass<TSampleNested>();
    RegisterClass<TSampleHolder>();
    RegisterClass<TSampleAlpha>();
    RegisterClass<TSampleBeta>();
    RegisterClass<TSampleAlphaLong>();
}
