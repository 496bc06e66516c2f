// vdoinfo: lists the edits of ".vdo" voxel delta files (see the 3D extension's README).
#include <iostream>
#include <string>
#include <vector>

#include "voxel/vdo_info.h"

int main(int argc, char** argv) {
    return Ivra::Ruvo::vdo_info(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
