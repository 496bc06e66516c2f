// The name generators of cWordLists: random entries glued in weighted patterns. Every choice is
// one draw of the library's random source, in the order the patterns name them.
#include <initializer_list>

#include "random_source.h"
#include "words.h"

namespace Ivra::Vessik {
namespace {

using List = cWordLists::List;

// The entry, or the empty text past the end of the list.
const std::string& entry(const List& list, std::size_t index) {
    // Callers receive references, so the fallback has to be a static that outlives the call. An
    // index past the end is an ordinary case here: an index drawn for one list is reused on its
    // companion list, which may be shorter.
    static const std::string none;
    return index < list.size() ? list[index] : none;
}

// One draw reduced to an index of the list (0 for an empty one).
std::size_t index_in(const List& list) {
    // The draw comes before the empty test, so an empty list still uses up one draw and the
    // choices after it see the same sequence.
    const int draw = random_draw();
    return list.empty() ? 0 : static_cast<std::size_t>(draw) % list.size();
}

const std::string& pick(const List& list) { return entry(list, index_in(list)); }
// Takes a draw made earlier instead of making one, so a single draw can serve several lists. A raw
// 17 gives entry 7 of a list of 10, but entry 1 of a list of 8.
const std::string& at_raw(const List& list, int raw) {
    return list.empty() ? entry(list, 0) : entry(list, static_cast<std::size_t>(raw) % list.size());
}
// True one time in k, for example on draws 0, 12 and 24 with k = 12. k must not be zero.
bool chance(int k) { return random_draw() % k == 0; }
bool odd() { return random_draw() % 2 == 1; }
// Gives 0 to 99, so the width of each range in the generators' chains of tests is its percentage:
// below 25, then below 45, means 25% and 20%.
int row() { return random_draw() % 100; }

// Changes plain ASCII capitals only, whatever the locale; a text starting with another character
// stays as it is.
void lower_first(std::string& text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
}

// Makes attempts until every result is within the limit; the last allowed one is cut to fit.
template <typename Attempt>
void within(std::size_t limit, std::initializer_list<std::string*> results, Attempt attempt) {
    for (int n = 0; n < cWordLists::MAX_ATTEMPTS; ++n) {
        // The patterns append with +=, so what a rejected attempt left must be wiped before the
        // next one starts.
        for (std::string* result : results)
            result->clear();
        attempt();
        bool fits = true;
        // All results are judged together: one text over the limit rejects its partner too, which
        // keeps a name and its adjective from the same attempt.
        for (const std::string* result : results)
            fits = fits && result->size() <= limit;
        if (fits)
            return;
    }
    // Reached only when no attempt fitted. The last texts are kept and shortened by bytes, so with
    // a limit of 14 a text of 17 loses its final three.
    for (std::string* result : results)
        if (result->size() > limit)
            result->resize(limit);
}

}  // namespace

// Gender 2 takes the male lists and any other value the female ones.
void cWordLists::make_given_name(std::int16_t gender, std::string& given, std::string& nickname) const {
    const List& givens = gender == 2 ? maleGivenName : femaleGivenName;
    const List& nicknames = gender == 2 ? maleNickname : femaleNickname;
    within(31, {&given, &nickname}, [&] {
        // One index serves both lists, so the nickname belongs to the given name at the same
        // position. If the nickname list ends earlier, the nickname is empty.
        const std::size_t i = index_in(givens);
        given = entry(givens, i);
        nickname = entry(nicknames, i);
    });
}

std::string cWordLists::make_surname() const {
    std::string name;
    within(31, {&name}, [&] {
        if (chance(12))
            name = pick(surnamePrefix);
        // A prefix ending in '$' asks to be fused with the next part: the mark is removed and the
        // part loses its capital, so "Mac$" and "Hill" give "Machill". Other prefixes are joined
        // as they stand, so any space must be in the list's own text.
        const bool glue = !name.empty() && name.back() == '$';
        if (glue)
            name.pop_back();
        // Remainders 2 to 9 take a surname, eight in ten; 0 and 1 take a noun.
        std::string part = random_draw() % 10 > 1 ? pick(surname) : pick(fullNoun);
        if (glue)
            lower_first(part);
        name += part;
        if (chance(13))
            name += "-" + (random_draw() % 10 > 2 ? pick(surname) : pick(fullNoun));
        if (chance(7)) {
            const std::string& suffix = pick(surnameSuffix);
            // Avoids doubling a letter at the joint: "Hans" with "son" first drops its last "s"
            // and becomes "Hanson". The comparison is case sensitive, and the empty tests guard
            // the reads of the first and last characters.
            if (!suffix.empty() && !name.empty() && suffix[0] == name.back())
                name.pop_back();
            name += suffix;
        }
    });
    return name;
}

std::string cWordLists::make_epithet() const {
    std::string name;
    // Uses two draws, one to choose the list and one to choose the entry, and appends so that the
    // words already placed in front stay.
    auto profession_or_animal = [&] { name += odd() ? pick(professions) : pick(animals); };
    within(31, {&name}, [&] {
        // Four shapes: 25% an optional article and adjective before a profession or animal, 20%
        // the same kind of word after a possessive noun or an adjective, 45% a noun with an
        // optional adjective, 10% a nickname alone.
        const int a = row();
        if (a < 25) {
            if (chance(3))
                name += "The ";
            if (random_draw() % 3 != 0)
                name += pick(adjectives) + " ";
            profession_or_animal();
        } else if (a < 45) {
            name += odd() ? pick(fullNoun) + "'s " : pick(fullAdjective) + " ";
            if (chance(5))
                name += pick(adjectives) + " ";
            profession_or_animal();
        } else if (a < 90) {
            if (chance(3))
                name += pick(adjectives) + " ";
            name += pick(fullNoun);
        } else {
            name += odd() ? pick(femaleNickname) : pick(maleNickname);
        }
    });
    return name;
}

std::string cWordLists::make_ship_name() const {
    // Repeated entries are the weights: "The " fills eight of the twenty places, the empty title
    // eight, and the other four titles one each, or 5%.
    static const char* const titles[20] = {"The ", "The ", "The ", "The ", "The ", "The ", "The ",
                                           "The ", "", "Lord ", "Lady ", "Saint ", "Glory of ",
                                           "", "", "", "", "", "", ""};
    std::string name;
    within(30, {&name}, [&] {
        name = titles[random_draw() % 20];
        const int b = row();
        if (b < 3) {
            name += random_draw() % 3 != 0 ? pick(fullAdjective) : pick(fullNoun);
        } else if (b < 8) {
            name += pick(animals);
        } else if (b < 15) {
            if (odd()) {
                // The two picks are separate statements because C++ does not fix the order in
                // which the operands of + are evaluated; in one expression the draws could change
                // places and the same random sequence could give another name.
                name += pick(artifacts) + " of the ";
                name += pick(professions);
            } else {
                name += pick(professions) + "'s ";
                name += pick(artifacts);
            }
        } else if (b < 25) {
            name += pick(professions);
        } else if (b < 40) {
            name += pick(adjectives) + " ";
            name += pick(professions);
        } else if (b < 60) {
            name += (random_draw() % 4 != 0 ? pick(fullAdjective) : pick(fullNoun)) + " ";
            name += odd() ? pick(animals) : pick(artifacts);
        } else if (b < 75) {
            name += pick(adjectives) + " ";
            name += pick(animals);
        } else if (b < 85) {
            name += pick(animals);
        } else if (b < 92) {
            name += pick(adjectives) + " ";
            name += pick(artifacts);
        } else if (b < 97) {
            name += pick(artifacts);
        } else {
            // Assignment discards the title drawn above, though its draw is spent. The surname is
            // made under its own limit of 31, so one longer than 26 characters passes there and
            // still makes this attempt fail the limit of 30.
            name = "The " + make_surname();
        }
    });
    return name;
}

std::string cWordLists::make_station_name() const {
    std::string name;
    within(30, {&name}, [&] {
        // The rows weigh 10, 10, 30, 35 and 15 percent.
        const int a = row();
        if (a < 10) {
            name = pick(fullNoun);
        } else if (a < 20) {
            name = pick(artifacts);
        } else if (a < 50) {
            name = pick(adjectives) + " ";
            name += pick(locations);
        } else if (a < 85) {
            name = "The " + (odd() ? pick(artifacts) : pick(locations));
        } else {
            name = odd() ? pick(fullAdjective) + " " : pick(fullNoun) + "'s ";
            name += pick(locations);
        }
    });
    return name;
}

// The six raw draws are made on every attempt, whichever row uses them.
void cWordLists::make_compound_name_pair(std::string& name, std::string& adjective) const {
    within(14, {&name, &adjective}, [&] {
        // These leading extras, like the trailing ones after the rows, go into the name alone.
        // They count towards its 14 characters, so a decorated attempt is more easily rejected.
        if (chance(15))
            name += pick(prefix) + "'";
        if (chance(24))
            name += pick(letters) + " ";
        const int a = row();
        int r[7] = {0};
        // Because the number of draws here does not depend on the row, changing the slots a row
        // reads leaves the later draws in place. Slot 0 stays unused so that slots count from 1.
        for (int k = 1; k <= 6; ++k)
            r[k] = random_draw();
        // Reads a stored draw, so using a slot twice repeats the choice and the order of
        // evaluation inside an expression does not matter. A noun and its adjective from one slot
        // match in position only while their lists are equally long.
        auto at = [&](const List& list, int k) -> const std::string& { return at_raw(list, r[k]); };
        std::string n, j;
        if (a < 14) {
            n = at(fullNoun, 1) + " " + at(fullNoun, 2);
            j = at(fullAdjective, 1) + " " + at(fullNoun, 2);
        } else if (a < 28) {
            n = at(letters, 1) + " " + at(fullNoun, 2);
            j = at(letters, 1) + " " + at(fullAdjective, 2);
        } else if (a < 38) {
            n = at(fullNoun, 1) + "-" + at(suffixNoun, 2) + " " + at(letters, 3);
            j = at(fullNoun, 1) + at(suffixAdj, 2);
        } else if (a < 49) {
            n = at(prefix, 1) + at(midfix1, 2) + at(suffixNoun, 3);
            j = at(prefix, 1) + at(midfix1, 2) + at(suffixAdj, 3);
        } else if (a < 55) {
            n = at(prefix, 1) + at(midfix2, 2) + at(suffixNoun, 3);
            j = at(prefix, 1) + at(midfix2, 2) + at(suffixAdj, 3);
        } else if (a < 63) {
            // The shared stem is built once for both texts, and slot 4 then chooses the noun
            // ending and the adjective ending. The other rows that set n and j together work the
            // same way.
            n = j = at(prefix, 1) + at(midfix2, 2) + at(midfix1, 3);
            n += at(suffixNoun, 4);
            j += at(suffixAdj, 4);
        } else if (a < 66) {
            n = j = at(prefix, 1) + at(midfix1, 2) + at(midfix1, 3) + at(midfix2, 4);
            n += at(suffixNoun, 5);
            j += at(suffixAdj, 5);
        } else if (a < 74) {
            n = j = at(letters, 1) + " " + at(prefix, 2);
            n += at(suffixNoun, 3);
            j += at(suffixAdj, 3);
        } else if (a < 85) {
            n = j = at(letters, 1) + " " + at(prefix, 2) + at(midfix2, 3);
            n += at(suffixNoun, 4) + " " + at(letters, 5);
            j += at(suffixAdj, 4);
        } else if (a < 89) {
            n = j = at(fullNoun, 1) + "-" + at(prefix, 2) + at(midfix1, 3);
            n += at(suffixNoun, 4);
            j += at(suffixAdj, 4);
        } else if (a < 93) {
            // The word order turns round between the two forms: the name puts slot 1's noun before
            // the stem, the adjective puts slot 1's adjective after it.
            const std::string stem = at(prefix, 2) + at(midfix2, 3) + at(suffixNoun, 4);
            n = at(fullNoun, 1) + " " + stem;
            j = stem + " " + at(fullAdjective, 1);
        } else if (a < 97) {
            const std::string stem = at(prefix, 2) + at(midfix1, 3) + at(midfix2, 4) + at(suffixNoun, 5);
            n = at(letters, 1) + " " + stem + " " + at(fullNoun, 6);
            j = stem + " " + at(fullAdjective, 6);
        } else {
            n = j = at(prefix, 1) + at(midfix1, 2) + "-" + at(prefix, 3) + at(midfix2, 4) + at(midfix1, 5);
            n += at(suffixNoun, 6);
            j += at(suffixAdj, 6);
        }
        name += n;
        adjective += j;
        if (chance(15)) {
            // The suffix is drawn before the prefix although it is written after it; putting both
            // picks in one expression would leave their order open.
            const std::string& s = pick(suffixNoun);
            name += " " + pick(prefix) + s;
        }
        if (chance(24))
            name += " " + pick(letters);
    });
}

void cWordLists::make_fragment_name_pair(std::string& name, std::string& adjective) const {
    within(14, {&name, &adjective}, [&] {
        const int a = row();
        if (a < 40) {
            const std::size_t i = index_in(fullNoun);
            name = entry(fullNoun, i);
            adjective = entry(fullAdjective, i);
        } else if (a < 70) {
            // Declarators in one declaration are initialised from left to right, which fixes the
            // order of the draws. The index k is then used on both suffix lists, so the two
            // endings correspond.
            const std::size_t i = index_in(prefix), j = index_in(midfix1), k = index_in(suffixNoun);
            name = adjective = entry(prefix, i) + entry(midfix1, j);
            name += entry(suffixNoun, k);
            adjective += entry(suffixAdj, k);
        } else if (a < 90) {
            // The second half is drawn first and loses its capital, so entries "Ka" and "Ro" join
            // as "Karo". Name and adjective are the same text in this row.
            std::string s = pick(letters);
            lower_first(s);
            name = adjective = pick(letters) + s;
        } else {
            const std::size_t i = index_in(prefix), j = index_in(midfix2), k = index_in(midfix1),
                              m = index_in(suffixNoun);
            name = adjective = entry(prefix, i) + entry(midfix2, j) + entry(midfix1, k);
            name += entry(suffixNoun, m);
            adjective += entry(suffixAdj, m);
        }
    });
}

void cWordLists::make_place_name_pair(std::string& name, std::string& adjective) const {
    within(14, {&name, &adjective}, [&] {
        // The rows weigh 4, 4, 4, 14, 14, 10, 10, 20 and 20 percent.
        const int a = row();
        if (a < 4) {
            const std::size_t i = index_in(prefix), j = index_in(midfix1), k = index_in(suffixNoun);
            name = adjective = entry(prefix, i) + entry(midfix1, j);
            name += entry(suffixNoun, k);
            adjective += entry(suffixAdj, k);
        } else if (a < 8) {
            const std::size_t i = index_in(prefix), k = index_in(suffixNoun);
            name = entry(prefix, i) + entry(suffixNoun, k);
            adjective = entry(prefix, i) + entry(suffixAdj, k);
        } else if (a < 12) {
            adjective = entry(adjectives, index_in(adjectives));
            name = pick(locations) + " of the " + adjective;
        } else if (a < 26) {
            // The singular becomes the adjective and the plural at the same index goes into the
            // name, so both lists must keep the same order.
            const std::size_t k = index_in(professions);
            adjective = entry(professions, k);
            name = pick(locations) + " of " + entry(professionsPlural, k);
        } else if (a < 40) {
            // The noun's index is drawn before the chances of a city prefix and suffix. Those two
            // change the name only; the adjective comes from the bare noun's position.
            const std::size_t i = index_in(fullNoun);
            if (chance(11))
                name = pick(cityPrefix);
            name += entry(fullNoun, i);
            if (chance(4))
                name += pick(citySuffix);
            adjective = entry(fullAdjective, i);
        } else if (a < 50) {
            adjective = entry(professions, index_in(professions));
            name = random_draw() % 3 != 0 ? adjective + "'s " + pick(locations) : adjective + pick(citySuffix);
        } else if (a < 60) {
            // The surname must itself fit 14 characters, as it is also the adjective. In the name
            // "'s " takes three, leaving 11 for surname and location together.
            adjective = make_surname();
            name = adjective + "'s " + pick(locations);
        } else if (a < 80) {
            const std::size_t i = index_in(artifacts);
            adjective = entry(artifactsAdj, i);
            name = random_draw() % 3 != 0 ? entry(artifacts, i) + " " + pick(locations)
                                          : entry(artifacts, i) + pick(citySuffix);
        } else {
            // The list is chosen by the first draw and the entry by the second; the chosen noun
            // serves unchanged as the adjective.
            adjective = pick(odd() ? professions : animals);
            name = adjective + " " + pick(locations);
        }
    });
}

}  // namespace Ivra::Vessik
