/*
 * Searches the data compare list for a text in the pairs' names and owners, and focuses the next
 * match. DoFind reads the search box and the case and owner options into feature flags and passes
 * them to FindText. FindText walks the rows once round, starting from the focused row, tests each
 * visible result with a TDCFindPairNameSearch and focuses the first hit.
 */
#include "ui/data/data_compare.h"

#include "project/dc_result.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/data/data_compare_model.h"
#include "ui/schema/schema_tree_model.h"

#include <QAction>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeView>

namespace {

constexpr int DCFindFindIdleImage = 24;
constexpr int DCFindFindActiveImage = 25;

// One search for a text in the names of the pairs: a regular expression,
// or plain text when the expression does not compile.
class TDCFindPairNameSearch {
public:
    // The text is lowered once when case is ignored, so NameMatches only has to lower each name.
    // The pattern gets the case-insensitive option to match.
    TDCFindPairNameSearch(const QString& Text, bool CaseSensitive, bool IgnoreOwners)
        : FText(CaseSensitive ? Text : Text.toLower())
        , FCaseSensitive(CaseSensitive)
        , FIgnoreOwners(IgnoreOwners)
        , FPattern(Text, CaseSensitive ? QRegularExpression::UseUnicodePropertiesOption
                                       : QRegularExpression::UseUnicodePropertiesOption |
                                             QRegularExpression::CaseInsensitiveOption)
    {
    }

    bool Matches(const TDC_Result& Result) const
    {
        return NameMatches(Result.SrcName) || NameMatches(Result.TgtName) ||
               (!FIgnoreOwners && (NameMatches(Result.SrcOwner) || NameMatches(Result.TgtOwner)));
    }

private:
    // A text that does not compile as an expression, such as "a(b", is looked for as a plain
    // substring instead.
    bool NameMatches(const QString& Name) const
    {
        if (FPattern.isValid()) {
            return FPattern.match(Name).hasMatch();
        }
        return (FCaseSensitive ? Name : Name.toLower()).contains(FText);
    }

    QString FText;
    bool FCaseSensitive;
    bool FIgnoreOwners;
    QRegularExpression FPattern;
};

QIcon DCFindFindIcon(int Index)
{
    return QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(Index)));
}

} // namespace

void TfDataCompare::DoFind(bool Previous, bool Clear)
{
    // Clear resets the box and the clear button to idle, and nothing is searched.
    if (Clear) {
        bFindClear->setVisible(false);
        bFindClear->setIcon(DCFindFindIcon(DCFindFindIdleImage));
        bFind->clear();
        return;
    }
    // An empty list or an empty box leaves the clear button as it was.
    if (FModel->rowCount() == 0 || bFind->text().isEmpty()) {
        return;
    }
    bFindClear->setIcon(DCFindFindIcon(DCFindFindActiveImage));
    bFindClear->setVisible(true);
    int features = 0;
    features |= miCaseSensitive->isChecked() ? ffCaseSensitive : 0;
    features |= miIgnoreSchemaName->isChecked() ? ffIgnoreName : 0;
    features |= Previous ? ffPRevious : 0;
    FindText(bFind->text(), features);
    if (vtResults->isVisible()) {
        vtResults->setFocus();
    }
}

bool TfDataCompare::FindText(const QString& FindValue, int FindFeatures)
{
    // Spaces around the text are ignored, so a box holding only spaces finds nothing.
    const QString text = FindValue.trimmed();
    const int count = FModel->rowCount();
    if (text.isEmpty() || count == 0) {
        return false;
    }
    const TDCFindPairNameSearch search(text, (FindFeatures & ffCaseSensitive) != 0, (FindFeatures & ffIgnoreName) != 0);
    const int step = (FindFeatures & ffPRevious) != 0 ? -1 : 1;
    const int focused = FocusedRow();
    // From the row after the focused one in the search's direction, round
    // the list once, the focused row last.
    const int start = focused < 0 ? (step > 0 ? 0 : count - 1) : (focused + step + count) % count;
    // Example with 5 rows: going forward from focused row 4 starts at 0 and ends at 4; going back
    // from focused row 0 starts at 4. With nothing focused, forward starts at 0 and back starts at
    // 4. Hidden rows and rows without a result are passed over.
    for (int walked = 0, row = start; walked < count; ++walked, row = (row + step + count) % count) {
        const TDC_Result* result = FModel->Result(row);
        if (RowVisible(row) && result && search.Matches(*result)) {
            FocusRow(row, true);
            return true;
        }
    }
    // When nothing matches, focus and selection are left unchanged.
    return false;
}
