#pragma once
// The coroutine vocabulary under one name: C++20's <coroutine>, or the <experimental/coroutine>
// that older standard libraries (the WebAssembly toolchain's) still ship under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace base::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace base::co
#else
#include <experimental/coroutine>
namespace base::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace base::co
#endif
