/*
 * Copies the console's options into those of the host and builds the game host from them, with a
 * fake clock and waiting sync in every session.
 */
#include "tools/console/ConsoleSession.h"

#include "sync/client/SyncState.h"
#include "sync/client/Transport.h"

namespace longhaul::tools {

namespace {

host::HostOptions HostOptionsFor(const ConsoleOptions& options) {
  host::HostOptions out;
  out.dataDir = options.dataDir;
  out.stateDir = options.stateDir;
  out.seed = options.seed;
  // Set even when no start time is given; clockStart is then empty and the clock begins at the
  // real time.
  out.fakeClock = true;
  out.clockStart = options.clock;
  out.contentPath = options.contentPath;
  out.autosaveSeconds = options.autosaveSeconds;
  out.makeSyncTransport = options.makeSyncTransport;
  out.makeSyncStore = options.makeSyncStore;
  out.syncDevice = options.syncDevice;
  out.syncServer = options.syncServer;
  out.syncWaits = true;
  out.developerTools = options.developerTools;
  return out;
}

}  // namespace

ConsoleSession::ConsoleSession(const ConsoleOptions& options) : host_(HostOptionsFor(options)) {}

ConsoleSession::~ConsoleSession() = default;

}  // namespace longhaul::tools
