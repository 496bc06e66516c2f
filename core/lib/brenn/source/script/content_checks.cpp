// The content checks over the asset manager's typed handle look-ups.
#include "script/content_checks.h"

#include <exception>
#include <string>

#include "api/api_asset_manager.h"
#include "engine/quen_var_color.h"
#include "script/quen_var_asset.h"
#include "values/quen_exception.h"
#include "values/quen_var_scalar.h"

namespace Ivra {
namespace {

// Turns a script argument into what the drawing and audio calls take, choosing by the value's type
// id before anything is cast. A colour fills just the tint and a texture just the texture, so the
// other half of cTextureTint keeps its default. Text is tried as an "r:" reference first and, for
// visual content, as a colour after that. Sound and music share one template that differs by
// member function pointer and type id. What matches no branch ends in refuse, which throws and so
// never hands back a half-made result.
constexpr int texture_detail = 2;

[[noreturn]] void refuse(std::int32_t position, const char* kind, std::string detail) {
    throw exDovScriptFunctionInvalidParamTypeInternal(position, kind, std::move(detail));
}

// The cast is unchecked, so the type id must have been compared with quen_type_string before the
// call. The result is a reference, not a copy, and must not outlive the value.
const std::string& text_of(cQuenContextStated& context, const tQuenVarPtr& value) {
    return *static_cast<const cQuenVarString&>(*value).get_value(context);
}

// Valid for the asset kinds alone, which all derive from _cQuenVarAssetAutoRequest; an unbound
// reference gives an empty id.
const std::string& id_of(const tQuenVarPtr& value) { return static_cast<const _cQuenVarAssetAutoRequest&>(*value).get_id(); }

// Sound and music differ only in their type, look-up and kind.
template <std::int32_t (cApiAssetManager::*Lookup)(const std::string&)>
std::int32_t check_audio_content(cQuenContextStated& context, cApiAssetManager& assets, std::int32_t position,
                                 const tQuenVarPtr& value, std::uint32_t type, const char* kind) {
    // The ids are compared for equality, so a music value given as a sound is refused even though
    // both are asset values.
    if (value->get_type_id() == type)
        return (assets.*Lookup)(id_of(value));
    if (value->get_type_id() == quen_type_string) {
        const std::string& text = text_of(context, value);
        // "r:hit" looks up "hit"; a plain "hit" is not taken as an id and falls through to the
        // refusal.
        if (is_resource_reference(text))
            return (assets.*Lookup)(text.substr(2));
    }
    refuse(position, kind, value->get_type_name());
}

}  // namespace

// The length test demands an id after the prefix: "r:" has two characters and fails, "r:a" passes
// with the id "a".
bool is_resource_reference(std::string_view text) { return text.size() >= 3 && text.starts_with("r:"); }

cTextureTint check_visual_content(cQuenContextStated& context, cApiAssetManager& assets, std::int32_t position,
                                  const tQuenVarPtr& value) {
    static constexpr const char* kind = "VisualContent_compatible";
    cTextureTint result;
    switch (value->get_type_id()) {
        case quen_type_color:
            result.tint = *static_cast<const cQuenVarColor&>(*value).get_value(context);
            return result;
        case quen_type_texture:
            // A -1 for an asset value goes back to the caller, whereas the same answer for an "r:"
            // text is refused below.
            result.texture = assets.get_texture_handle(id_of(value), texture_detail, false);
            return result;
        case quen_type_string:
            break;
        default:
            refuse(position, kind, value->get_type_name());
    }
    const std::string& text = text_of(context, value);
    // Tested before the colour parser, so a text with the prefix is never read as a colour.
    if (is_resource_reference(text)) {
        result.texture = assets.get_texture_handle(text.substr(2), texture_detail, false);
        if (result.texture == -1)
            refuse(position, kind, "(ResourceId: " + text + ")");
        return result;
    }
    // A parse failure is rethrown as an argument error, so the script learns which argument was
    // wrong along with the parser's own message.
    try {
        result.tint = quen_color_from_text(text);
    } catch (const std::exception& error) {
        refuse(position, kind, std::string("(String: ") + error.what() + ")");
    }
    return result;
}

std::int32_t check_sound_content(cQuenContextStated& context, cApiAssetManager& assets, std::int32_t position,
                                 const tQuenVarPtr& value) {
    return check_audio_content<&cApiAssetManager::get_sound_handle>(context, assets, position, value, quen_type_sound,
                                                                     "SoundContent_compatible");
}

std::int32_t check_music_content(cQuenContextStated& context, cApiAssetManager& assets, std::int32_t position,
                                 const tQuenVarPtr& value) {
    return check_audio_content<&cApiAssetManager::get_music_handle>(context, assets, position, value, quen_type_music,
                                                                     "MusicContent_compatible");
}

}  // namespace Ivra
