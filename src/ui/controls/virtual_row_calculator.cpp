#include "ui/controls/virtual_row_calculator.h"

TVirtualRowCalculator::TVirtualRowCalculator(const TVPage& FirstPage, qint64 FileSize,
                                             qint64 PageSize, QObject* Parent)
    : QThread(Parent)
    , FFirstPage(FirstPage)
    , FFileSize(FileSize)
    , FPageSize(PageSize)
{
}

bool TVirtualRowCalculator::Finished()
{
    const std::lock_guard lock(FLock);
    return FFinished;
}

std::vector<TVPage> TVirtualRowCalculator::TakePages()
{
    const std::lock_guard lock(FLock);
    return std::move(FPages);
}

QString TVirtualRowCalculator::Error()
{
    const std::lock_guard lock(FLock);
    return FError;
}

void TVirtualRowCalculator::run()
{
    if (FFirstPage.Filename.isEmpty() || FFileSize == 0)
        return;
    std::vector<TVPage> pages{FFirstPage};
    QString error;
    try {
        CountPages(pages);
    } catch (const EVirtualStringList& e) {
        error = e.Message();
    }
    // An interrupted count is dropped: its store is reloading or going away.
    if (isInterruptionRequested())
        return;
    const std::lock_guard lock(FLock);
    FPages = std::move(pages);
    FError = error;
    FFinished = true;
    emit Counted();
}

void TVirtualRowCalculator::CountPages(std::vector<TVPage>& Pages)
{
    while (!Pages.back().Eof && !isInterruptionRequested()) {
        const TVPage& previous = Pages.back();
        TVPage page;
        page.Filename = previous.Filename;
        page.Encoding = previous.Encoding;
        page.StartPos = previous.EndPos;
        page.StartRow = previous.StartRow + previous.LastRow;
        page.DiscardContents = true;
        page.Load(FPageSize, nullptr);
        // A page always advances (a long row is split), so this only guards
        // against a file that shrank while it was read.
        if (page.EndPos <= page.StartPos)
            break;
        Pages.push_back(std::move(page));
    }
}
