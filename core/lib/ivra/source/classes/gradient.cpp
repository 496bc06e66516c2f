// cGradient: the preset colour functions and their table.
#include "classes/gradient.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>

#include "util/strings.h"

namespace Ivra {

namespace {

// Supplies the preset gradients and finds them by name. Each preset is a plain function that
// overwrites a colour for a given t; gradient_rows pairs it with its name, and gradient_presets
// turns the rows into shared objects keyed by hashed name. Lookups pass through preset_key, while
// get_color calls the stored function.
cColor& fade(cColor& out, float t) {
    return out = cColor::white(t);
}
cColor& monochrome(cColor& out, float t) {
    return out = cColor(t, t, t, 1);
}
// Green rises while red stays 1, then red falls while green stays 1: t = 0.25 gives (1, 0.5, 0),
// 0.5 gives (1, 1, 0) and 0.75 gives (0.5, 1, 0).
cColor& health(cColor& out, float t) {
    return out = t > 0.5f ? cColor(1 - (t - 0.5f) * 2, 1, 0, 1) : cColor(1, t * 2, 0, 1);
}
cColor& mana(cColor& out, float t) {
    return out = cColor(0, t, 1, 1);
}
// Runs from (0.2, 0.1, 0) at t = 0 to (1, 0.85, 0.65) at t = 1.
cColor& skin(cColor& out, float t) {
    return out = cColor(t * 0.8f + 0.2f, t * 0.75f + 0.1f, t * 0.65f, 1);
}
cColor& flame(cColor& out, float t) {
    return out = cColor(1, t * 0.7f + 0.15f, 0.2f, 1);
}
cColor& hue(cColor& out, float t) {
    return out = cColor::from_hsv(t, 1, 1);
}

using preset_table = std::map<uint64_t, std::shared_ptr<cGradient>>;

// A name here must be spelt as preset_key builds it, one capital and then lower case, or no lookup
// will find it.
const std::pair<const char*, cGradient::color_function> gradient_rows[] = {
    {"Fade", fade}, {"Monochrome", monochrome}, {"Health", health}, {"Mana", mana},
    {"Skin", skin}, {"Flame", flame},           {"Hue", hue},
};

const preset_table& gradient_presets() {
    // Built once, on the first call. The map is ordered by hash, so get_preset_names reads the
    // rows instead.
    static const preset_table table = [] {
        preset_table built;
        for (const auto& [name, function] : gradient_rows)
            built.emplace(hash64(name), std::make_shared<cGradient>(name, function));
        return built;
    }();
    return table;
}

// Presets are keyed by the capitalised name: "health" and "HEALTH" both give "Health".
uint64_t preset_key(const std::string& name) {
    std::string key = to_lower(name, true);
    // The test is needed because substr(1) throws on an empty string.
    if (!key.empty()) key = to_upper(key.substr(0, 1), true) + key.substr(1);
    return hash64(key);
}

}  // namespace

cGradient::cGradient() : cNamedObject(""), _function(nullptr) {}

cGradient::cGradient(const std::string& name, color_function function)
    : cNamedObject(name), _function(function) {}

cGradient& cGradient::operator=(const cGradient& other) {
    _function = other._function;
    set_name(other.get_name());
    return *this;
}

void cGradient::serialize(std::ostream&) const {
    throw std::runtime_error("Gradients are not serializeable");
}

void cGradient::deserialize(std::istream&) {
    throw std::runtime_error("Gradients are not serializeable");
}

cColor cGradient::get_color(float t) const {
    if (!_function) throw std::runtime_error("Attempt to sample a gradient that has no colour function");
    cColor out(0, 0, 0, 0);
    // The function returns a reference to the local colour, which is copied into the result before
    // it goes away.
    return _function(out, t);
}

std::shared_ptr<cGradient> cGradient::get_named(const std::string& name) {
    const auto& table = gradient_presets();
    const auto found = table.find(preset_key(name));
    // Callers share one object, so a change made through the pointer is seen by all of them.
    return found == table.end() ? nullptr : found->second;
}

std::vector<std::string> cGradient::get_preset_names() {
    std::vector<std::string> names;
    for (const auto& [name, function] : gradient_rows) names.emplace_back(name);
    return names;
}

bool cGradient::is_named(const std::string& name) {
    return gradient_presets().count(preset_key(name)) != 0;
}

std::ostream& operator<<(std::ostream& out, const cGradient& gradient) {
    return out << " <Gradient:" << gradient.get_name() << ">";
}

}  // namespace Ivra
