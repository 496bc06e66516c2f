// The cell tag parser: actions and frames, angles, translation, facing, switches, layers.
#include "sprite/sprite_tile.h"

#include <glog/logging.h>

#include "sprite/sprite.h"
#include "util/strings.h"

namespace Ivra::Nira {

namespace {

// a-f count 10 to 15; any other character counts as its code less that of '0'.
int frame_digit(char c) {
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - '0';
}

bool is_frame_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The C library's atoi over at most `length` characters: blanks, a sign, then leading digits.
int short_atoi(std::string_view text) {
    // Text without leading digits gives 0: "7]" reads as 7, "]7" as 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    int sign = 1;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        sign = text[i++] == '-' ? -1 : 1;
    int n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = n * 10 + (text[i] - '0');
    return sign * n;
}

void log_unrecognised(char c) { LOG(ERROR) << "ASSERT: " << "Frame tag " << c << " not recognized. --skipped"; }

}  // namespace

void cnSpriteTile::reset() { *this = cnSpriteTile(); }

// Makes one pass, carrying three things between characters: the action that frame digits belong
// to, the digits per frame and a pending minus. The early returns on truncated text keep the tags
// read so far.
void cnSpriteTile::parse_tags(std::string_view tags, const tSpriteActions& actions) {
    reset();
    // Points into actionFrames; std::map nodes do not move on insertion, so it stays valid while
    // further actions are added.
    ActionFrame* current = nullptr;
    int digits = 0;
    bool negated = false;
    const std::size_t n = tags.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = tags[i];
        // A minus applies to the next tag alone, and doubling it changes nothing. Tags with no
        // negative form, such as '*', use it up without effect.
        if (c == '-') {
            negated = true;
            continue;
        }
        const std::int16_t sign = negated ? -1 : 1;
        negated = false;
        if (c == '!') {
            const std::size_t end = tags.find(':', i + 1);
            if (end == std::string_view::npos) {
                LOG(ERROR) << "ASSERT: " << "file corruption near animation tag.";
                return;
            }
            const std::string_view name = tags.substr(i + 1, end - i - 1);
            const std::uint64_t id = hash64(name);
            // A repeated action name reuses its entry: the new sign replaces the mode, while
            // frames listed earlier stay.
            auto [entry, added] = actionFrames.try_emplace(id);
            entry->second.mode = sign;
            current = &entry->second;
            const auto action = actions.find(id);
            if (action == actions.end()) {
                // Without the action's frame count one digit per frame is the safe reading.
                LOG(ERROR) << "ASSERT: " << "Animation " << name << " is not defined in the sprite";
                digits = 1;
            } else {
                // One hex digit covers frames 0 to 15, so 16 frames still fit. With 17 or more,
                // each frame takes two digits and "13" means frame 19.
                digits = action->second->get_frames() <= 16 ? 1 : 2;
            }
            // Leaves i on the colon, which the loop's increment then steps over.
            i = end;
        } else if (is_frame_digit(c)) {
            if (!current) {
                LOG(ERROR) << "ASSERT: " << "Animation frames specified with no current animation";
                LOG(ERROR) << "ASSERT: " << "Animation frames specified with no animation digits";
                continue;
            }
            int frame = frame_digit(c);
            if (digits == 2) {
                if (i + 1 >= n) {
                    LOG(ERROR) << "ASSERT: " << "file corruption near frame tag.";
                    return;
                }
                frame = frame * 16 + frame_digit(tags[++i]);
            }
            // A frame named twice keeps the later sign: with one digit per frame, "3-3" ends with
            // frame 3 at -1.
            current->frames[static_cast<std::uint16_t>(frame)] = sign;
        } else if (c == '&') {
            // An angle takes two characters, but a lone last one is still read: "&5" at the end of
            // the text tags angle 5 before parsing stops.
            if (i + 2 >= n) {
                LOG(ERROR) << "ASSERT: " << "file corruption near angle tag.";
                if (i + 1 < n) {
                    const int angle = short_atoi(tags.substr(i + 1, 1));
                    if (angle >= 0 && angle < SPRITE_MAX_ANGLES)
                        angleTags[angle] = true;
                    else
                        LOG(ERROR) << "ASSERT: " << "could not tag frame angle " << angle;
                }
                return;
            }
            // "07" gives 7. "-1" is taken whole as minus one and fails the range test, so its
            // minus does not carry over to the next tag.
            const int angle = short_atoi(tags.substr(i + 1, 2));
            if (angle >= 0 && angle < SPRITE_MAX_ANGLES)
                angleTags[angle] = true;
            else
                LOG(ERROR) << "ASSERT: " << "could not tag frame angle " << angle;
            i += 2;
        } else if (c == '*') {
            hidden = true;
        } else if (c == '@') {
            if (i + 1 >= n) {
                LOG(ERROR) << "ASSERT: " << "file corruption near translation tag.";
                return;
            }
            // Consuming the step character here keeps it from being read as a facing tag. Steps
            // add up: "@]@]@]" leaves x at 3, which get_translation turns into one pixel.
            switch (const char step = tags[++i]) {
            case '[': --translation.x; break;
            case ']': ++translation.x; break;
            case '^': ++translation.y; break;
            case 'v': --translation.y; break;
            default: log_unrecognised(step); break;
            }
        } else if (c == 'o' || c == '[' || c == ']' || c == '^' || c == 'v') {
            // For example, ']' gives 4, or 128 when negated, which is NOT_FACING_RIGHT. Flags
            // accumulate, so a cell can hold a bit and its negation together.
            const std::uint32_t bit = c == 'o' ? ALTERNATE : c == '[' ? FACING_LEFT : c == ']' ? FACING_RIGHT
                                                        : c == '^' ? FACING_UP : FACING_DOWN;
            // Each negated bit sits five places above its plain one.
            edgeFlags |= sign < 0 ? bit << 5 : bit;
        } else if (c >= 'g' && c <= 'l') {
            (sign < 0 ? switchOff : switchOn)[c - 'g'] = true;
        } else if (c == '~') {
            // Layer tags overwrite one another, so the last one wins; with none, the reset leaves
            // layer 0.
            layer = 1;
        } else if (c == 'p') {
            layer = 2;
        } else if (c == '_') {
            layer = 3;
        } else {
            log_unrecognised(c);
        }
    }
}

}  // namespace Ivra::Nira
