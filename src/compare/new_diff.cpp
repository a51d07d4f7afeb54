/*
 * Compares two name lists by value rather than by alignment. AddItem keeps each fed pair in FPairs
 * and files it by pointer in SrcHash and TgtHash for each side whose name is present. Execute
 * sorts both by name, Merge walks them together like a merge join, and Emit turns an add and a
 * delete that meet at one position into a ckModify. The results are then put in source position
 * order, and Fold joins adjacent add/delete pairs that Emit could not reach.
 */
#include "compare/new_diff.h"

#include <algorithm>

void TNewDiff::AddItem(const QString& ASrcValue, const QString& ATgtValue)
{
    if (ASrcValue.isEmpty() && ATgtValue.isEmpty()) {
        return;
    }
    // Positions count only the non-empty names of each side. With a zero offset, AddItem("a","")
    // then AddItem("b","x") give "b" source position 1 but "x" target position 0, because the
    // first pair never entered TgtHash.
    const int offset = FZeroOffset ? 0 : 1;
    auto pair = std::make_unique<TColDiff>();
    pair->SrcValue = FCaseSensitive ? ASrcValue : ASrcValue.toLower();
    pair->TgtValue = FCaseSensitive ? ATgtValue : ATgtValue.toLower();
    pair->SrcIndex = static_cast<int>(SrcHash.size()) + offset;
    pair->TgtIndex = static_cast<int>(TgtHash.size()) + offset;
    if (!ASrcValue.isEmpty()) {
        SrcHash.push_back(pair.get());
    }
    if (!ATgtValue.isEmpty()) {
        TgtHash.push_back(pair.get());
    }
    FPairs.push_back(std::move(pair));
}

void TNewDiff::Clear()
{
    SrcHash.clear();
    TgtHash.clear();
    FPairs.clear();
    FCompares.clear();
    FRunKind = ckNone;
    FRunStart = 0;
    FRunMembers.clear();
}

bool TNewDiff::Execute()
{
    FCompares.clear();
    FRunKind = ckNone;
    FRunMembers.clear();
    // QString orders by UTF-16 code unit, with no locale.
    std::sort(SrcHash.begin(), SrcHash.end(), [](const TColDiff* A, const TColDiff* B) {
        // Ties go to the lower position, so the k-th copy of a repeated name on one side meets the
        // k-th copy on the other side in Merge.
        return A->SrcValue != B->SrcValue ? A->SrcValue < B->SrcValue : A->SrcIndex < B->SrcIndex;
    });
    std::sort(TgtHash.begin(), TgtHash.end(), [](const TColDiff* A, const TColDiff* B) {
        return A->TgtValue != B->TgtValue ? A->TgtValue < B->TgtValue : A->TgtIndex < B->TgtIndex;
    });
    Merge();
    // Stable, so results with the same key keep their merge order, which Fold depends on when it
    // checks neighbours.
    std::stable_sort(FCompares.begin(), FCompares.end(), [](const TColDiffResult& A, const TColDiffResult& B) {
        return A.OriginalSrcIndex < B.OriginalSrcIndex;
    });
    // Example: source [x, m] against target [a, m], counting from 0. Merge yields delete a at 0,
    // then none m, then add x at 0. Emit cannot pair them because the none result ended the delete
    // run, but after sorting the delete and the add sit together and fold into one ckModify at 0.
    Fold();
    return std::any_of(FCompares.begin(), FCompares.end(),
                       [](const TColDiffResult& Result) { return Result.Kind != ckNone; });
}

