// Sign-up and sign-in as the game does them: the backend client over the WebSocket transport to
// the real service on loopback, SQLite in a temporary folder, the service's default password cost
// (Argon2id "interactive"; no limit of sign-ups per address, since they all come from loopback).
// One request at a time, each timed from send to its handler; prints
// p50 / p99 / max per kind. Pin it to one core to measure the one-core figure:
//
//   taskset -c 3 build/release/bench/online/tebrun_signin_bench [COUNT]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Client.hpp"
#include "platform/backend/WebSocketClient.hpp"
#include "server/Server.hpp"
#include "server/log/Log.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void report(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))]; };
    std::printf("%-8s n=%zu  p50 %.1f ms  p99 %.1f ms  max %.1f ms\n", what, v.size(), at(0.50), at(0.99), v.back());
}

// Sends one request and waits for its reply; the time from send to the handler, or nullopt.
template <class Request>
std::optional<double> timed(backend::Client& client, Request request) {
    bool ok = false, done = false;
    const auto t0 = Clock::now();
    Clock::time_point t1;
    client.send(std::move(request), [&](const typename Request::Response& r) {
        t1 = Clock::now();
        ok = !r.hasErrors;
        done = true;
        if (r.hasErrors) std::fprintf(stderr, "failed: %s %s\n", r.errorCode.c_str(), r.errorMessage.c_str());
    });
    while (!done) {
        client.awaitReplies(30.0);
        client.deliverPending();
    }
    return ok ? std::optional<double>(ms(t1 - t0)) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const auto dir = std::filesystem::temp_directory_path() / ("tebrun-signin-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    server::setLogSink([](const std::string&) {});
    int rc = 0;
    {
        server::ServerConfig config;  // the default cost: PasswordCost::interactive()
        config.dbPath = (dir / "server.sqlite").string();
        // Every sign-up comes from 127.0.0.1: the limit of sign-ups per address is not what is measured.
        config.service.loginLimits.signupsPerAddress = 0;
        server::Server service(config);
        auto port = service.start("127.0.0.1", 0);
        if (!port.ok()) {
            std::fprintf(stderr, "server did not start: %s\n", port.error().message.c_str());
            return 1;
        }
        backend::WebSocketSettings ws;
        ws.port = port.value();
        backend::Client client(std::make_shared<backend::WebSocketClient>(ws));
        client.setLog([](std::string_view) {});
        timed(client, backend::LogEventRequest("dene").setInt("g", 0));  // connected before timing

        std::vector<double> signUp, signIn;
        for (int i = 0; i < count && rc == 0; ++i) {
            const std::string name = "p" + std::to_string(i);
            auto t = timed(client, backend::RegistrationRequest{{name, "Türkiye", "gizli-" + name}});
            t ? signUp.push_back(*t) : void(rc = 1);
        }
        for (int i = 0; i < count && rc == 0; ++i) {
            const std::string name = "p" + std::to_string(i);
            auto t = timed(client, backend::AuthenticationRequest{{name, "gizli-" + name}});
            t ? signIn.push_back(*t) : void(rc = 1);
        }
        if (rc == 0) {
            report("sign-up", signUp);
            report("sign-in", signIn);
        }
        service.stop();
    }
    std::filesystem::remove_all(dir);
    return rc;
}
