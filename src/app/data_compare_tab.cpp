/*
 * Registers the data compare tab type, whose generator builds a TfDataCompare under the given
 * parent widget.
 */
#include "app/data_compare_tab.h"

#include "app/tab_generators.h"
#include "ui/data/data_compare.h"

void RegisterDataCompareTab(TTabManager& Manager)
{
    Manager.RegisterTabGenerator(ttDataCompare, TabViewGenerator(ttDataCompare, [](QWidget* Parent) -> QWidget* {
                                     return new TfDataCompare(Parent);
                                 }));
}
