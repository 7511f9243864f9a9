#include "game/persistence/Config.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/SizeOptimised.h"

LONGHAUL_SIZE_OPTIMISED_BEGIN

namespace longhaul::services {

std::string Config::GAME_FILE_PATH() {
  return GameFilePathFor(engine::Engine::Current().application().persistentDataPath);
}

std::string Config::GameFilePathFor(std::string_view dataFolder) {
  // An empty folder would put the saves at the file system root.
  if (dataFolder.empty()) throw std::runtime_error("no persistent data folder is set");
  std::string path(dataFolder);
  if (path.back() != '/') path += '/';
  return path + std::string(kFilePrefix);
}

}  // namespace longhaul::services

LONGHAUL_SIZE_OPTIMISED_END
