/*
 * Tests the trigger loading step through a replay load that answers the trigger query with rows
 * built here. The fixture creates the table APP.ORDERS and the view APP.V so that triggers have
 * objects to attach to. The enum gives each query column its position, Row fills a row by
 * position, and Use hands the rows to the replay before LoadTriggers runs.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"
#include "model/base_list.h"
#include "model/oracle/ora_routines.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"

#include <gtest/gtest.h>

namespace ora_load_triggers_test {

namespace {

using ora_replay::Cells;

// Column positions in the trigger query; TriggerColumns comes last and is the column count passed
// to Use.
enum { Name, Owner, LastDdl, BaseType, TableOwner, TableName, Description, Body, Status, ObjStatus, TriggerColumns };

class OracleLoadTriggersTest : public ora_replay::OracleReplayLoad {
protected:
    OracleLoadTriggersTest()
    {
        auto Table = std::make_unique<TOracleTable>();
        Table->SetOwner(QStringLiteral("APP"));
        Table->SetName(QStringLiteral("ORDERS"));
        Schema().Tables()->AddDict(QStringLiteral("APP.ORDERS"), std::move(Table));
        auto View = std::make_unique<TOracleView>();
        View->SetOwner(QStringLiteral("APP"));
        View->SetName(QStringLiteral("V"));
        Schema().Views()->AddDict(QStringLiteral("APP.V"), std::move(View));
    }

    // Defaults describe an enabled, valid trigger owned by APP. The table columns are set only
    // when a table name is given, so database and schema triggers have none. Extra then overrides
    // any cell by position.
    static Cells Row(const char* TriggerName, const char* Base, const char* Table, Cells Extra = {})
    {
        Cells Made{{Name, QString::fromLatin1(TriggerName)}, {Owner, QStringLiteral("APP")},
            {BaseType, QString::fromLatin1(Base)}, {Description, QStringLiteral("t before insert on x\n")},
            {Body, QStringLiteral("begin null; end;")}, {Status, QStringLiteral("ENABLED")},
            {ObjStatus, QStringLiteral("VALID")}};
        if (Table) {
            Made[TableOwner] = QStringLiteral("APP");
            Made[TableName] = QString::fromLatin1(Table);
        }
        for (const auto& [Pos, Value] : Extra)
            Made[Pos] = Value;
        return Made;
    }
};

// Schema and database triggers become DDL triggers owned by the database. ON_GONE names a table
// not in the schema and is dropped. Header and body text are kept as given, non-ASCII characters
// and CRLF included. DISABLED makes a trigger not enabled; a null status counts as enabled, and
// INVALID marks it not valid.
TEST_F(OracleLoadTriggersTest, TriggersGoToTheirOwnersAndUnmappedOnesAreDropped)
{
    const QString HeaderText = QStringLiteral("\"trg_\u00e4\" before update on orders\r\nfor each row\r\n");
    const QString BodyText = QStringLiteral("begin\n  :new.note := '\u20ac';\nend;");
    Use("triggers.sql", TriggerColumns,
        {Row("AUDIT_DDL", "SCHEMA", nullptr), Row("LOGON", "DATABASE", nullptr),
            Row("ON_GONE", "TABLE", "GONE"),
            Row("ON_ORDERS", "TABLE", "ORDERS",
                {{Description, HeaderText}, {Body, BodyText}, {Status, QStringLiteral("DISABLED")}}),
            Row("ON_V", "VIEW", "V", {{Status, QVariant()}, {ObjStatus, QStringLiteral("INVALID")}})});
    ASSERT_TRUE(Load.LoadTriggers()) << AlertTexts().join(u'\n').toStdString();

    ASSERT_EQ(Schema().DDLTriggers()->Count(), 2);
    for (int Index = 0; Index < 2; ++Index) {
        const auto* Database = Schema().DDLTriggers()->ItemAs<TOracleTrigger>(Index);
        ASSERT_NE(Database, nullptr);
        EXPECT_EQ(Database->ObjectType(), otDDLTrigger);
        EXPECT_EQ(Database->TriggerOwner, toDB);
    }

    const auto* Orders = dynamic_cast<TOracleTable*>(Schema().Tables()->GetDict(QStringLiteral("APP.ORDERS")));
    ASSERT_EQ(Orders->Triggers()->Count(), 1);
    const auto* OnOrders = Orders->Triggers()->ItemAs<TOracleTrigger>(0);
    EXPECT_EQ(OnOrders->TrigDef, HeaderText);
    EXPECT_EQ(OnOrders->TrigBody, BodyText);
    EXPECT_EQ(OnOrders->Definition(), QStringLiteral("TRIGGER ") + HeaderText + BodyText);
    EXPECT_FALSE(OnOrders->Enabled);
    EXPECT_TRUE(OnOrders->Valid);

    const auto* View = dynamic_cast<TOracleView*>(Schema().Views()->GetDict(QStringLiteral("APP.V")));
    ASSERT_EQ(View->Triggers()->Count(), 1);
    const auto* OnView = View->Triggers()->ItemAs<TOracleTrigger>(0);
    EXPECT_EQ(OnView->TriggerOwner, toView);
    EXPECT_TRUE(OnView->Enabled);
    EXPECT_FALSE(OnView->Valid);

    // The schema's index holds the kept triggers only.
    EXPECT_EQ(Schema().Triggers()->Count(), 4);
    EXPECT_EQ(Schema().Triggers()->GetDict(QStringLiteral("APP.ON_GONE")), nullptr);
    EXPECT_EQ(Schema().Triggers()->GetDict(QStringLiteral("APP.ON_ORDERS")), OnOrders);
}

TEST_F(OracleLoadTriggersTest, TheKindFilterSkipsTheStep)
{
    // With this kind filter the step returns true and loads no triggers.
    Connect.SetObjFilter(QStringLiteral("{Trigger}"));
    EXPECT_TRUE(Load.LoadTriggers());
    EXPECT_EQ(Schema().Triggers()->Count(), 0);
}

TEST_F(OracleLoadTriggersTest, AFailedQueryIsOneAlert)
{
    // Without Use there is no answer to the trigger query, so the step returns false with exactly
    // one alert.
    EXPECT_FALSE(Load.LoadTriggers());
    EXPECT_EQ(AlertTexts().size(), 1);
}

} // namespace

}  // namespace ora_load_triggers_test
