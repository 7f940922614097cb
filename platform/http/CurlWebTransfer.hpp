#pragma once
// The engine's web-transfer service over libcurl: the desktop player installs it with
// runtime.setWebTransfer(std::make_unique<http::CurlWebTransfer>()).
#include <string>

#include "engine/WebTransfer.hpp"
#include "platform/http/CurlTransfer.hpp"

namespace http {

class CurlWebTransfer : public engine::WebTransfer {
public:
    explicit CurlWebTransfer(Options options = {}) : transfer_(options) {}

    engine::FetchId start(const std::string& url) override { return transfer_.start(url); }
    std::optional<engine::FetchResult> poll(engine::FetchId id) override {
        auto r = transfer_.take(id);
        if (!r) return std::nullopt;
        if (!r->ok()) return engine::FetchResult{false, {}, r->error()};
        return engine::FetchResult{true, std::move(*r).value(), {}};
    }
    void cancel(engine::FetchId id) override { transfer_.drop(id); }

private:
    CurlTransfer transfer_;
};

}  // namespace http
