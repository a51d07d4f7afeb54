/*
 * Tests TSysErrList, a list of error records. Add appends a new record that starts blank and
 * unsent. Assign replaces the whole list with separate copies of the source's records.
 */
#include "project/sys_err_list.h"

#include <gtest/gtest.h>

namespace sys_err_list_test {

namespace {

TEST(SysErrListTest, AddAppendsAnEmptyUnsentError)
{
    TSysErrList errors;
    TSysErrorItem* first = errors.Add();
    first->ErrID = 7;
    TSysErrorItem* second = errors.Add();
    ASSERT_EQ(errors.Count(), 2);
    EXPECT_EQ(errors.GetItem(0), first);
    EXPECT_EQ(second->ErrID, 0);
    EXPECT_TRUE(second->ErrMsg.isEmpty());
    EXPECT_TRUE(second->LocationData.isEmpty());
    EXPECT_FALSE(second->Sent);
}

TEST(SysErrListTest, AssignCopiesEveryErrorWithItsFourFields)
{
    TSysErrList errors;
    TSysErrorItem* item = errors.Add();
    item->ErrID = 42;
    item->ErrMsg = QStringLiteral("Cannot load System Settings");
    item->LocationData = QStringLiteral("9,8,7,");
    item->Sent = true;

    TSysErrList copy;
    // The two existing records must be dropped by Assign, leaving exactly one.
    copy.Add();
    copy.Add();
    copy.Assign(&errors);
    ASSERT_EQ(copy.Count(), 1);
    const TSysErrorItem* copied = copy.GetItem(0);
    // The copy is a separate object, not the source's record.
    EXPECT_NE(copied, item);
    EXPECT_EQ(copied->ErrID, 42);
    EXPECT_EQ(copied->ErrMsg, item->ErrMsg);
    EXPECT_EQ(copied->LocationData, item->LocationData);
    EXPECT_TRUE(copied->Sent);
}

} // namespace

}  // namespace sys_err_list_test
