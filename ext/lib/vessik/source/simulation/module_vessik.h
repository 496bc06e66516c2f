// cModuleVessik: the engine module that loads the simulation repository into the library's
// stores at start-up and serves words, areas, avatars, ships, stations and the industry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/module.h"
#include "color_palettes.h"
#include "industry.h"
#include "insignia/insignia_canvas.h"
#include "simulation/area.h"
#include "simulation/sprite.h"
#include "universe.h"
#include "words.h"

namespace Ivra {

class cModuleVessik : public iModule {
public:
    IVRA_MODULE_ID("Vessik Module")
    using iModule::iModule;

    // After the configuration (1000) and platform (2000) modules.
    int get_priority() const override { return 3000; }
    void pre_init() override;
    void init() override;
    bool update() override { return true; }

    // words.txt, headshot, ship, station and industry all exist below the folder.
    static bool repository_exists(const std::string& folder);
    const std::string& get_repository() const { return _repository; }

    // Words and areas.
    std::string get_word(unsigned kind, int index) const;
    std::size_t get_word_count(unsigned kind) const;
    std::shared_ptr<Vessik::cArea> make_compound_area() const;
    std::shared_ptr<Vessik::cArea> make_fragment_area() const;
    std::shared_ptr<Vessik::cArea> make_place_area() const;

    // Avatars.
    std::size_t get_avatar_count() const;
    std::shared_ptr<Vessik::cAvatar> get_avatar(unsigned index) const;
    std::shared_ptr<Vessik::cAvatar> find_avatar(const std::string& first, const std::string& second,
                                                 const std::string& third, const std::string& pool) const;
    std::shared_ptr<Vessik::cAvatar> pick_avatar(std::int16_t gender, std::uint16_t classes,
                                                 std::uint16_t designations, const std::string& pool) const;
    std::shared_ptr<Vessik::cAvatar> pick_fresh_avatar(std::int16_t gender, std::uint16_t classes,
                                                       std::uint16_t designations, const std::string& pool);
    std::shared_ptr<Vessik::cAvatar> generate_avatar(std::int16_t gender, std::int16_t classes) const;

    // Ships and stations; size 5 and role 2 mean any.
    std::size_t get_ship_count() const;
    std::shared_ptr<Vessik::cShip> get_ship(unsigned index) const;
    std::vector<std::shared_ptr<Vessik::cShip>> find_ships(const std::string& name, const std::string& pool) const;
    std::shared_ptr<Vessik::cShip> pick_ship(std::int16_t size, std::int16_t role, const std::string& pool) const;
    std::shared_ptr<Vessik::cShip> pick_fresh_ship(std::int16_t size, std::int16_t role, const std::string& pool);
    std::shared_ptr<Vessik::cShip> generate_ship(std::int16_t size, std::int16_t role) const;
    std::size_t get_station_count() const;
    std::shared_ptr<Vessik::cStation> get_station(unsigned index) const;
    std::shared_ptr<Vessik::cStation> find_station(const std::string& name, const std::string& pool) const;
    std::shared_ptr<Vessik::cStation> pick_station(const std::string& pool) const;
    std::shared_ptr<Vessik::cStation> pick_fresh_station(const std::string& pool);
    std::shared_ptr<Vessik::cStation> generate_station() const;

    // The use levels of the fresh picks, each starting at 1.
    std::int32_t avatarUseLevel = 1;
    std::int32_t shipUseLevel = 1;
    std::int32_t stationUseLevel = 1;

    // Pool images as textures, each loaded once on first request. An index past the records
    // gives 0 (avatars, ships) or -1 (stations). Without the graphics service they throw.
    std::int32_t get_avatar_texture(unsigned index);
    std::int32_t get_ship_texture(unsigned index);
    std::int32_t get_station_texture(unsigned index);

