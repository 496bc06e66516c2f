// cModuleFX: the application module that owns the process-wide effect pools and the effect
// grid, advances every live effect once per frame, and draws them in four layers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/module.h"
#include "classes/vector.h"
#include "fx/fx_ortho_chain.h"
#include "fx/fx_ortho_lightning.h"
#include "fx/fx_ortho_particle.h"
#include "fx/fx_pool.h"
#include "graphics/graphics_records.h"

namespace Ivra {

class cApiGraphics;

class cModuleFX : public iModule {
public:
    IVRA_MODULE_ID("FX Module")
    using tVec2 = cVector2D<double>;
    using tSizes = std::vector<tVec2>;
    using tColors = std::vector<cColor>;

    static constexpr const char* particle_texture_path = "data/+ivra/fx/overexposedParticle.png";
    static constexpr const char* band_texture_path = "data/+ivra/fx/band.PNG";

    // What every layer shares: its module, the graphics service once the module has started,
    // the switch a host may turn off, and whether it was drawn this frame.
    class _cLayer {
    public:
        explicit _cLayer(cModuleFX& module) : _module(module) {}
        void set_enabled(bool enabled) { _enabled = enabled; }
        bool is_enabled() const { return _enabled; }
        bool was_drawn() const { return _drawn; }
        void clear_drawn() { _drawn = false; }
        void set_graphics(cApiGraphics* graphics) { _graphics = graphics; }

    protected:
        // Draws every active record of the pool moved by the negated camera position.
        template <class T>
        void _draw_pool(cFXPool<T>& pool);

        cModuleFX& _module;
        cApiGraphics* _graphics = nullptr;
        bool _enabled = true;
        bool _drawn = false;
    };

    class Particles : public _cLayer {
    public:
        using _cLayer::_cLayer;
        void set_particle_capacity(int n) { s_particles.rebuild(n); }
        void set_emitter_capacity(int n) { s_emitters.rebuild(n); }
        // A text particle draws with the current font instead of the given handle.
        void add_particle(const tVec2& position, const tSizes& sizes, const tColors& colors, float life,
                          const tVec2& velocity, const tVec2& acceleration, const tVec2& drag,
                          const cTextureHandle& texture, std::int16_t frames, std::int16_t frame_advance,
                          float start_frame, const std::string& text);
        void add_emitter(const tVec2& position, const tVec2& spread, float emitter_life, float rate,
                         const tSizes& sizes, const tColors& colors, float particle_life, float speed,
                         const tVec2& acceleration, const tVec2& drag, const cTextureHandle& texture,
                         std::int16_t frames, std::int16_t frame_advance, float start_frame);
        void draw();
        cTextureHandle texture{-1, -1};
    };

    class Chains : public _cLayer {
    public:
        using _cLayer::_cLayer;
        void set_capacity(int n) { s_chains.rebuild(n); }
        // Null when the pool is full.
        cFXOrthoChain* add_chain(const tSizes& points, const tColors& colors, float life, float width_end,
                                 float width_start, const cTextureHandle& band, const cTextureHandle& cap,
                                 std::int16_t frames, std::int16_t loops, float start_frame, int mapping);
        void draw();
        cTextureHandle band{-1, -1};
        cTextureHandle cap{-1, -1};
    };

    class Lightning : public _cLayer {
    public:
        using _cLayer::_cLayer;
        void set_capacity(int n) { s_lightning.rebuild(n); }
        void set_length_ratio(float value) { cFXOrthoLightning::s_length_ratio = value; }
        void set_spread(float value) { cFXOrthoLightning::s_spread = value; }
        void set_length_jitter(float value) { cFXOrthoLightning::s_length_jitter = value; }
        void add_line(const tVec2& from, const tVec2& to, const cColor& start, const cColor& end, float life);
        void add_bolt(const tSizes& path, const tColors& colors, float life, float jitter, std::int16_t subdivisions,
                      float branch_chance, std::int16_t branch_depth);
        void draw();
    };

    // A screen-covering lattice of values drawn as grey corners of a quad mesh.
    class Grid : public _cLayer {
    public:
        using _cLayer::_cLayer;
        // Fewer than 3 points in a direction leaves no grid; values start at 0.
        void set_size(std::int16_t columns, std::int16_t rows);
        bool exists() const;
        void set_value(std::int16_t x, std::int16_t y, float value);
        // 0 outside the lattice.
        float get_value(std::int16_t x, std::int16_t y) const;
        void fill(float value);
        // Keeps whole cells on screen while following the camera; (0, 0) without a grid.
        void set_scroll(const tVec2& camera);
        tVec2 get_scroll() const;
        // Lowers values around centre by strength / (d² × falloff), at most strength.
        void pulse(const tVec2& centre, double strength, double falloff, int radius);
        tVec2 get_point(int x, int y) const;
        // The mesh of the last draw: four corners and their colours per cell.
        const tVec2* get_corners() const;
        const cColor* get_corner_colors() const;
        void draw();
        // Frees the lattice: no grid until the next set_size. Scroll is kept unless asked.
        void release(bool reset_scroll = false);
        cTextureHandle texture{-1, 0};
        cColor color{1, 1, 1, 1};
    };

    explicit cModuleFX(cApplication& application);
    ~cModuleFX() override;

    int get_priority() const override { return 3000; }
    void pre_init() override;
    void init() override;
    bool update() override;
    // Draws each layer not drawn yet this frame, then clears the drawn flags.
    void draw_all();

    // The host's camera position, not owned; null draws without an offset.
    void set_camera(const tVec2* camera) { _camera = camera; }
    const tVec2* get_camera() const { return _camera; }

    Particles& particles() { return _particles; }
    Chains& chains() { return _chains; }
    Lightning& lightning() { return _lightning; }
    Grid& grid() { return _grid; }

    // The process-wide pools.
    static cFXPool<cFXOrthoParticle>& particle_pool() { return s_particles; }
    static cFXPool<cFXOrthoEmitter>& emitter_pool() { return s_emitters; }
    static cFXPool<cFXOrthoChain>& chain_pool() { return s_chains; }
    static cFXPool<cFXOrthoLightning>& lightning_pool() { return s_lightning; }

private:
    static cFXPool<cFXOrthoParticle> s_particles;
    static cFXPool<cFXOrthoEmitter> s_emitters;
    static cFXPool<cFXOrthoChain> s_chains;
    static cFXPool<cFXOrthoLightning> s_lightning;

    Particles _particles{*this};
    Chains _chains{*this};
    Lightning _lightning{*this};
    Grid _grid{*this};
    const tVec2* _camera = nullptr;
};

}  // namespace Ivra
