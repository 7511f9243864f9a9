#pragma once

#include <string>
#include <string_view>

#include "engine/Addressing.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/TempFolder.h"
#include "host/GameHost.h"

namespace longhaul::bench {

// A fresh folder in the temporary folder, removed at the end.
struct BenchFolder : engine::TempFolder {
  BenchFolder() : engine::TempFolder("longhaul-bench") {}
};

// Scene 0 started through the host in an empty data folder, on a fake clock and a fixed seed,
// after its first frame.
class BenchScene {
 public:
  BenchScene() : host(Options(folder)) { host.Frame(0); }

  engine::Engine& engine() { return host.engine(); }
  engine::FakeClock& clock() { return *host.fakeClock(); }

  // The T on the object an address names, or null when the scene holds no such object (a mode
  // that is not built yet).
  template <class T>
  T* Find(std::string_view address) {
    try {
      return engine::Resolve(*host.scene(), address).GetComponent<T>();
    } catch (const engine::AddressError&) {
      return nullptr;
    }
  }

  BenchFolder folder;
  host::GameHost host;

 private:
  static host::HostOptions Options(const BenchFolder& folder) {
    host::HostOptions options;
    options.dataDir = folder.path();
    options.seed = 1;
    options.clockStart = "2026-12-18 08:15:20Z";
    return options;
  }
};

}  // namespace longhaul::bench
