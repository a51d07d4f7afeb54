/*
 * Implements a table pair's comparison outcome: the name of the index file beside the row file,
 * and the all-or-none selection of its three row categories, which records when a partial
 * selection gets overwritten.
 */
#include "project/dc_result.h"

#include "core/string_list.h"

TDC_Result::TDC_Result() : FConvertError(std::make_unique<TStringList>()) {}

TDC_Result::~TDC_Result() = default;

QString TDC_Result::DisplayTarget() const
{
    return TgtOwner.isEmpty() ? TgtName : TgtOwner + u'.' + TgtName;
}

QString TDC_Result::IndexFilename() const
{
    return IndexFilenameOf(Filename);
}

QString TDC_Result::IndexFilenameOf(const QString& RowFile)
{
    const qsizetype slash = RowFile.lastIndexOf(u'/');
    const qsizetype dot = RowFile.lastIndexOf(u'.');
    // The extension counts only if the last dot comes after the last slash and is not the name's
    // first character: "/tmp/a.dat" gives "/tmp/a.zex", and "/tmp/.cfg" gives "/tmp/.cfg.zex".
    const QString stem = dot > slash + 1 ? RowFile.left(dot) : RowFile;
    return stem + QStringLiteral(".zex");
}

void TDC_Result::SelectCategory(bool Value, qint64 Rows, qint64& SelTotal, int& SelState, bool& KindHadManual)
{
    // This method only sets the flag; ClearHadManual is what resets it.
    if (SelState == SomeSelected) {
        KindHadManual = true;
    }
    SelTotal = Value ? Rows : 0;
    SelState = Value ? AllSelected : NoneSelected;
}

void TDC_Result::SetDiffSel(bool Value)
{
    FDiffSel = Value;
    SelectCategory(Value, Different, DiffSelTotal, DiffSelState, FHadManualDiff);
}

void TDC_Result::SetInTargetSel(bool Value)
{
    FInTargetSel = Value;
    SelectCategory(Value, InTarget, InTgtTotal, InTgtSelState, FHadManualInTarget);
}

void TDC_Result::SetInSourceSel(bool Value)
{
    FInSourceSel = Value;
    SelectCategory(Value, InSource, InSrcTotal, InSrcSelState, FHadManualInSource);
}

bool TDC_Result::HadManual(int Kind) const
{
    switch (Kind) {
    case 1:
        return FHadManualInSource;
    case 2:
        return FHadManualInTarget;
    case 3:
        return FHadManualDiff;
    default:
        return false;
    }
}

void TDC_Result::ClearHadManual(int Kind)
{
    switch (Kind) {
    case 1:
        FHadManualInSource = false;
        break;
    case 2:
        FHadManualInTarget = false;
        break;
    case 3:
        FHadManualDiff = false;
        break;
    default:
        break;
    }
}
