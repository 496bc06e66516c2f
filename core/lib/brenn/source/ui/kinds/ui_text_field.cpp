// cUITextField: construction, the click that places the caret, the editing pass and the draw.
#include "ui/kinds/ui_text_field.h"

#include "api/quen_var_widget.h"
#include <glog/logging.h>

#include <algorithm>

#include "graphics/graphics_groups.h"
#include "services/api_input.h"
#include "ui/module/module_ui.h"
#include "ui/module/ui_dov.h"
#include "ui/widget/ui_widget_text.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Ids passed to hold_press() for the editing keys; the printable ones have theirs in
// character_keys.
enum eKey : int {
    KEY_BACKSPACE = 3, KEY_ENTER = 4, KEY_SPACE = 5, KEY_DELETE = 7, KEY_HOME = 8, KEY_END = 9,
    KEY_UP = 12, KEY_DOWN = 13, KEY_LEFT = 14, KEY_RIGHT = 15
};

// One key with the character it types without shift and with it.
struct cCharacterKey {
    int id;
    char plain;
    char shifted;
};

// In the order they are tested each frame.
constexpr cCharacterKey character_keys[] = {
    {16, 'a', 'A'}, {17, 'b', 'B'}, {18, 'c', 'C'}, {19, 'd', 'D'}, {20, 'e', 'E'}, {21, 'f', 'F'},
    {22, 'g', 'G'}, {23, 'h', 'H'}, {24, 'i', 'I'}, {25, 'j', 'J'}, {26, 'k', 'K'}, {27, 'l', 'L'},
    {28, 'm', 'M'}, {29, 'n', 'N'}, {30, 'o', 'O'}, {31, 'p', 'P'}, {32, 'q', 'Q'}, {33, 'r', 'R'},
    {34, 's', 'S'}, {35, 't', 'T'}, {36, 'u', 'U'}, {37, 'v', 'V'}, {38, 'w', 'W'}, {39, 'x', 'X'},
    {40, 'y', 'Y'}, {41, 'z', 'Z'},
    {43, '1', '!'}, {44, '2', '@'}, {45, '3', '#'}, {46, '4', '$'}, {47, '5', '%'}, {48, '6', '^'},
    {49, '7', '&'}, {50, '8', '*'}, {51, '9', '('}, {42, '0', ')'},
    {97, ',', '<'}, {98, '.', '>'}, {99, '/', '?'}, {95, ';', ':'}, {96, '\'', '"'}, {92, '[', '{'},
    {93, ']', '}'}, {94, '\\', '|'}, {90, '-', '_'}, {91, '=', '+'}, {89, '`', '~'},
};

// set_text() stores its text unfiltered, so a '\r' can be in it; the up and down moves stop at it
// as they do at '\n'.
bool is_line_end(char c) { return c == '\n' || c == '\r'; }

cUITextField::Style text_field_read_style(const cDovValue& definition) {
    cUITextField::Style style;
    style.centered = ui_member(definition, "Centered", false).to_bool();
    style.obscure = ui_member(definition, "Obscure", false).to_bool();
    style.can_new_line = ui_member(definition, "CanNewLine", false).to_bool();
    style.word_wrap = ui_member(definition, "WordWrap", false).to_bool();
    // Zero or a negative value means no limit, both in set_text() and for typed keys.
    style.max_length = ui_member(definition, "MaxLength", 256).to_int();
    static const cUIImageParam background("TEXTFIELDBACKGROUND", cColor(1, 1, 1, 1), {1, 1}, {0, 0},
                                          cZone2D<double>(cVector2D<double>(0, 0), cVector2D<double>(1, 1)));
    style.background = read_image_style(definition, "Background", background);
    style.text = read_text_style(definition, "Font", iUI::default_text_style());
    return style;
}

const std::string& caret_mark() {
    static const std::string mark = "_";
    return mark;
}

}  // namespace

const cUITextField::Style& cUITextField::default_style() {
    static const Style style;
    return style;
}

cUITextField::cUITextField(const UIInternalParam& param, const std::string& text, const Style& style,
                           const UIFlags& flags)
    : iUI(param, flags, TEXTFIELD), _style(style) {
    // Needs _style to be in place already, as set_text() cuts the text to its max_length.
    set_text(text);
}

cUITextField::cUITextField(const UIExternalParam& param) : iUI(param, TEXTFIELD), _style(text_field_read_style(param.definition)) {
    set_text(ui_member(param.definition, "Text", "").to_string());
}

