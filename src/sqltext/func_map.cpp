#include "sqltext/func_map.h"

#include <algorithm>

TFuncMapItem& TFuncMap::Add()
{
    return FItems.emplace_back();
}

void TFuncMap::AddMap(const QString& CvtFrom, const QString& CvtTo, TLangType Lang, int OutPos,
                      const QString& Literal, bool AHasBracket, TCvtProc CvtProc)
{
    TFuncMapItem& item = Add();
    item.CvtFrom = CvtFrom;
    item.CvtTo = CvtTo;
    item.Lang = Lang;
    item.OutputToPos = OutPos;
    item.Literal = Literal;
    item.HasBracket = AHasBracket;
    item.CvtProc = std::move(CvtProc);
}

bool TFuncMap::BuildFuncMap(const QString& FromValue, TLangType UsingLang, TFuncMap& FMap) const
{
    FMap.Clear();
    const auto found = std::find_if(FItems.begin(), FItems.end(), [&](const TFuncMapItem& Item) {
        return Item.Lang == UsingLang && Item.CvtFrom.compare(FromValue, Qt::CaseInsensitive) == 0;
    });
    if (found != FItems.end()) {
        FMap.FItems.push_back(*found);
    }
    return FMap.Count() > 0;
}

void TFuncMap::SortByPosition()
{
    std::stable_sort(FItems.begin(), FItems.end(), [](const TFuncMapItem& A, const TFuncMapItem& B) {
        return CompareFuncMapPositions(A, B) < 0;
    });
}

int CompareFuncMapPositions(const TFuncMapItem& A, const TFuncMapItem& B)
{
    if (A.OutputToPos < B.OutputToPos) {
        return -1;
    }
    return A.OutputToPos > B.OutputToPos ? 1 : 0;
}
