#pragma once

// Every first visit downloads the browser's module, so there the code that runs seldom (saving and
// loading, sync, building the scenes at start, the console's commands) is compiled for size
// instead of speed. A file marks its own functions: LONGHAUL_SIZE_OPTIMISED_BEGIN after its
// #includes, LONGHAUL_SIZE_OPTIMISED_END at its end. They are also kept out of line, so that each
// lambda among them stays one small function instead of being unfolded into the std::function
// that holds it.
//
// Marking files, not compiling them at -Os, matters: the templates and inline functions they use
// from headers (strings, containers, the engine's) keep one copy for the whole program, and a copy
// made for size would slow the frame's code that shares it. Outside the browser the marks are empty.
#if defined(__EMSCRIPTEN__)
#define LONGHAUL_SIZE_OPTIMISED_BEGIN                                              \
  _Pragma("clang attribute push(__attribute__((minsize)), apply_to = function)") \
      _Pragma("clang attribute push(__attribute__((noinline)), apply_to = function)")
#define LONGHAUL_SIZE_OPTIMISED_END _Pragma("clang attribute pop") _Pragma("clang attribute pop")
#else
#define LONGHAUL_SIZE_OPTIMISED_BEGIN
#define LONGHAUL_SIZE_OPTIMISED_END
#endif
