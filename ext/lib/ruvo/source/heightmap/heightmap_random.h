// heightmap_random: the draws of the terrain generators, from an engine of the calling thread.
#pragma once

namespace Ivra::Ruvo {

// Uniform in [low, high]; bounds given the wrong way round are swapped.
float heightmap_random(float low, float high);

}  // namespace Ivra::Ruvo
