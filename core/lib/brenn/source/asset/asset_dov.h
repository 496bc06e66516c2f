// cAssetDov: one Dov document, loaded when its manifest creates it.
#pragma once

#include "asset/asset.h"

namespace Ivra {

class cAssetDov : public cAsset {
public:
    static std::uint64_t type_hash();

    explicit cAssetDov(const AssetParam& param);
    ~cAssetDov() override;

    // A copy of the document while Active, nil otherwise.
    cDovValue get_value() const;
    std::string get_file_path() const;

    void load() override;
    void finish_load() override {}
    void release() override {}
    void finish_unload() override { _value = cDovValue(); }

private:
    cDovValue _value;
};

}  // namespace Ivra
