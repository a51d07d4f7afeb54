#pragma once

#include "sqltext/lang_type.h"

#include <QString>

#include <functional>
#include <vector>

class TFuncMap;
struct TFuncMapItem;

// Builds the whole replacement of a function call from its parsed entry and
// arguments; it leaves the text in the parser's current value.
using TCvtProc = std::function<void(TFuncMapItem& CoreItem, TFuncMap& AFuncMap)>;

// One function-name equivalent, or, in a work map, one argument of a call
// being converted.
struct TFuncMapItem {
    int OutputToPos = 0;      // output position of the argument this item carries
    QString Value;            // the argument text, filled while a call is parsed
    QString Literal;          // when set, an extra argument written at OutputToPos
    TLangType Lang = TLangType::ltSQLSvr;   // the dialect of the source name
    bool Ignore = false;
    QString CvtTo;            // the target name; may be empty, an expression or a comment
    QString CvtFrom;          // the source name
    bool HasBracket = true;   // applies only to a call, a name followed by "("
    TCvtProc CvtProc;
};

// Function-name equivalents of one direction, in the order they were added.
class TFuncMap {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TFuncMapItem& GetItem(int Index) { return FItems.at(static_cast<size_t>(Index)); }
    const TFuncMapItem& GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)); }

    TFuncMapItem& Add();
    void AddMap(const QString& CvtFrom, const QString& CvtTo, TLangType Lang, int OutPos, const QString& Literal,
                bool AHasBracket, TCvtProc CvtProc = {});
    void Clear() { FItems.clear(); }

    // Clears FMap and copies into it the first entry whose source name
    // equals FromValue ignoring case and whose dialect is UsingLang; later
    // entries of that name are never used. True when one was found.
    bool BuildFuncMap(const QString& FromValue, TLangType UsingLang, TFuncMap& FMap) const;
    // Orders the items by output position; items of the same position keep
    // their order.
    void SortByPosition();

private:
    std::vector<TFuncMapItem> FItems;
};

// -1, 0 or 1 as A's output position is lower than, equal to or higher than B's.
int CompareFuncMapPositions(const TFuncMapItem& A, const TFuncMapItem& B);
