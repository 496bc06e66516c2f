// cSubstance: one material of the industry repository, with its colours, STP phase, source
// class, natural environments and numeric properties by category.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classes/color.h"
#include "classes/vector.h"
#include "hash_dictionary.h"
#include "industry_record.h"

namespace Ivra {
class cApiGraphics;
}

namespace Ivra::Vessik {

class cSubstance : public cIndustryEntry {
public:
    struct PropertyList {
        cHashDictionary properties;
    };

    // Reads the definition; its checks only log, the substance keeps what was read.
    cSubstance(const std::string& key, const cDovValue& definition, const std::string& group);

    const std::string& get_formula() const { return _formula; }
    const cColor& get_color() const { return _color; }
    const cColor& get_luster_color() const { return _lusterColor; }
    const cColor& get_third_color() const { return _thirdColor; }
    // Indexes of SUBSTANCE_PHASE_NAMES and SUBSTANCE_SOURCE_NAMES; -1 when no tag names one.
    std::int32_t get_stp_phase() const { return _stpPhase; }
    std::int32_t get_source_class() const { return _sourceClass; }
    // Bit i for the tag SUBSTANCE_ENVIRONMENT_NAMES[i].
    std::uint32_t get_natural_environment_mask() const { return _naturalEnvironmentMask; }
    float get_density() const { return _density; }

    // 0 for a property the substance does not have.
    float get_property(const std::string& name) const;
    std::shared_ptr<PropertyList> get_property_list(const std::string& category) const;
    std::size_t get_property_count() const { return _allProperties.count(); }
    std::string get_property_name(std::size_t index) const { return _allProperties.name_at(index); }
    const cHashDictionary& get_all_properties() const { return _allProperties; }

    // The icon's cell (column, row) of the atlas cut 4 x 4, from the phase and material tags.
    const cVector2D<long long>& icon_cell() const { return _iconCell; }
    // The cells of the atlas cut 8 x 8 of the substance's hazards, in drawing order.
    const std::vector<cVector2D<long long>>& warning_cells() const { return _warningCells; }
    // The icon at the position with the size: the diffuse atlas tinted with the colour, then
    // the specular one with the luster colour.
    void draw_icon(cApiGraphics& graphics, const cVector2D<long long>& position,
                   const cVector2D<long long>& size) const;
    // 32-pixel warnings from the origin, grid.x to a row; with a grid of area 0 all of them,
    // otherwise at most its area.
    void draw_warnings(cApiGraphics& graphics, const cVector2D<long long>& origin,
                       const cVector2D<long long>& grid) const;

private:
    // Each tag's property list: the tag in lower case (its member name without "Properties")
    // and the list, or null.
    using tTagLists = std::vector<std::pair<std::string, const cDovValue*>>;
    // Reads the tags' classes and every property list.
    tTagLists _read_tags();
    void _read_property_list(const cDovValue& list, const std::string& category);
    void _add_color_properties();
    void _check_members(const tTagLists& tagLists);
    // The icon and warning cells, from the tags' picks and the properties read
    // (substance_icons.cpp).
    void _find_icon_cells();
    // " (KEY)" after the first name, as every message names the substance.
    std::string _label() const;

    std::string _formula;
    cColor _color;
    cColor _lusterColor;
    cColor _thirdColor;
    std::int32_t _stpPhase = -1;
    std::int32_t _sourceClass = -1;
    std::uint32_t _naturalEnvironmentMask = 0;
    float _density = 0;
    // One list a category, in reading order: a substance has a few.
    std::vector<std::pair<std::string, std::shared_ptr<PropertyList>>> _propertyLists;
    // Room for every list the definition names, and how many are read into it.
    std::shared_ptr<PropertyList[]> _listBlock;
    std::size_t _listsRead = 0;
    cHashDictionary _allProperties;
    bool _foundSource = false;
    bool _foundPhase = false;
    // The latest SUBSTANCE_ICON_TAGS entry a tag picks (-1 for none), and a bit for each
    // SUBSTANCE_ICON_WARNINGS entry a tag picks.
    int _iconTag = -1;
    std::uint32_t _warningTags = 0;
    cVector2D<long long> _iconCell{3, 1};
    std::vector<cVector2D<long long>> _warningCells;
};

// True for BOOLEAN, INTEGER and FLOAT values.
bool is_numeric_value(const cDovValue& value);

}  // namespace Ivra::Vessik
