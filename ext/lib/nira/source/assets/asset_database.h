// cnAssetDatabase: the object types of a 2D world, read from an object list file, with the
// behaviour kinds their "ai" definitions name and the views their "graphic" definitions make.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics_records.h"
#include "spirit/spirit_ai_registry.h"

namespace Ivra {
class cDovValue;
class cModuleHobbin;
}  // namespace Ivra

namespace Ivra::Nira {

class cnSpiritType;
class iSpiritViewNira;

class cnAssetDatabase {
public:
    using tGraphicPrototype = std::function<std::shared_ptr<iSpiritViewNira>(const cDovValue&)>;
    using tObjectTypeCreator = std::function<std::shared_ptr<cnSpiritType>(
        const std::string&, const cDovValue&, std::shared_ptr<iSpiritViewNira>, std::shared_ptr<cnSpiritAi>)>;

    // Complete on return: the seven kinds registered, the list at folder + file read. A malformed
    // definition throws the data reader's exception; a missing file leaves the database empty.
    cnAssetDatabase(cModuleHobbin* platform, const std::string& folder, const std::string& file);
    virtual ~cnAssetDatabase();
    cnAssetDatabase(const cnAssetDatabase&) = delete;
    cnAssetDatabase& operator=(const cnAssetDatabase&) = delete;

    virtual void register_ai_kinds();
    // Empty for a definition with no elements (an inactive member).
    virtual std::shared_ptr<cnSpiritType> create_object_type(const std::string& name, const cDovValue& definition,
                                                             std::shared_ptr<iSpiritViewNira> graphic,
                                                             std::shared_ptr<cnSpiritAi> behaviour);
    // "proto" (registered), else "sprite", else "image"; empty with none of them.
    virtual std::shared_ptr<iSpiritViewNira> parse_graphic(const cDovValue& graphic);
    // The registered kind "proto" names, made with no spirit; empty otherwise.
    virtual std::shared_ptr<cnSpiritAi> parse_ai(const cDovValue& behaviour);

    // Ids out of range log "Invalid object type id " and give nothing.
    std::shared_ptr<cnSpiritType> get_object_type(std::uint32_t id, bool active_only = false,
                                                  bool exclude_unplaceable = false) const;
    std::shared_ptr<cnSpiritType> get_object_type(const std::string& name) const;
    std::size_t get_object_type_count(bool active_only = false, bool exclude_unplaceable = false) const;
    // The list position of the id-th active (placeable) type; -1 when there is none.
    std::int64_t get_ordered_index(std::uint32_t id, bool exclude_unplaceable) const;
    // The image's own overlay without a mask; (-1, -1) parts for missing textures.
    cTextureHandle make_texture_handle(const std::string& image, const std::string& mask) const;
    void clear();

    void register_ai_kind(std::uint64_t key, cnSpiritAiFactory factory) { _aiKinds.add(key, std::move(factory)); }
    bool has_ai_kind(std::uint64_t key) const { return _aiKinds.has(key); }
    const cnSpiritAiFactory& find_ai_kind(std::uint64_t key) const;
    std::size_t get_ai_kind_count() const { return _aiKinds.size(); }
    void add_graphic_prototype(std::uint64_t key, tGraphicPrototype prototype);
    void set_object_type_creator(tObjectTypeCreator creator) { _objectTypeCreator = std::move(creator); }
    const std::string& get_asset_folder() const { return _assetFolder; }

protected:
    void load_object_list(const std::string& folder, const std::string& file);

private:
    std::shared_ptr<iSpiritViewNira> _parse_image(const cDovValue& graphic);
    bool _is_placeable(std::size_t position) const;

    cnSpiritAiRegistry _aiKinds;
    std::map<std::uint64_t, tGraphicPrototype> _graphicPrototypes;
    cModuleHobbin* _platform;
    std::string _assetFolder;
    std::map<std::uint64_t, std::shared_ptr<cnSpiritType>> _objectTypes;
    std::vector<std::shared_ptr<cnSpiritType>> _objectTypesOrdered;
    std::vector<std::uint32_t> _objectTypesOrderedActive;
    tObjectTypeCreator _objectTypeCreator;
};

}  // namespace Ivra::Nira
