#include "game/profile/SaveFiles.hpp"

#include "engine/Component.hpp"
#include "engine/Runtime.hpp"
#include "platform/save/Files.hpp"

namespace saves {

std::string pathOf(const engine::Component& owner, std::string_view file) {
    return owner.runtime().dataFolder().path() + std::string(file);
}

save::Record fresh(std::string_view className, std::span<const save::MemberShape> members) {
    return save::makeRecord(kLibraryName, className, members);
}

std::optional<save::Record> load(const engine::Component& owner, std::string_view file, std::string_view className,
                                 std::span<const save::MemberShape> members) {
    auto bytes = save::readFile(pathOf(owner, file), save::kMaxRecordBytes);
    if (!bytes.ok()) {
        owner.logWarning("Save file " + std::string(file) + " not read: " + bytes.error());
        return std::nullopt;
    }
    if (!bytes.value().exists) return std::nullopt;
    auto record = save::decode(bytes.value().bytes);
    if (!record.ok()) {
        owner.logWarning("Save file " + std::string(file) + " not read: " + record.error());
        return std::nullopt;
    }
    if (auto shape = save::conform(record.value(), className, members); !shape) {
        owner.logWarning("Save file " + std::string(file) + " not read: " + shape.error());
        return std::nullopt;
    }
    return std::move(record).value();
}

bool store(const engine::Component& owner, std::string_view file, const save::Record& record) {
    auto bytes = save::encode(record);
    if (!bytes.ok()) {
        owner.logWarning("Save file " + std::string(file) + " not written: " + bytes.error());
        return false;
    }
    // The data folder is made on the first save; without one, nothing is written.
    const std::string folder = owner.runtime().dataFolder().path();
    if (auto made = save::ensureFolder(folder); !made) {
        owner.logWarning("Save file " + std::string(file) + " not written: " + made.error());
        return false;
    }
    if (auto written = save::writeFileAtomic(pathOf(owner, file), bytes.value()); !written) {
        owner.logWarning("Save file " + std::string(file) + " not written: " + written.error());
        return false;
    }
    return true;
}

namespace {

template <class T>
T member(const save::Record& record, std::string_view name, T fallback) {
    const save::Member* m = record.find(name);
    if (m == nullptr) return fallback;
    if (const T* v = std::get_if<T>(&m->value)) return *v;
    return fallback;
}

}  // namespace

std::string text(const save::Record& record, std::string_view name) {
    return member<std::optional<std::string>>(record, name, std::nullopt).value_or(std::string());
}
bool flag(const save::Record& record, std::string_view name) { return member<bool>(record, name, false); }
int whole(const save::Record& record, std::string_view name) { return member<std::int32_t>(record, name, 0); }
float real(const save::Record& record, std::string_view name) { return member<float>(record, name, 0.0f); }

save::KeyStore keyStore() { return save::KeyStore(save::KeyStore::defaultFolder()); }

}  // namespace saves
