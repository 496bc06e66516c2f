// The graphics service's nine helper groups: each reaches the entries of one theme of the
// plug-in table. Textures and Draw2D also share the service's current texture pair.
#pragma once

#include <cstdint>

#include "graphics/api_graphics.h"

namespace Ivra {

class _cGraphicsGroup {
public:
    explicit _cGraphicsGroup(void** table) : _table(table) {}

protected:
    void** _table;
};

// A group that draws or binds with the current texture pair.
class _cGraphicsPairGroup : public _cGraphicsGroup {
public:
    _cGraphicsPairGroup(std::int32_t* current_texture, std::int32_t* current_overlay, void** table)
        : _cGraphicsGroup(table), _current_texture(current_texture), _current_overlay(current_overlay) {}

protected:
    std::int32_t* _current_texture;
    std::int32_t* _current_overlay;
};

// The plug-in's transform stack: entries 37 to 52.
class cApiGraphics::Transform : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;
};

// Images and textures: entries 23 to 32 and 77.
class cApiGraphics::Textures : public _cGraphicsPairGroup {
public:
    using _cGraphicsPairGroup::_cGraphicsPairGroup;
};

// Shaders, programs and uniforms: entries 53 to 72.
class cApiGraphics::Shaders : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;
};

// Texture clips and text: entries 101 to 105.
class cApiGraphics::Draw2D : public _cGraphicsPairGroup {
public:
    using _cGraphicsPairGroup::_cGraphicsPairGroup;
};

// Lines, boxes, triangles and quads: entries 95 to 100.
class cApiGraphics::Primitives : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;
};

// Render caches drawn at once: entries 106 to 108.
class cApiGraphics::Caches : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;
};

// Vertex buffers: entries 109 to 112.
class cApiGraphics::Vbos : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;
};

// Display lists: entries 115 to 119.
class cApiGraphics::DisplayLists : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;
};

// Render buffers: entries 120 to 129.
class cApiGraphics::RenderBuffers : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;
};

}  // namespace Ivra
