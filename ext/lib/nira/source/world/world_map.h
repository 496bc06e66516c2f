// cnWorldMap: a world of named zones side by side: the current zone and its four edge neighbours
// loaded, updated and drawn, and the avatar carried over a border it touches.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "classes/vector.h"
#include "dov_value.h"

namespace Ivra {
class cCamera2D;
class cMessage;
class cModuleHobbin;
}  // namespace Ivra

namespace Ivra::Nira {

class cnAssetDatabase;
class cnSimulation;

class cnWorldMap {
public:
    // Edges and neighbour slots: 0 left, 1 right, 2 bottom (largest y), 3 top (row 0).
    enum eEdge : std::int16_t { EDGE_LEFT = 0, EDGE_RIGHT = 1, EDGE_BOTTOM = 2, EDGE_TOP = 3 };
    static constexpr std::size_t edge_count = 6;
    // The direction an edge is seen from the neighbour: left with right, bottom with top.
    static constexpr std::array<std::int16_t, edge_count> mirror{1, 0, 3, 2, 5, 4};

    struct Edge {
        // Lower-cased; empty for no neighbour.
        std::string name;
        std::int16_t offset = 0;
        void set(const std::string& name_, std::int16_t offset_) {
            name = name_;
            offset = offset_;
        }
    };

    struct Zone {
        std::string name;
        std::array<Edge, edge_count> edges;
        // Its own edges, then those other zones name it by, mirrored unless its own is "oneway".
        void read_edges(const std::string& key, const cDovValue& zone, const cDovValue& zones);
    };

    // Reads the world file at asset_folder + world_file unless it is empty; a file that cannot
    // be read throws the reader's exception.
    cnWorldMap(cModuleHobbin* platform, const std::string& asset_folder, const std::string& label,
               const std::string& world_file);
    virtual ~cnWorldMap();
    cnWorldMap(const cnWorldMap&) = delete;
    cnWorldMap& operator=(const cnWorldMap&) = delete;

    // A name neither loaded nor among the zones leaves no zone current. A zone whose key differs
    // from the name throws the reader's "key does not exist".
    virtual void set_zone(const std::string& name);
    // A pending transfer first, then every loaded slot's update.
    virtual void update(float dt);
    // The neighbours (bottom, left, right, top), then the current zone, each shifted by its offset.
    virtual void draw(const cCamera2D& camera, std::int32_t value);
    virtual void on_zone_changed(cnSimulation*, cnSimulation*) {}
    virtual void on_zone_leaving(cnSimulation*) {}
    virtual void load_zone(const std::string& name);
    virtual std::shared_ptr<cnSimulation> create_simulation(std::shared_ptr<cnAssetDatabase> database,
                                                            const std::string& tileset, const std::string& name,
                                                            const cDovValue& zone) = 0;
    virtual Zone* get_zone(const std::string& name) = 0;
    virtual Zone* get_current_zone() = 0;

    // The path as it is when it exists, else a file of its folder whose name equals its own
    // ignoring case, else the path unchanged.
    static std::string find_file_ignoring_case(const std::string& path);

    cnSimulation* get_current_simulation() const { return _zoneSimulations[0].get(); }
    // Slot 0 the current zone, d + 1 the neighbour at edge d.
    const std::shared_ptr<cnSimulation>& get_zone_simulation(std::size_t slot) const { return _zoneSimulations[slot]; }
    // Where a slot's origin lies in the current zone's cells.
    const cVector2D<double>& get_zone_offset(std::size_t slot) const { return _zoneOffsets[slot]; }
    std::shared_ptr<cnSimulation> find_simulation(const std::string& name) const;
    std::shared_ptr<cnAssetDatabase> find_database(const std::string& objects) const;
    std::size_t get_database_count() const { return _databases.size(); }
    const cDovValue& get_world_data() const { return _worldData; }
    const std::string& get_label() const { return _label; }
    const std::string& get_asset_folder() const { return _assetFolder; }
    void set_avatar_type(const std::string& type) { _avatarType = type; }
    void set_draw_neighbours(bool draw) { _drawNeighbours = draw; }
    std::int16_t get_pending_transfer() const { return _pendingTransfer; }

protected:
    cModuleHobbin* platform() const { return _hobbin; }

private:
    void _on_touch_border(const cMessage& message);
    void _transfer(std::int16_t direction);
    void _set_neighbour(std::size_t edge, const Edge& neighbour);

    std::map<std::uint64_t, std::shared_ptr<cnAssetDatabase>> _databases;
    std::map<std::uint64_t, std::shared_ptr<cnSimulation>> _simulations;
    bool _drawNeighbours = true;
    cDovValue _worldData;
    std::string _label;
    std::string _assetFolder;
    std::string _worldFile;  // as read, for errors
    std::string _avatarType;
    cModuleHobbin* _hobbin;
    std::array<std::shared_ptr<cnSimulation>, 5> _zoneSimulations;
    std::array<cVector2D<double>, 5> _zoneOffsets;
    std::int16_t _pendingTransfer = -1;
    // Held weakly: the spirit's tag, looked up in the zone it touched the border of.
    std::int32_t _avatarTag = 0;
    std::weak_ptr<cnSimulation> _avatarZone;
};

}  // namespace Ivra::Nira
