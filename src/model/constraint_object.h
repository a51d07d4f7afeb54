#pragma once

#include "model/base_list.h"
#include "model/basic_object.h"

#include <QString>

#include <memory>

// The common base of keys and indexes: the list of their key columns and
// the forms in which comparisons and scripts name them.
class TConstraintObject : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(TBaseList* Columns READ Columns)

public:
    TConstraintObject();
    ~TConstraintObject() override;

    // The key columns (TConstraintCol), owned.
    TBaseList* Columns() const { return FColumns.get(); }

    // The names of the key columns of AList (the object's own Columns when
    // nullptr) joined with ", ": each between LeftBracket and RightBracket
    // when UseBrackets is set, with a closing bracket inside a name doubled;
    // an expression (a name holding "(") as it is; " DESC" after a
    // descending column unless IgnoreSort is set. Entries without a name
    // are left out.
    virtual QString DisplayColumns(const TBaseList* AList, bool UseBrackets, bool IgnoreSort) const;
    virtual bool IsPK() const { return false; }
    virtual bool IsIdxUnique() const { return false; }
    // The name under which the comparison pairs keys of two schemas.
    virtual QString GetCompareName() const { return {}; }
    virtual bool IsActive() const { return true; }
    QString CompareName() const { return GetCompareName(); }

    // The quotes DisplayColumns puts around a column name.
    QString LeftBracket = QStringLiteral("[");
    QString RightBracket = QStringLiteral("]");

private:
    QString QuoteColumnName(const QString& Name) const;

    std::unique_ptr<TBaseList> FColumns;
};
