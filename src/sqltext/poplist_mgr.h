#pragma once

#include "core/persistent.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <vector>

// The parse mode in which a block was opened; the parsers give the values
// their meaning.
enum class TCurrentMode {
    cmNone,
    cmSelect,
    cmTop,
    cmWith,
    cmFunction,
    cmCreateView,
    cmFrom,
    cmWhere,
    cmCast,
    cmDeclare,
    cmCursor,
    cmFor,
    cmUpdate,
    cmFetch,
    cmJoin,
    cmOption,
    cmIndex,
    cmForceSeek,
    cmDrop,
    cmCreateProc,
    cmCreate,
    cmCreateFunction,
    cmCreateTrigger,
    cmOpenQuery,
    cmInsert,
    cmTable,
    cmDelete,
    cmTruncate,
    cmTableHints,
    cmCreateUDT,
    cmMerge,
    cmExec,
    cmCreateSec
};

struct TPopData {
    TCurrentMode Mode = TCurrentMode::cmNone;
    int LineNum = 0;
};

// The nesting stack of the SQL parsers: the block words they are inside of
// (BEGIN, CASE, a statement or clause word), each with the mode and source
// line it was opened at. Words are kept in lower case; index 0 is the top.
class TPoplistMgr : public TPersistent {
    Q_GADGET

public:
    TPoplistMgr() = default;

    void PopOn(QStringView Value, TCurrentMode Mode, int LineNum);
    // Keeps Value itself when it is in lower case already.
    void PopOn(const QString& Value, TCurrentMode Mode, int LineNum);
    // Removes the topmost entry of the word, wherever it stands; entries
    // above it stay.
    bool PopOff(QStringView Value);
    // Removes every entry of the word; an empty word empties the stack.
    void PopOffAll(QStringView Value);
    // Removes the entries of the word above the innermost "begin", and that
    // "begin" together with the entry below it when that is the word too.
    void PopOffAllToBegin(QStringView Value);

    // With Next, whether the top entry is the word; else whether any is.
    bool InPopList(QStringView Value, bool Next) const;
    // Whether one of the top UpTo entries is the word; the top one is always
    // looked at.
    bool IsInPopList(QStringView Value, int UpTo) const;
    bool IsLastPop(QStringView Value) const;
    bool SetInPopList(std::initializer_list<QStringView> Values) const;

    QString FirstPopItem() const;
    TCurrentMode CurrentPopMode() const;
    // The line of the topmost entry of the word; -1 when it is not open.
    int PopLineNum(QStringView Value) const;
    // Every entry from the top as " word (line)", joined by ",".
    QString StackTrace() const;

    // Puts the whole stack aside and starts an empty one; RestorePopList
    // brings back the one put aside last, with its modes and lines. Holds
    // nest. Restoring with nothing held answers false and changes nothing.
    void HoldPopList();
    bool RestorePopList();

    // The open block words, top first.
    QStringList PopList() const;
    int PopCount() const { return int(FPopList.size()); }

private:
    struct TPopEntry {
        QString Word;
        TPopData Data;
    };
    // Stored bottom first, so that pushing and popping the top is cheap.
    using TStack = std::vector<TPopEntry>;

    TStack FPopList;
    std::vector<TStack> HoldPops;
};

void RegisterPoplistMgrClasses();
