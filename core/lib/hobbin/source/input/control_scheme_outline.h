// cControlSchemeOutline: a ".cso" file read as a heading, a number and the controls of a scheme.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/named_object.h"

namespace Ivra {

class cControlSchemeOutline : public cNamedObject {
public:
    struct Control {
        bool lower_case = false;
        // 0 for the tag letter A, 1 for D, 2 for T, 3 for V.
        std::int16_t kind = 0;
        std::string name;
    };

    // Reads the file at path; a file that cannot be read leaves what was read before the failure.
    cControlSchemeOutline(const std::string& name, const std::string& path);

    const std::vector<Control>& get_controls() const { return _controls; }
    const std::string& get_heading() const { return _heading; }
    std::uint32_t get_heading_number() const { return _heading_number; }

private:
    void read(const std::string& path);

    std::vector<Control> _controls;
    std::string _heading;
    std::uint32_t _heading_number = 0;
};

}  // namespace Ivra
