// The filter and search highlights of the definition editor.

#include "ui/schema/schema_details.h"

#include "project/filter_list.h"
#include "ui/controls/line_regex_search.h"
#include "ui/controls/sql_editor.h"
#include "ui/schema/cmp_graph.h"

namespace {

// The highlight terms that show where a data filter's value matches: a
// negated condition matches no text to mark.
void AddFilterTerms(TSQLEditor& Editor, const TFilterItem& Item)
{
    // Contains, starts-with, ends-with and equal all mark the value as literal text wherever it
    // occurs, so the highlight does not show the operator's position rule.
    switch (Item.FilterOperator) {
    case foContains:
    case foStartsWith:
    case foEndsWith:
    case foEqual:
        Editor.AddSearchHighlight(Item.Value, THighlightOperator::hoText, Item.IgnoreCase);
        break;
    case foRegEx:
        Editor.AddSearchHighlight(Item.Value, THighlightOperator::hoRegEx, Item.IgnoreCase);
        break;
    case foInList:
        // The list is split on commas and empty pieces are dropped, so "a,,b" gives the two terms
        // "a" and "b"; spaces around an item stay part of its term.
        for (const QString& value : Item.Value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            Editor.AddSearchHighlight(value, THighlightOperator::hoText, Item.IgnoreCase);
        }
        break;
    default:
        break;
    }
}

// Drops the editor's highlights and readies it for new ones in Background.
void PrepareHighlight(TfSchemaDetails& Pane, TSQLEditor& Editor, quint32 Background)
{
    // Cleared first, so terms from an earlier search or filter are not shown next to the new ones.
    Editor.ClearSearchHighlight();
    Editor.SetHighlightBG(QColorFromBgr(Background));
    Editor.SetHighlightFG(Qt::black);
    // The callback is installed only once and holds the pane by reference; all regex terms of this
    // editor then go through the pane's single cached engine.
    if (!Editor.OnRegEx) {
        Editor.OnRegEx = [&Pane](const QString& Subject, const QString& Pattern) {
            return Pane.RegExMatches(Subject, Pattern);
        };
    }
}

} // namespace

void TfSchemaDetails::ClearEditorHighlights()
{
    SQLText->ClearSearchHighlight();
    // With the flag down, EditorKey no longer clears highlights on each key press.
    FSearchHighlightActive = false;
}

void TfSchemaDetails::SetFilterHighlight()
{
    // Filter terms use a different background from search terms, so the two kinds can be told
    // apart.
    PrepareHighlight(*this, *SQLText, 0xFDD1A6);
    FSearchHighlightActive = false;
    // A null SchemaFilter gives no passes. FRegExIgnoreCase is set per item, so the last data item
    // decides the case of the one regex engine shared by all regex terms.
    for (int i = 0; SchemaFilter && i < SchemaFilter->Count(); ++i) {
        const TFilterItem* item = SchemaFilter->GetItem(i);
        if (item && item->FilterObject == fioData && !item->Value.isEmpty()) {
            FRegExIgnoreCase = item->IgnoreCase;
            AddFilterTerms(*SQLText, *item);
            FSearchHighlightActive = true;
        }
    }
    // Repaints the editor so the new marks show at once.
    SQLText->viewport()->update();
}

void TfSchemaDetails::SetSearchHighlight(const QString& Text, bool AsRegEx, bool CaseSensitive)
{
    PrepareHighlight(*this, *SQLText, 0xFFFFA8);
    // Set before the term is added, so RegExMatches compiles the pattern with this case setting.
    FRegExIgnoreCase = !CaseSensitive;
    SQLText->AddSearchHighlight(Text, AsRegEx ? THighlightOperator::hoRegEx : THighlightOperator::hoText,
                                !CaseSensitive);
    // An empty text marks nothing, so the flag stays down and key presses do not try to clear.
    FSearchHighlightActive = !Text.isEmpty();
    SQLText->viewport()->update();
}

QList<QPair<int, int>> TfSchemaDetails::RegExMatches(const QString& Subject, const QString& Pattern)
{
    // One engine, compiled again only when the pattern or the case changes.
    const QString key = (FRegExIgnoreCase ? QStringLiteral("i:") : QStringLiteral("c:")) + Pattern;
    if (!FRegEx || FRegExPattern != key) {
        // TLineRegExSearch takes a case-sensitive flag, hence the negation.
        FRegEx = std::make_unique<TLineRegExSearch>(Pattern, !FRegExIgnoreCase);
        FRegExPattern = key;
    }
    return FRegEx->Matches(Subject);
}
