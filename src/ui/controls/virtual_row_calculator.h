#pragma once

#include "ui/controls/virtual_page.h"

#include <QString>
#include <QThread>

#include <mutex>
#include <vector>

// Reads a whole script file once after its first page and counts the rows of
// every page, storing none, so that the virtual line store can map any row to
// its page. The pages are handed over once the count ends: Counted is
// emitted from the counting thread and the store takes them with TakePages.
// The signal carries nothing and is emitted under the lock that guards the
// pages: Qt's event queue orders threads in code ThreadSanitizer cannot see,
// so the hand-over is ordered by the standard lock alone.
class TVirtualRowCalculator : public QThread {
    Q_OBJECT

public:
    TVirtualRowCalculator(const TVPage& FirstPage, qint64 FileSize, qint64 PageSize,
                          QObject* Parent = nullptr);

    // The count ended and its pages wait to be taken.
    bool Finished();

    // The counted pages in file order, the first page first; empty before
    // the count ended or after an interrupted count.
    std::vector<TVPage> TakePages();
    // The reason a page could not be read, when the count stopped early.
    QString Error();

signals:
    void Counted();

protected:
    void run() override;

private:
    void CountPages(std::vector<TVPage>& Pages);

    const TVPage FFirstPage;
    const qint64 FFileSize;
    const qint64 FPageSize;
    std::mutex FLock;
    std::vector<TVPage> FPages;
    QString FError;
    bool FFinished = false;
};
