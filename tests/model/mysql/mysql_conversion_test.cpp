/*
 * Runs whole schemas from SQL Server, Oracle and MySQL through ConvertPublishedProperties into a
 * TMySQLSchema and checks the resulting table. It then calls single conversion hooks and sort
 * functions of the MySQL key and definition classes. The helpers add each new object to its list
 * and return a reference to it. The fixture loads the function map into Target before each test,
 * and Convert expects exactly one table to come out. Dropped objects, and constructs with no MySQL
 * form, are reported as messages in the target schema's alert list.
 */
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"

#include "model/alert_list.h"
#include "model/constraint_col.h"
#include "model/routines.h"
#include "mysql_fixtures.h"
#include "project/persist/property_copier.h"
#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

namespace mysql_conversion_test {

namespace {

// The list takes over the unique_ptr, but the object keeps its address, so the returned reference
// stays valid while the list holds it.
TConstraintCol& AddKeyColumn(TBaseList* Columns, const char* Name, TSortDirection Dir = sdAsc)
{
    auto column = std::make_unique<TConstraintCol>();
    column->SetColName(QString::fromLatin1(Name));
    column->SortDir = Dir;
    TConstraintCol& added = *column;
    Columns->Add(std::move(column));
    return added;
}

template <class T>
T& AddTo(TBaseList* List)
{
    auto item = std::make_unique<T>();
    T& added = *item;
    List->Add(std::move(item));
    return added;
}

// Matches the name exactly, with case, and skips items that are not TIndex; returns null when
// nothing matches.
TIndex* IndexNamed(const TBaseTable& Table, const char* Name)
{
    for (int i = 0; i < Table.Indexes()->Count(); ++i) {
        auto* index = Table.Indexes()->ItemAs<TIndex>(i);
        if (index && index->IndexName() == QLatin1String(Name)) {
            return index;
        }
    }
    return nullptr;
}

class MySQLConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterMySQLFixtureClasses();
        // Loaded before each test and passed as the data map on every Convert call.
        Target.FuncMapList->MapfromResource(QString(), fmtSSMY);
    }

    // Converts Source into Target and answers its only table.
    TMySQLTable& Convert(const TBaseSchema& Source)
    {
        EXPECT_TRUE(ConvertPublishedProperties(&Source, &Target, false, Target.FuncMapList));
        EXPECT_EQ(Target.Tables()->Count(), 1);
        auto* table = Target.Tables()->ItemAs<TMySQLTable>(0);
        EXPECT_NE(table, nullptr);
        return *table;
    }

    TMySQLSchema Target;
};

// A SQL Server table T with primary key PK_T(ID), unique key UQ_T(Code), a
// check and a foreign key on RefID.
struct SqlServerTable {
    // Schema owns every object built below; Table and Key point into its lists and are valid only
    // while it lives.
    TMySrcTSQLSchema Schema;
    TMySrcTSQLTable* Table;
    TForeignKey* Key;

    SqlServerTable()
    {
        Table = &AddTo<TMySrcTSQLTable>(Schema.Tables());
        Table->SetName(QStringLiteral("T"));
        for (const char* name : {"ID", "Code", "RefID"}) {
            AddTo<TMySrcTSQLColumn>(Table->Columns()).SetColName(QString::fromLatin1(name));
        }
        auto& pk = AddTo<TIndex>(Table->Indexes());
        pk.SetIndexName(QStringLiteral("PK_T"));
        pk.IndexType = itPrimary;
        pk.IsUnique = true;
        AddKeyColumn(pk.Columns(), "ID");

        auto& unique = AddTo<TConstraint>(Table->Constraints());
        unique.ConstraintName = QStringLiteral("UQ_T");
        unique.ConstraintType = ctUnique;
        // Descending, so that the conversion's change to ascending can be seen.
        AddKeyColumn(unique.Columns(), "Code", sdDesc);

        auto& check = AddTo<TConstraint>(Table->Constraints());
        check.ConstraintName = QStringLiteral("CK_T");
        check.ConstraintType = ctCheck;

        Key = &AddTo<TForeignKey>(Table->ForeignKeys());
        Key->KeyName = QStringLiteral("FK_T_R");
        AddKeyColumn(Key->Columns(), "RefID");
    }
};

