#pragma once

namespace longhaul::engine {

// The static slot `instance` through which the rest of the scene reaches the one live T. T fills
// it with Publish(this) when it wakes; the slot empties when that T goes, so after a reload or a
// destroyed object it never points at a dead component, and a newer T's entry is left alone.
template <class T>
class Published {
 public:
  static inline T* instance = nullptr;

 protected:
  Published() = default;
  ~Published() {
    if (self_ != nullptr && instance == self_) instance = nullptr;
  }
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  void Publish(T* self) {
    self_ = self;
    instance = self;
  }

 private:
  T* self_ = nullptr;
};

}  // namespace longhaul::engine
