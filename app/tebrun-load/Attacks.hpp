#pragma once
// Attacks on a tebrun-server on this machine, each run next to a bystander who keeps asking for
// its account details: the bystander's latency and the server's resident memory are what an
// attack must leave alone. Bounded in time and in connections; loopback only.
//
//   tebrun-load --port 7350 --attack challenges|noread|guesses|signups|invitations|connections
//               --seconds 10 --server-pid PID

#include <cstdint>
#include <string>

int runAttack(const std::string& kind, std::uint16_t port, double seconds, int serverPid);
