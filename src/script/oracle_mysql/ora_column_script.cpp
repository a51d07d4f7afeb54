/*
 * Builds the Oracle text for one table column. It covers the column's line in CREATE TABLE and
 * ALTER TABLE, the default as a clause or a separate ALTER statement, removal of the default, an
 * inline check, a LOB or VARRAY storage clause and a nested-table clause. Every method first casts
 * the script object through Column(), and returns empty or does nothing when the object is not an
 * Oracle column. Describe combines name, data type, default and additional clauses into one line.
 * The LOB clause goes to the post list, so it is written after the statement that holds the column
 * line.
 */
#include "script/oracle_mysql/ora_column_script.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/constraint_col.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_lob.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "project/options/options.h"

namespace {

// Removes trailing whitespace only; leading spaces stay. For example "'abc' \n" becomes "'abc'",
// and an all-space or empty text becomes empty.
QString TrimRightText(const QString& Text)
{
    qsizetype end = Text.size();
    while (end > 0 && Text.at(end - 1).isSpace()) {
        --end;
    }
    return Text.left(end);
}

// The schema level whose columns may be identity columns.
constexpr int IdentityLevel = 1200;

} // namespace

TOracleColumnScript::TOracleColumnScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject,
                                         TMapList* AMapList, TScriptManager* ScriptMgr)
    : TOracleScript(ASchema, ATargetSchema, AScriptObject, AMapList, ScriptMgr)
{
}

const TOracleColumn* TOracleColumnScript::Column() const
{
    // Null when the script object is not a TOracleColumn; each caller checks this and then returns
    // empty or stops.
    return dynamic_cast<const TOracleColumn*>(FScriptObject);
}

bool TOracleColumnScript::Describe()
{
    // Cleared first so that calling Describe again does not add a second copy of the line or the
    // LOB clause.
    ClearAllScript();
    const TOracleColumn* column = Column();
    if (!column) {
        return false;
    }
    // A hidden column gets no line of its own, but its LOB storage clause is still written,
    // because DescribeLob adds it to the post list.
    if (column->HiddenColumn) {
        if (column->Lob()) {
            DescribeLob();
        }
        return false;
    }
    // The default comes before NULL/NOT NULL, collation and identity here. DescribeAsAlter puts
    // the default last.
    const QString line = DescribeColName(false) + DescribeDataType(false) + DescribeDefault() +
                         DescribeAdditional(false, false);
    if (column->Lob()) {
        DescribeLob();
    }
    AddStr(line, teNo);
    return true;
}

QString TOracleColumnScript::DescribeAsAlter(bool WithAll, bool IgnoreNull)
{
    if (!dynamic_cast<const TColumn*>(FScriptObject)) {
        return {};
    }
    // Checks only for TColumn, so a non-Oracle column passes this test, but the Describe* calls
    // still return empty for it. In alter mode the NULL clause is always left out.
    return DescribeColName(false) + DescribeDataType(false) + DescribeAdditional(IgnoreNull || AsAlter, WithAll) +
           DescribeDefault();
}

QString TOracleColumnScript::DescribeColName(bool AsSelect)
{
    const TOracleColumn* column = Column();
    if (!column) {
        return {};
    }
    if (AsSelect) {
        // The select form skips QuoteOracleName and adds no trailing space, unlike the definition
        // form below.
        return CastColToString();
    }
    return ISpaces() + QuoteOracleName(column->ColName()) + u' ';
}

QString TOracleColumnScript::CastColToString()
{
    const auto* column = dynamic_cast<const TColumn*>(FScriptObject);
    if (!column) {
        return {};
    }
    const QString& name = column->ColName();
    return ISpaces() + (IsQuotedOracleName(name) ? name : BracketName(name));
}

QString TOracleColumnScript::DescribeDataType(bool ForceWithBaseType)
{
    const TOracleColumn* column = Column();
    if (!column) {
        return {};
    }
    // The base type is used when the caller forces it or when no declared DataType was read.
    const QString type = (ForceWithBaseType || column->DataType.isEmpty()) ? column->BaseType : column->DataType;
    QString text;
    if (!column->UDTOwner.isEmpty()) {
        // A user-defined type is prefixed with its mapped owner, passed as already quoted when the
        // owner text contains a double quote. The type name is bracketed unless it is already a
        // quoted Oracle name.
        text = MapOwner(column->UDTOwner, true, column->UDTOwner.contains(u'"'), false) +
               (IsQuotedOracleName(type) ? type : QName(type, WithBrackets));
    } else {
        text = type;
    }
    // When a size and a size unit are both set, the unit is appended inside the brackets: type
    // "varchar2", Size "20", SizeType "byte" gives "varchar2(20 byte)". For timestamp, the
    // SizeType text replaces the whole type text instead.
    if (!column->Size().isEmpty() && !column->SizeType.isEmpty()) {
        if (SameText(column->DataType, u"timestamp")) {
            text = column->SizeType;
        } else {
            text += FormatInvariant(QStringLiteral("(%s %s)"), {column->Size(), column->SizeType});
        }
    } else if (SameText(column->DataType, u"urowid")) {
        // urowid takes its length from Raw rather than from Size.
        text += FormatInvariant(QStringLiteral("(%d)"), {column->Raw});
    } else if (!column->Size().isEmpty()) {
        text += FormatInvariant(QStringLiteral("(%s)"), {column->Size()});
    }
    return text;
}

