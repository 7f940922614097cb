#include "platform/http/BrowserFetch.hpp"

#include <emscripten/fetch.h>

#include <cstring>

namespace http {

struct BrowserFetch::State {
    engine::FetchId next = 0;
    std::map<engine::FetchId, std::optional<engine::FetchResult>> transfers;  // nullopt: running
    bool closed = false;
};

namespace {

struct Pending {
    std::shared_ptr<BrowserFetch::State> state;
    engine::FetchId id;
};

constexpr std::size_t kMaxBytes = 8u << 20;  // a puzzle file is a few kilobytes

void finish(emscripten_fetch_t* f, bool transportOk) {
    auto* p = static_cast<Pending*>(f->userData);
    auto it = p->state->transfers.find(p->id);
    if (!p->state->closed && it != p->state->transfers.end()) {
        engine::FetchResult r;
        if (!transportOk || f->status == 0) {
            r.error = "cannot fetch " + std::string(f->url ? f->url : "") + ": network error";
        } else if (f->status < 200 || f->status >= 300) {
            r.error = "HTTP " + std::to_string(f->status) + " for " + std::string(f->url ? f->url : "");
        } else if (f->numBytes > kMaxBytes) {
            r.error = "answer too large (" + std::to_string(f->numBytes) + " bytes)";
        } else {
            r.ok = true;
            r.text.assign(f->data, static_cast<std::size_t>(f->numBytes));
        }
        it->second = std::move(r);
    }
    delete p;
    emscripten_fetch_close(f);
}

void succeeded(emscripten_fetch_t* f) { finish(f, true); }
void failed(emscripten_fetch_t* f) { finish(f, false); }

}  // namespace

BrowserFetch::BrowserFetch() : state_(std::make_shared<State>()) {}

BrowserFetch::~BrowserFetch() { state_->closed = true; }

engine::FetchId BrowserFetch::start(const std::string& url) {
    const engine::FetchId id = ++state_->next;
    state_->transfers.emplace(id, std::nullopt);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = succeeded;
    attr.onerror = failed;
    attr.userData = new Pending{state_, id};
    emscripten_fetch(&attr, url.c_str());
    return id;
}

std::optional<engine::FetchResult> BrowserFetch::poll(engine::FetchId id) {
    auto it = state_->transfers.find(id);
    if (it == state_->transfers.end()) return engine::FetchResult{false, {}, "unknown transfer"};
    if (!it->second) return std::nullopt;
    engine::FetchResult r = std::move(*it->second);
    state_->transfers.erase(it);
    return r;
}

void BrowserFetch::cancel(engine::FetchId id) { state_->transfers.erase(id); }

}  // namespace http
