#pragma once
// Who registered a reply handler or a message listener. Once the owner is gone, what it
// registered is dropped unrun, so a reply never calls into a destroyed component.

#include <functional>
#include <memory>

namespace backend {

class Owner {
public:
    Owner() = default;  // unowned: lives as long as the client
    Owner(const void* key, std::function<bool()> alive) : key_(key), alive_(std::move(alive)) {}

    bool alive() const { return !alive_ || alive_(); }
    const void* key() const { return key_; }  // identifies the owner for removeListeners()

private:
    const void* key_ = nullptr;
    std::function<bool()> alive_;
};

// For owners that are not engine components: destroying the token drops what it owns.
class OwnerToken {
public:
    OwnerToken() = default;
    OwnerToken(const OwnerToken&) = delete;
    OwnerToken& operator=(const OwnerToken&) = delete;

    Owner owner() const {
        std::weak_ptr<const int> life = life_;
        return Owner(this, [life] { return !life.expired(); });
    }

private:
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace backend
