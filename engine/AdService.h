#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace longhaul::engine {

class Component;
class Engine;

enum class AdInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdLoadError { Unknown, Initialization, NoFill, InternalError, InvalidArgument, Timeout };
enum class AdShowError {
  Unknown, NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection, AlreadyShowing,
  InternalError
};
enum class AdCompletionState { Skipped, Completed, Undetermined };

std::string_view NameOf(AdInitializationError error);
std::string_view NameOf(AdLoadError error);
std::string_view NameOf(AdShowError error);

struct AdInitializationCallbacks {
  std::function<void()> complete;
  std::function<void(AdInitializationError, const std::string& message)> failed;
};
struct AdLoadCallbacks {
  std::function<void(const std::string& adUnitId)> loaded;
  std::function<void(const std::string& adUnitId, AdLoadError, const std::string& message)> failed;
};
struct AdShowCallbacks {
  std::function<void(const std::string& adUnitId)> started;
  std::function<void(const std::string& adUnitId)> clicked;
  std::function<void(const std::string& adUnitId, AdCompletionState)> completed;
  std::function<void(const std::string& adUnitId, AdShowError, const std::string& message)> failed;
};

// The advertising seam: initialise, load and show, each answered later on the main loop. An
// answer is dropped when the component that asked has been destroyed by then.
class AdService {
 public:
  virtual ~AdService() = default;
  virtual void Initialize(const Component& owner, const std::string& gameId, bool testMode,
                          AdInitializationCallbacks callbacks) = 0;
  virtual void Load(const Component& owner, const std::string& adUnitId, AdLoadCallbacks callbacks) = 0;
  virtual void Show(const Component& owner, const std::string& adUnitId, AdShowCallbacks callbacks) = 0;
};

// The desktop game has no ad network: every request is answered after a short wait with the
// outcome scripted for it, by default success and a completed view. Tests and the console
// script the next outcomes to play the other paths.
class ScriptedAdService final : public AdService {
 public:
  struct Outcome {
    enum class Kind { Succeed, Fail, Skip, Undetermined } kind = Kind::Succeed;
    std::string message;  // for failures
  };

  explicit ScriptedAdService(Engine& engine) : engine_(&engine) {}

  // How long an answer takes, in milliseconds of engine time.
  double answerDelayMs = 500;

  void ScriptNextInitialization(Outcome outcome) { initializations_.push_back(std::move(outcome)); }
  void ScriptNextLoad(Outcome outcome) { loads_.push_back(std::move(outcome)); }
  void ScriptNextShow(Outcome outcome) { shows_.push_back(std::move(outcome)); }

  int initializeRequests() const { return initializeRequests_; }
  int loadRequests() const { return loadRequests_; }
  int showRequests() const { return showRequests_; }

  void Initialize(const Component& owner, const std::string& gameId, bool testMode,
                  AdInitializationCallbacks callbacks) override;
  void Load(const Component& owner, const std::string& adUnitId, AdLoadCallbacks callbacks) override;
  void Show(const Component& owner, const std::string& adUnitId, AdShowCallbacks callbacks) override;

 private:
  static Outcome Next(std::deque<Outcome>& script);
  Engine* engine_;
  std::deque<Outcome> initializations_, loads_, shows_;
  int initializeRequests_ = 0, loadRequests_ = 0, showRequests_ = 0;
};

}  // namespace longhaul::engine