void cUITextField::set_text(const std::string& text) {
    const std::size_t limit = static_cast<std::size_t>(std::max(_style.max_length, 0));
    // With a max_length of 5, "abcdefg" is kept as "abcde"; with a limit of 0 the text is stored
    // whole.
    _text = limit > 0 && text.size() >= limit ? text.substr(0, limit) : text;
    // The caret goes to the end, and an anchor equal to it means that nothing is selected. Any
    // earlier selection is lost.
    _caret = _anchor = _length();
}

// The selection is the text between anchor and caret, in either order: caret 2 and anchor 5 remove
// characters 2 to 4 and leave both at 2. False means there was no selection, which lets the delete
// keys go on to a single character.
bool cUITextField::delete_selection() {
    if (_caret == _anchor) return false;
    // Both ends are clamped because erase() throws when its start lies past the end of the text.
    const long long from = std::clamp(std::min(_caret, _anchor), 0LL, _length());
    const long long to = std::clamp(std::max(_caret, _anchor), 0LL, _length());
    _text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    _caret = _anchor = from;
    return true;
}

// Character width and line height as the cursor arithmetic uses them, passed through text_divisor
// because positions are divided by them.
long long cUITextField::_advance() const { return text_divisor(text_advance(_style.text.size)); }
long long cUITextField::_line_height() const { return text_divisor(_style.text.size); }
// Only whole characters count: a width of 100 and an advance of 15 give 6 columns.
long long cUITextField::_columns() const { return get_width() / _advance(); }

// Turns the cursor into a column and a row, then walks the text from its start: first over that
// many lines, then over that many characters. In "ab\ncd", row 1 and column 1 move the caret to 3
// past the line feed and then to 4, before the 'd'.
void cUITextField::_place_caret(const cVector2D<long long>& cursor, bool shift) {
    const cVector2D<long long> top_left = get_top_left();
    long long column = (cursor.x - top_left.x) / _advance();
    const long long row = (cursor.y - top_left.y) / _line_height();
    const long long columns = _columns();
    const long long length = _length();
    const bool wrap = _style.word_wrap;
    _caret = 0;
    // A click below the last line runs out of text here and leaves the caret at the end.
    for (long long r = 0; r < row && _caret < length; ++r) {
        long long count = 0;
        // With word wrap a line also ends once it holds the full number of columns, even in the
        // middle of a word.
        while (_caret < length && _text[_caret] != '\n' && (!wrap || count < columns)) {
            ++_caret;
            ++count;
        }
        // A line that ended because it was full has no line feed to step over; skipping one
        // character there would lose it from the next row.
        if ((!wrap || count < columns) && _caret < length) ++_caret;  // past the line feed
    }
    // Clicking to the right of a line's last character stops at its line feed and does not run on
    // into the next line.
    for (; column > 0 && _caret < length && _text[_caret] != '\n'; --column) ++_caret;
    // With shift the anchor stays, so the selection stretches from it to the click.
    if (!shift) _anchor = _caret;
}

void cUITextField::update(const UIUpdateParam& param) {
    iUI::update(param);
    cApiInput* input = _owner->get_input();
    // This asks whether the click is held, so the block below repeats in each frame while it is
    // down, moving the caret and sending the event again.
    const bool held = input && !param.inputs.empty() && input->hold(param.inputs[0]);
    if (!_enabled || !_visible) {
        _editing = false;
    } else {
        // A held click ends editing wherever it is; the next test starts it again when this field
        // is the one being clicked. That is how a click elsewhere leaves the field.
        if (held) _editing = false;
        if (param.active && has_focus() && held) {
            static const std::uint64_t select_id = hash64("TextFieldSelect");
            _editing = true;
            // Must come before the event, which carries the new caret position.
            _place_caret(param.cursor, input->shift());
            send_ui_event(select_id, *this, &_caret);
            trigger();
        }
    }
    // Editing goes on after the click is let go and the cursor has left, until a click elsewhere,
    // or hiding or disabling the field, ends it.
    if (!_editing) return;
    // Size before the keys are handled; "TextFieldChanged" is sent at most once a frame, however
    // many keys went in, when the size afterwards differs.
    const std::size_t length = _text.size();
    handle_keys();
    if (_text.size() != length) {
        static const std::uint64_t changed_id = hash64("TextFieldChanged");
        send_ui_event(changed_id, *this, &_text);
    }
}

