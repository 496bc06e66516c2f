// cProductRegistry: the functions and products in load order and the caches built once the
// repository is read: names, key codes and per-universe, group, tag, function and property lists.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "name_dictionary.h"
#include "product.h"

namespace Ivra::Vessik {

class cProductRegistry {
public:
    using tProducts = std::vector<std::shared_ptr<const cProduct>>;

    // One function entry per member of a "Functions" section, appended in file order; products
    // loaded later may fulfil them. A member that does not read throws std::runtime_error naming it.
    void load_functions(const cDovValue& section);
    // One product per member of a "Products" section, in file order, against the functions so far.
    void load_products(const cDovValue& section, const std::string& group);
    // Also forgets the functions: they must be loaded again before products.
    void clear_products();
    void clear_caches();
    void build_caches();
    bool caches_built() const { return _cachesBuilt; }

    using tDictionary = tNameDictionary<cProduct>;

    // By hash: true when any name of that hash was entered; by name: that very name.
    bool product_dictionary_exists(std::uint64_t hash) const { return _dictionary.exists(hash); }
    bool product_dictionary_exists(const std::string& name) const { return _dictionary.exists(name); }
    // Positions in the sorted name lists, or UNUSED (-1).
    int get_tag_index(const std::string& name) const;
    int get_group_index(const std::string& name) const;
    int get_function_index(const std::string& name) const;
    int get_property_index(const std::string& name) const;
    int get_universe_index(const std::string& name) const;
    // An empty pointer for an unknown key.
    std::shared_ptr<const cProduct> get_product(std::uint32_t key) const;
    // Sorted by first common name; the shared empty list for a name no product has.
    const tProducts& get_products_by_universe(const std::string& name) const;
    const tProducts& get_products_by_group(const std::string& name) const;
    const tProducts& get_products_by_tag(const std::string& name) const;
    const tProducts& get_products_by_function(const std::string& name) const;
    const tProducts& get_products_by_property(const std::string& name) const;

    const cProduct::FunctionList& get_function_entries() const { return _functionEntries; }
    const tProducts& get_products() const { return _products; }
    const tProducts& get_products_sorted() const { return _productsSorted; }
    const tDictionary& get_dictionary() const { return _dictionary; }
    const std::vector<std::string>& get_all_names() const { return _allNames; }
    const std::vector<std::string>& get_tag_list() const { return _tagList; }
    const std::vector<std::string>& get_function_list() const { return _functionList; }
    const std::vector<std::string>& get_property_list() const { return _propertyList; }
    const std::vector<std::string>& get_universe_list() const { return _universeList; }
    const std::vector<std::string>& get_group_list() const { return _groupList; }

private:
    void _enter_names(const std::shared_ptr<const cProduct>& product);
    void _clear_lists();
    const tProducts& _query(const std::vector<std::string>& names, const std::vector<tProducts>& table,
                            const std::string& name) const;

    std::vector<std::string> _tagList;
    std::vector<std::string> _functionList;
    std::vector<std::string> _propertyList;
    std::vector<std::string> _universeList;
    std::vector<std::string> _groupList;
    bool _cachesBuilt = false;
    cProduct::FunctionList _functionEntries;
    tProducts _products;
    tDictionary _dictionary;
    std::vector<std::string> _allNames;
    std::map<std::uint64_t, std::shared_ptr<const cProduct>> _by_key;
    tProducts _productsSorted;
    std::vector<tProducts> _byUniverse;
    std::vector<tProducts> _byGroup;
    std::vector<tProducts> _byTag;
    std::vector<tProducts> _byFunction;
    std::vector<tProducts> _byProperty;
};

}  // namespace Ivra::Vessik
