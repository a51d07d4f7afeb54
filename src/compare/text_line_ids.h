#pragma once

#include "compare/text_line_hash.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

// Numbers the lines of two texts for their alignment: two lines get the
// same number exactly when their normalised texts are equal, so that the
// alignment compares integers only. A line's number is the place of the
// first line with its text, counting the left text first.
//
// Every left line is hashed and looked up. A right line that is the very
// same text as the left line facing it in order, or one a few lines on,
// takes that line's number unhashed; only the others are hashed and looked
// up, so two versions of a definition cost little more than hashing one of
// them. On one thread, the walk of the right text hashes each block of left
// lines it has passed while their texts are still in the cache, so that the
// left text is read from memory once. Long texts are read by two threads at
// once where the process may use two processors, which is what reading
// them from memory allows to run side by side: a second thread hashes the
// left text while the calling thread walks the right one; the calling
// thread then numbers the hashed left lines in order, hashing those the
// second thread has not taken yet itself, so it never waits for that
// thread to start. The second thread is started by the first numbering
// that needs it and sleeps between numberings. The look-up table keeps its
// room for the next texts of a like size.
class TTextLineIds {
public:
    TLineNormalisation Flags;
    // Replaces the built-in hash; it gets the normalised line. On long texts
    // it is called from two threads at once.
    std::function<quint32(const QString&)> HashText;
    // Left texts of at least this many lines are hashed on a second thread
    // too; below, waking one costs more than it saves.
    qsizetype SecondThreadFrom = 4096;

    TTextLineIds() = default;
    // Ends the second thread.
    ~TTextLineIds();
    TTextLineIds(const TTextLineIds&) = delete;
    TTextLineIds& operator=(const TTextLineIds&) = delete;

    void Number(const QStringList& Left, const QStringList& Right, std::vector<int>& LeftIds,
                std::vector<int>& RightIds);
    // Gives back the room kept for the next texts.
    void ReleaseRoom();

private:
    // All zero: empty.
    struct TSlot {
        quint32 Tag;    // the high half of the hash
        int OwnerPlus1; // the first line with the text, plus 1
    };
    // A right line that matched no nearby left line: numbered once the left
    // text is done.
    struct TWaitingLine {
        int Line;
        quint64 LineHash;
    };

    quint64 Hash(QStringView Line, QString& Normalised) const;
    // The number of the line at Place, which has this hash.
    int Intern(quint64 LineHash, int Place);
    // The slot of the first line with the text of the line at Place: an
    // empty slot when there is none yet.
    size_t Find(quint64 LineHash, int Place) const;
    size_t SlotOf(quint64 LineHash) const;
    // Empties the table with room for Count lines.
    void Reset(size_t Count);
    void Grow();
    // Hashes the left lines of one block, and marks it hashed.
    void HashBlock(size_t Block, QString& Normalised);
    // Hashes the blocks not yet taken that end at or before the left line
    // Line; only while no second thread was asked.
    void HashBlocksBefore(size_t Line);
    // The second thread's part: hashes the blocks no thread has taken yet;
    // a failure is kept for the calling thread.
    void HashLeftBlocks() noexcept;
    // Asks the second thread, started by the first numbering that needs it,
    // to hash blocks; false when no thread can be had.
    bool AskSecondThread();
    // Takes back a request the second thread has not begun, or waits until
    // it has done its part.
    void EndSecondThread();
    // The second thread's life: it sleeps until it is asked or ended.
    void RunSecondThread();
    // Numbers the left lines in order, hashing the blocks no thread has
    // taken yet, and hands their numbers on to the right lines with their
    // very texts.
    void NumberLeft(std::vector<int>& LeftIds, std::vector<int>& RightIds);
    // Gives the right lines in order, as far as they found their very text
    // among the first Numbered left lines, those lines' numbers.
    void TakeLeftNumbers(size_t Numbered, const std::vector<int>& LeftIds, std::vector<int>& RightIds);
    // Finds each right line's very text among the left lines just ahead of
    // the facing one, or leaves the line waiting, hashed. With HashLeft, also
    // hashes the left blocks it has passed.
    void WalkRight(std::vector<int>& RightIds, bool HashLeft);
    // Numbers the right lines that waited, once the left text is numbered.
    void NumberWaitingRight(std::vector<int>& RightIds);
    QStringView LineAt(int Place) const;

    const QStringList* FLeft = nullptr;
    const QStringList* FRight = nullptr;
    std::vector<TSlot> FSlots;
    int FSlotBits = 0;
    size_t FUsed = 0;
    std::vector<TWaitingLine> FWaiting;
    // The first right line that may still wait for a left line's number.
    size_t FRightTaken = 0;
    QString FNormalised;
    // Each left line's hash, written by the thread that took its block.
    std::vector<quint64> FLeftHashes;
    // Per block of left lines: set once it is hashed.
    std::vector<std::atomic<bool>> FBlockHashed;
    size_t FBlockCount = 0;

    // What the second thread does: it sleeps while idle, and hashes blocks
    // once it took a request.
    enum TSecondState { ssIdle, ssAsked, ssHashing, ssEnding };

    std::thread FSecondThread;
    // Written by the second thread, on cache lines of their own.
    struct alignas(64) TSecondThread {
        QString Normalised;
        std::exception_ptr Failure;
    } FSecond;
    alignas(64) std::atomic<int> FSecondState{ssIdle};
    // The next block of left lines that no thread has taken.
    alignas(64) std::atomic<size_t> FNextBlock{0};
};
