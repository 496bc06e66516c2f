// cModuleVessik: the substance, reaction and product registries of the industry repository,
// passed through; lists are the registries' own.
#include "simulation/module_vessik.h"

namespace Ivra {

using namespace Vessik;

namespace {

// Bounds check shared by the three lookups by position. Record stands only in the return type, so
// callers name it, as in industry_at<cProduct>, while List is deduced from the argument. With
// three records, index 2 gives the last one and index 3 gives an empty pointer.
template <typename Record, typename List>
std::shared_ptr<const Record> industry_at(const List& list, std::size_t index) {
    // The test comes before the element access because operator[] of the standard containers does
    // no check of its own. The index is unsigned, so a caller's -1 turns into a huge value and
    // ends here too.
    if (index >= list.size())
        return nullptr;
    return list[index];
}

// These three accessors reach into the one global industry_repository on each call and keep
// nothing themselves. What the methods below return therefore follows whatever init() last loaded.
const cSubstanceRegistry& industry_substances() { return industry_repository.substances; }
const cReactionRegistry& industry_reactions() { return industry_repository.reactions; }
const cProductRegistry& industry_products() { return industry_repository.products; }

}  // namespace

using tM = cModuleVessik;

// Counts the same get_loaded() list that get_substance_at() indexes, so a loop from 0 to count - 1
// visits each loaded substance. get_substances() reads get_all() instead, so don't use a position
// from one list in the other.
std::size_t tM::get_substance_count() const { return industry_substances().get_loaded().size(); }
std::shared_ptr<const cSubstance> tM::get_substance_at(std::size_t index) const {
    return industry_at<cSubstance>(industry_substances().get_loaded(), index);
}
// The argument is a key that the registry resolves, not a position; positions go through
// get_substance_at().
std::shared_ptr<const cSubstance> tM::get_substance(std::uint32_t key) const {
    return industry_substances().get_substance(key);
}
std::shared_ptr<const cSubstance> tM::find_substance(const std::string& name) const {
    return industry_substances().get_name_dictionary().find(name);
}
// This and the filtered lists below hand out const references, so the module makes no copy. A
// caller that wants to sort or trim a list has to copy it first.
const tM::tSubstances& tM::get_substances() const { return industry_substances().get_all(); }
const tM::tSubstances& tM::get_substances_by_universe(const std::string& universe) const {
    return industry_substances().get_substances_by_universe(universe);
}
const tM::tSubstances& tM::get_substances_by_group(const std::string& group) const {
    return industry_substances().get_substances_by_group(group);
}
const tM::tSubstances& tM::get_substances_by_tag(const std::string& tag) const {
    return industry_substances().get_substances_by_tag(tag);
}
const tM::tSubstances& tM::get_substances_by_property(const std::string& property) const {
    return industry_substances().get_substances_by_property(property);
}
const tM::tNames& tM::get_substance_universes() const { return industry_substances().get_universe_names(); }
const tM::tNames& tM::get_substance_groups() const { return industry_substances().get_group_names(); }
const tM::tNames& tM::get_substance_tags() const { return industry_substances().get_tag_names(); }
const tM::tNames& tM::get_substance_properties() const { return industry_substances().get_property_names(); }

// Reactions follow the same pairing as substances: the count and get_reaction_at() both use
// get_loaded(), while get_reactions() asks the registry for a separate list.
std::size_t tM::get_reaction_count() const { return industry_reactions().get_loaded().size(); }
std::shared_ptr<const cReaction> tM::get_reaction_at(std::size_t index) const {
    return industry_at<cReaction>(industry_reactions().get_loaded(), index);
}
std::shared_ptr<const cReaction> tM::get_reaction(std::uint32_t key) const {
    return industry_reactions().get_reaction(key);
}
const tM::tReactions& tM::get_reactions() const { return industry_reactions().get_reactions(); }
const tM::tReactions& tM::get_reactions_by_input(std::uint32_t substance) const {
    return industry_reactions().get_reactions_by_input(substance);
}
const tM::tReactions& tM::get_reactions_by_output(std::uint32_t substance) const {
    return industry_reactions().get_reactions_by_output(substance);
}
const tM::tReactions& tM::get_reactions_by_catalyst(std::uint32_t substance) const {
    return industry_reactions().get_reactions_by_catalyst(substance);
}
const tM::tReactions& tM::get_reactions_by_substance(std::uint32_t substance) const {
    return industry_reactions().get_reactions_by_substance(substance);
}
const tM::tReactions& tM::get_reactions_by_group(const std::string& group) const {
    return industry_reactions().get_reactions_by_group(group);
}
const tM::tNames& tM::get_reaction_groups() const { return industry_reactions().get_group_names(); }
// Gives plain 32-bit numbers, not records or names as the other list getters do.
const std::vector<std::uint32_t>& tM::get_reaction_substances() const {
    return industry_reactions().get_reacting_substances();
}

// Products have no get_loaded() here: the count and get_product_at() both rest on the registry's
// get_products(), and must stay on the same list for the bounds check to agree with the count.
std::size_t tM::get_product_count() const { return industry_products().get_products().size(); }
std::shared_ptr<const cProduct> tM::get_product_at(std::size_t index) const {
    return industry_at<cProduct>(industry_products().get_products(), index);
}
std::shared_ptr<const cProduct> tM::get_product(std::uint32_t key) const {
    return industry_products().get_product(key);
}
std::shared_ptr<const cProduct> tM::find_product(const std::string& name) const {
    return industry_products().get_dictionary().find(name);
}
// Despite the shared name, this returns the registry's get_products_sorted() and not the
// registry's get_products(). Position 0 here need not be the product that get_product_at(0) gives.
const tM::tProducts& tM::get_products() const { return industry_products().get_products_sorted(); }
const tM::tProducts& tM::get_products_by_universe(const std::string& universe) const {
    return industry_products().get_products_by_universe(universe);
}
const tM::tProducts& tM::get_products_by_group(const std::string& group) const {
    return industry_products().get_products_by_group(group);
}
const tM::tProducts& tM::get_products_by_tag(const std::string& tag) const {
    return industry_products().get_products_by_tag(tag);
}
const tM::tProducts& tM::get_products_by_function(const std::string& function) const {
    return industry_products().get_products_by_function(function);
}
const tM::tProducts& tM::get_products_by_property(const std::string& property) const {
    return industry_products().get_products_by_property(property);
}
const tM::tNames& tM::get_product_universes() const { return industry_products().get_universe_list(); }
const tM::tNames& tM::get_product_groups() const { return industry_products().get_group_list(); }
const tM::tNames& tM::get_product_tags() const { return industry_products().get_tag_list(); }
const tM::tNames& tM::get_product_functions() const { return industry_products().get_function_list(); }
const tM::tNames& tM::get_product_properties() const { return industry_products().get_property_list(); }

}  // namespace Ivra
