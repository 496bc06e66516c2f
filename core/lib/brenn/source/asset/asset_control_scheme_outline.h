// cAssetControlSchemeOutline: the input bindings a control scheme offers, read from a ".cso" file.
#pragma once

#include <memory>

#include "asset/asset.h"
#include "input/control_scheme_outline.h"

namespace Ivra {

class cAssetControlSchemeOutline : public cAsset {
public:
    static std::uint64_t type_hash();

    explicit cAssetControlSchemeOutline(const AssetParam& param);
    ~cAssetControlSchemeOutline() override;

    std::string get_file_path() const;
    // The outline while Active, null otherwise.
    const cControlSchemeOutline* get_outline() const {
        return get_state() == HRS_ACTIVE ? _outline.get() : nullptr;
    }

    void load() override;
    void finish_load() override {}
    void release() override { _outline.reset(); }
    void finish_unload() override {}

private:
    std::unique_ptr<cControlSchemeOutline> _outline;
};

}  // namespace Ivra
