/*
 * Runs the main loop over SDL: it opens a window or an off-screen surface, owns the scene objects
 * and calls them in a fixed order. run opens the host, repeats frame until a quit request or the
 * frame limit, then shuts down. A frame loads a pending scene, starts new objects, gathers input,
 * runs fixed steps, delivers GUI events, paints, takes screenshots and deletes doomed objects.
 * loadScene and destroy only leave marks for the loop to act on later, so the object list keeps
 * its entries while callbacks walk it.
 */
#include "platform/Host.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace platform {
namespace {

constexpr const char* kNoDisplay =
    "no display found (DISPLAY and WAYLAND_DISPLAY name none that can be opened), so there is no "
    "window to play in. To run without one, add --headless, for example: "
    "kavira --headless --frames 120 --screenshot out.png (or scripts/run --headless ...)";

// SDL falls back to these when no display can be opened; they show nothing.
bool drawsNowhere(const char* driver) {
    // The driver name may be null when no video driver is active, hence the first test.
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

}  // namespace

Host::Host(HostOptions options, InputScript script)
    : options_(std::move(options)), script_(std::move(script)), width_(options_.width), height_(options_.height) {}

// shutdown does nothing the second time, so it does not matter whether run has already called it.
Host::~Host() { shutdown(); }

bool Host::open() {
    if (opened_) return true;
    // A window without a display is refused rather than drawn nowhere, unless the driver was
    // chosen on purpose through SDL_VIDEODRIVER.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // This is read before the setenv below, which would otherwise make a headless run look like a
    // deliberate choice.
    const bool driverChosen = chosen && *chosen;
    if (options_.headless) setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The final 0 leaves an audio driver already named in the environment as it is, unlike the
    // video driver above.
    setenv("SDL_AUDIODRIVER", options_.headless ? "dummy" : "", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        logf(-1, LogLevel::Error, "cannot start SDL: {}", SDL_GetError());
        if (!options_.headless && !driverChosen) logf(-1, LogLevel::Error, "{}", kNoDisplay);
        return false;
    }
    // Set ahead of the later failure returns, so that shutdown still closes SDL when opening stops
    // halfway.
    sdlStarted_ = true;
    if (!options_.headless && !driverChosen && drawsNowhere(SDL_GetCurrentVideoDriver())) {
        logf(-1, LogLevel::Error, "{}", kNoDisplay);
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // The virtual clock begins at the current wall time; from there it moves by equal steps per
    // frame.
    if (options_.headless && !options_.realtime) clock::useVirtual(clock::realNowMillis());
    createRenderer();
    if (!renderer_) return false;
    // SDL 2 can start with text input switched on. Turning it off means text events wait for
    // startTextInput.
    SDL_StopTextInput();
    // The first measured frame counts its time from here, not from the start of the process.
    lastCounter_ = SDL_GetPerformanceCounter();
    opened_ = true;
    return true;
}

// Builds the renderer for the current size, replacing an existing one. On failure renderer_ stays
// null, which is what open tests.
void Host::createRenderer() {
    if (renderer_) {
        SDL_DestroyRenderer(renderer_->raw());
        Texture::rendererDestroyed();
        renderer_.reset();
    }
    if (options_.headless) {
        // The old software renderer draws into this surface, so the surface may be freed only
        // after that renderer is destroyed above.
        if (surface_) SDL_FreeSurface(surface_);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!r) {
            logf(-1, LogLevel::Error, "cannot create the off-screen surface: {}", SDL_GetError());
            return;
        }
        renderer_ = std::make_unique<Renderer>(r, surface_);
        return;
    }
    if (!window_) {
        window_ = SDL_CreateWindow("Kavira", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            logf(-1, LogLevel::Error, "cannot open a window: {}", SDL_GetError());
            return;
        }
    }
    // The hint only influences renderers created after it, so it has to come before
    // SDL_CreateRenderer.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!r) {
        logf(-1, LogLevel::Warning, "no OpenGL renderer ({}), drawing in software", SDL_GetError());
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        logf(-1, LogLevel::Error, "cannot create a renderer: {}", SDL_GetError());
        return;
    }
    renderer_ = std::make_unique<Renderer>(r);
}

