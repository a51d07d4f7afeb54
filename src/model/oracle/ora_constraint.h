#pragma once

#include "model/constraint.h"
#include "model/oracle/ora_index.h"

#include <QString>

#include <memory>

// A primary-key, unique or check constraint of an Oracle table or view; a
// key carries the index that enforces it.
class TOracleConstraint : public TConstraint {
    Q_GADGET
    Q_PROPERTY(bool Deferrable MEMBER Deferrable)
    Q_PROPERTY(bool Deferred MEMBER Deferred)
    Q_PROPERTY(bool Validated MEMBER Validated)
    Q_PROPERTY(bool Rely MEMBER Rely)
    Q_PROPERTY(bool SystemGeneratedName MEMBER SystemGeneratedName)
    Q_PROPERTY(bool Invalid MEMBER Invalid)
    Q_PROPERTY(QString IndexOwner MEMBER IndexOwner)
    Q_PROPERTY(QString IndexName MEMBER IndexName)
    Q_PROPERTY(TOracleIndex* Indexed READ Indexed WRITE SetIndexed)

public:
    TOracleConstraint();
    ~TOracleConstraint() override;

    bool Deferrable = false;
    bool Deferred = false;
    bool Validated = false;
    bool Rely = false;
    bool Invalid = false;
    QString IndexOwner;   // the enforcing index
    QString IndexName;

    // The enforcing index, owned; the setter takes the index it is given.
    TOracleIndex* Indexed() const { return FIndexed.get(); }
    void SetIndexed(TOracleIndex* Value);

    QString NoCompareList() const override;
    // From SQL Server: the name shortened and quoted, the check clause's
    // brackets turned into double quotes.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // Constraint name and index owner.
    QString GetDictName(const TPersistent* AObject) const override;
    // Each column's expression, else its name, between the constraint's
    // brackets (none for Oracle) when UseBrackets is set; " DESC" after a
    // descending column. IgnoreSort plays no part.
    QString DisplayColumns(const TBaseList* AList, bool UseBrackets, bool IgnoreSort) const override;
    // Binds the constraint and its index to the table; a converted check
    // clause is rewritten into Oracle's dialect.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;

private:
    std::unique_ptr<TOracleIndex> FIndexed;
};

// Registers the Oracle key, index and foreign-key classes.
void RegisterOracleKeyClasses();
