/*
 * Fills Qt list widgets with the values and subkeys of a registry key built for the purpose, and
 * checks that a null list is refused.
 */
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include "core/registry/registry.h"
#include "uiframework/registry_lists.h"

TEST(RegistryLists, ListKeysAndValuesWithTextsAndRefuseANullList)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Create("Software\\Enum\\Zeta"));
    // Opening the parent second makes it the current key, so the values land beside Zeta, not in
    // it.
    ASSERT_TRUE(reg.Create("Software\\Enum"));
    ASSERT_TRUE(reg.SetStringValue("Name", "Radio"));
    ASSERT_TRUE(reg.SetDoubleWordValue("Count", 3));

    QListWidget values;
    EXPECT_TRUE(FillValueList(reg, &values));
    ASSERT_EQ(values.count(), 2);
    EXPECT_EQ(values.item(0)->text(), "Name: Radio");
    EXPECT_EQ(values.item(1)->text(), "Count: ");

    QListWidget keys;
    EXPECT_TRUE(FillKeyNameList(reg, &keys));
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.item(0)->text(), "Zeta");

    EXPECT_FALSE(FillKeyNameList(reg, nullptr));
    EXPECT_EQ(reg.GetErrorCode(), win::ERROR_INVALID_PARAMETER);
}
