// crInfiniteGridView: one view per loaded chunk near the viewer, built by a pluggable algorithm,
// rebuilt when the grid announces the chunk, dropped when a refresh no longer reaches it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "grid/infinite_grid_model.h"
#include "object/object_view.h"

namespace Ivra {
class cMessage;
}

namespace Ivra::Ruvo {

// Builds the view of one chunk; may return an empty pointer.
class iInfiniteGridViewAlgorithm {
public:
    // Throws std::runtime_error when graphics or the shader generator is not active.
    explicit iInfiniteGridViewAlgorithm(cModuleHobbin& platform);
    virtual ~iInfiniteGridViewAlgorithm() = default;

    virtual std::shared_ptr<crObjectView> build_view(const cVector3D<long long>& cell,
                                                     const std::shared_ptr<crObject>& chunk) = 0;

protected:
    cModuleHobbin& _platform;
    cApiGraphics& _graphics;
    cApiShaderGenerator& _shader_generator;
};

// Keeps the grid alive, as every view keeps its model.
class crInfiniteGridView : public crObjectView {
public:
    crInfiniteGridView(cModuleHobbin& platform, std::shared_ptr<crInfiniteGridModel> grid,
                       std::shared_ptr<iInfiniteGridViewAlgorithm> algorithm);
    ~crInfiniteGridView() override;

    // The base's instances, then every chunk view, layer by layer.
    void draw() override;

    // Keeps (or builds) the views of the sphere of cells the grid requests, drops all others.
    void refresh_views_around(const cVector3D<long long>& centre, int radius);
    void refresh_views_near(const cVector3D<double>& world, double world_radius);
    // Rebuilds a shown cell's view; a cell outside the layers does nothing.
    void rebuild_view(const cVector3D<long long>& cell);
    void rebuild_view_at(const cVector3D<double>& world);

    std::size_t view_count() const;
    std::shared_ptr<crObjectView> get_view(const cVector3D<long long>& cell) const;

private:
    void _on_model_loaded(const cMessage& message);
    void _prune_views();
    crInfiniteGridModel* _grid() const { return static_cast<crInfiniteGridModel*>(model.get()); }

    std::shared_ptr<iInfiniteGridViewAlgorithm> _algorithm;
    std::vector<std::unordered_map<std::uint64_t, std::shared_ptr<crObjectView>>> _layer_views;
    // The keys a refresh reached, sorted; kept between refreshes so steady ones allocate nothing.
    std::vector<std::uint64_t> _kept;
};

}  // namespace Ivra::Ruvo
