#pragma once

namespace longhaul::engine {

// The logical canvas of every mode, in canvas units (world units are canvas units): the scene
// lays its canvases out on it and every front end scales it to its window with letterboxing.
constexpr float kCanvasWidth = 1920;
constexpr float kCanvasHeight = 1080;

}  // namespace longhaul::engine
