// cnStatic: a zone's non-moving structure: ray casts, the collision response, paths, drawing and the
// stream base (kind and regions) every static shares.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>

#include "classes/vector.h"

namespace Ivra {
class cCamera2D;
class cColor;
class cModuleHobbin;
}  // namespace Ivra

namespace Ivra::Nira {

class cnRegion;
class cnSpiritAiPhysics;
class cnSpiritManager;

struct cnRaycastResult {
    cnRaycastResult() = default;
    cnRaycastResult(bool hit_, const cVector2D<double>& point_, const cVector2D<double>& normal_, double distance_)
        : hit(hit_), point(point_), normal(normal_), distance(distance_) {}

    bool hit = false;
    cVector2D<double> point{0, 0};
    cVector2D<double> normal{0, 0};
    // From the ray's origin to the point.
    double distance = 0;
};

class cnRaycastable {
public:
    virtual ~cnRaycastable() = default;
    virtual cnRaycastResult raycast(const cVector2D<double>& origin, const cVector2D<double>& direction,
                                    double length) const = 0;
};

// Draws the spirits standing in a range of cells; statics call it between their own passes.
class iStaticSpiritDrawer {
public:
    virtual ~iStaticSpiritDrawer() = default;
    virtual void draw(const cCamera2D& camera, const cColor& tint, float cell_size, const cVector2D<double>& first,
                      const cVector2D<double>& last) = 0;
};

using tStaticPath = std::list<cVector2D<double>>;
using tStaticRegions = std::map<std::uint64_t, std::shared_ptr<cnRegion>>;

class cnStatic : public cnRaycastable {
public:
    // Either may be null for a static that never draws.
    cnStatic(cModuleHobbin* platform, iStaticSpiritDrawer* drawer) : _platform(platform), _drawer(drawer) {}
    ~cnStatic() override;

    // The ray with ignore value 0.
    cnRaycastResult raycast(const cVector2D<double>& origin, const cVector2D<double>& direction,
                            double length) const override {
        return raycast(origin, direction, length, 0);
    }
    // Moves the behaviour's spirit out of the geometry and answers the summed penetration.
    virtual cVector2D<double> resolve_collision(cnSpiritAiPhysics& behaviour, std::uint8_t ignore) = 0;
    virtual void reset() {}
    // Cells whose flags match the ignore value let the ray through ("top" platforms for 4).
    virtual cnRaycastResult raycast(const cVector2D<double>& origin, const cVector2D<double>& direction,
                                    double length, std::uint8_t ignore) const = 0;
    virtual tStaticPath find_path(const cVector2D<double>& from, const cVector2D<double>& to) = 0;
    virtual std::int32_t spawn_objects(cnSpiritManager*) { return 0; }
    virtual void clamp_camera(cVector2D<double>&, float, const cVector2D<double>&) {}
    virtual double get_cell_size() const { return 1.0; }
    virtual cVector2D<double> get_extent() const { return {0, 0}; }
    virtual void update(float) {}
    virtual void on_value(std::int32_t) {}
    virtual void draw(const cCamera2D& camera, const cColor& tint) = 0;
    // Throws std::runtime_error on a cut or oversized stream and then keeps the current content.
    virtual void load(std::istream& in);
    virtual void save(std::ostream& out) const;
    virtual void on_notice() {}
    virtual void reset_layer_opacity() {}

    std::uint32_t kind() const { return _kind; }
    const tStaticRegions& regions() const { return _regions; }
    tStaticRegions& regions() { return _regions; }

protected:
    // The base part of a stream, read without touching this static, for loads that commit at the end.
    struct cBasePart {
        std::uint32_t kind = 0;
        tStaticRegions regions;
    };
    static cBasePart read_base(std::istream& in);
    // The base part with every region moved by shift, for a stream whose cells start elsewhere.
    void save_base(std::ostream& out, const cVector2D<double>& shift) const;
    void commit_base(cBasePart&& part) {
        _kind = part.kind;
        _regions = std::move(part.regions);
    }

    cModuleHobbin* platform() const { return _platform; }
    iStaticSpiritDrawer* drawer() const { return _drawer; }
    void draw_spirits(const cCamera2D& camera, const cColor& tint, float cell_size, const cVector2D<double>& first,
                      const cVector2D<double>& last) const;
    void set_kind(std::uint32_t kind) { _kind = kind; }

private:
    tStaticRegions _regions;
    std::uint32_t _kind = 0;
    cModuleHobbin* _platform;
    iStaticSpiritDrawer* _drawer;
};

}  // namespace Ivra::Nira
