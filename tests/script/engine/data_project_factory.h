#pragma once

#include <memory>

class TBaseProject;

// A new data compare project, made where its header does not meet the
// engine's.
std::unique_ptr<TBaseProject> NewDataCompareProject();
