#pragma once
// The engine's web-transfer service over libcurl: the desktop player installs it with
// runtime.setWebTransfer(std::make_unique<http::CurlWebTransfer>(...)).
#include <string>

#include "engine/WebTransfer.hpp"
#include "platform/http/CurlTransfer.hpp"

namespace http {

class CurlWebTransfer : public engine::WebTransfer {
public:
    // How poll() answers while a transfer runs. Background: at once, with nothing (a window keeps
    // drawing while the network works). Wait: only when the transfer has ended, so a run of
    // fixed frames sees each result in the same frame however fast the network is (headless
    // runs stay reproducible); a transfer's own time limits bound the wait.
    enum class Polling { Background, Wait };

    explicit CurlWebTransfer(Options options = {}, Polling polling = Polling::Background)
        : transfer_(options), polling_(polling) {}

    engine::FetchId start(const std::string& url) override { return transfer_.start(url); }
    std::optional<engine::FetchResult> poll(engine::FetchId id) override {
        auto r = polling_ == Polling::Wait ? transfer_.wait(id) : transfer_.take(id);
        if (!r) return std::nullopt;
        if (!r->ok()) return engine::FetchResult{false, {}, r->error()};
        return engine::FetchResult{true, std::move(*r).value(), {}};
    }
    void cancel(engine::FetchId id) override { transfer_.drop(id); }

private:
    CurlTransfer transfer_;
    Polling polling_;
};

}  // namespace http
