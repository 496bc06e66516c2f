// cProductRegistry: loading, the cache build and the queries over the caches.
#include "product_registry.h"

#include <algorithm>

#include "industry_section.h"
#include "product_function.h"
#include "registry_lists.h"
#include "util/strings.h"
#include "vessik_report.h"
#include "vocabulary.h"

namespace Ivra::Vessik {

namespace {

// Collects function entries and products as they are loaded, then derives from the products the
// sorted lists and lookup tables that queries read. Functions go in before products, since a
// product is built against the entries present at that moment. build_caches gathers the distinct
// names, ranks the products by first name and distributes them into one list per name. A name's
// position in its sorted list is also the index of its products in the matching table. Loading
// alone does not refresh the caches, so queries should follow a build.
const cProductRegistry::tProducts& no_products() {
    static const cProductRegistry::tProducts list;
    return list;
}

const std::string& product_first_name(const std::shared_ptr<const cProduct>& product) { return product->get_first_name(); }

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
    // The caches hold shared pointers of their own, so clearing _products alone would keep the
    // cached products alive.
    clear_caches();
}

void cProductRegistry::clear_caches() {
    _clear_lists();
    // This line is why build_caches calls _clear_lists instead: a build reads only _products and
    // could not restore the entries.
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
    // Lowered here and raised at the very end of build_caches, so a build cut short by an
    // exception does not count as built.
    _cachesBuilt = false;
}

void cProductRegistry::build_caches() {
    // The steps below append to the lists, so leftovers of an earlier build would show up again.
    _clear_lists();
    cNameTable tags, functions, properties, universes, groups;
    for (const auto& product : _products) {
        for (const std::string& tag : product->get_tags()) tags.add(tag);
        for (const std::string& name : product->get_function_names()) functions.add(name);
        for (const std::string& name : product->get_export_property_names()) properties.add(name);
        groups.add(product->get_group());
        universes.add(product->get_universe());
    }
    // The listed() calls come before the ranked lists further down, which take their sizes from
    // the tables passed here.
    _tagList = listed(tags, _byTag);
    _propertyList = listed(properties, _byProperty);
    _functionList = listed(functions, _byFunction);
    _universeList = listed(universes, _byUniverse);
    _groupList = listed(groups, _byGroup);
    // Appends each product once to _productsSorted, in the order of _products; the ranks computed
    // next need that to match load positions.
    for (const auto& product : _products) _enter_names(product);
    // _productsSorted is in load order until it is sorted.
    const std::vector<std::uint32_t> ranks = ranks_of(sort_by_text(_productsSorted, product_first_name));
    tRankedLists byUniverse(_byUniverse.size()), byGroup(_byGroup.size()), byTag(_byTag.size()),
        byProperty(_byProperty.size()), byFunction(_byFunction.size());
    // A name listed twice (an export property) lists the product twice.
    for (std::size_t position = 0; position < _products.size(); ++position) {
        const std::shared_ptr<const cProduct>& product = _products[position];
        // A rank is a product's place in _productsSorted. If Steel is loaded before Glass, the
        // sorted list is Glass, Steel and the ranks by load position are 1, 0.
        const std::uint32_t rank = ranks[position];
        enter_ranked(byUniverse, universes, product->get_universe(), rank, product, "Product", "universe");
        enter_ranked(byGroup, groups, product->get_group(), rank, product, "Product", "group");
        for (const std::string& tag : product->get_tags())
            enter_ranked(byTag, tags, tag, rank, product, "Product", "tag");
        for (const std::string& name : product->get_export_property_names())
            enter_ranked(byProperty, properties, name, rank, product, "Product", "property");
        for (const std::string& name : product->get_function_names())
            enter_ranked(byFunction, functions, name, rank, product, "Product", "function");
    }
    sort_unless_sorted(_allNames.begin(), _allNames.end());
    sort_by_rank(byUniverse, _productsSorted, _byUniverse);
    sort_by_rank(byGroup, _productsSorted, _byGroup);
    sort_by_rank(byTag, _productsSorted, _byTag);
    sort_by_rank(byProperty, _productsSorted, _byProperty);
    sort_by_rank(byFunction, _productsSorted, _byFunction);
    _cachesBuilt = true;
}

// Enters one product under its scientific name, its common names and its key. Of two products with
// the same key, the later one takes the place in _by_key, while _productsSorted receives both.
void cProductRegistry::_enter_names(const std::shared_ptr<const cProduct>& product) {
    const std::string& scientific = product->get_scientific_name();
    if (!scientific.empty()) {
        const bool fresh = _dictionary.insert_or_assign(scientific, product);
        VESSIK_ASSERT(fresh, "Product with scientific name ", scientific, " is a duplicate");
        _allNames.push_back(scientific);
    }
    for (const std::string& name : product->get_names()) {
        // A common name equal to the scientific one was entered above; entering it again would
        // report the product as a duplicate of itself.
        if (name == scientific) continue;
        const bool fresh = _dictionary.insert_or_assign(name, product);
        VESSIK_ASSERT(fresh, "Product with common name ", name, " is a duplicate");
        _allNames.push_back(name);
    }
    // operator[] creates an empty pointer for a new key, so a pointer already set means an earlier
    // product holds the key. It has to be tested before the assignment below.
    auto& registered = _by_key[product->get_key()];
    VESSIK_ASSERT(!registered, "Multiple products defined with key ", product->get_key_text(), ": includes { ",
                  product->get_first_name(), ", ", registered ? registered->get_first_name() : "", " }");
    registered = product;
    _productsSorted.push_back(product);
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

// Serves the five queries below: the position of the name in names selects the list in table, so
// the two must belong together, as _tagList and _byTag do. The returned reference points into the
// registry and must not be kept across a clear or a build.
const cProductRegistry::tProducts& cProductRegistry::_query(const std::vector<std::string>& names,
                                                            const std::vector<tProducts>& table,
                                                            const std::string& name) const {
    VESSIK_ASSERT(_cachesBuilt, "Products queried before caches are built");
    const int index = name_index(names, name);
    // UNUSED is -1 and has to be caught before the cast, which would turn it into a huge index.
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
