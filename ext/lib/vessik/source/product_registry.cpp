// cProductRegistry: loading, the cache build and the queries over the caches.
#include "product_registry.h"

#include <algorithm>
#include <set>

#include "industry_section.h"
#include "product_function.h"
#include "registry_lists.h"
#include "util/strings.h"
#include "vessik_report.h"
#include "vocabulary.h"

namespace Ivra::Vessik {

namespace {

const cProductRegistry::tProducts& no_products() {
    static const cProductRegistry::tProducts list;
    return list;
}

const std::string& product_first_name(const std::shared_ptr<const cProduct>& product) { return product->get_first_name(); }

std::vector<std::string> listed(const std::set<std::string>& set, std::vector<cProductRegistry::tProducts>& table) {
    table.resize(set.size());
    return {set.begin(), set.end()};
}

void enter(std::vector<cProductRegistry::tProducts>& table, const std::vector<std::string>& names,
           const std::string& name, const std::shared_ptr<const cProduct>& product, const char* kind) {
    const int index = sorted_name_index(names, name);
    VESSIK_ASSERT(index != UNUSED, "Product ", product->get_key_text(), " specifies bad ", kind, " ", name);
    if (index != UNUSED) table[static_cast<std::size_t>(index)].push_back(product);
}

std::vector<std::string> function_names(const cProduct& product) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < product.get_function_count(); ++i) names.push_back(product.get_function_name(i));
    return names;
}

std::vector<std::string> property_names(const cProduct& product) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < product.get_export_property_count(); ++i)
        names.push_back(product.get_export_property_name(i));
    return names;
}

}  // namespace

void cProductRegistry::load_functions(const cDovValue& section) {
    for_each_industry_member(section, [&](const std::string& key, const cDovValue& definition) {
        _functionEntries.push_back(std::make_shared<const cProduct::FunctionEntry>(key, definition));
    });
}

void cProductRegistry::load_products(const cDovValue& section, const std::string& group) {
    for_each_industry_member(section, [&](const std::string& key, const cDovValue& definition) {
        _products.push_back(std::make_shared<const cProduct>(key, definition, group, _functionEntries));
    });
}

void cProductRegistry::clear_products() {
    _products.clear();
    clear_caches();
}

void cProductRegistry::clear_caches() {
    _clear_lists();
    _functionEntries.clear();
}

// What a build makes; a second build starts from nothing, the functions stay.
void cProductRegistry::_clear_lists() {
    _allNames.clear();
    _by_key.clear();
    _tagList.clear();
    _functionList.clear();
    _propertyList.clear();
    _universeList.clear();
    _groupList.clear();
    _dictionary.clear();
    _productsSorted.clear();
    _byUniverse.clear();
    _byGroup.clear();
    _byTag.clear();
    _byFunction.clear();
    _byProperty.clear();
    _cachesBuilt = false;
}

void cProductRegistry::build_caches() {
    _clear_lists();
    std::set<std::string> tags, functions, properties, universes, groups;
    for (const auto& product : _products) {
        tags.insert(product->get_tags().begin(), product->get_tags().end());
        for (const std::string& name : function_names(*product)) functions.insert(name);
        for (const std::string& name : property_names(*product)) properties.insert(name);
        groups.insert(product->get_group());
        universes.insert(product->get_universe());
    }
    // Sets iterate ascending, so the lists come out sorted.
    _tagList = listed(tags, _byTag);
    _propertyList = listed(properties, _byProperty);
    _functionList = listed(functions, _byFunction);
    _universeList = listed(universes, _byUniverse);
    _groupList = listed(groups, _byGroup);
    for (const auto& product : _products) {
        _enter_names(product);
        _enter_lists(product);
    }
    std::stable_sort(_allNames.begin(), _allNames.end());
    sort_by_text(_productsSorted, product_first_name);
    for (auto* table : {&_byUniverse, &_byGroup, &_byTag, &_byProperty, &_byFunction})
        for (tProducts& list : *table) sort_by_text(list, product_first_name);
    _cachesBuilt = true;
}

