#pragma once
// The backend-client holder: one live instance that survives screen loads and keeps the one
// connection to the game backend. Components reach the client through gsmanager::istemci().
#include <memory>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Runtime.hpp"
#include "platform/backend/Client.hpp"

class gsmanager : public engine::Component {
 public:
  inline static engine::Ref<gsmanager> instance;  // the single live holder

  std::shared_ptr<backend::Client> client;

  // A second holder (another screen's copy) destroys its object; the first one stays.
  void awake() override;
  void onDestroy() override;

  // Installs the client and delivers its replies at frame step 2.
  void bağla(std::shared_ptr<backend::Client> yeni);

  // The live instance's client, or null (requests are then dropped with a log line).
  static backend::Client* istemci();
  // Ties a reply handler to a component: the handler is dropped unrun once it is destroyed.
  static backend::Owner sahibi(const engine::Component& bileşen);

 private:
  engine::PumpToken pompa_{0};
};