// Typing replaces the selection. The caret must lie within the text, which handle_keys() sees to
// before it gets here; afterwards caret and anchor are both behind the new character.
void cUITextField::_insert(char c) {
    delete_selection();
    _text.insert(static_cast<std::size_t>(_caret), 1, c);
    _anchor = ++_caret;
}

// Finds the line end before the caret, takes the distance from it as the column, then goes to the
// same column of the line above. In "ab\ncd" with the caret at 4, p stops at 2, the column is 4 -
// 2 - 1 = 1 and the caret ends at 1.
void cUITextField::_caret_up() {
    long long p = _caret > 0 ? _caret - 1 : 0;
    while (p > 0 && !is_line_end(_text[p])) --p;
    long long column = _caret - p - 1;
    // The search reached the start of the text, so there is no line above and the caret goes to 0.
    if (p == 0) {
        _caret = 0;
        return;
    }
    // Steps off the line end found first, then back to the one before it. If the line above is the
    // first, p ends at -1, and p + 1 is its start.
    for (--p; p >= 0 && !is_line_end(_text[p]);) --p;
    _caret = p + 1;
    // A shorter line above stops the caret at its end.
    for (; column > 0 && _caret < _length() && !is_line_end(_text[_caret]); --column) ++_caret;
    VLOG(2) << "offset: " << column;
}

// Measures the column as _caret_up() does, then looks forward for the end of the current line. In
// "ab\ncd" with the caret at 1, the column is 1, the next line starts at 3 and the caret ends at
// 4.
void cUITextField::_caret_down() {
    const long long length = _length();
    long long p = _caret > 0 ? _caret - 1 : 0;
    while (p >= 0 && p < length && !is_line_end(_text[p])) --p;
    long long column = _caret - p - 1;
    for (p = _caret; p < length && !is_line_end(_text[p]);) ++p;
    _caret = p + 1;
    while (column > 0 && _caret < length) {
        --column;
        if (is_line_end(_text[_caret])) break;
        ++_caret;
    }
    // On the last line the search stops at length and the caret becomes length + 1; this brings it
    // back to the end of the text.
    _caret = std::min(_caret, length);
}

// Applies one frame of keys in a fixed order: deletion, caret moves, then typed characters, each
// working on the text and caret the earlier ones left.
void cUITextField::handle_keys() {
    const cApiInput* input = _owner->get_input();
    if (!input) return;
    // Brings caret and anchor back into the text first, since the edits below index the string
    // with them.
    if (_caret < 0 || _caret > _length()) _caret = _length();
    _anchor = std::clamp(_anchor, 0LL, _length());
    const bool shift = input->shift();
    // Without shift a move takes the anchor along and drops the selection; with shift the anchor
    // stays and the selection grows or shrinks.
    const auto follow = [&] {
        if (!shift) _anchor = _caret;
    };
    bool changed = false;
    // A selection is removed as a whole and ends the test there; only without one does the
    // character before the caret go.
    if (input->hold_press(KEY_BACKSPACE) && !delete_selection() && _caret > 0) {
        _text.erase(static_cast<std::size_t>(--_caret), 1);
        _anchor = _caret;
        changed = true;
    }
    // The caret stays where it is, and the anchor needs no change: delete_selection() returned
    // false, so the two are equal.
    if (input->hold_press(KEY_DELETE) && !delete_selection() && _caret < _length()) {
        _text.erase(static_cast<std::size_t>(_caret), 1);
        changed = true;
    }
    if (input->hold_press(KEY_LEFT) && _caret > 0) {
        --_caret;
        follow();
    }
    if (input->hold_press(KEY_RIGHT) && _caret < _length()) {
        ++_caret;
        follow();
    }
    if (input->hold_press(KEY_HOME)) {
        _caret = 0;
        follow();
    }
    if (input->hold_press(KEY_END)) {
        _caret = _length();
        follow();
    }
    if (_style.can_new_line) {
        if (input->hold_press(KEY_UP)) {
            _caret_up();
            follow();
        }
        if (input->hold_press(KEY_DOWN)) {
            _caret_down();
            follow();
        }
    }
    // The room is looked at once: keys of one frame all go in.
    if (_style.max_length <= 0 || _length() < _style.max_length) {
        // Several keys in one frame are inserted in table order, not in the order they were
        // struck.
        for (const cCharacterKey& key : character_keys) {
            if (!input->hold_press(key.id)) continue;
            _insert(shift ? key.shifted : key.plain);
            changed = true;
        }
        if (input->hold_press(KEY_SPACE)) {
            _insert(' ');
            changed = true;
        }
        if (_style.can_new_line && input->hold_press(KEY_ENTER)) {
            _insert('\n');
            changed = true;
        }
    }
    // One trigger for the frame, however many characters went in.
    if (changed) trigger();
}

