// The "screenshot" setting: every presented frame is read back into memory, and the PNG is
// written only when graphics shuts down (the run's last frame) and when SIGUSR1 asks for the
// next one. Encoding a PNG every frame cost most of a frame's time.
#include <SDL2/SDL_image.h>
#include <glog/logging.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "sdl.h"

namespace Ivra::sdl {

namespace {

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

struct cShot {
    std::vector<std::uint8_t> pixels;  // the last presented frame, bottom row first as GL reads
    int width = 0, height = 0;
    bool handler = false;
    struct sigaction previous {};
};

cShot& shot() {
    static cShot state;
    return state;
}

void on_request(int) { requested.store(true); }

void write_png(const std::string& path) {
    const cShot& s = shot();
    if (s.pixels.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    for (int row = 0; row < s.height; ++row)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + row * surface->pitch,
                    s.pixels.data() + static_cast<std::size_t>(s.height - 1 - row) * s.width * 4,
                    static_cast<std::size_t>(s.width) * 4);
    if (IMG_SavePNG(surface, path.c_str()) != 0) LOG(ERROR) << "sdl: could not write " << path << ": " << IMG_GetError();
    SDL_FreeSurface(surface);
}

}  // namespace

void start_screenshots() {
    cShot& s = shot();
    if (graphics().screenshot.empty() || s.handler) return;
    struct sigaction action {};
    action.sa_handler = on_request;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    s.handler = sigaction(SIGUSR1, &action, &s.previous) == 0;
}

void capture_screenshot() {
    cSdlGraphics& g = graphics();
    if (g.screenshot.empty()) return;
    cShot& s = shot();
    s.width = g.width;
    s.height = g.height;
    s.pixels.resize(static_cast<std::size_t>(g.width) * g.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, s.pixels.data());
    if (requested.exchange(false)) write_png(g.screenshot);
}

void finish_screenshots() {
    cShot& s = shot();
    if (!graphics().screenshot.empty()) write_png(graphics().screenshot);
    if (s.handler) sigaction(SIGUSR1, &s.previous, nullptr);
    s.handler = false;
    s.pixels.clear();
    requested.store(false);
}

}  // namespace Ivra::sdl
