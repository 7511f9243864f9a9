#pragma once

#include <chrono>

namespace longhaul::engine {

struct Vector3 {
  float x = 0, y = 0, z = 0;

  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator*(Vector3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
  friend bool operator==(Vector3 a, Vector3 b) = default;
};

// A rectangle in an object's local coordinates.
struct Rect {
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// A texture rectangle in texture units (the texture repeats outside 0..1).
struct UvRect {
  float x = 0, y = 0, width = 1, height = 1;
};

// Colour with channels from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
};

using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

}  // namespace longhaul::engine