TEST_F(MySQLConversion, SqlServerKeysBecomeIndexes)
{
    SqlServerTable source;
    TMySQLTable& table = Convert(source.Schema);

    // A SQL Server source gets the InnoDB engine.
    EXPECT_EQ(table.Engine, QStringLiteral("InnoDB"));
    // No constraints remain: the unique key became an index and the check constraint was dropped.
    EXPECT_EQ(table.Constraints()->Count(), 0);
    // Three indexes: the primary key, the unique key and one created for the foreign key.
    ASSERT_EQ(table.Indexes()->Count(), 3);

    // PK_T is renamed PRIMARY.
    TIndex* primary = IndexNamed(table, "PRIMARY");
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->IndexType, itPrimary);

    auto* unique = dynamic_cast<TMySQLIndex*>(IndexNamed(table, "UQ_T"));
    ASSERT_NE(unique, nullptr);
    EXPECT_TRUE(unique->IsUnique);
    EXPECT_EQ(unique->IndexType, itIndex);
    EXPECT_EQ(unique->IndexStyle, QStringLiteral("BTREE"));
    // The descending column comes out ascending, in back quotes.
    EXPECT_EQ(unique->DisplayColumns(nullptr, true, false), QStringLiteral("`Code`"));   // made ascending

    auto* supporting = dynamic_cast<TMySQLIndex*>(IndexNamed(table, "FK_T_R"));
    ASSERT_NE(supporting, nullptr);
    EXPECT_FALSE(supporting->IsUnique);
    EXPECT_EQ(supporting->IndexType, itIndex);
    // The created index takes the key's name, covers the key column RefID and is not unique.
    EXPECT_EQ(supporting->ColsAsText(), QStringLiteral("RefID"));
    EXPECT_EQ(table.ForeignKeys()->Count(), 1);
}

// A foreign key needs no index of its own where one on its columns, or of
// its name, exists.
TEST_F(MySQLConversion, ForeignKeyReusesAnExistingIndex)
{
    // In one pass an index on RefID already exists. In the other, the only match is an index on
    // Code named fk_t_r, which equals the key's name only when case is ignored.
    for (const bool byName : {false, true}) {
        SqlServerTable source;
        auto& existing = AddTo<TIndex>(source.Table->Indexes());
        existing.IndexType = itIndex;
        existing.SetIndexName(byName ? QStringLiteral("fk_t_r") : QStringLiteral("IX_Ref"));
        AddKeyColumn(existing.Columns(), byName ? "Code" : "RefID");

        // A fresh target for each pass, so the first pass's table is not still there in the
        // second.
        TMySQLSchema target;
        ASSERT_TRUE(ConvertPublishedProperties(&source.Schema, &target, false, target.FuncMapList));
        const auto* table = target.Tables()->ItemAs<TMySQLTable>(0);
        // Still three indexes: primary, unique and the existing one, with no FK_T_R added.
        EXPECT_EQ(table->Indexes()->Count(), 3) << byName;
        EXPECT_EQ(IndexNamed(*table, "FK_T_R"), nullptr) << byName;
    }
}