// A size given in the options wins over later requests. Before open the new size is merely stored;
// afterwards a window is resized in place and keeps its renderer.
void Host::setResolution(int width, int height) {
    if (options_.sizeGiven || width <= 0 || height <= 0) return;
    if (width == width_ && height == height_) return;
    if (!opened_) {
        width_ = width;
        height_ = height;
        return;
    }
    if (window_) {
        width_ = width;
        height_ = height;
        SDL_SetWindowSize(window_, width, height);
        return;
    }
    // Headless: the surface is remade, which is only safe while no texture exists yet.
    if (Texture::texturesOfCurrentRenderer() > 0) {
        logf(-1, LogLevel::Warning, "screen size {}x{} ignored: textures already exist", width, height);
        return;
    }
    width_ = width;
    height_ = height;
    createRenderer();
}

// With a high-DPI window the renderer's output can have more pixels than the window size asked
// for, so the renderer is asked once it exists.
int Host::screenWidth() const { return renderer_ ? renderer_->outputWidth() : width_; }
int Host::screenHeight() const { return renderer_ ? renderer_->outputHeight() : height_; }

// Registering a name again replaces the earlier factory.
void Host::registerScene(const std::string& name, SceneFactory factory) { scenes_[name] = std::move(factory); }

// The scene changes at the start of the next frame. A second call before then overrides the first,
// and an empty name amounts to no request.
void Host::loadScene(const std::string& name) { pendingScene_ = name; }

void Host::dontDestroyOnLoad(HostObject* object) {
    for (auto& e : objects_)
        if (e.object.get() == object) e.persistent = true;
}

// The object stays allocated until removeDoomed runs, so it may safely destroy itself from its own
// callback. A pointer that is not in the list is ignored.
void Host::destroy(HostObject* object) {
    for (auto& e : objects_)
        if (e.object.get() == object) e.doomed = true;
}

void Host::addObjects(std::vector<std::unique_ptr<HostObject>> objects) {
    size_t first = objects_.size();
    // All new objects join the list before the first awake, so one object's awake can already mark
    // another.
    for (auto& o : objects) objects_.push_back(Entry{std::move(o)});
    // awake may register more objects' fates (dontDestroyOnLoad, destroy): index, not iterate.
    for (size_t i = first; i < objects_.size(); ++i)
        if (!objects_[i].doomed) objects_[i].object->awake();
}

void Host::applySceneLoad() {
    if (pendingScene_.empty()) return;
    // The request is cleared before any awake runs, so a loadScene made there is kept for the next
    // frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    auto it = scenes_.find(name);
    // An unknown name leaves the current scene and its objects running.
    if (it == scenes_.end()) {
        logf(-1, LogLevel::Error, "no scene named {}", name);
        return;
    }
    for (auto& e : objects_)
        if (!e.persistent) e.doomed = true;
    // Old objects are deleted before the factory builds the new ones, so the two scenes never
    // overlap except for persistent objects.
    removeDoomed();
    sceneName_ = name;
    addObjects(it->second(*this));
    // Removes objects that were destroyed during awake, before they can be started.
    removeDoomed();
}

void Host::removeDoomed() {
    // Destroy in reverse creation order, outside any callback.
    for (size_t i = objects_.size(); i-- > 0;) {
        if (!objects_[i].doomed) continue;
        // The entry leaves the list before the object is deleted, so a destructor that calls back
        // into the host no longer finds it there.
        std::unique_ptr<HostObject> gone = std::move(objects_[i].object);
        objects_.erase(objects_.begin() + static_cast<long>(i));
        gone.reset();
    }
}

