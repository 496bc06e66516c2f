// cnSpiritManagerCells: a zone's spirits made from object types, run each frame with the world
// context, indexed by the cell they stand in so that occupancy queries and drawing walk only the
// cells asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "spirit/spirit_manager.h"
#include "static/static.h"

namespace Ivra {
class cApplication;
}

namespace Ivra::Nira {

class cnAssetDatabase;
class cnSpirit;
class iSpiritWorldContext;

class cnSpiritManagerCells : public _cnSpiritManagerContextualBase, public iStaticSpiritDrawer {
public:
    // Cells inside (0, 0) to extent are indexed one by one, the rest share one list.
    cnSpiritManagerCells(cApplication* application, const cnAssetDatabase* database, const cVector2D<long long>& extent,
                         std::int32_t owner_tag = 0);
    ~cnSpiritManagerCells() override;
    cnSpiritManagerCells(const cnSpiritManagerCells&) = delete;
    cnSpiritManagerCells& operator=(const cnSpiritManagerCells&) = delete;

    // A spirit of the database's type (nothing for an unknown id) with a new unique tag.
    void create(const cVector2D<double>& position, std::uint32_t object_type) override;
    cnSpirit* spawn(const cVector2D<double>& position, std::uint32_t object_type);
    // Takes a spirit made elsewhere; it keeps its tag.
    cnSpirit* adopt(std::unique_ptr<cnSpirit> spirit);
    // Moves the spirit of that tag to the other manager; false when this one has none. Asked
    // during update (a behaviour carried to the next zone), the move waits for the update's end.
    bool hand_over(std::int32_t spirit_tag, cnSpiritManagerCells& other);
    // The same for another manager of this kind; false for any other.
    bool transfer_spirit(std::int32_t spirit_tag, cnSpiritManager& other) override;
    _cnSpiritBase* find_spirit(std::int32_t spirit_tag) const override;
    // Every spirit goes: the static makes them again.
    void begin_repopulate() override { clear(); }
    // Cells inside (0, 0) to extent indexed one by one from now on.
    void set_extent(const cVector2D<long long>& extent);
    // Update, then step, of every spirit in order; a spirit that moved changes cell afterwards.
    void update(iSpiritWorldContext* context, float dt);

    void for_each(const cnSpiritVisitor& visitor, const cnSpiritQuery& query) override;
    // Every spirit in order.
    void for_each_spirit(const cnSpiritVisitor& visitor) override;
    // The spirits of the cells first to last, row by row.
    void draw(const cCamera2D& camera, const cColor& tint, float cell_size, const cVector2D<double>& first,
              const cVector2D<double>& last) override;

    cnSpirit* find(std::int32_t spirit_tag) const;
    std::size_t size() const { return _records.size(); }
    void clear();

private:
    struct tRecord {
        std::unique_ptr<cnSpirit> spirit;
        std::int32_t cell;
        std::int32_t next;
    };
    std::int32_t _cell_of(const cVector2D<double>& p) const;
    std::int32_t& _head(std::int32_t cell) { return cell < 0 ? _outside : _heads[std::size_t(cell)]; }
    void _link(std::int32_t index);
    void _unlink(std::int32_t index);
    void _visit_cell(std::int32_t cell, const cnSpiritVisitor& visitor, const cnSpiritQuery* query);
    bool _move_out(std::int32_t spirit_tag, cnSpiritManagerCells& other);

    cApplication* _application;
    const cnAssetDatabase* _database;
    cVector2D<long long> _extent;
    std::int32_t _ownerTag;
    std::vector<tRecord> _records;
    std::vector<std::int32_t> _heads;
    std::int32_t _outside = -1;
    bool _updating = false;
    std::vector<std::pair<std::int32_t, cnSpiritManagerCells*>> _pendingHandOvers;
};

}  // namespace Ivra::Nira
