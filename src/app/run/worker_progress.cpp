/*
 * Passes a worker command's progress text and run status to the worker's event message, with fixed
 * position arguments.
 */
#include "app/run/worker_progress.h"

#include "app/run/load_thread.h"

void WorkerProgress(TLoadThread& Worker, const QString& Text, TRunStatus Status, int Mode)
{
    QString Shown = Text;
    int Answer = int(Status);
    Worker.EventMessage(Shown, Answer, Mode, 5, -1);
}
