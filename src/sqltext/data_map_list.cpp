#include "sqltext/data_map_list.h"

namespace {

// The bare type name of a source type text: "NVarChar (50)" gives "nvarchar".
QString BareTypeName(const QString& Text)
{
    QString name = Text.toLower().trimmed();
    const qsizetype bracket = name.indexOf(QLatin1Char('('));
    if (bracket >= 0) {
        name.truncate(bracket);
    }
    return name.trimmed();
}

bool Matches(const TDataItemMap& Item, const QString& TypeName)
{
    const QString source = Item.SrcName.toLower();
    if (source.startsWith(QLatin1Char('*'))) {
        return TypeName.contains(QStringView(source).mid(1));
    }
    return source == TypeName;
}

} // namespace

TDataMapList::TDataMapList() = default;

TDataMapList::~TDataMapList() = default;

TDataItemMap* TDataMapList::Add(std::unique_ptr<TDataItemMap> Item)
{
    if (!Item) {
        return nullptr;
    }
    FItems.push_back(std::move(Item));
    return FItems.back().get();
}

bool TDataMapList::MapSrc(const QString& ASrcValue, const TDataItemMap*& DataValue) const
{
    const QString typeName = BareTypeName(ASrcValue);
    DataValue = nullptr;
    for (const auto& item : FItems) {
        if (item && Matches(*item, typeName)) {
            DataValue = item.get();
            return true;
        }
    }
    return false;
}
