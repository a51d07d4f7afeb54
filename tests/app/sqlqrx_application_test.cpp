/*
 * Checks how uncaught errors are sent on. With a handler set, program errors and runtime errors go
 * to it and count as handled, while logic errors and bad_alloc return false without reaching it.
 * With no handler, the error is queued as a record carrying its message unchanged. Each test
 * starts and ends with an empty queue and no handler.
 */
#include "app/sqlqrx_application.h"

#include "core/sqlqrx_error.h"
#include "project/window_messages.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>

namespace sqlqrx_application_test {
namespace {

class UnhandledErrorTest : public ::testing::Test {
protected:
    void SetUp() override { DiscardErrorRecs(); }
    void TearDown() override
    {
        SetUnhandledErrorHandler({});
        DiscardErrorRecs();
    }
};

TEST_F(UnhandledErrorTest, RunTimeErrorsGoToTheHandlerAndTheRestEndTheProgram)
{
    int handled = 0;
    SetUnhandledErrorHandler([&handled](const std::exception&) { ++handled; });
    EXPECT_TRUE(HandleUnhandledError(ESqlqrxError(QStringLiteral("bad row"))));
    EXPECT_TRUE(HandleUnhandledError(std::runtime_error("io")));
    EXPECT_FALSE(HandleUnhandledError(std::logic_error("broken invariant")));
    EXPECT_FALSE(HandleUnhandledError(std::bad_alloc()));
    // Two calls: only the ESqlqrxError and runtime_error cases reached the handler.
    EXPECT_EQ(handled, 2);
}

TEST_F(UnhandledErrorTest, WithoutAHandlerTheErrorIsQueuedForTheMainWindowWithItsOwnText)
{
    HandleUnhandledError(ESqlqrxError(QStringLiteral("Table “Orders” is gone")));
    const std::optional<TErrorRec> report = TakeErrorRec();
    ASSERT_TRUE(report.has_value());
    // The queued record keeps the message, typographic quotes included.
    EXPECT_EQ(report->EMsg, QStringLiteral("Table “Orders” is gone"));
}

} // namespace
} // namespace sqlqrx_application_test
