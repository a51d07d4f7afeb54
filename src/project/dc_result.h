#pragma once

#include "core/persistent.h"
#include "project/compare_result_enums.h"

#include <QString>

#include <memory>

class TStringList;

// The outcome of a data comparison for one table pair: row counts per
// category and which categories take part in the synchronisation. The
// engine keeps the pair's rows in the row file Filename and its index
// beside it, in a file of the same name with the extension ".zex".
class TDC_Result : public TPersistent {
    Q_GADGET
    Q_PROPERTY(int ObjectType MEMBER ObjectType)
    Q_PROPERTY(QString SrcName MEMBER SrcName)
    Q_PROPERTY(QString SrcOwner MEMBER SrcOwner)
    Q_PROPERTY(QString TgtName MEMBER TgtName)
    Q_PROPERTY(QString TgtOwner MEMBER TgtOwner)
    Q_PROPERTY(qint64 Identical MEMBER Identical)
    Q_PROPERTY(qint64 InSource MEMBER InSource)
    Q_PROPERTY(bool InSourceSel READ InSourceSel WRITE SetInSourceSel)
    Q_PROPERTY(qint64 InSrcTotal MEMBER InSrcTotal)
    Q_PROPERTY(int InSrcSelState MEMBER InSrcSelState)
    Q_PROPERTY(qint64 Different MEMBER Different)
    Q_PROPERTY(bool DiffSel READ DiffSel WRITE SetDiffSel)
    Q_PROPERTY(qint64 DiffSelTotal MEMBER DiffSelTotal)
    Q_PROPERTY(int DiffSelState MEMBER DiffSelState)
    Q_PROPERTY(qint64 InTarget MEMBER InTarget)
    Q_PROPERTY(bool InTargetSel READ InTargetSel WRITE SetInTargetSel)
    Q_PROPERTY(qint64 InTgtTotal MEMBER InTgtTotal)
    Q_PROPERTY(int InTgtSelState MEMBER InTgtSelState)
    Q_PROPERTY(TDC_ScriptOptions Options MEMBER Options)
    Q_PROPERTY(qint64 Errors MEMBER Errors)
    Q_PROPERTY(bool Completed MEMBER Completed)
    Q_PROPERTY(QString Filename MEMBER Filename)
    Q_PROPERTY(int MappedTableIndex MEMBER MappedTableIndex)

public:
    // Selection states of a row category.
    static constexpr int NoneSelected = 0;
    static constexpr int AllSelected = 1;
    static constexpr int SomeSelected = 2;

    TDC_Result();
    ~TDC_Result() override;

    // "owner.name" of the target, or the bare name without an owner.
    QString DisplayTarget() const;
    // The name of the row file's index.
    QString IndexFilename() const;
    // The index of any row file: its extension replaced by ".zex".
    static QString IndexFilenameOf(const QString& RowFile);

    // Selecting a category selects all its rows (state 1), deselecting none
    // (state 0); leaving a partial selection marks that category HadManual.
    bool DiffSel() const { return FDiffSel; }
    bool InTargetSel() const { return FInTargetSel; }
    bool InSourceSel() const { return FInSourceSel; }
    void SetDiffSel(bool Value);
    void SetInTargetSel(bool Value);
    void SetInSourceSel(bool Value);

    // Messages of values that did not convert; owned.
    TStringList* ConvertError() const { return FConvertError.get(); }

    QString Filename;            // the pair's row file
    QString TgtName;
    qint64 InSource = 0;         // rows only in the source
    QString TgtOwner;
    qint64 Errors = 0;
    int ObjectType = 0;
    bool Completed = false;
    qint64 Identical = 0;
    qint64 Different = 0;
    QString SrcName;
    qint64 InTarget = 0;         // rows only in the target
    TDC_ScriptOptions Options;
    QString SrcOwner;
    qint64 InSrcTotal = 0;       // selected rows per category
    qint64 DiffSelTotal = 0;
    qint64 InTgtTotal = 0;
    int MappedTableIndex = 0;    // position of the pair in the project's table pairs
    QString FLastErrMsg;
    int FErrProceedState = 0;
    int InTgtSelState = NoneSelected;
    int InSrcSelState = NoneSelected;
    int DiffSelState = NoneSelected;
    // Categories by kind: 1 rows only in the source, 2 only in the target,
    // 3 different rows. A partial selection of the kind was replaced by all
    // or none, so its rows' single choices left in the index are stale.
    bool HadManual(int Kind) const;
    void ClearHadManual(int Kind);

private:
    void SelectCategory(bool Value, qint64 Rows, qint64& SelTotal, int& SelState, bool& KindHadManual);

    bool FInTargetSel = false;
    bool FDiffSel = false;
    bool FInSourceSel = false;
    bool FHadManualInSource = false;
    bool FHadManualInTarget = false;
    bool FHadManualDiff = false;
    std::unique_ptr<TStringList> FConvertError;
};
