#pragma once
// The server's own TLS: a certificate chain and its key in PEM files, loaded at start and again
// on reload (SIGHUP). A reload that fails keeps the context in use, so a half-copied new
// certificate never takes the service down; connections already open keep the context they
// started with.

#include <memory>
#include <mutex>
#include <string>

#include "base/Result.hpp"
#include "server/net/Asio.hpp"

namespace server {

class TlsContext {
public:
    // Loads `certFile` (the chain, leaf first) and `keyFile`; fails with the reason.
    static base::Result<std::unique_ptr<TlsContext>> load(std::string certFile, std::string keyFile);

    // Reads both files again; on success new connections use them.
    base::Status reload();
    // The context a new connection starts with.
    std::shared_ptr<netio::ssl::context> current() const;

private:
    TlsContext(std::string certFile, std::string keyFile)
        : certFile_(std::move(certFile)), keyFile_(std::move(keyFile)) {}
    static base::Result<std::shared_ptr<netio::ssl::context>> build(const std::string& certFile,
                                                                    const std::string& keyFile);

    const std::string certFile_;
    const std::string keyFile_;
    mutable std::mutex mutex_;
    std::shared_ptr<netio::ssl::context> current_;
};

}  // namespace server
