// Statics of shapes rather than cells: _cnStaticRectangularBlockVectorBase (axis-aligned blocks
// marched through by rays) and cnStaticLinescape (one-sided boundary segments).
#pragma once

#include <cstdint>
#include <vector>

#include "classes/zone.h"
#include "static/static.h"

namespace Ivra::Nira {

class cnRectBlock {
public:
    virtual ~cnRectBlock() = default;
    virtual cZone2D<long long> get_zone() const = 0;
    virtual bool hit_test(const cVector2D<double>& point, const cVector2D<double>& direction) const = 0;
    // Pass 0 behind the spirits, 1 in front of them.
    virtual void draw(const cCamera2D& camera, const cColor& tint, int pass) = 0;
    virtual void update(float) {}
    virtual void save(std::ostream& out) const = 0;
};

class _cnStaticRectangularBlockVectorBase : public cnStatic {
public:
    using RectBlock = cnRectBlock;
    static constexpr std::uint32_t kind_value = 1;

    _cnStaticRectangularBlockVectorBase(cModuleHobbin* platform, iStaticSpiritDrawer* drawer)
        : cnStatic(platform, drawer) {}

    std::uint32_t get_kind() const { return kind_value; }
    using cnStatic::raycast;
    cVector2D<double> resolve_collision(cnSpiritAiPhysics&, std::uint8_t) override { return {0, 0}; }
    void reset() override { set_kind(kind_value); }
    // Marches in steps of 1/250 of the bounding zone's smaller side; a flat zone tests only the end.
    cnRaycastResult raycast(const cVector2D<double>& origin, const cVector2D<double>& direction, double length,
                            std::uint8_t ignore) const override;
    tStaticPath find_path(const cVector2D<double>&, const cVector2D<double>&) override { return {}; }
    void clamp_camera(cVector2D<double>&, float, const cVector2D<double>&) override {}
    cVector2D<double> get_extent() const override { return _bounds.size(); }
    void draw(const cCamera2D& camera, const cColor& tint) override;
    // Keeps the blocks when the stream is bad only if read_block appends nothing before it throws.
    void load(std::istream& in) override;
    void save(std::ostream& out) const override;

    virtual RectBlock& get_block(std::uint32_t index) = 0;
    virtual const RectBlock& get_block(std::uint32_t index) const = 0;
    virtual void clear_blocks() = 0;
    virtual std::uint32_t get_block_count() const = 0;
    // Reads one block and appends it; throws on a bad stream.
    virtual void read_block(std::istream& in) = 0;

    const cZone2D<double>& get_bounds() const { return _bounds; }

protected:
    void set_bounds(const cZone2D<double>& bounds) { _bounds = bounds; }
    // Each block's smallest stream form, for the count check of load.
    virtual std::uint64_t block_min_bytes() const { return 1; }

private:
    // The first block that the point hits, or none.
    const RectBlock* _hit(const cVector2D<double>& point, const cVector2D<double>& direction) const;

    cZone2D<double> _bounds{0.0};
};

class cnStaticLinescape : public cnStatic {
public:
    static constexpr std::uint32_t kind_value = 1;

    // Solid from the side its normal points to.
    struct Boundary {
        Boundary() = default;
        Boundary(const cVector2D<double>& a, const cVector2D<double>& b) : A(a), B(b) { update(); }
        // Recomputes the derived fields from the ends.
        void update();
        bool intersect(const Boundary& other, cVector2D<double>* point = nullptr) const;
        void save(std::ostream& out) const;
        void load(std::istream& in);
        bool operator==(const Boundary&) const = default;

        cVector2D<double> A{0, 0}, B{0, 0};
        cVector2D<double> direction{0, 0};
        double length = 0;
        cVector2D<double> normal{0, 0};
        bool vertical = true;
        double slope = 0;
        double intercept = 0;
    };

    cnStaticLinescape(cModuleHobbin* platform, iStaticSpiritDrawer* drawer) : cnStatic(platform, drawer) {}

    using cnStatic::raycast;
    // Boundaries do not push spirits.
    cVector2D<double> resolve_collision(cnSpiritAiPhysics&, std::uint8_t) override { return {0, 0}; }
    // The first boundary in list order whose front the ray crosses, not the nearest.
    cnRaycastResult raycast(const cVector2D<double>& origin, const cVector2D<double>& direction, double length,
                            std::uint8_t ignore) const override;
    tStaticPath find_path(const cVector2D<double>&, const cVector2D<double>& to) override { return {to}; }
    // Only the spirits: boundaries are not drawn.
    void draw(const cCamera2D& camera, const cColor& tint) override;
    void load(std::istream& in) override;
    void save(std::ostream& out) const override;

    std::vector<Boundary>& boundaries() { return _boundaries; }
    const std::vector<Boundary>& boundaries() const { return _boundaries; }

private:
    std::vector<Boundary> _boundaries;
};

}  // namespace Ivra::Nira
