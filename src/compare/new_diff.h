#pragma once

#include "compare/diff.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// The kinds of TChangeKind (shared with the sequence difference) say here:
// ckNone on both sides, ckAdd only in the source, ckDelete only in the
// target, ckModify a source name and another target name at one position.

// One fed pair of names, as compared (lower-cased unless case-sensitive),
// with the position each name takes in its own side's list.
struct TColDiff {
    QString SrcValue;
    QString TgtValue;
    int SrcIndex = 0;
    int TgtIndex = 0;
};

// One outcome: a position is -1 on the side that lacks the name.
struct TColDiffResult {
    int SrcIndex = -1;
    int TgtIndex = -1;
    int OriginalSrcIndex = 0;   // the key of the final order
    int OriginalTgtIndex = 0;
    TChangeKind Kind = ckNone;
};

// A source and a target name fed together.
struct TColDiffPair {
    QString Source;
    QString Target;
};

// Compares two name lists fed as aligned pairs (source entry i beside target
// entry i) by sorting and merging, not by aligning sequences: a name that
// moved is still on both sides, with its two positions, and a position
// where both sides hold different names is one ckModify. Feed every pair,
// call Execute once, then read the results in source position order.
class TNewDiff {
public:
    TNewDiff() = default;

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
    // Positions count from 0, or from 1 when this is off.
    bool ZeroOffset() const { return FZeroOffset; }
    void SetZeroOffset(bool Value) { FZeroOffset = Value; }

    // Either name may be empty; a pair with both empty is ignored and takes
    // no position.
    void AddItem(const QString& ASrcValue, const QString& ATgtValue);
    void AddItem(const TColDiffPair& APair) { AddItem(APair.Source, APair.Target); }

    // Runs the comparison; true when some name differs.
    bool Execute();

    int Count() const { return static_cast<int>(FCompares.size()); }
    const TColDiffResult& Compares(int Index) const { return FCompares.at(static_cast<size_t>(Index)); }
    const std::vector<TColDiffResult>& Results() const { return FCompares; }

    // Forgets every pair and result.
    void Clear();

private:
    void Merge();
    void Emit(const TColDiffResult& Result);
    void Fold();

    bool FCaseSensitive = false;
    bool FZeroOffset = true;
    std::vector<std::unique_ptr<TColDiff>> FPairs;
    std::vector<TColDiff*> SrcHash;
    std::vector<TColDiff*> TgtHash;
    std::vector<TColDiffResult> FCompares;

    // The unbroken run of one-sided results at the end of FCompares that a
    // result of the other side may pair with, found by position: its kind,
    // where it starts, and the index of each member by its position.
    TChangeKind FRunKind = ckNone;
    size_t FRunStart = 0;
    QHash<int, size_t> FRunMembers;
};
