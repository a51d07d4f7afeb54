#pragma once

#include "ui/project/data_table_dialog.h"

// "Select Tables": the simple form of the table mapping dialog, used while
// the project hides its table mapping. It includes and excludes the pairs
// and lists the one-sided tables, with no pairing.
class TfDataTblList : public TDataTableDialog {
    Q_OBJECT

public:
    explicit TfDataTblList(QWidget* Parent = nullptr);
    ~TfDataTblList() override;

protected:
    std::optional<TMapSortStyle> SortStyle(TPairColumn Kind) const override;
    void SizeColumns(int Width) override;
};

// The "Source" text of a pair in the table list: the source name, with the
// target name added when the two differ in more than letter case.
QString TblListSourceText(const TDCTable& Table);
