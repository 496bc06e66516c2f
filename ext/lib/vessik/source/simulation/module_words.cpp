// cModuleVessik: the word lists by kind and the area names.
#include <cstring>

#include "simulation/module_vessik.h"
#include "random_source.h"

namespace Ivra {

namespace Vessik {

// Serves single words and whole areas from the shared lists in Vessik::words. get_word checks the
// kind and leaves the index to pick_word, where -1 draws a random entry and an index outside the
// list gives an empty string. The three area makers differ only in the generator member they hand
// to words_make_area, which runs it and copies both texts into fixed fields.
std::string pick_word(const cWordLists::List& list, int index) {
    // The empty test must precede the draw, since a modulo by size 0 is undefined.
    if (index == -1)
        return list.empty() ? std::string() : list[static_cast<std::size_t>(random_draw()) % list.size()];
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return std::string();
    return list[static_cast<std::size_t>(index)];
}

}  // namespace Vessik

namespace {

using tAreaMaker = void (Vessik::cWordLists::*)(std::string&, std::string&) const;

// The generator's name and adjective in a new area, each cut to its field.
std::shared_ptr<Vessik::cArea> words_make_area(tAreaMaker maker) {
    auto area = std::make_shared<Vessik::cArea>();
    std::string name, adjective;
    (Vessik::words.*maker)(name, adjective);
    // A text that fills the count gets no terminator from strncpy, so the field's last byte must
    // already be zero in the new area.
    std::strncpy(area->name, name.c_str(), Vessik::AREA_FIELD_SIZE - 1);
    std::strncpy(area->adjective, adjective.c_str(), Vessik::AREA_FIELD_SIZE - 1);
    return area;
}

}  // namespace

std::string cModuleVessik::get_word(unsigned kind, int index) const {
    if (kind >= Vessik::cWordLists::LIST_COUNT)
        return std::string();
    return Vessik::pick_word(Vessik::words.get_list(kind), index);
}

std::size_t cModuleVessik::get_word_count(unsigned kind) const {
    return kind >= Vessik::cWordLists::LIST_COUNT ? 0 : Vessik::words.get_list(kind).size();
}

std::shared_ptr<Vessik::cArea> cModuleVessik::make_compound_area() const {
    return words_make_area(&Vessik::cWordLists::make_compound_name_pair);
}
std::shared_ptr<Vessik::cArea> cModuleVessik::make_fragment_area() const {
    return words_make_area(&Vessik::cWordLists::make_fragment_name_pair);
}
std::shared_ptr<Vessik::cArea> cModuleVessik::make_place_area() const {
    return words_make_area(&Vessik::cWordLists::make_place_name_pair);
}

}  // namespace Ivra