    // Palettes; empty when the repository has none.
    std::shared_ptr<const Vessik::cColorPalette> random_palette() const;
    std::shared_ptr<const Vessik::cColorPalette> get_palette(unsigned index) const;
    // Insignia and ship sprites as textures of the graphics service; an empty palette draws one
    // at random. They throw without the graphics service, without palettes and, for ships,
    // without designs.
    using tPalette = std::shared_ptr<const Vessik::cColorPalette>;
    // The sixteen values of an insignia or ship drawn at random, each in 0..11519 from the
    // shared random source.
    static Vessik::tInsigniaSeed draw_picture_values();
    std::shared_ptr<Vessik::cSprite> generate_insignia(const tPalette& palette) const;
    std::shared_ptr<Vessik::cSprite> generate_insignia_from_seed(const Vessik::tInsigniaSeed& seed,
                                                                 const tPalette& palette) const;
    // Also writes path + "-i.png" and path + "-m.png".
    std::shared_ptr<Vessik::cSprite> generate_insignia_files(const Vessik::tInsigniaSeed& seed,
                                                             const tPalette& palette, const std::string& path) const;
    std::shared_ptr<Vessik::cSprite> generate_ship_sprite(const tPalette& palette) const;
    std::shared_ptr<Vessik::cSprite> generate_ship_sprite_from_data(const Vessik::tShipData& data,
                                                                    const tPalette& palette) const;
    // The same drawing on a canvas the caller keeps (its bitmaps, for saving).
    std::shared_ptr<Vessik::cSprite> draw_ship_sprite(Vessik::cInsigniaCanvas& canvas, const Vessik::tShipData& data,
                                                      const tPalette& palette) const;

    // Substances; lookups by position give an empty pointer at or past the count.
    using tSubstances = Vessik::cSubstanceRegistry::tSubstances;
    using tReactions = Vessik::cReactionRegistry::tReactions;
    using tProducts = Vessik::cProductRegistry::tProducts;
    using tNames = std::vector<std::string>;
    std::size_t get_substance_count() const;
    std::shared_ptr<const Vessik::cSubstance> get_substance_at(std::size_t index) const;
    std::shared_ptr<const Vessik::cSubstance> get_substance(std::uint32_t key) const;
    std::shared_ptr<const Vessik::cSubstance> find_substance(const std::string& name) const;
    const tSubstances& get_substances() const;
    const tSubstances& get_substances_by_universe(const std::string& universe) const;
    const tSubstances& get_substances_by_group(const std::string& group) const;
    const tSubstances& get_substances_by_tag(const std::string& tag) const;
    const tSubstances& get_substances_by_property(const std::string& property) const;
    const tNames& get_substance_universes() const;
    const tNames& get_substance_groups() const;
    const tNames& get_substance_tags() const;
    const tNames& get_substance_properties() const;

    // Reactions.
    std::size_t get_reaction_count() const;
    std::shared_ptr<const Vessik::cReaction> get_reaction_at(std::size_t index) const;
    std::shared_ptr<const Vessik::cReaction> get_reaction(std::uint32_t key) const;
    const tReactions& get_reactions() const;
    const tReactions& get_reactions_by_input(std::uint32_t substance) const;
    const tReactions& get_reactions_by_output(std::uint32_t substance) const;
    const tReactions& get_reactions_by_catalyst(std::uint32_t substance) const;
    const tReactions& get_reactions_by_substance(std::uint32_t substance) const;
    const tReactions& get_reactions_by_group(const std::string& group) const;
    const tNames& get_reaction_groups() const;
    const std::vector<std::uint32_t>& get_reaction_substances() const;

    // Products.
    std::size_t get_product_count() const;
    std::shared_ptr<const Vessik::cProduct> get_product_at(std::size_t index) const;
    std::shared_ptr<const Vessik::cProduct> get_product(std::uint32_t key) const;
    std::shared_ptr<const Vessik::cProduct> find_product(const std::string& name) const;
    const tProducts& get_products() const;
    const tProducts& get_products_by_universe(const std::string& universe) const;
    const tProducts& get_products_by_group(const std::string& group) const;
    const tProducts& get_products_by_tag(const std::string& tag) const;
    const tProducts& get_products_by_function(const std::string& function) const;
    const tProducts& get_products_by_property(const std::string& property) const;
    const tNames& get_product_universes() const;
    const tNames& get_product_groups() const;
    const tNames& get_product_tags() const;
    const tNames& get_product_functions() const;
    const tNames& get_product_properties() const;

private:
    std::shared_ptr<Vessik::cSprite> _make_insignia(const Vessik::tInsigniaSeed& seed, const tPalette& palette,
                                                    const std::string* path) const;

    std::string _repository;
};

namespace Vessik {
// Index -1 draws a word at random, 0..size-1 takes that word; any other index, or a random
// pick from an empty list, gives the empty text.
std::string pick_word(const cWordLists::List& list, int index);
}  // namespace Vessik

}  // namespace Ivra
