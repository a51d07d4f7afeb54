/*
 * Keeps a column's sizes, comparison exclusions and default value in step with the table it is
 * bound to, converts MySQL or Oracle defaults to SQL Server when bound after a conversion, and
 * orders columns by position or name.
 */
#include "model/column.h"

#include "model/base_table.h"
#include "model/base_schema.h"
#include "core/class_name_match.h"
#include "model/conversion_alert.h"
#include "core/locale_compare.h"
#include "sqltext/map_parser.h"

#include <stdexcept>

namespace {

// Precision and scale count only for these base types; the others derive
// them from the type itself.
bool ComparesPrecision(const QString& BaseType)
{
    // Commas on both sides match whole names only: "time" finds ",time,", while "datetime" is not
    // found since only ",datetime2," is listed.
    return QStringLiteral(",datetime2,datetimeoffset,time,decimal,numeric,")
        .contains(QLatin1Char(',') + BaseType + QLatin1Char(','));
}

} // namespace

void TColumn::SetRawSize(int Value)
{
    // One value sets all three forms, e.g. 50 gives RawSize 50 and Size and BaseSize "50".
    FRawSize = Value;
    FSize = QString::number(Value);
    FBaseSize = FSize;
}

QString TColumn::NoCompareList() const
{
    // FNoCompareText is empty unless BindTableView found an Azure table.
    QString result = TBaseColumn::NoCompareList() + FNoCompareText + QStringLiteral(" RawSize, DefaultNameIsSys,");
    if (!ComparesPrecision(BaseType)) {
        result += QStringLiteral(" Precision, Scale,");
    }
    return result;
}

void TColumn::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    if (!TableViewObject || !OriginalObject) {
        return;
    }
    // Binding comes first so that ConvertDefault has InTable to reach the map parser.
    BindTableView(TableViewObject);
    if (DefaultValue.isEmpty() || !InTable) {
        return;
    }
    // The source's class name picks the dialect, MySQL tested before Oracle; any other source
    // leaves the default unconverted.
    if (ClassNameContains(OriginalObject, QLatin1StringView("MySQL"))) {
        ConvertDefault(ctMySQL, ctSqlSvr);
    } else if (ClassNameContains(OriginalObject, QLatin1StringView("Oracle"))) {
        ConvertDefault(ctOracle, ctSqlSvr);
    }
}

void TColumn::BindTableView(TPersistent* TableViewObject)
{
    if (!TableViewObject) {
        return;
    }
    if (auto* table = dynamic_cast<TBaseTable*>(TableViewObject)) {
        InTable = table;
    }
    // An exact class-name match, not a substring one, adds the properties that comparison skips
    // for this table.
    if (TableViewObject->ClassName() == QLatin1String("TSQLAzureTable")) {
        FNoCompareText = QStringLiteral(
            " UDTType, BaseType, BaseSize, DefaultID, RuleID, Computed, CollectionID, NotForReplication, GUIDCol,"
            " IsXMLDocument, DefaultName, DefaultOwner, DefaultValue, RuleName, RuleOwner, ");
    }
}

void TColumn::ConvertDefault(TCvtType From, TCvtType To)
{
    // A default the mapper cannot read stays as loaded rather than being
    // lost; the comparison then shows it as it is, and the alert says why.
    if (!InTable) {
        return;
    }
    try {
        DefaultValue = InTable->MapParser()->CvtForDefault(DefaultValue, From, To);
    } catch (const std::runtime_error& e) {
        AddConversionError(InTable->ParentSchema, FFunctionMapList,
                           QStringLiteral("The default %1 of the column %2 of %3 could not be converted and is kept "
                                          "as it was: %4")
                               .arg(DefaultValue, ColName(), InTable->DisplayName(), QString::fromUtf8(e.what())));
    }
}

int TColumn::SortColumn(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto position = [](const TPersistent* Item) {
        const auto* column = dynamic_cast<const TColumn*>(Item);
        return column ? column->ColPos() : 0;
    };
    const int a = position(Item1);
    const int b = position(Item2);
    // Gives -1, 0 or 1 without the overflow a subtraction could hit; e.g. positions 3 and 7 give
    // -1. A non-column counts as position 0.
    return (a > b) - (a < b);
}

int TColumn::SortColumnName(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* a = dynamic_cast<const TColumn*>(Item1);
    const auto* b = dynamic_cast<const TColumn*>(Item2);
    // If either item is not a column, they compare equal.
    return a && b ? CompareTextLocale(a->ColName(), b->ColName()) : 0;
}
