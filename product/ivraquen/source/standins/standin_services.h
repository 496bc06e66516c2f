// Stand-ins for the platform module's seven service classes: only their tags and whether
// plug-in libraries supply them. Replaced when the platform layer lands.
#pragma once

namespace Ivra {

class cModuleHobbin;

class iApiStandin {
public:
    virtual ~iApiStandin() = default;
};

// Services that plug-in libraries supply: the platform module only marks their tags wanted.
struct cApiGraphics {
    static const char* get_tag() { return "Graphics"; }
    static constexpr bool from_plugin = true;
};
struct cApiAudio {
    static const char* get_tag() { return "Audio"; }
    static constexpr bool from_plugin = true;
};
struct cApiInput {
    static const char* get_tag() { return "Input"; }
    static constexpr bool from_plugin = true;
};
struct cApiWeb {
    static const char* get_tag() { return "Web"; }
    static constexpr bool from_plugin = true;
};

// Services made in the process, owned by the platform module.
class cApiAssetManager : public iApiStandin {
public:
    explicit cApiAssetManager(cModuleHobbin&) {}
    static const char* get_tag() { return "Resource"; }
    static constexpr bool from_plugin = false;
};
class cApiShaderGenerator : public iApiStandin {
public:
    explicit cApiShaderGenerator(cModuleHobbin&) {}
    static const char* get_tag() { return "Shader"; }
    static constexpr bool from_plugin = false;
};
class cApiPrimitiveRegistry : public iApiStandin {
public:
    explicit cApiPrimitiveRegistry(cModuleHobbin&) {}
    static const char* get_tag() { return "PrimitiveRegistry"; }
    static constexpr bool from_plugin = false;
};

}  // namespace Ivra
