// Resending a custom event: the back-off between tries, and the replies another try cannot mend.
#include <gtest/gtest.h>

#include "game/backend/Retry.hpp"

namespace {

TEST(Retry, TheBackOffDoublesFromHalfASecondUpToThirtySeconds) {
    const retry::BackOff b;
    const double expected[] = {0.5, 1, 2, 4, 8, 16, 30, 30};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(b.delay(i + 1), expected[i]) << i + 1;
    EXPECT_DOUBLE_EQ(b.delay(1000), 30);
    EXPECT_TRUE(retry::permanent("bad_attribute"));
    EXPECT_TRUE(retry::permanent("unknown_event"));
    EXPECT_FALSE(retry::permanent("timeout"));
    EXPECT_FALSE(retry::permanent("disconnected"));
}

}  // namespace
