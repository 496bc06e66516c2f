// cViewBase: a node of a render-pass group's view tree, its draw record, the ready-made views,
// the render portal a per-portal pass draws through, and the camera projections of 3D views.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "classes/vector.h"
#include "classes/zone.h"

namespace Ivra {

class cApiGraphics;
class cApplication;
class cCamera;
class cModuleHobbin;

// A render-pass group id. Any value may be used; the configurations use these.
using RENDER_PASS_GROUP = std::uint32_t;
inline constexpr RENDER_PASS_GROUP RPG_3D_BACKDROP = 1000;
inline constexpr RENDER_PASS_GROUP RPG_3D_OPAQUE = 2000;
inline constexpr RENDER_PASS_GROUP RPG_3D_TRANSLUCENT = 3000;
inline constexpr RENDER_PASS_GROUP RPG_2D = 4000;
inline constexpr RENDER_PASS_GROUP RPG_2D_OVERLAY = 5000;
// The interface layer: required in every scene.
inline constexpr RENDER_PASS_GROUP RPG_INTERFACE = 5999;
inline constexpr RENDER_PASS_GROUP RPG_FINAL = 6000;

// One cell of the scene's screen grid.
struct cRenderPortal {
    std::int32_t index = 0;
    cZone2D<long long> zone;
};

class cViewBase {
public:
    // Handed to every draw; owns nothing.
    struct RenderParams {
        cApplication* application = nullptr;
        cModuleHobbin* platform = nullptr;
        cApiGraphics* graphics = nullptr;
        RENDER_PASS_GROUP group = 0;
        const cZone2D<long long>* zone = nullptr;
        // Null when the pass is drawn once over the whole screen.
        const cRenderPortal* portal = nullptr;
        // A cCamera2D for flat passes, a cCamera3D for perspective ones; null without a camera.
        cCamera* camera = nullptr;
    };

    cViewBase() = default;
    virtual ~cViewBase() = default;
    cViewBase(const cViewBase&) = delete;
    cViewBase& operator=(const cViewBase&) = delete;

    virtual void draw(const RenderParams& params) = 0;
    virtual double get_sort_key(const RenderParams& params) = 0;

    // The parent owns the child from then on.
    cViewBase* add_child(std::unique_ptr<cViewBase> child);
    // Depth first, parent before children, when recursive.
    void draw_tree(const RenderParams& params, bool recursive);
    // Pre-order: this view first.
    void collect(std::vector<const cViewBase*>& out) const;
    const std::vector<std::unique_ptr<cViewBase>>& get_children() const { return _children; }

    // Projections for per-portal perspective passes: the portal and a cCamera3D must be there
    // (screen_size_factor needs only the portal).
    static cVector2D<double> project_to_screen(const RenderParams& params, double fov, const cVector3D<double>& point);
    static cVector3D<double> project_to_world(const RenderParams& params, double fov, const cVector2D<double>& screen,
                                              float distance);
    static cVector3D<double> screen_ray_direction(const RenderParams& params, const cVector2D<double>& screen);
    static double screen_size_factor(const RenderParams& params, double a, double b);

protected:
    const void* _context = nullptr;

private:
    std::vector<std::unique_ptr<cViewBase>> _children;
};

// Draws nothing, sorts at 0: the root of every group but the interface layer.
class cViewFreestandingEmpty : public cViewBase {
public:
    void draw(const RenderParams&) override {}
    double get_sort_key(const RenderParams&) override { return 0.0; }
};

class cViewFreestandingFunctor : public cViewBase {
public:
    using tDraw = std::function<void(const void*, const RenderParams&)>;
    using tSortKey = std::function<double(const void*, const RenderParams&)>;

    cViewFreestandingFunctor(tDraw draw, tSortKey sort_key) : _draw(std::move(draw)), _sort_key(std::move(sort_key)) {}
    void draw(const RenderParams& params) override { _draw(_context, params); }
    double get_sort_key(const RenderParams& params) override { return _sort_key(_context, params); }

private:
    tDraw _draw;
    tSortKey _sort_key;
};

}  // namespace Ivra
