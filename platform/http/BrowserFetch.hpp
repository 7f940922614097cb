#pragma once
// The engine's web-transfer service in the browser: a GET through the browser's fetch. The
// answer arrives between frames and is handed over by poll(); a transfer whose routine stopped
// is dropped when it ends. Subject to the page's same-origin rules, like anything the page loads.
#include <map>
#include <memory>
#include <string>

#include "engine/WebTransfer.hpp"

namespace http {

class BrowserFetch : public engine::WebTransfer {
public:
    BrowserFetch();
    ~BrowserFetch() override;
    BrowserFetch(const BrowserFetch&) = delete;
    BrowserFetch& operator=(const BrowserFetch&) = delete;

    engine::FetchId start(const std::string& url) override;
    std::optional<engine::FetchResult> poll(engine::FetchId id) override;
    void cancel(engine::FetchId id) override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace http
