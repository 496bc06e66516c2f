// crInfiniteGridView: the "ModelLoaded" handler, refreshes, rebuilds and the draw of chunk views.
#include "grid/infinite_grid_view.h"

#include <algorithm>

#include "api/api_shader_generator.h"
#include "graphics/api_graphics.h"
#include "app/message.h"
#include "grid/grid_sphere.h"
#include "module/module_hobbin.h"

namespace Ivra::Ruvo {

// Keeps a map of chunk views per grid layer, keyed by chunk key, and draws them along with the
// view's own instances. Views enter the maps when the grid announces a chunk or when a refresh
// reaches a loaded chunk without one; a rebuild only replaces a view already there. Each refresh
// collects the keys it reached, sorts them and prunes the maps by them. An empty result from the
// algorithm is never stored, so draw can call each entry without a check.
iInfiniteGridViewAlgorithm::iInfiniteGridViewAlgorithm(cModuleHobbin& platform)
    : _platform(platform),
      _graphics(platform.get_api<cApiGraphics>()),
      _shader_generator(platform.get_api<cApiShaderGenerator>()) {}

crInfiniteGridView::crInfiniteGridView(cModuleHobbin& platform, std::shared_ptr<crInfiniteGridModel> grid,
                                       std::shared_ptr<iInfiniteGridViewAlgorithm> algorithm)
    : crObjectView(platform, grid), _algorithm(std::move(algorithm)) {
    // Without a grid the layer list stays empty and nothing is subscribed; the other methods then
    // find no grid or no layers and do nothing.
    if (!grid) return;
    _layer_views.resize(grid->get_layer_count());
    // The handler captures this, so the subscription must end before the view does; the destructor
    // sees to that.
    grid->get_router().subscribe(this, [this](const cMessage& message) { _on_model_loaded(message); },
                                 "ModelLoaded");
}

crInfiniteGridView::~crInfiniteGridView() {
    // The base class still holds the model at this point, so the router can be reached.
    if (auto* grid = _grid()) grid->get_router().unsubscribe(this);
    _layer_views.clear();
}

void crInfiniteGridView::draw() {
    crObjectView::draw();
    for (const auto& layer : _layer_views)
        for (const auto& entry : layer)
            entry.second->draw();
}

void crInfiniteGridView::_on_model_loaded(const cMessage& message) {
    crInfiniteGridModel* grid = _grid();
    // The cast is unchecked: whoever sends "ModelLoaded" on this router must attach a
    // tModelLoaded.
    const auto* payload = static_cast<const crInfiniteGridModel::tModelLoaded*>(message.get_payload());
    if (!grid || !payload || !_algorithm) return;
    const auto [layer, key] = *payload;
    if (layer >= _layer_views.size()) return;
    const auto& chunks = grid->get_layer(layer).chunks;
    const auto found = chunks.find(key);
    // The chunk must still be in the grid when the message is handled; otherwise there is nothing
    // to show.
    if (found == chunks.end()) return;
    const cVector2D<long long> xz = crInfiniteGridModel::get_cell_of_key(key);
    // The y of xz holds the cell's z. No distance is checked here, so a far chunk gets a view too,
    // until a refresh prunes it. If the algorithm returns nothing, the former view stays.
    if (auto view = _algorithm->build_view({xz.x, layer, xz.y}, found->second)) _layer_views[layer][key] = std::move(view);
}

void crInfiniteGridView::refresh_views_around(const cVector3D<long long>& centre, int radius) {
    crInfiniteGridModel* grid = _grid();
    if (!grid) return;
    _kept.clear();
    for_each_grid_cell_in_sphere(centre, radius, grid->get_layer_count(), [&](const cVector3D<long long>& cell) {
        const std::uint64_t key = crInfiniteGridModel::get_chunk_key({cell.x, cell.z});
        auto& views = _layer_views[static_cast<std::size_t>(cell.y)];
        // A view already there is kept as it is; changes to its chunk arrive through the message
        // or a rebuild.
        if (views.count(key)) {
            _kept.push_back(key);
            return;
        }
        const auto chunk = grid->get_chunk(cell);
        if (!chunk || !_algorithm) return;
        if (auto view = _algorithm->build_view(cell, chunk)) {
            views[key] = std::move(view);
            _kept.push_back(key);
        }
    });
    // _prune_views searches by halving, so the keys must be sorted first. A column reached in
    // several layers appears more than once, which does no harm.
    std::sort(_kept.begin(), _kept.end());
    _prune_views();
}

void crInfiniteGridView::_prune_views() {
    // Keys only: a view survives when its key was kept in any layer.
    for (auto& views : _layer_views)
        for (auto it = views.begin(); it != views.end();)
            it = std::binary_search(_kept.begin(), _kept.end(), it->first) ? std::next(it) : views.erase(it);
}

void crInfiniteGridView::refresh_views_near(const cVector3D<double>& world, double world_radius) {
    // Turns the radius from world units into cells: 96 with chunks of 32 gives 3.
    if (crInfiniteGridModel* grid = _grid())
        refresh_views_around(grid->get_cell_at(world), saturate_to_int(world_radius / grid->get_chunk_size()));
}

void crInfiniteGridView::rebuild_view(const cVector3D<long long>& cell) {
    crInfiniteGridModel* grid = _grid();
    // The height is checked because it indexes the layer list directly, whereas the grid's
    // get_chunk would clamp it.
    if (!grid || !_algorithm || cell.y < 0 || cell.y >= static_cast<long long>(_layer_views.size())) return;
    auto& views = _layer_views[static_cast<std::size_t>(cell.y)];
    const auto found = views.find(crInfiniteGridModel::get_chunk_key({cell.x, cell.z}));
    if (found == views.end()) return;
    if (auto view = _algorithm->build_view(cell, grid->get_chunk(cell))) found->second = std::move(view);
}

void crInfiniteGridView::rebuild_view_at(const cVector3D<double>& world) {
    if (crInfiniteGridModel* grid = _grid()) rebuild_view(grid->get_cell_at(world));
}

std::size_t crInfiniteGridView::view_count() const {
    std::size_t count = 0;
    for (const auto& views : _layer_views)
        count += views.size();
    return count;
}

// Null both for a cell outside the layers and for one without a view.
std::shared_ptr<crObjectView> crInfiniteGridView::get_view(const cVector3D<long long>& cell) const {
    if (cell.y < 0 || cell.y >= static_cast<long long>(_layer_views.size())) return nullptr;
    const auto& views = _layer_views[static_cast<std::size_t>(cell.y)];
    const auto found = views.find(crInfiniteGridModel::get_chunk_key({cell.x, cell.z}));
    return found == views.end() ? nullptr : found->second;
}

}  // namespace Ivra::Ruvo
