// The asset script values: _cQuenVarAssetAutoRequest, a text value naming an asset by its
// resource id that holds one load request on it while it lives, and its seven kinds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "values/quen_var_basic.h"

namespace Ivra {

class cApiAssetManager;
class cAsset;
class cQuenFunctionTable;

// Type ids of the asset script types, fixed: saved data names them.
inline constexpr uint32_t quen_type_dov = 0x400001;
inline constexpr uint32_t quen_type_control_scheme_outline = 0x400002;
inline constexpr uint32_t quen_type_localization = 0x400003;
inline constexpr uint32_t quen_type_music = 0x400004;
inline constexpr uint32_t quen_type_shader = 0x400005;
inline constexpr uint32_t quen_type_sound = 0x400006;
inline constexpr uint32_t quen_type_texture = 0x400007;

class _cQuenVarAssetAutoRequest : public cQuenVar_Basic<std::string> {
public:
    static constexpr uint32_t ConstraintCount = 0;
    static constexpr std::uint16_t request_load_order = 1024;
    static constexpr std::uint16_t request_detail = 2;

    // An empty id and no request; the manager is the context's "Resource" entry.
    _cQuenVarAssetAutoRequest(cQuenContextStated& context, int32_t scope_depth, uint32_t flags,
                              const tQuenConstraints& constraints);
    // An owned temporary naming the asset, with one request on it.
    explicit _cQuenVarAssetAutoRequest(const std::shared_ptr<cAsset>& asset);
    ~_cQuenVarAssetAutoRequest() override;

    // The context's "Resource" entry; exQuenModuleNotFound without one.
    static cApiAssetManager& find_asset_manager(cQuenContextStated& context);

    // The resource id; empty for an unbound reference.
    const std::string& get_id() const;

    cDovValue to_dov() const override;
    std::string to_string() const override;
    void serialize(cQuenContextStated& context, std::ostream& stream) override;
    // Refuses a value that holds no text, and leaves it as it was.
    void deserialize(cQuenContextStated& context, std::istream& stream) override;
    // Every new id by value passes here: the request moves from the old asset to the new.
    void set_value(const std::string& id) override;

protected:
    void assign_value(cQuenContextStated&, const std::string& id) override { set_value(id); }

private:
    // Null once the service has shut down.
    std::shared_ptr<cApiAssetManager> manager() const { return _manager.lock(); }

    std::weak_ptr<cApiAssetManager> _manager;
};

// One asset kind: its type id and name and its member table (_Ctor, id, path; dictionary for
// "Dov" only). The table's definition is in quen_var_asset_kind.h, for the files that make kinds.
template <class Derived>
class _cQuenVarAssetKind : public _cQuenVarAssetAutoRequest {
public:
    using _cQuenVarAssetAutoRequest::_cQuenVarAssetAutoRequest;

    uint32_t get_type_id() const override { return Derived::VarTypeId; }
    const std::string& get_type_name() const override { return Derived::TypeName; }
    tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override {
        return clone_as<Derived>(context, make_mutable, allow_ref);
    }
    static cQuenFunctionTable register_members(cQuenContextStated& context);
};

// A kind is one line; the extensions declare theirs with it too.
#define IVRA_QUEN_ASSET_KIND(NAME, TYPE_ID)                   \
    class NAME : public _cQuenVarAssetKind<NAME> {            \
    public:                                                   \
        static constexpr uint32_t VarTypeId = TYPE_ID;        \
        static const std::string TypeName;                    \
        using _cQuenVarAssetKind::_cQuenVarAssetKind;         \
    };

IVRA_QUEN_ASSET_KIND(cQuenVarDov, quen_type_dov)
IVRA_QUEN_ASSET_KIND(cQuenVarControlSchemeOutline, quen_type_control_scheme_outline)
IVRA_QUEN_ASSET_KIND(cQuenVarLocalization, quen_type_localization)
IVRA_QUEN_ASSET_KIND(cQuenVarMusic, quen_type_music)
IVRA_QUEN_ASSET_KIND(cQuenVarShader, quen_type_shader)
IVRA_QUEN_ASSET_KIND(cQuenVarSound, quen_type_sound)
IVRA_QUEN_ASSET_KIND(cQuenVarTexture, quen_type_texture)

// Registers the seven kinds as script types, in the order of their ids.
void register_asset_value_types(cQuenContextStated& context);

}  // namespace Ivra
