/*
 * Builds the column-list text of keys and indexes. Each object owns a list typed for
 * TConstraintCol, which DisplayColumns walks unless another list is passed. Each name is quoted
 * with the object's LeftBracket and RightBracket.
 */
#include "model/constraint_object.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/constraint_col.h"
#include "core/name_quoting.h"

TConstraintObject::TConstraintObject()
    : FColumns(std::make_unique<TBaseList>(QStringLiteral("Constraint Columns"),
                                           &TClassRegistry::ClassOf(typeid(TConstraintCol))))
{
}

TConstraintObject::~TConstraintObject() = default;

QString TConstraintObject::DisplayColumns(const TBaseList* AList, bool UseBrackets, bool IgnoreSort) const
{
    const TBaseList* list = AList ? AList : FColumns.get();
    QString result;
    if (!list) {
        return result;
    }
    for (int i = 0; i < list->Count(); ++i) {
        const auto* column = list->ItemAs<TConstraintCol>(i);
        // Entries of another class or without a name are skipped before the separator is added, so
        // no empty slot or doubled comma appears.
        if (!column || column->ColName().isEmpty()) {
            continue;
        }
        if (!result.isEmpty()) {
            result += QStringLiteral(", ");
        }
        const QString name = column->ColName();
        const bool expression = name.contains(QLatin1Char('('));
        // Example: with brackets on, columns Id and a descending Name give "[Id], [Name] DESC"; a
        // name such as upper(Name) stays unquoted.
        result += expression || !UseBrackets ? name : QuoteColumnName(name);
        if (column->SortDir == sdDesc && !IgnoreSort) {
            result += QStringLiteral(" DESC");
        }
    }
    return result;
}

// The brackets a server class sets are a matching pair ("[" "]", double
// quotes, back quotes), which QuoteWith escapes; any other pair still gets
// its closing text doubled inside the name.
QString TConstraintObject::QuoteColumnName(const QString& Name) const
{
    if (LeftBracket.size() == 1 && RightBracket == ClosingQuote(LeftBracket.front())) {
        return QuoteWith(Name, LeftBracket.front());
    }
    // With only a left bracket there is no closing text to escape, so the name is just prefixed.
    if (RightBracket.isEmpty()) {
        return LeftBracket + Name;
    }
    return LeftBracket + QString(Name).replace(RightBracket, RightBracket + RightBracket) + RightBracket;
}
