#pragma once

#include "model/extended_property.h"
#include "model/general_definition.h"

#include <QString>

#include <memory>

class TBaseList;
class TBaseSchema;

// A view, with the columns, indexes and triggers some servers give views.
class TBaseView : public TComplexDefinition {
    Q_GADGET

public:
    TBaseView();
    ~TBaseView() override;

    // "Indexes" of TIndex, "VColumns" of TColumn and "Triggers" of TTrigger,
    // owned.
    TBaseList* Indexes() const { return FIndexes.get(); }
    TBaseList* Columns() const { return FColumns.get(); }
    TBaseList* Triggers() const { return FTriggers.get(); }

    // The first, or every, extended property of the sub-object named
    // SubPropName exactly.
    virtual TExtendedProperty* GetExtendedProperty(const QString& SubPropName) const;
    virtual TExtPropArray GetExtendedPropertyList(const QString& SubPropName) const;
    // The extended properties of each index of the view, index by index.
    virtual TExtPropArray GetExtendedPropertyListForIndexes() const;

    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override;

    bool SchemaBound = false;
    bool ViewMetadata = false;
    bool WithCheck = false;
    bool RebuildAll = false;
    TBaseSchema* ParentSchema = nullptr;   // not owned

private:
    void AppendPropertiesOf(const QString& SubPropName, TExtPropArray& Found) const;

    std::unique_ptr<TBaseList> FIndexes;
    std::unique_ptr<TBaseList> FColumns;
    std::unique_ptr<TBaseList> FTriggers;
};