QString TOracleColumnScript::DescribeDefault()
{
    const TOracleColumn* column = Column();
    if (!column) {
        return {};
    }
    // A virtual column's expression is stored in DefaultValue. It is written even when the options
    // ignore defaults, because it defines the column.
    if (column->VirtualColumn && !column->DefaultValue.isEmpty()) {
        return FormatInvariant(QStringLiteral(" generated always as (%s)"), {column->DefaultValue});
    }
    const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
    if ((table && table->IgnoreDefaults) || column->DefaultValue.isEmpty()) {
        return {};
    }
    // In alter mode the default becomes its own owner-qualified ALTER statement, ended with a
    // semicolon, and nothing is added to the column text.
    if (AsAlter) {
        AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s MODIFY (%s DEFAULT %s)"),
                               {TableName(), QuoteOracleName(column->ColName()), TrimRightText(column->DefaultValue)}),
               teSemi);
        return {};
    }
    return TrimRightText(QStringLiteral(" DEFAULT ") + column->DefaultValue);
}

QString TOracleColumnScript::TableName()
{
    const TOracleColumn* column = Column();
    const TBaseTable* table = column ? column->InTable : nullptr;
    const auto quoted = [this](const QString& Name) { return IsQuotedOracleName(Name) ? Name : BracketName(Name); };
    // Without a table, the temporary name is used alone, with no owner prefix.
    if (!table) {
        return quoted(TempTableName);
    }
    // During a recreate, a temporary name that has been set replaces the table's own name but
    // keeps the mapped owner.
    const QString name = (DoingRecreate && !TempTableName.isEmpty()) ? TempTableName : table->Name();
    return MapOwner(table->Owner()) + quoted(name);
}

void TOracleColumnScript::DescribeDropDefault()
{
    const TOracleColumn* column = Column();
    if (!column || column->DefaultValue.isEmpty()) {
        return;
    }
    // Owner-qualified, so the statement changes this schema's table and no
    // same-named table of the schema the script runs in.
    AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s MODIFY (%s DEFAULT NULL)"),
                           {TableName(), QuoteOracleName(column->ColName())}),
           teSemi);
}

QString TOracleColumnScript::DescribeAdditional(bool IgnoreNull, bool ForceAll)
{
    const TOracleColumn* column = Column();
    if (!column) {
        return {};
    }
    QString text;
    const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
    // The base type is wrapped in commas before the lookup so that only whole entries match. "var"
    // gives ",var,", which is not in the list; "varchar" matches. The test is case-sensitive.
    const bool textType = !column->BaseType.isEmpty() &&
                          QStringLiteral(",char,varchar,text,").contains(u',' + column->BaseType + u',');
    // Collation is written when the options do not ignore it, or when ForceAll is set for a char,
    // varchar or text column. ForceAll overrides IgnoreCollation only for those types.
    if (!column->Collation.isEmpty() && ((ForceAll && textType) || !(table && table->IgnoreCollation))) {
        text += QStringLiteral(" COLLATE ") + QName(column->Collation, false);
    }
    if (!IgnoreNull) {
        text += column->Nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    }
    // BY DEFAULT, so that a copy of the table's rows can insert their values.
    if (column->Identity && GenScriptAs == IdentityLevel) {
        text += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
    }
    return text;
}

QString TOracleColumnScript::DescribeInlineCheck()
{
    const TOracleColumn* column = Column();
    if (!column) {
        return {};
    }
    const TBaseTableOptions* options = FOptions ? FOptions->GetTableOptions() : nullptr;
    // Checks come from the owning table, so a column with no table has none.
    if ((options && options->IgnoreCheckConstraints) || !column->InTable) {
        return {};
    }
    const TBaseList* checks = column->InTable->CheckConstraints();
    const QString name = QName(column->ColName(), false);
    for (int i = 0; checks && i < checks->Count(); ++i) {
        const auto* check = checks->ItemAs<TOracleConstraint>(i);
        if (!check) {
            continue;
        }
        const TBaseList* columns = check->Columns();
        for (int j = 0; columns && j < columns->Count(); ++j) {
            const auto* item = columns->ItemAs<TConstraintCol>(j);
            // Names are compared case-insensitively through QName without brackets. The first
            // check constraint that lists this column is returned, and any later ones are not
            // written inline.
            if (item && SameText(QName(item->ColName(), false), name)) {
                return DescribeConstraint(check, column->InTable, true);
            }
        }
    }
    return {};
}