void TNewDiff::Merge()
{
    size_t s = 0;
    size_t t = 0;
    while (s < SrcHash.size() || t < TgtHash.size()) {
        const TColDiff* src = s < SrcHash.size() ? SrcHash[s] : nullptr;
        const TColDiff* tgt = t < TgtHash.size() ? TgtHash[t] : nullptr;
        TColDiffResult result;
        if (src && tgt && src->SrcValue == tgt->TgtValue) {
            result = {src->SrcIndex, tgt->TgtIndex, src->SrcIndex, tgt->TgtIndex, ckNone};
            ++s;
            ++t;
        } else if (src && (!tgt || src->SrcValue < tgt->TgtValue)) {
            // The target cursor's current pair, or its last once exhausted.
            const TColDiff* near = tgt ? tgt : (TgtHash.empty() ? nullptr : TgtHash.back());
            // The name exists only in the source. OriginalTgtIndex borrows a nearby target
            // position because the name has none, or -1 when the target list is empty.
            result = {src->SrcIndex, -1, src->SrcIndex, near ? near->TgtIndex : -1, ckAdd};
            ++s;
        } else {
            // The name exists only in the target. OriginalSrcIndex takes the target position, so
            // the final sort places the deletion at that position in source order.
            result = {-1, tgt->TgtIndex, tgt->TgtIndex, tgt->TgtIndex, ckDelete};
            ++t;
        }
        Emit(result);
    }
}

void TNewDiff::Emit(const TColDiffResult& Result)
{
    // A one-sided result pairs with the newest result of the other side in
    // the run at the end that sits at its own position.
    const bool pairs = (Result.Kind == ckAdd && FRunKind == ckDelete) ||
                       (Result.Kind == ckDelete && FRunKind == ckAdd);
    if (pairs) {
        // An add's position is its source position and a delete's is its target position; the run
        // is keyed the same way. A hit therefore means both sides hold a different name at one
        // position.
        const int position = Result.Kind == ckAdd ? Result.SrcIndex : Result.TgtIndex;
        const auto found = FRunMembers.constFind(position);
        if (found != FRunMembers.constEnd() && *found >= FRunStart) {
            TColDiffResult& partner = FCompares[*found];
            partner.Kind = ckModify;
            if (Result.Kind == ckAdd) {
                partner.SrcIndex = position;
            } else {
                partner.TgtIndex = position;
            }
            // The run goes on only after the paired result.
            FRunStart = *found + 1;
            FRunMembers.remove(position);
            if (FRunStart == FCompares.size()) {
                FRunKind = ckNone;
                FRunMembers.clear();
            }
            return;
        }
    }
    // A ckNone or ckModify result breaks any run, and a change of one-sided kind starts a new run
    // here. Pairing therefore only reaches back over unbroken results of the opposite kind.
    if (Result.Kind != FRunKind || Result.Kind == ckNone || Result.Kind == ckModify) {
        FRunKind = Result.Kind;
        FRunStart = FCompares.size();
        FRunMembers.clear();
    }
    if (Result.Kind == ckAdd) {
        FRunMembers.insert(Result.SrcIndex, FCompares.size());
    } else if (Result.Kind == ckDelete) {
        FRunMembers.insert(Result.TgtIndex, FCompares.size());
    }
    FCompares.push_back(Result);
}

void TNewDiff::Fold()
{
    // A result that folds becomes ckModify and cannot fold with the next
    // one, so one forward pass settles the list.
    std::vector<TColDiffResult> folded;
    folded.reserve(FCompares.size());
    for (size_t i = 0; i < FCompares.size(); ++i) {
        TColDiffResult current = FCompares[i];
        if (i + 1 < FCompares.size()) {
            const TColDiffResult& next = FCompares[i + 1];
            if (current.Kind == ckAdd && next.Kind == ckDelete && current.SrcIndex == next.TgtIndex) {
                current.Kind = ckModify;
                current.TgtIndex = next.TgtIndex;
                current.OriginalTgtIndex = next.OriginalTgtIndex;
                ++i;
            } else if (current.Kind == ckDelete && next.Kind == ckAdd && current.TgtIndex == next.SrcIndex) {
                current.Kind = ckModify;
                current.SrcIndex = next.SrcIndex;
                current.OriginalSrcIndex = next.OriginalSrcIndex;
                ++i;
            }
        }
        folded.push_back(current);
    }
    FCompares = std::move(folded);
}
