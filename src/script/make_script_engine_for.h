#pragma once

#include "sqltext/model_enums.h"

#include <memory>

class TMakeScriptEngine;

// The make-script engine for a target schema of this server type: the
// script tab and the unattended command-line run both pick it here.
std::unique_ptr<TMakeScriptEngine> CreateMakeScriptEngineFor(TLoadType TargetType);
