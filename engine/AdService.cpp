/*
 * Gives ad error codes fixed text names and plays back scripted answers to ad requests. Each
 * request counts itself, takes the next outcome from its own queue at once, then hands the engine
 * a delayed callback that reports it. Because the outcome is settled at request time, one scripted
 * afterwards affects later requests only, even while an answer is pending.
 */
#include "engine/AdService.h"

#include "engine/Engine.h"

namespace longhaul::engine {

std::string_view NameOf(AdInitializationError error) {
  switch (error) {
    case AdInitializationError::Unknown: return "UNKNOWN";
    case AdInitializationError::InternalError: return "INTERNAL_ERROR";
    case AdInitializationError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdInitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer.
  return "UNKNOWN";
}

std::string_view NameOf(AdLoadError error) {
  switch (error) {
    case AdLoadError::Unknown: return "UNKNOWN";
    // The text differs from the enumerator's name here, so one can't be derived from the other.
    case AdLoadError::Initialization: return "INITIALIZE_FAILED";
    case AdLoadError::NoFill: return "NO_FILL";
    case AdLoadError::InternalError: return "INTERNAL_ERROR";
    case AdLoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdLoadError::Timeout: return "TIMEOUT";
  }
  return "UNKNOWN";
}

std::string_view NameOf(AdShowError error) {
  switch (error) {
    case AdShowError::Unknown: return "UNKNOWN";
    case AdShowError::NotInitialized: return "NOT_INITIALIZED";
    case AdShowError::NotReady: return "NOT_READY";
    case AdShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case AdShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdShowError::NoConnection: return "NO_CONNECTION";
    case AdShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case AdShowError::InternalError: return "INTERNAL_ERROR";
  }
  return "UNKNOWN";
}

ScriptedAdService::Outcome ScriptedAdService::Next(std::deque<Outcome>& script) {
  // A default Outcome has kind Succeed, which is how an unscripted request succeeds.
  if (script.empty()) return {};
  // Moved out first, since pop_front destroys the element.
  Outcome next = std::move(script.front());
  script.pop_front();
  return next;
}

void ScriptedAdService::Initialize(const Component& owner, const std::string& /*gameId*/, bool /*testMode*/,
                                   AdInitializationCallbacks callbacks) {
  ++initializeRequests_;
  const Outcome outcome = Next(initializations_);
  // The captures are copies because the lambda runs after this call's locals and parameters are
  // gone.
  engine_->Delay(owner, answerDelayMs, [outcome, callbacks] {
    // Skip and Undetermined take the failure branch here, just as Fail does.
    if (outcome.kind == Outcome::Kind::Succeed) {
      if (callbacks.complete) callbacks.complete();
    } else if (callbacks.failed) {
      callbacks.failed(AdInitializationError::InternalError, outcome.message);
    }
  });
}

void ScriptedAdService::Load(const Component& owner, const std::string& adUnitId, AdLoadCallbacks callbacks) {
  ++loadRequests_;
  const Outcome outcome = Next(loads_);
  engine_->Delay(owner, answerDelayMs, [outcome, callbacks, adUnitId] {
    if (outcome.kind == Outcome::Kind::Succeed) {
      if (callbacks.loaded) callbacks.loaded(adUnitId);
    } else if (callbacks.failed) {
      // Any kind but Succeed is reported as NoFill.
      callbacks.failed(adUnitId, AdLoadError::NoFill, outcome.message);
    }
  });
}

void ScriptedAdService::Show(const Component& owner, const std::string& adUnitId, AdShowCallbacks callbacks) {
  ++showRequests_;
  const Outcome outcome = Next(shows_);
  engine_->Delay(owner, answerDelayMs, [outcome, callbacks, adUnitId] {
    // Checked before started is called, so a failed show reports failed alone.
    if (outcome.kind == Outcome::Kind::Fail) {
      if (callbacks.failed) callbacks.failed(adUnitId, AdShowError::NotReady, outcome.message);
      return;
    }
    if (callbacks.started) callbacks.started(adUnitId);
    // Succeed falls through to Completed; a scripted Skip gives started, then completed with
    // Skipped.
    const AdCompletionState state = outcome.kind == Outcome::Kind::Skip           ? AdCompletionState::Skipped
                                    : outcome.kind == Outcome::Kind::Undetermined ? AdCompletionState::Undetermined
                                                                                  : AdCompletionState::Completed;
    if (callbacks.completed) callbacks.completed(adUnitId, state);
  });
}

}  // namespace longhaul::engine
