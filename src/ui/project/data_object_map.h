#pragma once

#include "ui/project/data_table_dialog.h"

class QCheckBox;
class QPushButton;

// "Mapped and Unmapped Tables and Views": the table pairs of a data
// comparison with their include boxes and, below, the tables of either
// side without a partner, paired and unpaired by hand, automatically or by
// guess through the table mapper.
class TfDataObjectMap : public TDataTableDialog {
    Q_OBJECT

public:
    explicit TfDataObjectMap(QWidget* Parent = nullptr);
    ~TfDataObjectMap() override;

    // Pairs the selected source and target entries.
    void MapClick();
    // Unpairs the selected pairs; Clear All every pair.
    void RemoveMapClick();
    void ClearAllClick();
    void AutoMapClick();
    void GuessClick();
    void ClearAutoClick();

    QPushButton* bMap() const { return FMap; }
    QPushButton* bRemoveMap() const { return FRemoveMap; }
    QPushButton* bClearAll() const { return FClearAll; }
    QPushButton* bAutoMap() const { return FAutoMap; }
    QPushButton* bClearAuto() const { return FClearAuto; }
    QPushButton* bGuess() const { return FGuess; }
    QCheckBox* cbAuto() const { return FAutoFind; }

protected:
    void AfterLoad() override;
    std::optional<TMapSortStyle> SortStyle(TPairColumn Kind) const override;
    void SizeColumns(int Width) override;
    void LayoutButtons() override;

private:
    QPushButton* AddButton(const QString& Caption, const QString& Hint);
    void SourceChosen();
    void UpdateMapButton();
    void Unpair(const std::vector<TDCTable*>& Pairs);
    void Rebuild(int Changes);

    QPushButton* FMap = nullptr;
    QPushButton* FRemoveMap = nullptr;
    QPushButton* FClearAll = nullptr;
    QPushButton* FAutoMap = nullptr;
    QPushButton* FClearAuto = nullptr;
    QPushButton* FGuess = nullptr;
    QCheckBox* FAutoFind = nullptr;
};
