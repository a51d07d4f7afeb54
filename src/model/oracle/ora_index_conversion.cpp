#include "model/oracle/ora_index.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "core/class_name_match.h"
#include "core/class_registry.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_constraint_col.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_table.h"

// How an index of a SQL Server or MySQL table is placed on the Oracle table
// a conversion made of it. Oracle enforces a primary key with a constraint
// and an index of its own, so a source primary-key index becomes such a
// constraint and the index itself is dropped.

namespace {

template <class T>
std::unique_ptr<T> CopyOf(const T& Source)
{
    std::unique_ptr<TPersistent> made = Source.ClassType().CreateInstance();
    auto* copy = dynamic_cast<T*>(made.get());
    if (!copy) {
        return nullptr;
    }
    made.release();
    copy->Assign(&Source);
    return std::unique_ptr<T>(copy);
}

} // namespace

void TOracleIndex::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    if (!TableViewObject) {
        return;
    }
    TIndex::SetTableView(TableViewObject, OriginalObject);
    const bool otherServer = ClassNameContains(OriginalObject, QLatin1StringView("tsql"))
        || ClassNameContains(OriginalObject, QLatin1StringView("mysql"));
    const auto* source = dynamic_cast<const TIndex*>(OriginalObject);
    auto* table = dynamic_cast<TOracleTable*>(TableViewObject);
    if (!otherServer || !source || !table) {
        return;
    }
    TakeTable(*table);
    if (source->IndexType == itPrimary) {
        BecomePrimaryKey(*table, *source);
        return;
    }
    for (int i = 0; i < Columns()->Count(); ++i) {
        if (auto* column = Columns()->ItemAs<TOracleConstraintCol>(i)) {
            column->TableOwner = table->Owner();
            column->TableName = table->Name();
        }
    }
}

void TOracleIndex::TakeTable(TBaseTable& Table)
{
    InTableView = &Table;
    IndexOwner = Table.Owner();
    OwnerOwner = Table.Owner();
    OwnerName = Table.OraName();
}

void TOracleIndex::BecomePrimaryKey(TBaseTable& Table, const TIndex& Source)
{
    const QString owner = Table.Owner();
    const QString tableName = Table.Name();
    const bool fromMySql = ClassNameContains(&Source, QLatin1StringView("mysql"));
    // MySQL names every primary key PRIMARY; Oracle needs a name of the table's own.
    const QString keyName = fromMySql ? QStringLiteral("PK_") + tableName : IndexName();
    const QString dictKey = keyName + QLatin1Char('.') + owner;
    // The converter filed this index before it knew its owner.
    Table.Indexes()->RenameDict(IndexName() + QLatin1Char('.'), dictKey);

    auto constraint = std::make_unique<TOracleConstraint>();
    const QString quotedKey = QuoteOracleName(keyName);
    constraint->ConstraintName = quotedKey;
    constraint->IndexName = quotedKey;
    constraint->IndexOwner = IndexOwner;
    constraint->Validated = true;
    constraint->ConstraintType = ctPrimary;

    std::unique_ptr<TOracleIndex> index = EnforcingIndexCopy(quotedKey);
    for (int i = 0; i < Columns()->Count(); ++i) {
        const auto* column = Columns()->ItemAs<TOracleConstraintCol>(i);
        if (!column) {
            continue;
        }
        auto indexColumn = std::make_unique<TOracleConstraintCol>();
        indexColumn->Assign(column);
        indexColumn->SetColName(QuoteOracleName(column->ColName()));
        indexColumn->TableName = QuoteOracleName(tableName);
        indexColumn->TableOwner = QuoteOracleName(owner);
        index->Columns()->Add(std::move(indexColumn));
        auto keyColumn = std::make_unique<TOracleConstraintCol>();
        keyColumn->Assign(column);
        keyColumn->SetColName(QuoteOracleName(column->ColName()));
        constraint->Columns()->Add(std::move(keyColumn));
    }
    constraint->SetIndexed(index.release());
    constraint->InTable = &Table;
    constraint->SetConstraintGroup(Source.IndexGroup());
    Table.Constraints()->AddDict(dictKey, std::move(constraint));
    AbortCopy = true;
}

// The index that enforces the new key: this index's values with the
// storage defaults of an Oracle primary key. It keeps this index's class,
// so that an Oracle 11 index stays visible in stored files.
std::unique_ptr<TOracleIndex> TOracleIndex::EnforcingIndexCopy(const QString& KeyName) const
{
    std::unique_ptr<TOracleIndex> index = CopyOf(*this);
    if (!index) {
        index = std::make_unique<TOracleIndex>();
        index->Assign(this);
    }
    index->IndexType = itIndex;
    index->SetIndexName(KeyName);
    index->InTableView = InTableView;
    index->BufferPool = QStringLiteral("DEFAULT");
    index->Freelists = 1;
    index->FreelistGroups = 1;
    index->PCTFree = 10;
    index->Degree = QStringLiteral("1");
    index->Instances = QStringLiteral("1");
    index->Visible = true;
    index->Logging = true;
    index->MaxTrans = 255;
    index->MinExtent = QStringLiteral("1");
    return index;
}