void cUITextField::draw(const UIDrawParam& param) {
    if (param.graphics) {
        cApiGraphics& graphics = *param.graphics;
        const cVector2D<long long> top_left = get_top_left();
        if (_style.background.is_unset()) {
            const cTextureHandle background = _owner->get_store().get(cAssetsUIDefaultStore::TEXTFIELDBACKGROUND);
            const cZone2D<double> centre(cVector2D<double>(0.3, 0.3), cVector2D<double>(0.7, 0.7));
            graphics.draw2d->draw_clip(top_left, get_size(), cTextureClip(background, 0, 0, 1, 1, centre, 0),
                                       cColor(1, 1, 1, 1), cDrawOptions::plain());
        } else {
            graphics.draw2d->draw_clip(top_left, get_size(), _style.background.to_clip(*_owner), cColor(1, 1, 1, 1),
                                       cDrawOptions::plain());
        }
        const cUIFontScope font(graphics, _style.text, *_owner);
        // While editing, the text is drawn from the top left corner even in a centred field,
        // because clicks, caret and selection are all measured from there.
        const bool centred = _style.centered && !_editing;
        const cVector2D<long long> position = centred ? top_left + get_size() / 2LL : top_left;
        const long long columns = _columns();
        graphics.draw2d->draw_text(position, _style.text.size, text_advance(_style.text.size), _text, _style.text.tint,
                                   cTextStyle(centred ? 1 : 0, 0, _style.obscure ? 1 : 0, 0,
                                              static_cast<std::int32_t>(columns), 0),
                                   static_cast<std::uint16_t>(-1));
        // Drawn after the text, so the translucent selection boxes lie over the characters.
        if (_editing) _draw_caret_and_selection(graphics);
    }
    iUI::draw(param);
}

// Walks the text one character at a time, keeping the column and line it falls on, and draws the
// selection box and the caret at those cells.
void cUITextField::_draw_caret_and_selection(cApiGraphics& graphics) const {
    const cVector2D<long long> top_left = get_top_left();
    const std::int16_t size = _style.text.size;
    const long long advance = text_advance(size);
    const cColor& colour = _style.text.tint;
    const auto mark = [&](long long x, long long y) {
        graphics.draw2d->draw_text({x, y}, size, advance, caret_mark(), colour, cTextStyle::left_aligned(),
                                   static_cast<std::uint16_t>(-1));
    };
    if (_text.empty()) {
        mark(top_left.x, top_left.y);
        return;
    }
    const long long columns = _columns();
    // The caret may stand before or after the anchor, so the two are put in order first.
    const long long start = std::min(_caret, _anchor);
    const long long end = std::max(_caret, _anchor);
    const cTextureClip box(0, -1, 0, 0, 1, 1, cTextureClip::default_sub_zone(), 3);
    const cColor selection(0.7f, 0.2f, 0.2f, 0.3f);
    long long column = 0;
    long long line = 0;
    for (long long j = 0; j < _length(); ++j) {
        // Each column is three quarters of the text size wide: size 20 and column 3 give 45 pixels
        // from the left edge.
        const long long x = static_cast<long long>(top_left.x + column * size * 0.75);
        const long long y = top_left.y + line * size;
        // The end is not included: start 1 and end 3 mark characters 1 and 2.
        if (start != end && start <= j && j < end)
            graphics.draw2d->draw_clip({x + 4, y}, {advance, size}, box, selection, cDrawOptions::plain());
        if (_caret == j) mark(x, y);
        if (_text[j] == '\n') {
            column = 0;
            ++line;
        } else {
            ++column;
        }
        // A full line moves on to the next: with 10 columns the tenth character raises column to
        // 10, and the eleventh is placed at column 0 one line down.
        if (column >= columns) {
            column = 0;
            ++line;
        }
    }
    // A caret behind the last character is never met in the loop, so it is drawn here at the cell
    // where the walk ended.
    if (_caret == _length()) mark(top_left.x + column * advance, top_left.y + line * size);
}

std::shared_ptr<cQuenVar> cUITextField::make_script_value(cQuenContext&) {
    return make_widget_variable<cQuenVarUITextField>(std::static_pointer_cast<cUITextField>(shared_from_this()));
}

}  // namespace Ivra
