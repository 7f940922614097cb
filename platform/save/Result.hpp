#pragma once
// The save layer answers in the shared result types: its value, or an Error with the reason.

#include "base/Result.hpp"

namespace save {

using base::Error;
using base::Result;
using base::Status;

}  // namespace save