// Turns one SDL event, real or scripted, into input state and a GUI event. Pause events are the
// exception: they go straight to the objects.
void Host::handleSdlEvent(const SDL_Event& e, std::vector<GuiEvent>& events) {
    switch (e.type) {
        case SDL_QUIT: quitRequested_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
            for (auto& o : objects_)
                if (!o.doomed) o.object->onApplicationPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            for (auto& o : objects_)
                if (!o.doomed) o.object->onApplicationPause(false);
            break;
        case SDL_KEYDOWN: {
            input_.anyKeyDown = true;
            GuiEvent g{GuiEventType::KeyDown, e.key.keysym.sym, {}};
            events.push_back(g);
            break;
        }
        case SDL_KEYUP: events.push_back(GuiEvent{GuiEventType::KeyUp, e.key.keysym.sym, {}}); break;
        case SDL_TEXTINPUT: events.push_back(GuiEvent{GuiEventType::TextInput, 0, e.text.text}); break;
        case SDL_MOUSEMOTION:
            input_.mouseX = static_cast<float>(e.motion.x);
            // SDL counts y from the top and input_ from the bottom: on a screen 480 high, y 100
            // becomes 380.
            input_.mouseY = static_cast<float>(screenHeight() - e.motion.y);
            events.push_back(GuiEvent{input_.mouseHeld ? GuiEventType::MouseDrag : GuiEventType::MouseMove, 0, {}});
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            input_.mouseX = static_cast<float>(e.button.x);
            input_.mouseY = static_cast<float>(screenHeight() - e.button.y);
            // mouseDown lasts for one frame, while mouseHeld stays set until the button is
            // released.
            input_.mouseDown = input_.mouseHeld = true;
            events.push_back(GuiEvent{GuiEventType::MouseDown, 0, {}});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            input_.mouseX = static_cast<float>(e.button.x);
            input_.mouseY = static_cast<float>(screenHeight() - e.button.y);
            input_.mouseUp = true;
            input_.mouseHeld = false;
            events.push_back(GuiEvent{GuiEventType::MouseUp, 0, {}});
            break;
        case SDL_MOUSEWHEEL:
            // Several wheel events in one frame add up.
            input_.scrollY += e.wheel.preciseY;
            events.push_back(GuiEvent{GuiEventType::ScrollWheel, 0, {}});
            break;
        default: break;
    }
}

// Drops the events already played and merges the new script behind the remaining ones.
void Host::playScript(const InputScript& more) {
    script_.events.erase(script_.events.begin(), script_.events.begin() + static_cast<std::ptrdiff_t>(scriptPos_));
    scriptPos_ = 0;
    for (ScriptEvent e : more.events) {
        // Frames in the new script count from the frames completed so far: with 50 done, its frame
        // 1 becomes 51.
        e.frame += static_cast<int>(frameCount_);
        script_.events.push_back(std::move(e));
    }
    // The sort must be stable so that events of the same frame, such as a press and its release,
    // keep their order.
    std::stable_sort(script_.events.begin(), script_.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
}

void Host::applyScriptEvents(std::vector<GuiEvent>& events) {
    // frameCount_ counts finished frames, so the one in progress is one higher.
    const int frameNo = static_cast<int>(frameCount_ + 1);
    // Events whose frame has already passed are played now rather than lost. This relies on the
    // list being sorted by frame.
    while (scriptPos_ < script_.events.size() && script_.events[scriptPos_].frame <= frameNo) {
        const ScriptEvent& s = script_.events[scriptPos_++];
        SDL_Event e{};
        switch (s.kind) {
            case ScriptEvent::Kind::KeyDown:
                e.type = SDL_KEYDOWN;
                e.key.keysym.sym = s.key;
                break;
            case ScriptEvent::Kind::KeyUp:
                e.type = SDL_KEYUP;
                e.key.keysym.sym = s.key;
                break;
            case ScriptEvent::Kind::Text:
                // Text skips the SDL event because that structure holds only a short fixed buffer,
                // which longer script text would not fit.
                events.push_back(GuiEvent{GuiEventType::TextInput, 0, s.text});
                continue;
            case ScriptEvent::Kind::MouseMove:
                e.type = SDL_MOUSEMOTION;
                e.motion.x = s.x;
                e.motion.y = s.y;
                break;
            case ScriptEvent::Kind::MouseDown:
            case ScriptEvent::Kind::MouseUp:
                e.type = s.kind == ScriptEvent::Kind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = s.x;
                e.button.y = s.y;
                break;
            case ScriptEvent::Kind::Wheel:
                e.type = SDL_MOUSEWHEEL;
                e.wheel.preciseY = s.wheel;
                break;
            case ScriptEvent::Kind::Screenshot:
            case ScriptEvent::Kind::Quit: continue;  // handled after the repaint
        }
        handleSdlEvent(e, events);
    }
}

void Host::collectEvents(std::vector<GuiEvent>& events) {
    // Clears what is valid for a single frame; the mouse position and mouseHeld carry over.
    input_.mouseDown = input_.mouseUp = input_.anyKeyDown = false;
    input_.scrollY = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A headless run takes its input from the script only.
        if (options_.headless && e.type != SDL_QUIT) continue;
        handleSdlEvent(e, events);
    }
    applyScriptEvents(events);
    input_.shiftHeld = false;
    if (!options_.headless) input_.shiftHeld = (SDL_GetModState() & KMOD_SHIFT) != 0;
    else {
        // Track shift from the script's own key events.
        for (const auto& g : events) {
            // The flag outlives the frame, so shift counts as held until a scripted release
            // arrives. Left and right shift share it.
            if (g.keyCode == SDLK_LSHIFT || g.keyCode == SDLK_RSHIFT) scriptShift_ = g.type == GuiEventType::KeyDown;
        }
        input_.shiftHeld = scriptShift_;
    }
}