QString TOracleColumnScript::DescribeNested()
{
    const TOracleColumn* column = Column();
    if (!column || column->NestTable.isEmpty()) {
        return {};
    }
    // Empty unless the column names a nested-table store.
    return FormatInvariant(QStringLiteral("NESTED TABLE %s STORE AS %s"),
                           {QName(column->ColName(), false), QName(column->NestTable, true)});
}

bool TOracleColumnScript::NewerServer() const
{
    // In scripter mode the target schema decides, because the text runs on the target server.
    // Otherwise the source schema decides.
    const TSchema* schema = (GenScriptMode == gsmScripter && FTargetSchema) ? FTargetSchema : FSchema;
    const auto* oracle = dynamic_cast<const TOracleSchema*>(schema);
    constexpr double newerThan = 11.0;
    // The comparison is strict, so a version of exactly 11.0 counts as older and gets the clause
    // without SECUREFILE/BASICFILE or compression options.
    return oracle && oracle->MainServerVersion() > newerThan;
}

void TOracleColumnScript::DescribeLob()
{
    const TOracleColumn* column = Column();
    const TOracleLob* lob = column ? column->Lob() : nullptr;
    if (!lob) {
        return;
    }
    const auto* compare =
        dynamic_cast<const TOraBaseCompareOptions*>(FOptions ? FOptions->GetCompareOptions() : nullptr);
    // Attributes can be ignored through the compare options, and then no LOB clause is written.
    if (compare && compare->IgnoreAttributes) {
        return;
    }
    const QString name = QName(column->ColName(), true);
    // The segment name carries its own trailing space so the head reads correctly whether or not a
    // segment is set.
    const QString segment = lob->Segment.isEmpty() ? QString() : QName(lob->Segment, false) + u' ';
    const bool newer = NewerServer();
    const bool varray = column->VArray() != nullptr;
    QString head;
    if (newer) {
        const QString kind = lob->SecureFile ? QStringLiteral("SECUREFILE") : QStringLiteral("BASICFILE");
        head = varray ? FormatInvariant(QStringLiteral("VARRAY %s STORE AS %s %sLOB ("), {name, kind, segment})
                      : FormatInvariant(QStringLiteral("LOB (%s) STORE AS %s %s("), {name, kind, segment});
    } else {
        head = varray ? FormatInvariant(QStringLiteral("VARRAY %s STORE AS %sLOB ("), {name, segment})
                      : FormatInvariant(QStringLiteral("LOB (%s) STORE AS %s("), {name, segment});
    }
    QString text = head + OraCRLF +
                   FormatInvariant(lob->InRow ? QStringLiteral("  ENABLE STORAGE IN ROW CHUNK %d PCTVERSION %d")
                                              : QStringLiteral("  DISABLE STORAGE IN ROW CHUNK %d PCTVERSION %d"),
                                   {lob->Chunk, lob->PCTVersion});
    // A Cache value other than these three adds no cache keyword.
    switch (lob->Cache) {
    case lcmYes: text += QStringLiteral(" CACHE"); break;
    case lcmNo: text += QStringLiteral(" NOCACHE"); break;
    case lcmCacheReads: text += QStringLiteral(" CACHE READS"); break;
    }
    // Compression, deduplication and encryption are written only for newer servers, and only when
    // the table options are Oracle options that do not ignore data compression.
    if (newer) {
        const auto* table = dynamic_cast<const TOraTableOptions*>(FOptions ? FOptions->GetTableOptions() : nullptr);
        if (table && !table->IgnoreDataCompression) {
            switch (lob->Compression) {
            case lcLow: text += QStringLiteral(" COMPRESS LOW"); break;
            case lcMedium: text += QStringLiteral(" COMPRESS MEDIUM"); break;
            case lcHigh: text += QStringLiteral(" COMPRESS HIGH"); break;
            case lcNo: text += QStringLiteral(" NOCOMPRESS"); break;
            default: break;
            }
            if (lob->Deduplication == ldLob) {
                text += QStringLiteral(" DEDUPLICATE");
            } else if (lob->Deduplication == ldNo) {
                text += QStringLiteral(" KEEP_DUPLICATES");
            }
            if (lob->Encrypt == leYes) {
                text += QStringLiteral(" ENCRYPT");
            }
        }
    }
    if (column->InTable) {
        const QString storage = DescribeStorage(column->InTable, nullptr);
        if (!storage.isEmpty()) {
            text += OraCRLF + storage;
        }
    }
    text += OraCRLF + u')';
    // Added to the post list, after the statement that holds the column line.
    AddStr(text, teNo, ttPost);
}

bool TOracleColumnScript::GetDependentItems(TStringList& ADependList, bool /*IgnoreFK*/)
{
    const auto* column = dynamic_cast<const TColumn*>(FScriptObject);
    // The default expression text is recorded as a dependency with this script object. The method
    // returns true whether or not anything was added.
    if (column && !column->DefaultValue.isEmpty()) {
        ADependList.AddObject(column->DefaultValue, FScriptObject);
    }
    return true;
}
