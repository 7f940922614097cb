#pragma once
// std::bit_cast, or its memcpy equivalent where the standard library lacks it (the WebAssembly
// toolchain's).
#include <bit>
#include <cstring>
#include <type_traits>

namespace base {

template <class To, class From>
To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast) && __cpp_lib_bit_cast >= 201806L
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

}  // namespace base
