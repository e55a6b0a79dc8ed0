#include "text/decimal.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Decimal, WritesSignAndNoPadding) {
    EXPECT_EQ(decimal(0).view(), "0");
    EXPECT_EQ(decimal(-1).view(), "-1");
    EXPECT_EQ(decimal(std::numeric_limits<int64_t>::max()).view(), "9223372036854775807");
    EXPECT_EQ(decimal(std::numeric_limits<int64_t>::min()).view(), "-9223372036854775808");
}

}  // namespace
