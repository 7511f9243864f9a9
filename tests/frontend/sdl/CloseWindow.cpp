// Asks an X window to close as a window manager's close button does (WM_DELETE_WINDOW), for the
// real-window test on an X server without a window manager. libX11 is opened at run time, so the
// test needs no X development headers.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Display = void;
using Window = unsigned long;
using Atom = unsigned long;

struct ClientMessage {
  int type;
  unsigned long serial;
  int sendEvent;
  Display* display;
  Window window;
  Atom messageType;
  int format;
  long data[5];
};
union Event {
  ClientMessage message;
  long pad[24];
};

constexpr int kClientMessage = 33;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: longhaul-test-close-window WINDOW_ID\n");
    return 2;
  }
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) {
    std::fprintf(stderr, "libX11 is not available\n");
    return 2;
  }
  auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto intern = reinterpret_cast<Atom (*)(Display*, const char*, int)>(dlsym(x11, "XInternAtom"));
  auto send = reinterpret_cast<int (*)(Display*, Window, int, long, Event*)>(dlsym(x11, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
  auto close = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
  if (!open || !intern || !send || !flush || !close) return 2;
  Display* display = open(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  Event event;
  std::memset(&event, 0, sizeof event);
  event.message.type = kClientMessage;
  event.message.window = std::strtoul(argv[1], nullptr, 0);
  event.message.messageType = intern(display, "WM_PROTOCOLS", 0);
  event.message.format = 32;
  event.message.data[0] = static_cast<long>(intern(display, "WM_DELETE_WINDOW", 0));
  event.message.data[1] = 0;  // CurrentTime
  send(display, event.message.window, 0, 0, &event);
  flush(display);
  close(display);
  return 0;
}
