// cAssetLocalization: a table of texts in the current language, with "%VAR%" placeholders.
#pragma once

#include "asset/asset.h"

namespace Ivra {

class cAssetLocalization : public cAsset {
public:
    static std::uint64_t type_hash();

    explicit cAssetLocalization(const AssetParam& param);
    ~cAssetLocalization() override;

    // The table of the language the manager holds now: folder + language + "/" + name + ".lcl".
    std::string get_file_path() const;
    // "Localization Not Loaded" unless the table is loaded and Active.
    std::string localize(const std::string& key) const;
    // Fills the first "%VAR%" left in text with the parameter.
    static std::string& apply_parameter(std::string& text, const std::string& parameter);

    void load() override;
    void finish_load() override {}
    void release() override {}
    void finish_unload() override { _value = cDovValue(); }

private:
    std::string sought_base() const;

    cDovValue _value;
};

}  // namespace Ivra