// Converts elapsed time into whole fixed steps and carries the rest over. If a step were 0.02 s, a
// frame of 0.05 s at time scale 1 would run two steps and keep 0.01 s. A time scale of 0 adds
// nothing, so updates stand still.
void Host::runFixedSteps(double realSeconds) {
    accumulator_ += realSeconds * timeScale_;
    int steps = 0;
    // The cap keeps a slow frame from triggering so many updates that the next one is slower
    // still.
    while (accumulator_ >= kFixedStepSeconds && steps < kMaxStepsPerFrame) {
        accumulator_ -= kFixedStepSeconds;
        ++steps;
        ++fixedSteps_;
        for (size_t i = 0; i < objects_.size(); ++i)
            if (!objects_[i].doomed) objects_[i].object->fixedUpdate();
    }
    // Dividing by the scale turns the backlog back into real seconds. A backlog beyond the limit
    // is dropped instead of being caught up; the first test also prevents a division by zero.
    if (timeScale_ > 0 && accumulator_ / timeScale_ > kMaxLagSeconds) accumulator_ = 0;
}

void Host::deliver(const GuiEvent& event) {
    // An object doomed by an earlier handler gets no further events, although it remains in the
    // list until the end of the frame.
    for (size_t i = 0; i < objects_.size(); ++i)
        if (!objects_[i].doomed) objects_[i].object->onGUI(event);
}

