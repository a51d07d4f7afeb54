/*
 * Gives TSampleChild::Fail its body and registers the six well-formed sample classes with the
 * class registry.
 */
#include "model/sample_classes.h"

#include "core/class_registry.h"

#include <stdexcept>

// Fail always throws, so tests can see how an invoked method's exception is handled.
void TSampleChild::Fail() const
{
    throw std::runtime_error("sample failure");
}

void RegisterSampleClasses()
{
    RegisterClass<TSampleBase>();
    RegisterClass<TSampleChild>();
    RegisterClass<TSampleGrandChild>();
    RegisterClass<TSampleAbstract>();
    RegisterClass<TSampleNeedsArgs>();
    RegisterClass<TTally>();
}