TEST_F(MySQLConversion, IndexKindsMySQLLacksAreDropped)
{
    SqlServerTable source;
    for (const TIndexType type : {itPXML, itFunction, itReverse, itBitmap, itSpatial}) {
        auto& index = AddTo<TIndex>(source.Table->Indexes());
        index.IndexType = type;
        // Each name is built from the kind's integer value, so each kind gets its own name.
        index.SetIndexName(QStringLiteral("IX_%1").arg(static_cast<int>(type)));
        AddKeyColumn(index.Columns(), "Code");
    }
    TMySQLTable& table = Convert(source.Schema);
    // The spatial index is kept and gets no warning.
    EXPECT_NE(IndexNamed(table, "IX_5"), nullptr);   // spatial
    // Each dropped index, and the dropped check constraint, is named in a
    // warning of the converted schema.
    QStringList warnings;
    for (int i = 0; i < Target.SchemaAlerts()->Count(); ++i) {
        warnings << Target.SchemaAlerts()->Items(i)->Msg;
    }
    const QString all = warnings.join(QLatin1Char('|'));
    // The four other kinds are gone, and each of their names appears in the joined warnings.
    for (const char* dropped : {"IX_2", "IX_3", "IX_4", "IX_6"}) {
        EXPECT_EQ(IndexNamed(table, dropped), nullptr) << dropped;
        EXPECT_TRUE(all.contains(QLatin1String(dropped))) << dropped;
    }
    EXPECT_FALSE(all.contains(QLatin1String("IX_5")));
    // The dropped check constraint CK_T is reported too.
    EXPECT_TRUE(all.contains(QLatin1String("CK_T")));
}

TEST_F(MySQLConversion, OracleUniqueKeyBecomesAscendingUniqueIndex)
{
    TMySrcOracleSchema source;
    auto& oracleTable = AddTo<TMySrcOracleTable>(source.Tables());
    oracleTable.SetName(QStringLiteral("\"T\""));
    auto& unique = AddTo<TMySrcOracleConstraint>(oracleTable.Constraints());
    unique.ConstraintName = QStringLiteral("UQ_A");
    unique.ConstraintType = ctUnique;
    AddKeyColumn(unique.Columns(), "A", sdDesc);

    TMySQLTable& table = Convert(source);
    // The Oracle table name loses its double quotes.
    EXPECT_EQ(table.Name(), QStringLiteral("T"));
    EXPECT_EQ(table.Engine, QStringLiteral("InnoDB"));
    auto* index = IndexNamed(table, "UQ_A");
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(index->IsUnique);
    // The descending column is made ascending. With the second argument false, the name comes back
    // without the back quotes that the earlier call with true produced.
    EXPECT_EQ(index->DisplayColumns(nullptr, false, false), QStringLiteral("A"));
}

TEST_F(MySQLConversion, MySQLTableKeepsItsEngine)
{
    TMySQLSchema source;
    auto& mysqlTable = AddTo<TMySQLTable>(source.Tables());
    mysqlTable.SetName(QStringLiteral("t"));
    mysqlTable.Engine = QStringLiteral("MyISAM");
    auto& unique = AddTo<TMySQLConstraint>(mysqlTable.Constraints());
    unique.ConstraintName = QStringLiteral("u");

    TMySQLTable& table = Convert(source);
    // A MySQL source keeps both its engine and its constraint.
    EXPECT_EQ(table.Engine, QStringLiteral("MyISAM"));
    EXPECT_EQ(table.Constraints()->Count(), 1);
}

TEST_F(MySQLConversion, SqlServerColumnDefaultsAndIdentity)
{
    SqlServerTable source;
    auto* id = source.Table->Columns()->ItemAs<TMySrcTSQLColumn>(0);
    id->DataType = id->BaseType = QStringLiteral("int");
    id->Identity = true;
    id->IdentitySettings = QStringLiteral("(1,1)");
    id->DefaultValue = QStringLiteral("((0))");

    TMySQLTable& table = Convert(source.Schema);
    const auto* column = table.Columns()->ItemAs<TMySQLColumn>(0);
    ASSERT_NE(column, nullptr);
    // int comes out as int(11).
    EXPECT_EQ(column->DataType, QStringLiteral("int(11)"));
    EXPECT_EQ(column->Extra, QStringLiteral("auto_increment"));
    EXPECT_EQ(column->DefaultValue, QStringLiteral("0"));
    EXPECT_TRUE(column->HasDefault);
    // InTable points back to the converted table.
    EXPECT_EQ(column->InTable, &table);
}

