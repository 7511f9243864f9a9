/*
 * Runs `make` just on a name's first request; later calls return the stored id, whatever painter
 * or generator they pass.
 */
#include "frontend/view/ImageBank.h"

namespace longhaul::frontend {

ImageId ImageBank::Get(Painter& painter, const std::string& name, const Generator& make) {
  if (auto it = images_.find(name); it != images_.end()) return it->second;
  const Pixels pixels = make();
  const ImageId id = painter.CreateImage(pixels.width, pixels.height, pixels.rgba);
  images_[name] = id;
  return id;
}

}  // namespace longhaul::frontend
