#pragma once
// The game-engine host: scenes of objects, fixed steps of game time, one interface event per
// input event followed by a layout and a repaint event per frame, in a window or headless.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/HostObject.h"
#include "platform/HostOptions.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/Renderer.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace platform {

class Host {
public:
    static constexpr double kFixedStepSeconds = 0.02;  // game time per fixed step
    static constexpr int kMaxStepsPerFrame = 10;
    static constexpr double kMaxLagSeconds = 0.2;      // real time; beyond it the lag is dropped

    using SceneFactory = std::function<std::vector<std::unique_ptr<HostObject>>(Host&)>;

    explicit Host(HostOptions options, InputScript script = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Opens the window or the off-screen surface; false (with a log line) when it cannot.
    bool open();
    // Runs frames until quit or the frame limit; returns the process exit status.
    int run();
    // One frame of the loop (public for tests and benchmarks).
    void frame();

    void registerScene(const std::string& name, SceneFactory factory);
    // Replaces the current scene at the start of the next frame; persistent objects stay.
    void loadScene(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    void dontDestroyOnLoad(HostObject* object);
    // Removes the object after the current callback round (never from under a callback).
    void destroy(HostObject* object);
    size_t objectCount() const { return objects_.size(); }

    void setTimeScale(double scale) { timeScale_ = scale; }
    double timeScale() const { return timeScale_; }
    void setTargetFrameRate(int fps) { targetFps_ = fps > 0 ? fps : 30; }
    int targetFrameRate() const { return targetFps_; }
    void setResolution(int width, int height);
    int screenWidth() const;
    int screenHeight() const;
    bool isHeadless() const { return options_.headless; }
    const HostOptions& options() const { return options_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    const InputState& input() const { return input_; }
    Renderer& renderer() { return *renderer_; }
    long frameCount() const { return frameCount_; }
    double frameSeconds() const { return 1.0 / targetFps_; }
    long fixedStepCount() const { return fixedSteps_; }

    // Text input (on-screen keyboard on phones; SDL's text input here).
    void startTextInput();
    void stopTextInput();
    bool textInputActive() const { return textInput_; }

    // Queues more scripted input with its frames counted from now: frame 1 is the next frame
    // (tests that reach a state first and then play a gesture).
    void playScript(const InputScript& more);

    // Saves the current frame as PNG.
    bool saveScreenshot(const std::string& path) const;
    // The picture of frame `frame` is to be saved (by the options or the input script).
    bool screenshotDue(long frame) const;

    // Treats the window as hidden (as a minimised window is): frames are updated but not painted
    // unless a screenshot is due. Lets a headless run stand for a hidden window.
    void setHidden(bool hidden) { hidden_ = hidden; }

private:
    struct Entry {
        std::unique_ptr<HostObject> object;
        bool started = false;
        bool persistent = false;
        bool doomed = false;
    };

    void createRenderer();
    void applySceneLoad();
    void addObjects(std::vector<std::unique_ptr<HostObject>> objects);
    void collectEvents(std::vector<GuiEvent>& events);
    void applyScriptEvents(std::vector<GuiEvent>& events);
    void handleSdlEvent(const SDL_Event& e, std::vector<GuiEvent>& events);
    void runFixedSteps(double realSeconds);
    void deliver(const GuiEvent& event);
    void removeDoomed();
    void shutdown();

    HostOptions options_;
    InputScript script_;
    size_t scriptPos_ = 0;
    std::map<std::string, SceneFactory> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    std::vector<Entry> objects_;
    InputState input_;
    bool hidden_ = false;
    double timeScale_ = 1.0;
    int targetFps_ = 30;
    double accumulator_ = 0;
    long frameCount_ = 0;
    long fixedSteps_ = 0;
    bool quitRequested_ = false;
    bool opened_ = false;
    bool textInput_ = false;
    bool sdlStarted_ = false;
    bool scriptShift_ = false;
    int width_, height_;
    uint64_t lastCounter_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace platform
