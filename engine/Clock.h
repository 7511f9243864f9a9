#pragma once

#include "engine/Types.h"

namespace longhaul::engine {

// The current UTC time. Game logic reads time only from here, so tests and the console can
// set it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual UtcTime UtcNow() const = 0;
};

class SystemClock final : public Clock {
 public:
  UtcTime UtcNow() const override;
};

class FakeClock final : public Clock {
 public:
  explicit FakeClock(UtcTime start) : now_(start) {}
  UtcTime UtcNow() const override { return now_; }
  void Set(UtcTime t) { now_ = t; }
  void Advance(std::chrono::nanoseconds d) { now_ += d; }
  // Stops at the ends of what UtcTime can count rather than wrapping.
  void AdvanceSeconds(double seconds);

 private:
  UtcTime now_;
};

}  // namespace longhaul::engine
