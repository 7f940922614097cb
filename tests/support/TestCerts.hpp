#pragma once
// A certificate authority of the test's own and server certificates it signs, made with the
// openssl command line in a folder of the test (P-256 keys: quick to make).

#include <cstdlib>
#include <fstream>
#include <string>

namespace support {

class TestCa {
public:
    // Makes `<folder>/<name>-ca.pem` and its key; ok() says whether openssl managed.
    TestCa(std::string folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {
        ok_ = run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj '/CN=" +
                  name_ + " test authority' -keyout " + file("ca.key") + " -out " + cert());
    }

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] std::string cert() const { return file("ca.pem"); }

    struct Issued {
        std::string cert;
        std::string key;
    };
    // A server certificate for the subject alternative names `names` ("IP:127.0.0.1,DNS:localhost"),
    // as `<leaf>.pem` and `<leaf>.key`; empty paths when openssl failed.
    Issued issue(const std::string& leaf, const std::string& names = "IP:127.0.0.1,DNS:localhost") const {
        const std::string ext = file(leaf + ".ext");
        std::ofstream(ext) << "subjectAltName=" << names << "\nextendedKeyUsage=serverAuth\n";
        Issued out{file(leaf + ".pem"), file(leaf + ".key")};
        const bool made = run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj '/CN=" + leaf +
                              "' -keyout " + out.key + " -out " + file(leaf + ".csr")) &&
                          run("openssl x509 -req -days 2 -in " + file(leaf + ".csr") + " -CA " + cert() + " -CAkey " +
                              file("ca.key") + " -CAcreateserial -extfile " + ext + " -out " + out.cert);
        return made ? out : Issued{};
    }

private:
    std::string file(const std::string& what) const { return folder_ + "/" + name_ + "-" + what; }
    static bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

    std::string folder_;
    std::string name_;
    bool ok_ = false;
};

}  // namespace support
