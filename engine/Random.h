#pragma once

#include <cstdint>
#include <random>

namespace longhaul::engine {

// Random numbers as the game asks for them: whole numbers from a half-open range, reals from a
// closed interval. Seeding makes a run repeat exactly, on every platform: the generator is the
// standard's, whose output is fixed, and the reduction to a range is done here, because the
// standard's distributions are free to draw differently in each library.
class Random {
 public:
  Random();
  explicit Random(std::uint64_t seed) { Seed(seed); }

  void Seed(std::uint64_t seed) { generator_.seed(seed); }

  // A whole number from min (included) to max (excluded); min when the range is empty.
  int Range(int min, int max);
  // A real number from min to max, both ends included.
  float Range(float min, float max);

 private:
  // A whole number from 0 to bound - 1, every one equally likely; bound > 0.
  std::uint64_t Below(std::uint64_t bound);

  std::mt19937_64 generator_;
};

}  // namespace longhaul::engine