TEST(MySQLKeyHooks, ConstraintAndColumnRules)
{
    TConstraint source;
    TMySQLConstraint check;
    // A check constraint from a non-MySQL source sets AbortCopy; one from a MySQL constraint does
    // not.
    check.TransInt(ctCheck, QStringLiteral("ConstraintType"), &source, nullptr);
    EXPECT_TRUE(check.AbortCopy);
    TMySQLConstraint fromMySQL;
    fromMySQL.TransInt(ctCheck, QStringLiteral("ConstraintType"), &check, nullptr);
    EXPECT_FALSE(fromMySQL.AbortCopy);

    TMySQLConstraintCol column;
    // A descending column becomes ascending unless the source is itself a MySQL constraint column.
    EXPECT_EQ(column.TransInt(sdDesc, QStringLiteral("SortDir"), &source, nullptr), sdAsc);
    EXPECT_EQ(column.TransInt(sdDesc, QStringLiteral("SortDir"), &column, nullptr), sdDesc);
}

TEST(MySQLKeySorts, IndexesFullTextIndexesAndColumns)
{
    TBaseList indexes(QStringLiteral("Indexes"), nullptr);
    struct Spec {
        const char* Name;
        TIndexType Type;
        bool Unique;
    };
    for (const Spec& s : {Spec{"b", itIndex, false}, Spec{"z", itIndex, true}, Spec{"A", itIndex, false},
                          Spec{"PRIMARY", itPrimary, true}}) {
        auto& index = AddTo<TMySQLIndex>(&indexes);
        index.SetIndexName(QString::fromLatin1(s.Name));
        index.IndexType = s.Type;
        index.IsUnique = s.Unique;
    }
    indexes.CustomSort(&TMySQLIndex::SortIndex);
    QStringList order;
    for (int i = 0; i < indexes.Count(); ++i) {
        order << indexes.ItemAs<TIndex>(i)->IndexName();
    }
    // PRIMARY comes first, then the unique z, then the non-unique indexes by name without case: A
    // before b.
    EXPECT_EQ(order, (QStringList{"PRIMARY", "z", "A", "b"}));

    TMySQLFullTextColumn nine;
    nine.ColPos = 9;
    TMySQLFullTextColumn ten;
    ten.ColPos = 10;
    // Full-text columns sort by ColPos as a number, so 9 comes before 10.
    EXPECT_LT(nine.SortFTColumn(&nine, &ten), 0);
    // Comparing with an object that is not a full-text column yields 0.
    EXPECT_EQ(nine.SortFTColumn(&nine, &indexes), 0);

    TMySQLFullTextIndex a;
    a.IndexName = QStringLiteral("a");
    TMySQLFullTextIndex b;
    b.IndexName = QStringLiteral("B");
    // Full-text index names compare without case, so a comes before B.
    EXPECT_LT(TMySQLFullTextIndex::SortFullText(&a, &b), 0);
}

TEST(MySQLDefinitionHooks, DroppedKindsAndPrivileges)
{
    TMySQLSchema target;
    TUserFunction tableFunction;
    tableFunction.SetName(QStringLiteral("fnRows"));
    TMySQLUserFunction function;
    // A table-valued function sets AbortCopy. Because target's map was passed, the alert naming
    // fnRows lands in target's list.
    function.TransInt(ftTable, QStringLiteral("FunctionType"), &tableFunction, target.FuncMapList);
    EXPECT_TRUE(function.AbortCopy);
    ASSERT_EQ(target.SchemaAlerts()->Count(), 1);
    EXPECT_TRUE(target.SchemaAlerts()->Items(0)->Msg.contains(QStringLiteral("fnRows")));
    TMySQLUserFunction scalar;
    // A scalar function is not aborted, even with no map.
    scalar.TransInt(ftScalar, QStringLiteral("FunctionType"), &tableFunction, nullptr);
    EXPECT_FALSE(scalar.AbortCopy);

    TMySQLPermission permission;
    // With no source the permission is kept; with any other source, here a function, it is
    // aborted.
    permission.TransStr(QStringLiteral("SELECT"), QStringLiteral("User"), nullptr, nullptr);
    EXPECT_FALSE(permission.AbortCopy);
    permission.TransStr(QStringLiteral("SELECT"), QStringLiteral("User"), &tableFunction, nullptr);
    EXPECT_TRUE(permission.AbortCopy);
}

