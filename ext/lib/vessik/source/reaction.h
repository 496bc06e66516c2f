// cReaction: a transformation of input substances into outputs, helped by catalysts, with an
// enthalpy and the temperature and pressure ranges in which it runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "industry_record.h"

namespace Ivra::Vessik {

class cReaction : public cIndustryRecord {
public:
    struct Reactant {
        std::uint32_t key;  // the substance's key code
        float amount;
    };
    using tReactants = std::vector<std::shared_ptr<Reactant>>;

    // Throws the data format's errors for a missing "name", "enthalpy" or "inputs" and for
    // amounts that are no numbers.
    cReaction(const std::string& key, const cDovValue& definition, const std::string& group);

    const std::string& get_name() const { return _name; }
    const std::shared_ptr<Reactant>& get_input(std::size_t index) const { return _inputs[index]; }
    unsigned get_input_count() const { return static_cast<unsigned>(_inputs.size()); }
    const std::shared_ptr<Reactant>& get_output(std::size_t index) const { return _outputs[index]; }
    unsigned get_output_count() const { return static_cast<unsigned>(_outputs.size()); }
    const std::shared_ptr<Reactant>& get_catalyst(std::size_t index) const { return _catalysts[index]; }
    unsigned get_catalyst_count() const { return static_cast<unsigned>(_catalysts.size()); }
    const tReactants& get_inputs() const { return _inputs; }
    const tReactants& get_outputs() const { return _outputs; }
    const tReactants& get_catalysts() const { return _catalysts; }
    float get_enthalpy() const { return _enthalpy; }
    // Both bounds inclusive.
    bool is_in_range(float temperature, float pressure) const;

private:
    std::string _name;
    tReactants _inputs;
    tReactants _outputs;
    tReactants _catalysts;
    float _enthalpy;
    float _temperatureRange[2];
    float _pressureRange[2];
};

// A catalyst amount: FLOAT or INTEGER only, else std::invalid_argument; the result is the
// smallest float above the written number unless the float already lies above it.
float read_strict_amount(const cDovValue& value);

}  // namespace Ivra::Vessik
