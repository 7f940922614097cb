/*
 * Checks a success-or-failure wrapper from the caller's side. A value or an error converts
 * straight into a result, which is then read back through ok() or the bool conversion before
 * value() or error() is called.
 */
#include "base/Result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace base {
namespace {

struct CodedError {
    int code = 0;
    std::string message;
};

Result<std::string> protect(bool works) {
    if (!works) return Error{"no key"};
    return std::string("enc1:abc");  // a text value, told apart from a reason by Error
}

TEST(Result, HoldsTheValueOrTheReason) {
    const Result<std::string> good = protect(true);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value(), "enc1:abc");

    const Result<std::string> bad = protect(false);
    ASSERT_FALSE(bad);
    EXPECT_EQ("not protected: " + bad.error(), "not protected: no key");  // a plain Error reads as its reason
}

TEST(Result, ARicherErrorIsHandedOutWhole) {
    const Result<int, CodedError> failed = CodedError{7, "bad attribute"};
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, 7);
    EXPECT_EQ(failed.error().message, "bad attribute");
}

TEST(Result, AValueCanBeMovedOut) {
    Result<std::unique_ptr<int>> made = std::make_unique<int>(5);
    ASSERT_TRUE(made);
    // The cast to an rvalue is needed because a unique_ptr cannot be copied: value() has to give
    // up its content. Afterwards `made` must not be relied on to hold the 5.
    std::unique_ptr<int> owned = std::move(made).value();
    EXPECT_EQ(*owned, 5);
}

TEST(Status, IsOkUnlessGivenAnError) {
    const Status fine;
    EXPECT_TRUE(fine.ok());
    const Status broken = Error{"disk full"};
    EXPECT_FALSE(broken);
    EXPECT_EQ(broken.error(), "disk full");
    // With void there is no value to carry, yet the custom error type still arrives whole.
    const Result<void, CodedError> coded = CodedError{3, "locked"};
    EXPECT_EQ(coded.error().code, 3);
}

}  // namespace
}  // namespace base
