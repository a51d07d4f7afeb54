#pragma once

#include "model/base_object.h"
#include "model/oracle/ora_enums.h"

#include <QString>

#include <memory>

class TBaseList;

// One supplemental log group of a table.
class TOracleLogGroup : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(QString LogGroup MEMBER LogGroup)
    Q_PROPERTY(TLogGroupType LogGroupType MEMBER LogGroupType)
    Q_PROPERTY(bool Always MEMBER Always)
    Q_PROPERTY(bool Generated MEMBER Generated)
    Q_PROPERTY(TBaseList* LogColumns READ LogColumns)

public:
    TOracleLogGroup();
    ~TOracleLogGroup() override;

    // "LogGroupColumns" of TOracleLogColumn, owned.
    TBaseList* LogColumns() const { return FLogColumns.get(); }

    // The group's name.
    QString Get_SortValue() const override;
    QString GetDictName(const TPersistent* AObject) const override;

    QString LogGroup;
    TLogGroupType LogGroupType = lgPrimaryKey;
    bool Always = false;
    bool Generated = false;   // named by the server

private:
    std::unique_ptr<TBaseList> FLogColumns;
};

// One column of a supplemental log group.
class TOracleLogColumn : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(QString ColName MEMBER ColName)
    Q_PROPERTY(int Position MEMBER Position)
    Q_PROPERTY(bool Logging MEMBER Logging)

public:
    TOracleLogColumn() = default;

    // The position, as decimal text.
    QString Get_SortValue() const override;

    QString ColName;
    int Position = 0;
    bool Logging = false;
};

void RegisterOracleLogGroupClasses();
