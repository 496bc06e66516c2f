// cLocalizedWidget: the look-ups, the request and the text shown.
#include "ui/module/localized_widget.h"

#include <glog/logging.h>

#include <stdexcept>

#include "api/api_asset_manager.h"
#include "asset/asset_localization.h"
#include "ui/module/module_ui.h"

namespace Ivra {

// Supplies the text a widget shows for a key, translated when a localization asset is named and
// the key itself otherwise. The asset is held weakly, so a widget keeps it wanted through
// request_asset and gives that up with release_asset. The result is cached behind a stale flag
// that set_parameters raises; update_text is meant to be called repeatedly, since it leaves the
// flag up until the asset is active.
std::shared_ptr<cAssetLocalization> cLocalizedWidget::_find() {
    if (auto held = _requested.lock()) return held;
    const std::string& name = get_localization_name();
    cApiAssetManager* assets = _module->get_assets();
    // Not forced: the request loads it in its turn, and the widget waits for Active.
    std::shared_ptr<cAssetLocalization> asset = assets ? assets->get_asset<cAssetLocalization>(name, false) : nullptr;
    if (!asset && !_missing_logged) {
        _missing_logged = true;
        LOG(ERROR) << "ASSERT: " << "Could not find hobbin localization asset " << name;
    }
    return asset;
}

void cLocalizedWidget::request_asset() {
    if (get_localization_name().empty() || !_requested.expired()) return;
    if (auto asset = _find()) {
        asset->add_request(1024, 2);
        _requested = asset;
    }
}

void cLocalizedWidget::release_asset() noexcept {
    // The method is noexcept, so an exception getting past this block would end the program; it is
    // logged instead.
    try {
        if (auto asset = _requested.lock()) asset->release_request();
        _requested.reset();
    } catch (const std::exception& failure) {
        LOG(ERROR) << "Localization request of " << get_localization_name() << " not released: " << failure.what();
    }
}

void cLocalizedWidget::set_parameters(std::vector<std::string> parameters) {
    _parameters = std::move(parameters);
    _stale = true;
}

void cLocalizedWidget::update_text(const std::string& key) {
    if (!_stale) return;
    if (get_localization_name().empty()) {
        _localized_text = key;
        _stale = false;
        return;
    }
    const std::shared_ptr<cAssetLocalization> asset = _find();
    if (!asset) {
        _localized_text = key;
        // Settles on the key, so the search is not repeated until the parameters change.
        _stale = false;
        return;
    }
    // Stale stays set and the old text stands, so a later call tries again.
    if (asset->get_state() != HRS_ACTIVE) return;
    std::string text;
    try {
        text = asset->localize(key);
    } catch (const std::out_of_range&) {
        text = key;  // the table lacks the key
    }
    // Applied one after the other to the same text, so the order of the parameters counts.
    for (const std::string& parameter : _parameters) cAssetLocalization::apply_parameter(text, parameter);
    _localized_text = std::move(text);
    _stale = false;
}

}  // namespace Ivra
