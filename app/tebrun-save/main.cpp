// tebrun-save show FILE: prints what a save file holds (record type, library, every member
// with its type and value) as JSON, for support. A password stored in the clear by an old
// version is never printed; a protected one is shown as stored (it is ciphertext).

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/cli/Cli.hpp"
#include "game/profile/SaveRecords.hpp"
#include "platform/save/Files.hpp"
#include "platform/save/KeyStore.hpp"
#include "platform/save/Nrbf.hpp"

namespace {

constexpr int kExitNotARecord = 1;

nlohmann::ordered_json number(double value, bool isFloat) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (!isFloat) return value;
    // Shortest text that reads back as the same float, so 0.1f shows as 0.1.
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value)).ptr;
    return std::strtod(std::string(buf, end).c_str(), nullptr);
}

nlohmann::ordered_json valueJson(const save::Record& record, const save::Member& m) {
    return std::visit(
        [&](const auto& v) -> nlohmann::ordered_json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, float>)
                return number(v, true);
            else if constexpr (std::is_same_v<V, double>)
                return number(v, false);
            else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
                if (!v) return nullptr;
                if (record.className == saves::kSaveKull && m.name == "sifre" && !save::KeyStore::isProtected(*v))
                    return "(hidden: password stored in the clear, protected on the next save)";
                return *v;
            } else
                return v;
        },
        m.value);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Shows what a save file of the game holds.", "tebrun-save");
    cli::prepare(app);
    app.require_subcommand(0, 1);
    std::string path;
    CLI::App* show = app.add_subcommand(
        "show", "Print the record FILE holds (type, library, every member) as JSON; exit 1 if it is not a save record");
    show->add_option("FILE", path, "A save file")->required();
    if (auto exit = cli::parse(app, argc, argv)) return *exit;
    if (app.get_subcommands().empty()) return cli::refuse(app, "name a command: show");
    auto file = save::readFile(path, save::kMaxRecordBytes);
    if (!file.ok()) {
        std::cerr << "tebrun-save: cannot read " << path << ": " << file.error() << "\n";
        return kExitNotARecord;
    }
    if (!file.value().exists) {
        std::cerr << "tebrun-save: " << path << ": no such file\n";
        return kExitNotARecord;
    }
    auto record = save::decode(file.value().bytes);
    if (!record.ok()) {
        std::cerr << "tebrun-save: " << path << " is not a save record: " << record.error() << "\n";
        return kExitNotARecord;
    }
    nlohmann::ordered_json out;
    out["file"] = path;
    out["type"] = record.value().className;
    out["library"] = record.value().libraryName;
    out["members"] = nlohmann::ordered_json::array();
    for (const auto& m : record.value().members)
        out["members"].push_back(
            {{"name", m.name}, {"type", save::memberTypeName(m.type())}, {"value", valueJson(record.value(), m)}});
    // The reader accepts valid UTF-8 only, but a path given on the command line may be anything.
    std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
}
