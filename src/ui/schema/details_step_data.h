#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class TBaseConnection;

// The state of running the data editor's script one batch at a time: the
// batches as the connection's dialect cuts them, which one runs next, and
// the connection they run on.
struct TStepData {
    using TQryStepEvent = std::function<void(QObject* Sender, bool HasError, int RowsDone)>;

    // The number (from 1) of the batch the next step sends.
    int StartLine = 1;
    int EndLine = -1;
    // The last batch has been sent.
    bool AtEOQ = false;
    // A later batch rather than the first.
    bool ReadNext = false;
    // A batch was sent.
    bool Active = false;
    TBaseConnection* AConnection = nullptr;
    TQryStepEvent OnStep;
    // The script's batches, cut on the first step.
    QStringList Batches;
};