void Host::frame() {
    applySceneLoad();
    // start runs once per object, after every awake of its scene and before its first update or
    // event.
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].doomed || objects_[i].started) continue;
        objects_[i].started = true;
        objects_[i].object->start();
    }

    std::vector<GuiEvent> events;
    collectEvents(events);

    // A headless run without realtime uses this nominal length, so at 30 frames per second each
    // frame counts as 1/30 s however long it really took.
    double realSeconds = 1.0 / targetFps_;
    if (!options_.headless || options_.realtime) {
        uint64_t now = SDL_GetPerformanceCounter();
        // Measured from the same point of the previous frame, so its waiting time is included.
        realSeconds = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
        lastCounter_ = now;
    }
    runFixedSteps(realSeconds);

    // Input comes before Layout, and Layout before Repaint, so the painted frame already reflects
    // this frame's input.
    for (const auto& e : events) deliver(e);
    deliver(GuiEvent{GuiEventType::Layout, 0, {}});
    // A minimised or hidden window shows nothing: the frame is not painted unless a screenshot
    // is due (the game itself goes on updating).
    const bool unseen = hidden_ || (window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0);
    if (!unseen || screenshotDue(frameCount_ + 1)) {
        // A clip left behind by earlier drawing would otherwise restrict this frame; the second
        // reset does the same for endFrame.
        renderer_->setClip(nullptr);
        renderer_->beginFrame(Color{0, 0, 0, 255});
        deliver(GuiEvent{GuiEventType::Repaint, 0, {}});
        renderer_->setClip(nullptr);
        renderer_->endFrame();
    }
    // Counted before the screenshot checks, which makes the first frame number 1 in options and
    // scripts.
    ++frameCount_;

    for (const auto& [at, file] : options_.screenshotsAt)
        if (at == frameCount_) saveScreenshot(file);
    // Screenshot and quit events need an exact frame match, unlike input events, and are looked up
    // in the whole script regardless of scriptPos_.
    for (const auto& s : script_.events) {
        if (s.frame != frameCount_) continue;
        if (s.kind == ScriptEvent::Kind::Screenshot) saveScreenshot(s.text);
        if (s.kind == ScriptEvent::Kind::Quit) quitRequested_ = true;
    }
    // Presenting comes after the screenshots because SDL leaves the back buffer undefined once it
    // has been shown.
    if (window_ && !unseen) SDL_RenderPresent(renderer_->raw());
    // No callback is running here, so objects that destroyed themselves during the frame can go.
    removeDoomed();

    if (options_.headless && !options_.realtime) {
        clock::advanceVirtual(1000.0 / targetFps_);
    } else {
        uint64_t freq = SDL_GetPerformanceFrequency();
        // lastCounter_ was taken earlier in this same frame, so this is the time used by updates
        // and painting.
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / static_cast<double>(freq);
        double wait = 1.0 / targetFps_ - spent;
        // SDL_Delay takes whole milliseconds: at 60 frames per second with 5 ms spent, 11.67 ms
        // remain and it waits 11.
        if (wait > 0.001) SDL_Delay(static_cast<uint32_t>(wait * 1000.0));
    }
}

// Returns 1 when opening fails and 0 otherwise. A negative frame limit means no limit.
int Host::run() {
    if (!open()) return 1;
    while (!quitRequested_ && (options_.frames < 0 || frameCount_ < options_.frames)) frame();
    // The final picture has to be saved before shutdown destroys the renderer.
    if (!options_.screenshot.empty()) saveScreenshot(options_.screenshot);
    shutdown();
    return 0;
}

bool Host::screenshotDue(long frame) const {
    for (const auto& [at, file] : options_.screenshotsAt)
        if (at == frame) return true;
    for (const auto& s : script_.events)
        if (s.frame == frame && s.kind == ScriptEvent::Kind::Screenshot) return true;
    // Covers the picture run saves at the end: the last frame of a limited run must be painted
    // even if the window is hidden.
    return options_.frames >= 0 && frame >= options_.frames && !options_.screenshot.empty();
}

bool Host::saveScreenshot(const std::string& path) const {
    if (!renderer_) return false;
    bool ok = renderer_->savePng(path);
    if (ok) logf(-1, LogLevel::Info, "screenshot {} after frame {}", path, frameCount_);
    return ok;
}

void Host::startTextInput() {
    // The flag is kept in headless runs too, where text comes from the script and SDL's text input
    // stays untouched.
    textInput_ = true;
    if (!options_.headless) SDL_StartTextInput();
}

void Host::stopTextInput() {
    textInput_ = false;
    if (!options_.headless) SDL_StopTextInput();
}

// Also cleans up after an open that failed halfway, when only sdlStarted_ is set and there are no
// opened objects to notify.
void Host::shutdown() {
    if (!opened_ && !sdlStarted_) return;
    if (opened_) {
        for (size_t i = 0; i < objects_.size(); ++i)
            if (!objects_[i].doomed) objects_[i].object->onApplicationQuit();
        // Persistent objects go as well. They are deleted while the renderer still exists, so
        // destructors can release what they drew with.
        for (auto& e : objects_) e.doomed = true;
        removeDoomed();
    }
    if (renderer_) {
        // The renderer goes before the surface or window it draws to, and SDL itself goes last.
        SDL_DestroyRenderer(renderer_->raw());
        Texture::rendererDestroyed();
        renderer_.reset();
    }
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    audio::close();
    IMG_Quit();
    SDL_Quit();
    opened_ = sdlStarted_ = false;
}

}  // namespace platform
