/*
 * Checks the decimal writer at zero, at small numbers and at the ends of the 64-bit range.
 */
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

TEST(Decimal, WritesSignAndNoPadding) {
    EXPECT_EQ(decimal(0).view(), "0");
    EXPECT_EQ(decimal(-1).view(), "-1");
    EXPECT_EQ(decimal(std::numeric_limits<int64_t>::max()).view(), "9223372036854775807");
    // This lowest value has no positive counterpart in int64_t, so negating it first would
    // overflow.
    EXPECT_EQ(decimal(std::numeric_limits<int64_t>::min()).view(), "-9223372036854775808");
    // Counts and sizes as they are, without a cast.
    EXPECT_EQ(decimal(std::numeric_limits<uint64_t>::max()).view(), "18446744073709551615");
    EXPECT_EQ(decimalText(size_t{42}), "42");
    EXPECT_EQ(decimalText(-7), "-7");
}

}  // namespace
