#include "server/net/Tls.hpp"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace server {

using namespace netio;

namespace {
std::string openSslReason() {
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0) return "unknown OpenSSL error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}
}  // namespace

base::Result<std::shared_ptr<ssl::context>> TlsContext::build(const std::string& certFile, const std::string& keyFile) {
    auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::single_dh_use);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(native, certFile.c_str()) != 1)
        return base::Error{"TLS certificate " + certFile + ": " + openSslReason()};
    if (SSL_CTX_use_PrivateKey_file(native, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        return base::Error{"TLS key " + keyFile + ": " + openSslReason()};
    if (SSL_CTX_check_private_key(native) != 1)
        return base::Error{"TLS key " + keyFile + " does not belong to the certificate " + certFile};
    return context;
}

base::Result<std::unique_ptr<TlsContext>> TlsContext::load(std::string certFile, std::string keyFile) {
    std::unique_ptr<TlsContext> tls(new TlsContext(std::move(certFile), std::move(keyFile)));
    if (auto loaded = tls->reload(); !loaded) return base::Error{loaded.error()};
    return tls;
}

base::Status TlsContext::reload() {
    auto built = build(certFile_, keyFile_);
    if (!built) return base::Error{built.error()};
    std::lock_guard lock(mutex_);
    current_ = std::move(built).value();
    return {};
}

std::shared_ptr<ssl::context> TlsContext::current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

}  // namespace server
