// cLocalizedWidget: the second base of widgets whose text may be a key into a localization
// asset (button, label). It turns the widget's text into the text shown and keeps the asset
// requested while the widget lives.
// Elsewhere named: request_asset "localize", release_asset "release", _stale the dirty flag.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Ivra {

class cAssetLocalization;
class cModuleUI;

class cLocalizedWidget {
public:
    explicit cLocalizedWidget(cModuleUI& owner) : _module(&owner) {}
    virtual ~cLocalizedWidget() = default;
    cLocalizedWidget(const cLocalizedWidget&) = delete;
    cLocalizedWidget& operator=(const cLocalizedWidget&) = delete;

    // The id of the localization asset; empty for none.
    virtual const std::string& get_localization_name() const = 0;

    // One request (1024, 2) on the named asset. A missing asset is logged once and requests
    // nothing; the widget then shows its key.
    void request_asset();
    // Drops the request request_asset made, if it made one; never throws.
    void release_asset() noexcept;
    // While stale: the key itself without a localization, else the asset's entry for the key with
    // the parameters in its "%VAR%" markers once the asset is Active. Never forces a load.
    void update_text(const std::string& key);

    const std::string& get_localized_text() const { return _localized_text; }
    const std::vector<std::string>& get_parameters() const { return _parameters; }
    void set_parameters(std::vector<std::string> parameters);
    bool is_stale() const { return _stale; }
    void set_stale() { _stale = true; }

protected:
    bool _stale = true;
    std::vector<std::string> _parameters;
    std::string _localized_text;
    // The interface module (iUI::_owner of the widget too).
    cModuleUI* _module;

private:
    // The named asset, or null (logged once) when the manager holds no localization of that id.
    std::shared_ptr<cAssetLocalization> _find();

    std::weak_ptr<cAssetLocalization> _requested;
    bool _missing_logged = false;
};

}  // namespace Ivra
