// cnStaticWithStamps::Stamp: an image drawn at a fixed world point, its texture shared through a
// process-wide cache by every stamp of the same file.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "classes/vector.h"

namespace Ivra {
class cApiGraphics;
class cCamera2D;
}  // namespace Ivra

namespace Ivra::Nira {

class cnStaticWithStamps {
public:
    class Stamp {
    public:
        Stamp(cApiGraphics* graphics, const cVector2D<double>& position, const std::string& file_name);

        // From the cache, or read once; a missing file gives texture -1 and size (0, 0), not cached.
        void load_image();
        // Snapped to whole pixels around the screen centre.
        void draw(const cCamera2D& camera) const;
        void save(std::ostream& out) const;
        // Throws on a cut stream and then keeps the stamp as it was.
        void load(std::istream& in);

        const std::string& get_file_name() const { return _fileName; }
        const cVector2D<double>& get_position() const { return _position; }
        const cVector2D<long long>& get_size() const { return _size; }
        std::int32_t get_texture() const { return _texture; }

    private:
        cApiGraphics* _graphics;
        std::string _fileName;
        cVector2D<double> _position;
        cVector2D<long long> _size{0, 0};
        std::int32_t _texture = -1;
    };

    // Frees every cached texture; stamps still alive hold stale ids until they load again.
    static void release_stamp_textures(cApiGraphics& graphics);
};

}  // namespace Ivra::Nira
