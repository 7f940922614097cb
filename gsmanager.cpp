#include "game/online/gsmanager.hpp"

engine::Ref<gsmanager> gsmanager::instance;

void gsmanager::awake() {
  if (instance && instance.get() != this) {
    destroy(gameObject());
    return;
  }
  instance = self<gsmanager>();
  dontDestroyOnLoad(gameObject());
}

void gsmanager::onDestroy() {
  if (instance.get() == this) instance = {};
}

backend::Client* gsmanager::istemci() {
  if (!instance) return nullptr;
  return instance->client.get();
}

backend::Owner gsmanager::sahipOf(engine::Component& sahip) {
  engine::Ref<engine::Component> canlı = sahip.self<engine::Component>();
  return backend::Owner(&sahip, [canlı] { return static_cast<bool>(canlı); });
}