TEST(MySQLDefinitionHooks, ConstructsWithoutAnEquivalentAreReportedByObject)
{
    // A "+" whose operands may be numbers or texts has no one MySQL form:
    // the converted schema says so, naming the procedure.
    TMySQLSchema target;
    TStoredProcedure source;
    source.SetName(QStringLiteral("uspJoin"));
    TMySQLStoredProcedure procedure;
    procedure.TransStr(QStringLiteral("CREATE PROCEDURE uspJoin AS SELECT a + b FROM t"), QStringLiteral("Definition"),
                       &source, target.FuncMapList);
    // Exactly one alert, holding both the procedure name and the expression that has no MySQL
    // form.
    ASSERT_EQ(target.SchemaAlerts()->Count(), 1);
    const QString message = target.SchemaAlerts()->Items(0)->Msg;
    EXPECT_TRUE(message.contains(QStringLiteral("uspJoin"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("a + b"))) << message.toStdString();
}

TEST(MySQLDefinitionHooks, DefinitionsRewrittenIntoMySQL)
{
    RegisterMySQLFixtureClasses();
    TMySrcOracleView oracleView;
    oracleView.SetName(QStringLiteral("\"v`1\""));
    TMySQLView view;
    // The view name loses its double quotes.
    EXPECT_EQ(view.TransStr(QStringLiteral("\"V\""), QStringLiteral("Name"), &oracleView, nullptr),
              QStringLiteral("V"));
    // The Oracle query gets a MySQL header whose name keeps its back quote.
    const QString definition =
        view.TransStr(QStringLiteral("SELECT 1 FROM T"), QStringLiteral("Definition"), &oracleView, nullptr);
    // The header takes its name from the source view, v`1, with the back quote doubled inside back
    // quotes, and ends in CR LF.
    EXPECT_TRUE(definition.startsWith(QStringLiteral("CREATE VIEW `v``1` AS\r\n"))) << definition.toStdString();

    TTrigger sqlServerTrigger;
    TMySQLTrigger trigger;
    // A SQL Server trigger's owner is dropped.
    EXPECT_EQ(trigger.TransStr(QStringLiteral("dbo"), QStringLiteral("Owner"), &sqlServerTrigger, nullptr),
              QString());
    const QString body = trigger.TransStr(QStringLiteral("SELECT 1"), QStringLiteral("Definition"),
                                          &sqlServerTrigger, nullptr);
    // A trigger body ends with a GO line and is also kept in MappedDef.
    EXPECT_TRUE(body.endsWith(QStringLiteral("\r\nGO"))) << body.toStdString();
    EXPECT_EQ(trigger.MappedDef, body);

    TMySQLStoredProcedure procedure;
    const QString text = procedure.TransStr(QStringLiteral("SELECT 1"), QStringLiteral("Definition"),
                                            &sqlServerTrigger, nullptr);
    // A procedure body gets no GO line but is likewise kept in MappedDef.
    EXPECT_FALSE(text.endsWith(QStringLiteral("GO")));
    EXPECT_EQ(procedure.MappedDef, text);

    TMySQLTrigger sameServer;
    // With a MySQL trigger as the source, the owner is kept.
    EXPECT_EQ(sameServer.TransStr(QStringLiteral("dbo"), QStringLiteral("Owner"), &trigger, nullptr),
              QStringLiteral("dbo"));
}

} // namespace

}  // namespace mysql_conversion_test