void cProductRegistry::_insert_dictionary(std::uint64_t hash, const std::shared_ptr<const cProduct>& product) {
    _dictionary[hash] = product;
}

void cProductRegistry::_enter_names(const std::shared_ptr<const cProduct>& product) {
    const std::string& scientific = product->get_scientific_name();
    if (!scientific.empty()) {
        VESSIK_ASSERT(!product_dictionary_exists(hash64(scientific)), "Product with scientific name ", scientific,
                      " is a duplicate");
        _insert_dictionary(hash64(scientific), product);
        _allNames.push_back(scientific);
    }
    for (const std::string& name : product->get_names()) {
        if (name == scientific) continue;
        VESSIK_ASSERT(!product_dictionary_exists(hash64(name)), "Product with common name ", name, " is a duplicate");
        _insert_dictionary(hash64(name), product);
        _allNames.push_back(name);
    }
    auto& registered = _by_key[product->get_key()];
    VESSIK_ASSERT(!registered, "Multiple products defined with key ", product->get_key_text(), ": includes { ",
                  product->get_first_name(), ", ", registered ? registered->get_first_name() : "", " }");
    registered = product;
    _productsSorted.push_back(product);
}

// A name listed twice (an export property) lists the product twice.
void cProductRegistry::_enter_lists(const std::shared_ptr<const cProduct>& product) {
    enter(_byUniverse, _universeList, product->get_universe(), product, "universe");
    enter(_byGroup, _groupList, product->get_group(), product, "group");
    for (const std::string& tag : product->get_tags()) enter(_byTag, _tagList, tag, product, "tag");
    for (const std::string& name : property_names(*product)) enter(_byProperty, _propertyList, name, product, "property");
    for (const std::string& name : function_names(*product)) enter(_byFunction, _functionList, name, product, "function");
}

int cProductRegistry::get_tag_index(const std::string& name) const { return name_index(_tagList, name); }
int cProductRegistry::get_group_index(const std::string& name) const { return name_index(_groupList, name); }
int cProductRegistry::get_function_index(const std::string& name) const { return name_index(_functionList, name); }
int cProductRegistry::get_property_index(const std::string& name) const { return name_index(_propertyList, name); }
int cProductRegistry::get_universe_index(const std::string& name) const { return name_index(_universeList, name); }

std::shared_ptr<const cProduct> cProductRegistry::get_product(std::uint32_t key) const {
    const auto found = _by_key.find(key);
    return found == _by_key.end() ? nullptr : found->second;
}

const cProductRegistry::tProducts& cProductRegistry::_query(const std::vector<std::string>& names,
                                                            const std::vector<tProducts>& table,
                                                            const std::string& name) const {
    VESSIK_ASSERT(_cachesBuilt, "Products queried before caches are built");
    const int index = name_index(names, name);
    return index == UNUSED ? no_products() : table[static_cast<std::size_t>(index)];
}

const cProductRegistry::tProducts& cProductRegistry::get_products_by_universe(const std::string& name) const {
    return _query(_universeList, _byUniverse, name);
}
const cProductRegistry::tProducts& cProductRegistry::get_products_by_group(const std::string& name) const {
    return _query(_groupList, _byGroup, name);
}
const cProductRegistry::tProducts& cProductRegistry::get_products_by_tag(const std::string& name) const {
    return _query(_tagList, _byTag, name);
}
const cProductRegistry::tProducts& cProductRegistry::get_products_by_function(const std::string& name) const {
    return _query(_functionList, _byFunction, name);
}
const cProductRegistry::tProducts& cProductRegistry::get_products_by_property(const std::string& name) const {
    return _query(_propertyList, _byProperty, name);
}

}  // namespace Ivra::Vessik
