#pragma once

#include "project/window_messages.h"

#include <QString>

class TLoadThread;

// A progress text of a worker command, as its receivers expect it:
// position 5 of an unknown total.
void WorkerProgress(TLoadThread& Worker, const QString& Text, TRunStatus Status = rsProgress, int Mode = 1);
