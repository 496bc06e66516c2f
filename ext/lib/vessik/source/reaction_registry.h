// cReactionRegistry: the reactions in load order and the caches that answer which reactions
// consume, produce, catalyse or involve a substance, by key and by group.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "reaction.h"

namespace Ivra::Vessik {

class cReactionRegistry {
public:
    using tReactions = std::vector<std::shared_ptr<const cReaction>>;
    using tRoleMap = std::map<std::uint32_t, tReactions>;

    // One reaction per member of a "Reactions" section, in file order; a member that does not
    // read throws std::runtime_error naming it, and adds nothing.
    void load_reactions(const cDovValue& section, const std::string& group);
    void clear_reactions();
    void build_caches();
    void clear_caches();
    bool caches_built() const { return _cachesBuilt; }

    // An empty pointer for an unknown key.
    std::shared_ptr<const cReaction> get_reaction(std::uint32_t key) const;
    // Positions in the reacting substances and the group names, or -1.
    int get_substance_index(std::uint32_t key) const;
    int get_group_index(const std::string& group) const;
    // Every list is sorted by reaction name; the shared empty list for an unknown key or group.
    const tReactions& get_reactions() const;
    const tReactions& get_reactions_by_input(std::uint32_t key) const;
    const tReactions& get_reactions_by_output(std::uint32_t key) const;
    const tReactions& get_reactions_by_catalyst(std::uint32_t key) const;
    const tReactions& get_reactions_by_substance(std::uint32_t key) const;
    const tReactions& get_reactions_by_group(const std::string& group) const;

    const std::vector<std::shared_ptr<cReaction>>& get_loaded() const { return _loaded; }
    // Every substance key of any reaction, sorted by its four characters.
    const std::vector<std::uint32_t>& get_reacting_substances() const { return _reactingSubstances; }
    const std::vector<std::string>& get_group_names() const { return _groupNames; }

private:
    // A reaction in a role list under a substance key, with its place in name order.
    struct tRoleEntry {
        std::uint32_t key;
        std::uint32_t rank;
        std::shared_ptr<const cReaction> reaction;
    };
    static void _fill_role(tRoleMap& map, std::vector<tRoleEntry>& entries);
    const tReactions& _query(const tRoleMap& map, std::uint32_t key) const;

    bool _cachesBuilt = false;
    std::vector<std::uint32_t> _reactingSubstances;
    std::vector<std::string> _groupNames;
    std::vector<std::shared_ptr<cReaction>> _loaded;
    std::map<std::uint32_t, std::shared_ptr<const cReaction>> _byKey;
    tReactions _all;
    tRoleMap _byInput;
    tRoleMap _byOutput;
    tRoleMap _byCatalyst;
    tRoleMap _bySubstance;
    std::vector<tReactions> _byGroup;
};

}  // namespace Ivra::Vessik
