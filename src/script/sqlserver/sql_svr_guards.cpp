// The existence tests over the catalog views (the system tables for a
// target older than 2005), and the wrapping of a statement into
// sp_executesql behind one.

#include "script/sqlserver/sql_svr_script.h"

#include "core/format_invariant.h"
#include "model/base_object.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_svr_names.h"

#include <array>
#include <utility>

namespace {

// What a test compares: an OBJECT_ID or TYPE_ID form takes the qualified
// bracketed name, the name-compared forms the plain name, the SCHEMA_ID
// form the schema's name.
enum class TGuardSubject { Qualified, Plain, Owner };

// One form of the existence test. Text follows the prefix ("IF EXISTS" or
// "IF NOT EXISTS "), whose place is its first %s; the next %s are literals.
// A form with NullText has no prefix: Text tests for creation, NullText
// for existence. A form with ShortText uses it when the second name is
// empty.
struct TGuardForm {
    const char* Text;
    const char* NullText;
    const char* ShortText;
    int Literals;
    TGuardSubject Subject;
};

constexpr int TypeForm = 4;
constexpr int ColumnForm = 16;

const std::array<TGuardForm, 27> GuardForms = {{
    {"%s ( SELECT 1 FROM sys.objects WHERE object_id = OBJECT_ID(%s) )", nullptr, nullptr, 1,
     TGuardSubject::Qualified},
    {"%s ( SELECT 1 FROM sys.indexes WHERE object_id = OBJECT_ID(%s) AND name = %s )", nullptr, nullptr, 2,
     TGuardSubject::Qualified},
    {"%s ( SELECT 1 FROM sys.objects WHERE name = %s AND schema_id = SCHEMA_ID(%s) )", nullptr,
     "%s ( SELECT 1 FROM sys.objects WHERE name = %s )", 2, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.fulltext_catalogs WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
    {"IF TYPE_ID(%s) IS NULL", "IF TYPE_ID(%s) IS NOT NULL", nullptr, 1, TGuardSubject::Qualified},
    {"%s ( SELECT 1 FROM sys.xml_schema_collections WHERE name = %s AND schema_id = SCHEMA_ID(%s) )", nullptr,
     nullptr, 2, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.assemblies WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.registered_search_property_lists WHERE name = %s )", nullptr, nullptr, 1,
     TGuardSubject::Plain},
    {"IF SCHEMA_ID(%s) IS NULL", "IF SCHEMA_ID(%s) IS NOT NULL", nullptr, 1, TGuardSubject::Owner},
    {"%s ( SELECT 1 FROM sys.fulltext_indexes WHERE object_id = OBJECT_ID(%s) )", nullptr, nullptr, 1,
     TGuardSubject::Qualified},
    {"%s ( SELECT 1 FROM sys.fulltext_stoplists WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
    {"IF DATABASE_PRINCIPAL_ID(%s) IS NULL", "IF DATABASE_PRINCIPAL_ID(%s) IS NOT NULL", nullptr, 1,
     TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.remote_service_bindings WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.partition_schemes WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.partition_functions WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.routes WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
    // The column test is written by ColumnTest.
    {nullptr, nullptr, nullptr, 2, TGuardSubject::Qualified},
    {"%s ( SELECT 1 FROM sys.service_message_types WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.database_principals WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.column_master_keys WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.column_encryption_keys WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.security_policies WHERE name = %s AND schema_id = SCHEMA_ID(%s) )", nullptr, nullptr,
     2, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.check_constraints WHERE name = %s AND schema_id = SCHEMA_ID(%s) )", nullptr, nullptr,
     2, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.stats WHERE object_id = OBJECT_ID(%s) AND name = %s )", nullptr, nullptr, 2,
     TGuardSubject::Qualified},
    {"%s ( SELECT 1 FROM sys.column_encryption_keys WHERE name = %s)", nullptr, nullptr, 1, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.services WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
    {"%s ( SELECT 1 FROM sys.service_contracts WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain},
}};

// The forms a target older than 2005 gets instead: SQL Server 2000 has no
// catalog views, only the system tables. Its sysindexes holds the heap row
// (indid 0, named after the table), the text row (indid 255) and the
// statistics next to the indexes, so an index test keeps to indid 1..254
// and leaves statistics out, as sys.indexes does; the statistics test takes
// both, as sys.stats does. TYPE_ID and SCHEMA_ID came with 2005: a type is
// found in systypes by its name and its owner's uid, a schema (an owner at
// 2000) in sysusers, a check constraint in sysobjects. Forms missing here
// have nothing to test on 2000.
struct TSql2000Form {
    int Form;
    TGuardForm Guard;
};

const std::array<TSql2000Form, 8> Sql2000Forms = {{
    {0, {"IF OBJECT_ID(%s) IS NULL", "IF OBJECT_ID(%s) IS NOT NULL", nullptr, 1, TGuardSubject::Qualified}},
    {1,
     {"%s ( SELECT 1 FROM sysindexes WHERE id = OBJECT_ID(%s) AND name = %s AND indid BETWEEN 1 AND 254 "
      "AND INDEXPROPERTY(id, name, 'IsStatistics') = 0 )",
      nullptr, nullptr, 2, TGuardSubject::Qualified}},
    {2,
     {"%s ( SELECT 1 FROM sysobjects WHERE name = %s AND uid = USER_ID(%s) )", nullptr,
      "%s ( SELECT 1 FROM sysobjects WHERE name = %s )", 2, TGuardSubject::Plain}},
    {TypeForm,
     {"%s ( SELECT 1 FROM systypes WHERE name = %s AND uid = USER_ID(%s) )", nullptr,
      "%s ( SELECT 1 FROM systypes WHERE name = %s )", 2, TGuardSubject::Qualified}},
    {8, {"%s ( SELECT 1 FROM sysusers WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Owner}},
    {18, {"%s ( SELECT 1 FROM sysusers WHERE name = %s )", nullptr, nullptr, 1, TGuardSubject::Plain}},
    {22,
     {"%s ( SELECT 1 FROM sysobjects WHERE name = %s AND xtype = 'C' AND uid = USER_ID(%s) )", nullptr, nullptr, 2,
      TGuardSubject::Plain}},
    {23,
     {"%s ( SELECT 1 FROM sysindexes WHERE id = OBJECT_ID(%s) AND name = %s AND indid BETWEEN 1 AND 254 )",
      nullptr, nullptr, 2, TGuardSubject::Qualified}},
}};

// Whether Text is a comma-separated list of string literals ('a', N'b'),
// as callers of the column test's list form build it. A column name that
// merely holds a comma is no such list and is tested as one name.
bool IsLiteralList(QStringView Text)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    auto skipBlanks = [&] {
        while (i < n && Text[i].isSpace()) {
            ++i;
        }
    };
    int items = 0;
    for (;;) {
        skipBlanks();
        if (i < n && (Text[i] == u'N' || Text[i] == u'n')) {
            ++i;
        }
        if (i >= n || Text[i] != u'\'') {
            return false;
        }
        ++i;
        for (;;) {
            if (i >= n) {
                return false;
            }
            if (Text[i] == u'\'') {
                if (i + 1 < n && Text[i + 1] == u'\'') {
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            ++i;
        }
        ++items;
        skipBlanks();
        if (i >= n) {
            return items > 1;
        }
        if (Text[i] != u',') {
            return false;
        }
        ++i;
    }
}

// The parts of an owner-qualified name as the script writes it: each part
// bracketed (a "]" inside doubled) or bare; the last part is the name, the
// one before it the owner (empty when the name stands alone).
std::pair<QString, QString> OwnerAndName(QStringView Qualified)
{
    QStringList parts(1);
    for (qsizetype i = 0; i < Qualified.size(); ++i) {
        const QChar c = Qualified[i];
        if (c == u'[') {
            for (++i; i < Qualified.size(); ++i) {
                if (Qualified[i] == u']') {
                    if (i + 1 < Qualified.size() && Qualified[i + 1] == u']') {
                        parts.back() += u']';
                        ++i;
                        continue;
                    }
                    break;
                }
                parts.back() += Qualified[i];
            }
        } else if (c == u'.') {
            parts.append(QString());
        } else {
            parts.back() += c;
        }
    }
    return {parts.size() > 1 ? parts[parts.size() - 2] : QString(), parts.back()};
}

} // namespace

namespace {

bool Sql2000Target(int GenScriptAs)
{
    return GenScriptAs > 0 && GenScriptAs < 2005;
}

// The form a test at this target level writes.
const TGuardForm& GuardForm(int FromWhere, int GenScriptAs)
{
    if (Sql2000Target(GenScriptAs)) {
        for (const TSql2000Form& form : Sql2000Forms) {
            if (form.Form == FromWhere) {
                return form.Guard;
            }
        }
    }
    return GuardForms[size_t(FromWhere)];
}

bool GuardsWanted(const TOptions* Options, TGenScriptMode Mode)
{
    if (Mode != gsmScripter) {
        return false;
    }
    const TScriptOptions* script = Options ? Options->GetScriptOptions() : nullptr;
    return !script || script->AddNotExistCheck;
}

} // namespace

QString TSQLSvrScript::DescribeIfExists(const QString& ItemName, bool IsCreate, int FromWhere,
                                        const QString& OtherName)
{
    if (!GuardsWanted(FOptions, GenScriptMode) || FromWhere < 0 || FromWhere >= int(GuardForms.size())) {
        return {};
    }
    const QString prefix = IsCreate ? QStringLiteral("IF NOT EXISTS ") : QStringLiteral("IF EXISTS");
    if (FromWhere == ColumnForm) {
        // The second and third lines line up under the prefix.
        const QString pad(prefix.size(), u' ');
        const bool list = OtherName.contains(u',') && IsLiteralList(OtherName);
        if (list) {
            RefuseBatchBreak(OtherName);
        }
        const bool sql2000 = Sql2000Target(GenScriptAs);
        const QString format =
            sql2000 && list ? QStringLiteral("%s ( SELECT top 1 1 FROM syscolumns\r\n"
                                             "%s   WHERE id = OBJECT_ID(%s) and name IN (%s) )")
            : sql2000       ? QStringLiteral("%s ( SELECT 1 FROM syscolumns\r\n"
                                             "%s   WHERE id = OBJECT_ID(%s) and name = %s )")
            : list          ? QStringLiteral("%s ( SELECT top 1 1 FROM sys.objects obj\r\n"
                                  "%s   INNER JOIN sys.columns col on obj.object_id = col.object_id\r\n"
                                  "%s   WHERE obj.object_id = OBJECT_ID(%s) and col.name IN (%s) )")
                 : QStringLiteral("%s ( SELECT 1 FROM sys.objects obj\r\n"
                                  "%s   INNER JOIN sys.columns col on obj.object_id = col.object_id\r\n"
                                  "%s   WHERE obj.object_id = OBJECT_ID(%s) and col.name = %s )");
        const QString other = list ? OtherName : Literal(OtherName);
        if (sql2000) {
            return FormatInvariant(format, prefix, pad, Literal(ItemName), other);
        }
        return FormatInvariant(format, prefix, pad, pad, Literal(ItemName), other);
    }
    const TGuardForm& form = GuardForm(FromWhere, GenScriptAs);
    if (FromWhere == TypeForm && !form.NullText) {
        // The 2000 type test reads the name and its owner apart.
        const auto [owner, name] = OwnerAndName(ItemName);
        if (owner.isEmpty()) {
            return FormatInvariant(QString::fromLatin1(form.ShortText), prefix, Literal(name));
        }
        return FormatInvariant(QString::fromLatin1(form.Text), prefix, Literal(name), Literal(owner));
    }
    if (form.NullText) {
        return FormatInvariant(QString::fromLatin1(IsCreate ? form.Text : form.NullText), Literal(ItemName));
    }
    if (form.Literals == 1) {
        return FormatInvariant(QString::fromLatin1(form.Text), prefix, Literal(ItemName));
    }
    if (form.ShortText && OtherName.isEmpty()) {
        return FormatInvariant(QString::fromLatin1(form.ShortText), prefix, Literal(ItemName));
    }
    return FormatInvariant(QString::fromLatin1(form.Text), prefix, Literal(ItemName), Literal(OtherName));
}

QString TSQLSvrScript::Describe_IfE_Def(TBaseObject* ItemName, const QString& DefText, int FromWhere)
{
    if (!GuardsWanted(FOptions, GenScriptMode)) {
        return DefText;
    }
    const bool isCreate = FromWhere >= 0;
    const int form = isCreate ? FromWhere : -FromWhere - 1;
    QString subject;
    if (ItemName && form >= 0 && form < int(GuardForms.size())) {
        switch (GuardForm(form, GenScriptAs).Subject) {
        case TGuardSubject::Qualified:
            subject = ObjectScriptName(ItemName);
            break;
        case TGuardSubject::Plain:
            subject = ItemName->Name();
            break;
        case TGuardSubject::Owner:
            subject = ItemName->Owner();
            break;
        }
    }
    QString test = DescribeIfExists(subject, isCreate, form, QString());
    if (!test.isEmpty()) {
        test += QStringLiteral("\r\n");
    }
    return test + FormatInvariant(QStringLiteral("exec sp_executesql %s"), Literal(DefText));
}
