// cnAssetDatabase: the seven behaviour kinds, the object list loader, graphic and behaviour
// parsing, texture handles and the type lookups.
#include "assets/asset_database.h"

#include <glog/logging.h>

#include "api/api_asset_manager.h"
#include "asset/asset_texture.h"
#include "assets/asset_sprite.h"
#include "assets/load_now.h"
#include "dov_reader.h"
#include "dov_readers.h"
#include "dov_value.h"
#include "module/module_hobbin.h"
#include "spirit/spirit_ai_discreet.h"
#include "spirit/spirit_ai_player.h"
#include "spirit/spirit_type.h"
#include "util/files.h"
#include "util/strings.h"
#include "view/spirit_view_image.h"
#include "view/spirit_view_sprite.h"

namespace Ivra::Nira {

namespace {

// Builds the object types of a 2D world from a list file and answers lookups by name, by list
// position or by id among active or placeable types. The constructor registers the behaviour kinds
// first, because loading then looks them up for each "ai" definition. Each list entry passes
// through graphic parsing, behaviour parsing and type creation, and the result goes into three
// shared containers: a map by name hash, a list in file order that keeps null slots, and a list of
// the positions in use. The lookups rest on those three staying in step.
constexpr int database_detail = 2;

std::string database_element_text(const cDovValue& list, std::size_t index) {
    return index < list.size() ? list.entry(index).second.to_string() : std::string();
}

}  // namespace

cnAssetDatabase::cnAssetDatabase(cModuleHobbin* platform, const std::string& folder, const std::string& file)
    : _platform(platform) {
    // While the constructor runs, virtual calls stop at this class, including those made inside
    // load_object_list. Overrides in a derived class, creators and graphic prototypes therefore
    // take effect only for a load made after construction.
    cnAssetDatabase::register_ai_kinds();
    load_object_list(folder, file);
}

cnAssetDatabase::~cnAssetDatabase() { clear(); }

void cnAssetDatabase::register_ai_kinds() {
    // The lambda reads _platform when it is called, not now. It captures this, so the registered
    // kinds must not be used after the database is gone.
    const auto platform = [this] { return _platform; };
    _aiKinds.add_kind<cnSpiritAiTiled4DDiscreet>(platform);
    _aiKinds.add_kind<cnSpiritAiTiled4D>(platform);
    _aiKinds.add_kind<cnSpiritAiTiled4DSpriteAnimated>(platform);
    _aiKinds.add_kind<cnSpiritAiPhysicsPlatformer>(platform);
    _aiKinds.add_kind<cnSpiritAiPhysicsPlatformerSpriteAnimated>(platform);
    _aiKinds.add_kind<cnStdAiPlayerT4D>(platform);
    _aiKinds.add_kind<cnStdAiPlayerPlatform>(platform);
}

const cnSpiritAiFactory& cnAssetDatabase::find_ai_kind(std::uint64_t key) const {
    // Static, so that the reference returned for an unknown key stays valid after the call. Check
    // has_ai_kind first, as parse_ai does.
    static const cnSpiritAiFactory database_no_kind;
    return _aiKinds.find(key, database_no_kind);
}

// The key must be hash64 of the "proto" text, since parse_graphic searches by that. Adding the
// same key again replaces the earlier prototype.
void cnAssetDatabase::add_graphic_prototype(std::uint64_t key, tGraphicPrototype prototype) {
    _graphicPrototypes[key] = std::move(prototype);
}

// Appends to what is already loaded. A name that appears twice keeps both slots in the ordered
// list, while lookup by name gives the later one.
void cnAssetDatabase::load_object_list(const std::string& folder, const std::string& file) {
    _assetFolder = folder;
    const std::string path = folder + file;
    if (!file_exists(path)) {
        LOG(ERROR) << "ASSERT: " << "Object List file does not exist" << " (" << path << ")";
        return;
    }
    const cDovValue root = dov_read_file(path);
    for (const auto& [key, definition] : root) {
        const std::string name = key.to_string();
        std::shared_ptr<iSpiritViewNira> graphic;
        std::shared_ptr<cnSpiritAi> behaviour;
        if (definition.size() != 0 && definition.has_key("graphic"))
            graphic = parse_graphic(definition.at("graphic"));
        if (definition.size() != 0 && definition.has_key("ai"))
            behaviour = parse_ai(definition.at("ai"));
        std::shared_ptr<cnSpiritType> type = create_object_type(name, definition, graphic, behaviour);
        if (type) {
            _objectTypes[hash64(name)] = type;
            // Must run before the push_back below, while the list's size is still the position
            // this type will take. Entries A, B (empty), C give the ordered list A, null, C and
            // the active list 0, 2.
            _objectTypesOrderedActive.push_back(std::uint32_t(_objectTypesOrdered.size()));
        }
        // Null is stored too, so that a position in this list matches the entry's position in the
        // file.
        _objectTypesOrdered.push_back(std::move(type));
    }
}

std::shared_ptr<cnSpiritType> cnAssetDatabase::create_object_type(const std::string& name,
                                                                  const cDovValue& definition,
                                                                  std::shared_ptr<iSpiritViewNira> graphic,
                                                                  std::shared_ptr<cnSpiritAi> behaviour) {
    if (definition.size() == 0)
        return nullptr;
    if (!_objectTypeCreator)
        return std::make_shared<cnSpiritType>(name, definition, std::move(graphic), std::move(behaviour));
    // A null from the creator is logged, and the loader then keeps the entry as an inactive slot.
    auto made = _objectTypeCreator(name, definition, std::move(graphic), std::move(behaviour));
    if (!made)
        LOG(ERROR) << "ASSERT: " << "Could not instantiate object type: " << name;
    return made;
}

std::shared_ptr<iSpiritViewNira> cnAssetDatabase::parse_graphic(const cDovValue& graphic) {
    if (graphic.has_key("proto")) {
        const auto found = _graphicPrototypes.find(hash64(graphic.at("proto").to_string()));
        // An unregistered "proto" is not an error: the search goes on to "sprite" and "image". A
        // "sprite" that fails to load ends it, even if an "image" is present.
        if (found != _graphicPrototypes.end())
            return found->second(graphic);
    }
    if (graphic.has_key("sprite")) {
        const std::string id = graphic.at("sprite").to_string();
        auto asset = load_now<cnAssetSprite>(_platform->get_api<cApiAssetManager>(), id);
        if (!asset || !asset->get_sprite()) {
            LOG(ERROR) << "ASSERT: " << "Sprite asset does not exist " << id;
            return nullptr;
        }
        return std::make_shared<cnSpiritViewSprite>(_platform->get_application(), asset->get_sprite());
    }
    if (!graphic.has_key("image")) {
        LOG(ERROR) << "ERROR: " << "Could not find a proto, sprite, or image inside of object graphic def";
        return nullptr;
    }
    return _parse_image(graphic);
}

std::shared_ptr<iSpiritViewNira> cnAssetDatabase::_parse_image(const cDovValue& graphic) {
    const cDovValue& image = graphic.at("image");
    // The first element names the texture and the second an optional mask. A missing second
    // element reads as empty text, which selects the texture's own mask.
    const cTextureHandle handle = make_texture_handle(database_element_text(image, 0), database_element_text(image, 1));
    const cColor white(1, 1, 1, 1);
    const cColor tint = graphic.has_key("tint") ? read_dov_color(graphic.at("tint"), 0, white).value_or(white) : white;
    const cVector2D<long long> size = read_dov_int_vector2(graphic.at("size"), 0, {0, 0});
    cVector2D<long long> frames(0, 0), initial(0, 0);
    if (graphic.has_key("frames")) {
        frames = read_dov_int_vector2(graphic.at("frames"), 0, {0, 0});
        // "initialFrame" counts only together with "frames"; without them both vectors stay (0,
        // 0).
        if (graphic.has_key("initialFrame"))
            initial = read_dov_int_vector2(graphic.at("initialFrame"), 0, {0, 0});
    }
    return std::make_shared<cnSpiritViewImage>(_platform->get_application(), handle, size, tint, frames, initial);
}

std::shared_ptr<cnSpiritAi> cnAssetDatabase::parse_ai(const cDovValue& behaviour) {
    if (!behaviour.has_key("proto"))
        return nullptr;
    const std::uint64_t key = hash64(behaviour.at("proto").to_string());
    if (!has_ai_kind(key))
        return nullptr;
    return find_ai_kind(key)(nullptr, behaviour);
}

cTextureHandle cnAssetDatabase::make_texture_handle(const std::string& image, const std::string& mask) const {
    cTextureHandle handle(-1, -1);
    auto& assets = _platform->get_api<cApiAssetManager>();
    const auto fetch = [&assets](const std::string& id) {
        auto texture = assets.get_texture(id, true);
        if (!texture)
            LOG(ERROR) << "ASSERT: " << "Asset not found " << id;
        return texture;
    };
    // Fetched before the mask is examined, so when both textures are missing, both are logged.
    const auto texture = fetch(image);
    if (mask.empty()) {
        if (texture)
            handle.set(texture->get_handle(database_detail), texture->get_mask_handle(database_detail));
        return handle;
    }
    const auto overlay = fetch(mask);
    // Both parts are set together or not at all: one missing texture leaves (-1, -1). The second
    // part is the mask texture's main handle, not its mask handle.
    if (texture && overlay)
        handle.set(texture->get_handle(database_detail), overlay->get_handle(database_detail));
    return handle;
}

bool cnAssetDatabase::_is_placeable(std::size_t position) const {
    // An inactive member has no type, so it cannot be placed.
    const auto& type = _objectTypesOrdered[position];
    return type && !type->has_flag(cnSpiritType::UNPLACEABLE);
}

std::size_t cnAssetDatabase::get_object_type_count(bool active_only, bool exclude_unplaceable) const {
    // With exclude_unplaceable set, active_only makes no difference, because null slots are never
    // placeable.
    if (!exclude_unplaceable)
        return active_only ? _objectTypesOrderedActive.size() : _objectTypesOrdered.size();
    std::size_t count = 0;
    for (std::size_t i = 0; i < _objectTypesOrdered.size(); ++i)
        count += _is_placeable(i);
    return count;
}

// Here id counts active types, not file positions. With A, null, C (unplaceable), D, the active
// list is 0, 2, 3: id 1 gives 2, or 3 when unplaceable types are excluded.
std::int64_t cnAssetDatabase::get_ordered_index(std::uint32_t id, bool exclude_unplaceable) const {
    if (id >= get_object_type_count(true, exclude_unplaceable)) {
        LOG(ERROR) << "ASSERT: " << "Invalid object type id " << id;
        return -1;
    }
    if (!exclude_unplaceable)
        return _objectTypesOrderedActive[id];
    std::uint32_t seen = 0;
    for (const std::uint32_t position : _objectTypesOrderedActive)
        if (_is_placeable(position) && seen++ == id)
            return position;
    return -1;
}

std::shared_ptr<cnSpiritType> cnAssetDatabase::get_object_type(std::uint32_t id, bool active_only,
                                                               bool exclude_unplaceable) const {
    if (active_only) {
        const std::int64_t position = get_ordered_index(id, exclude_unplaceable);
        return position < 0 ? nullptr : _objectTypesOrdered[std::size_t(position)];
    }
    if (id >= get_object_type_count(false, exclude_unplaceable)) {
        LOG(ERROR) << "ASSERT: " << "Invalid object type id " << id;
        return nullptr;
    }
    // Here id is the file position, so an inactive slot returns null without a log entry.
    if (!exclude_unplaceable)
        return _objectTypesOrdered[id];
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < _objectTypesOrdered.size(); ++i)
        if (_is_placeable(i) && seen++ == id)
            return _objectTypesOrdered[i];
    return nullptr;
}

// Inactive entries are never put in this map, so their names give null just as unknown names do.
std::shared_ptr<cnSpiritType> cnAssetDatabase::get_object_type(const std::string& name) const {
    const auto found = _objectTypes.find(hash64(name));
    return found == _objectTypes.end() ? nullptr : found->second;
}

// Drops the behaviour kinds, prototypes and creator along with the types, so they must be
// registered again before another load can use them. Types that callers still share stay alive.
void cnAssetDatabase::clear() {
    _objectTypeCreator = nullptr;
    _aiKinds.clear();
    _graphicPrototypes.clear();
    _objectTypes.clear();
    _objectTypesOrdered.clear();
    _objectTypesOrderedActive.clear();
}

}  // namespace Ivra::Nira
