#pragma once
// The version number of this build, compared with the one the backend announces for "update".
// A server started without --version-code announces 0, so an unconfigured server never asks
// this build to update; the embedded server is configured with this number.
namespace online {

inline constexpr int kGameVersion = 0;

}  // namespace online
