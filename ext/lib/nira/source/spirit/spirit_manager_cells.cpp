// cnSpiritManagerCells: creation through the database, hand-over, the frame's update and step,
// and the cell index (one singly linked list of record indices per cell) behind queries and drawing.
#include "spirit/spirit_manager_cells.h"

#include <algorithm>

#include "assets/asset_database.h"
#include "spirit/direction.h"
#include "spirit/spirit.h"
#include "spirit/spirit_type.h"

namespace Ivra::Nira {

namespace {

// Tags stay unique across managers, so a spirit handed over keeps its id.
std::int32_t cells_next_tag = 1;

}  // namespace

// _heads holds one list head per cell, -1 when empty. An extent that is not positive gives no
// cells, and _cell_of then counts every spirit as outside.
cnSpiritManagerCells::cnSpiritManagerCells(cApplication* application, const cnAssetDatabase* database,
                                           const cVector2D<long long>& extent, std::int32_t owner_tag)
    : _application(application), _database(database), _extent(extent), _ownerTag(owner_tag),
      _heads(std::size_t(extent.x > 0 && extent.y > 0 ? extent.x * extent.y : 0), -1) {}

cnSpiritManagerCells::~cnSpiritManagerCells() { clear(); }

// The heads are indices into _records, so both must be emptied together. Spirit pointers handed
// out before are dead afterwards.
void cnSpiritManagerCells::clear() {
    _records.clear();
    std::fill(_heads.begin(), _heads.end(), -1);
    _outside = -1;
}

void cnSpiritManagerCells::create(const cVector2D<double>& position, std::uint32_t object_type) {
    spawn(position, object_type);
}

cnSpirit* cnSpiritManagerCells::spawn(const cVector2D<double>& position, std::uint32_t object_type) {
    // Without a database or a known type nothing is made and no tag is used up.
    std::shared_ptr<cnSpiritType> type = _database != nullptr ? _database->get_object_type(object_type) : nullptr;
    if (!type)
        return nullptr;
    return adopt(std::make_unique<cnSpirit>(
        cnSpiritParams(_application, _ownerTag, cells_next_tag++, position, std::move(type))));
}

cnSpirit* cnSpiritManagerCells::adopt(std::unique_ptr<cnSpirit> spirit) {
    if (!spirit)
        return nullptr;
    cnSpirit* kept = spirit.get();
    // The record goes in before _link, which reads the position through the index. The returned
    // pointer survives growth of the vector, as the spirit itself stays in place on the heap.
    _records.push_back({std::move(spirit), -1, -1});
    _link(std::int32_t(_records.size() - 1));
    return kept;
}

// Moving a record during update would shuffle the indices its loop walks, so the request is
// queued; true then means accepted, not yet moved. The other manager must live until that update
// ends.
bool cnSpiritManagerCells::hand_over(std::int32_t spirit_tag, cnSpiritManagerCells& other) {
    if (!_updating)
        return _move_out(spirit_tag, other);
    if (find(spirit_tag) == nullptr)
        return false;
    _pendingHandOvers.emplace_back(spirit_tag, &other);
    return true;
}

bool cnSpiritManagerCells::transfer_spirit(std::int32_t spirit_tag, cnSpiritManager& other) {
    auto* cells = dynamic_cast<cnSpiritManagerCells*>(&other);
    return cells != nullptr && cells != this && hand_over(spirit_tag, *cells);
}

_cnSpiritBase* cnSpiritManagerCells::find_spirit(std::int32_t spirit_tag) const { return find(spirit_tag); }

// Cell numbers depend on the width: (2, 1) is cell 12 at width 10 and 22 at width 20. All lists
// are therefore emptied and rebuilt; _link overwrites the old links, so no _unlink is needed.
void cnSpiritManagerCells::set_extent(const cVector2D<long long>& extent) {
    _extent = extent;
    _heads.assign(std::size_t(extent.x > 0 && extent.y > 0 ? extent.x * extent.y : 0), -1);
    _outside = -1;
    for (std::size_t i = 0; i < _records.size(); ++i)
        _link(std::int32_t(i));
}

bool cnSpiritManagerCells::_move_out(std::int32_t spirit_tag, cnSpiritManagerCells& other) {
    for (std::size_t i = 0; i < _records.size(); ++i) {
        if (_records[i].spirit->get_spirit_tag() != spirit_tag)
            continue;
        const auto index = std::int32_t(i), last = std::int32_t(_records.size() - 1);
        _unlink(index);
        std::unique_ptr<cnSpirit> leaving = std::move(_records[i].spirit);
        if (index != last) {
            // The last record takes the freed place and is linked again under its new index.
            _unlink(last);
            _records[i] = std::move(_records.back());
            _link(index);
        }
        // The freed record is dropped before adopt appends, so even with this same manager as the
        // receiver the spirit is not popped again.
        _records.pop_back();
        other.adopt(std::move(leaving));
        return true;
    }
    return false;
}

void cnSpiritManagerCells::update(iSpiritWorldContext* context, float dt) {
    _updating = true;
    // The size is read anew on each turn, so a spirit added meanwhile is updated in the same
    // frame. The reference below is to the spirit, not its record, and stays valid when the vector
    // grows.
    for (std::size_t i = 0; i < _records.size(); ++i) {
        cnSpirit& spirit = *_records[i].spirit;
        spirit.update(context, dt);
        spirit.step(context, dt);
        // Relinked at once, so spirits updated later in the loop already find this one in its new
        // cell.
        if (_cell_of(spirit.get_position()) != _records[i].cell) {
            _unlink(std::int32_t(i));
            _link(std::int32_t(i));
        }
    }
    _updating = false;
    // Once a spirit has left, a later request for its tag finds nothing and changes nothing.
    for (const auto& [tag, other] : _pendingHandOvers)
        _move_out(tag, *other);
    _pendingHandOvers.clear();
}

// Numbers cells row by row: in a 10 by 8 extent, (3.5, 2.5) gives 2 * 10 + 3 = 23. -1 stands for
// every place outside.
std::int32_t cnSpiritManagerCells::_cell_of(const cVector2D<double>& p) const {
    const cVector2D<long long> c = make_integer_vector2d(p.x, p.y);
    if (c.x < 0 || c.y < 0 || c.x >= _extent.x || c.y >= _extent.y)
        return -1;
    return std::int32_t(c.y * _extent.x + c.x);
}

// Puts the record at the front of its cell's list; it must not be in a list already, or the links
// would be corrupted. The cell is stored so that _unlink finds the right list after the spirit has
// moved.
void cnSpiritManagerCells::_link(std::int32_t index) {
    tRecord& record = _records[std::size_t(index)];
    record.cell = _cell_of(record.spirit->get_position());
    std::int32_t& head = _head(record.cell);
    record.next = head;
    head = index;
}

void cnSpiritManagerCells::_unlink(std::int32_t index) {
    tRecord& record = _records[std::size_t(index)];
    // Points at the link leading to the record, be it the head or a next field, so both are
    // handled alike: taking 2 out of 4, 2, 7 makes 4 lead to 7.
    std::int32_t* at = &_head(record.cell);
    while (*at != -1 && *at != index)
        at = &_records[std::size_t(*at)].next;
    if (*at == index)
        *at = record.next;
    record.next = -1;
}

void cnSpiritManagerCells::_visit_cell(std::int32_t cell, const cnSpiritVisitor& visitor, const cnSpiritQuery* query) {
    for (std::int32_t i = _head(cell); i != -1;) {
        // The visitor may not add or remove spirits; read the link before calling it.
        const std::int32_t next = _records[std::size_t(i)].next;
        cnSpirit* spirit = _records[std::size_t(i)].spirit.get();
        if (query == nullptr || matches_query(*spirit, *query))
            visitor(spirit);
        i = next;
    }
}

void cnSpiritManagerCells::for_each(const cnSpiritVisitor& visitor, const cnSpiritQuery& query) {
    if (query.position == nullptr)
        return;
    _visit_cell(_cell_of(*query.position), visitor, &query);
}

// Walks the records themselves, so spirits outside the extent are included. The visitor may not
// add or remove spirits, which would invalidate the loop's iterators.
void cnSpiritManagerCells::for_each_spirit(const cnSpiritVisitor& visitor) {
    for (const tRecord& record : _records)
        visitor(record.spirit.get());
}

void cnSpiritManagerCells::draw(const cCamera2D& camera, const cColor& tint, float cell_size,
                                const cVector2D<double>& first, const cVector2D<double>& last) {
    const cVector2D<long long> from = make_integer_vector2d(first.x, first.y);
    const cVector2D<long long> to = make_integer_vector2d(last.x, last.y);
    // One pointer captured keeps the visitor in the function object's own storage.
    struct tCellsDraw {
        const cCamera2D& camera;
        const cColor& tint;
        float cellSize;
    } const how{camera, tint, cell_size};
    const cnSpiritVisitor visitor = [at = &how](_cnSpiritBase* spirit) {
        static_cast<cnSpirit*>(spirit)->draw(at->camera, at->tint, at->cellSize);
    };
    // Both ends are inclusive and clamped to the extent, so spirits outside it are not drawn. Rows
    // run from low to high y, so later rows are drawn after earlier ones.
    for (long long y = std::max(from.y, 0LL); y <= to.y && y < _extent.y; ++y)
        for (long long x = std::max(from.x, 0LL); x <= to.x && x < _extent.x; ++x)
            _visit_cell(std::int32_t(y * _extent.x + x), visitor, nullptr);
}

// Searches record by record; a spirit whose hand-over is still queued is found here until update
// ends.
cnSpirit* cnSpiritManagerCells::find(std::int32_t spirit_tag) const {
    for (const tRecord& record : _records)
        if (record.spirit->get_spirit_tag() == spirit_tag)
            return record.spirit.get();
    return nullptr;
}

}  // namespace Ivra::Nira
