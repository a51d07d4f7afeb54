#pragma once

#include "script/oracle_mysql/mysql_script.h"

#include <memory>

class TForeignKey;
class TMySQLColumnScript;
class TMySQLFullTextIndex;
class TMySQLTable;

// Writes one MySQL table: CREATE TABLE with its column rows, inline primary
// and spatial keys and table options, then the separate index, foreign-key,
// full-text and trigger statements. In scripter mode the foreign keys and
// triggers are items of their own.
class TMySQLTableScript : public TMySQLScript {
    Q_GADGET
    Q_PROPERTY(bool DoingReCreate MEMBER DoingReCreate)

public:
    using TMySQLScript::TMySQLScript;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    bool DescribeIndexesWithoutPK() override;

    virtual void DescribeCols(const TMySQLTable& Table);
    // 0 create head, 1 alter head, 2 drop, 4 create without "(".
    virtual QString DescribeName(int Style);
    virtual QString DescribeFullTextIndex(const TMySQLFullTextIndex* IItem, bool ForceInline = false,
                                          bool DescriptOnly = false, bool NoNames = false);
    virtual bool DescribeFullTextIndexes(const TMySQLTable& Table);
    // The column's single-line text; its side rows are merged here.
    virtual QString DescribeColumn(TBasicObject* Column);
    virtual bool DescribeFK(const TForeignKey* FItem, bool DescriptOnly);
    virtual bool DescribeDropFK(const TForeignKey* FItem);
    virtual void DescribeFKs();

    void DescribeTableOptions(const TMySQLTable& Table);
    std::unique_ptr<TMySQLColumnScript> CreateColumnScript(TBasicObject* Column);

    bool DoingReCreate = false;

private:
    bool IgnoreForeignKeys() const;
};
