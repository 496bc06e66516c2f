// cModuleFX: start-up, the per-frame update of the pools, and the particle, chain and
// lightning layers.
#include "fx/module_fx.h"

#include "app/application.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"

namespace Ivra {

// Runs the 2D effects from four static pools, shared by all instances of the module. An add call
// takes a free slot and initialises it, update ages the live slots and frees the expired ones, and
// the layers draw what is live, shifted by the camera. pre_init adds the graphics API that init
// fetches, so it has to run first. take only finds a slot; the init that follows marks it active,
// so nothing else should take from the pool in between.
cFXPool<cFXOrthoParticle> cModuleFX::s_particles;
cFXPool<cFXOrthoEmitter> cModuleFX::s_emitters;
cFXPool<cFXOrthoChain> cModuleFX::s_chains;
cFXPool<cFXOrthoLightning> cModuleFX::s_lightning;

cModuleFX::cModuleFX(cApplication& application) : iModule(application) {}

cModuleFX::~cModuleFX() {
    // Emptied, not just freed, so a later module of the same process starts clean.
    s_particles.clear();
    s_emitters.clear();
    s_chains.clear();
    s_lightning.clear();
    _grid.release(true);
}

void cModuleFX::pre_init() { get_application().require_module<cModuleHobbin>().add_api<cApiGraphics>(); }

void cModuleFX::init() {
    cApiGraphics& graphics = get_application().get_module<cModuleHobbin>().get_api<cApiGraphics>();
    // The casts give the list one element type, which the loop needs since the four layers are of
    // different classes. A pool layer without graphics draws nothing.
    for (_cLayer* layer : {static_cast<_cLayer*>(&_particles), static_cast<_cLayer*>(&_chains),
                           static_cast<_cLayer*>(&_lightning), static_cast<_cLayer*>(&_grid)})
        layer->set_graphics(&graphics);
    // Without a camera the layers draw with a translation of zero.
    _camera = nullptr;
    const std::int32_t particle = graphics.textures->load(particle_texture_path, 0, 0, 0, -1, nullptr);
    const std::int32_t band = graphics.textures->load(band_texture_path, 0, 0, 0, -1, nullptr);
    _particles.texture = cTextureHandle(particle, -1);
    // The overlay of -1 makes draw_segment issue a single quad for each segment.
    _chains.band = cTextureHandle(band, -1);
    _chains.cap = _particles.texture;
    _grid.texture = cTextureHandle(-1, 0);
    _grid.color = cColor(1, 1, 1, 1);
    _particles.set_emitter_capacity(128);
    _particles.set_particle_capacity(8192);
    _chains.set_capacity(512);
    _lightning.set_capacity(128);
    // These three repeat the initial values of the statics in cFXOrthoLightning; a new default has
    // to be set here to take effect once the module has started.
    _lightning.set_length_ratio(0.65f);
    _lightning.set_spread(0.125f);
    _lightning.set_length_jitter(0.2f);
}

namespace {

// An effect that expires is reset in the same pass, so its slot is free again at once. The active
// test comes first, so idle slots are not aged.
template <class T>
void update_pool(cFXPool<T>& pool, float dt) {
    for (int i = 0; i < pool.capacity(); ++i)
        if (pool[i].is_active() && pool[i].update(dt)) pool[i].reset();
}

}  // namespace

bool cModuleFX::update() {
    // One elapsed time serves the four pools, so all effects age alike within a frame.
    const float dt = get_application().get_elapsed();
    update_pool(s_particles, dt);
    // Particles emitted here get their first update next frame.
    for (int i = 0; i < s_emitters.capacity(); ++i)
        if (s_emitters[i].is_active() && s_emitters[i].update(dt, s_particles)) s_emitters[i].deactivate();
    update_pool(s_chains, dt);
    update_pool(s_lightning, dt);
    return true;
}

// Draws the layers that have not been drawn since the last call, then clears the marks. A layer
// can therefore be drawn earlier by its own draw, at another place in the frame, and is skipped
// here. Without this call the marks would stay set from one frame to the next.
void cModuleFX::draw_all() {
    if (!_particles.was_drawn()) _particles.draw();
    if (!_chains.was_drawn()) _chains.draw();
    if (!_lightning.was_drawn()) _lightning.draw();
    if (!_grid.was_drawn()) _grid.draw();
    for (_cLayer* layer : {static_cast<_cLayer*>(&_particles), static_cast<_cLayer*>(&_chains),
                           static_cast<_cLayer*>(&_lightning), static_cast<_cLayer*>(&_grid)})
        layer->clear_drawn();
}

template <class T>
void cModuleFX::_cLayer::_draw_pool(cFXPool<T>& pool) {
    // Returns before the mark is set, so a disabled layer does not count as drawn.
    if (!_enabled || !_graphics) return;
    _drawn = true;
    const tVec2* camera = _module.get_camera();
    // The world moves against the camera: a camera at (100, 50) shifts the effects by (-100, -50).
    // The pop below must match this push, or the shift would carry over into later draws.
    _graphics->transform->push_translation(camera ? -*camera : tVec2(0, 0));
    // Draws in slot order, not by age, so a new effect in a reused slot may come before older
    // ones.
    for (int i = 0; i < pool.capacity(); ++i)
        if (pool[i].is_active()) pool[i].draw(*_graphics);
    _graphics->transform->pop();
}

// When the pool is full the particle is dropped without notice to the caller.
void cModuleFX::Particles::add_particle(const tVec2& position, const tSizes& sizes, const tColors& colors, float life,
                                        const tVec2& velocity, const tVec2& acceleration, const tVec2& drag,
                                        const cTextureHandle& handle, std::int16_t frames, std::int16_t frame_advance,
                                        float start_frame, const std::string& text) {
    cFXOrthoParticle* particle = s_particles.take();
    if (!particle) return;
    // A text particle stores the current texture in place of the handle; its draw takes the text
    // path and does not read it. Before init has set _graphics the handle is kept.
    const cTextureHandle used = text.empty() || !_graphics ? handle : _graphics->textures->get_current();
    particle->init(position, sizes, colors, life, velocity, acceleration, drag, used, frames, frame_advance,
                   start_frame, text);
}

void cModuleFX::Particles::add_emitter(const tVec2& position, const tVec2& spread, float emitter_life, float rate,
                                       const tSizes& sizes, const tColors& colors, float particle_life, float speed,
                                       const tVec2& acceleration, const tVec2& drag, const cTextureHandle& handle,
                                       std::int16_t frames, std::int16_t frame_advance, float start_frame) {
    cFXOrthoEmitter* emitter = s_emitters.take();
    if (!emitter) return;
    emitter->init(position, spread, emitter_life, rate, speed);
    // The zero velocity is a placeholder, since each emission sets its own velocity and position.
    // The template itself is not updated, so its life stays full and each copy starts with the
    // whole particle_life.
    emitter->get_template().init(position, sizes, colors, particle_life, tVec2(0, 0), acceleration, drag, handle,
                                 frames, frame_advance, start_frame, "");
}

void cModuleFX::Particles::draw() { _draw_pool(s_particles); }

// Returns null when the pool is full. Otherwise the pool keeps ownership of the chain, and its
// slot may go to another chain after expiry, so the pointer should not be kept past the chain's
// life.
cFXOrthoChain* cModuleFX::Chains::add_chain(const tSizes& points, const tColors& colors, float life, float width_end,
                                            float width_start, const cTextureHandle& band_handle,
                                            const cTextureHandle& cap_handle, std::int16_t frames,
                                            std::int16_t loops, float start_frame, int mapping) {
    cFXOrthoChain* chain = s_chains.take();
    if (chain)
        chain->init(points, colors, life, width_end, width_start, band_handle, cap_handle, frames, loops, start_frame,
                    mapping);
    return chain;
}

void cModuleFX::Chains::draw() { _draw_pool(s_chains); }

void cModuleFX::Lightning::add_line(const tVec2& from, const tVec2& to, const cColor& start, const cColor& end,
                                    float life) {
    // The two colours are keys over the life, not along the line: the whole line has one colour at
    // a time, going from start to end.
    if (cFXOrthoLightning* bolt = s_lightning.take()) bolt->init_line(from, to, {start, end}, life);
}

// A path of fewer than two points still takes a slot for the whole life, though it draws nothing,
// because the bolt becomes active before the path is checked.
void cModuleFX::Lightning::add_bolt(const tSizes& path, const tColors& colors, float life, float jitter,
                                    std::int16_t subdivisions, float branch_chance, std::int16_t branch_depth) {
    if (cFXOrthoLightning* bolt = s_lightning.take())
        bolt->init_bolt(path, colors, life, jitter, subdivisions, branch_chance, branch_depth);
}

void cModuleFX::Lightning::draw() { _draw_pool(s_lightning); }

}  // namespace Ivra
