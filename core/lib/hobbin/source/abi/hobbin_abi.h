// The binary contract between the platform module and its plug-in libraries: the five
// exported entry points, the connectors, the records that cross by address, and every
// service table's positions with the type of each entry the host calls.
//
// A table is an array of `void*` that the connector fills in place. Positions are named by
// the enum of the table's struct (cAudioTable::play_sound is 8); cTableEntry<Table, N> gives
// entry N's function type, its name and its empty answer (what the host answers, after one
// warning, when the plug-in left the entry null). Positions without a cTableEntry are
// reserved: the host never calls them and their signatures are the plug-in's affair.
//
// Host:    call_entry<cAudioTable, cAudioTable::play_sound>(table, handle, 1.0, 0.0, 0.0, 0);
// Plug-in: set_entry<cAudioTable, cAudioTable::play_sound>(table, &play_sound);
//
// Both sides are built against the same core classes: values cross in their own form.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "classes/vector.h"

namespace Ivra {

// Forward declarations are enough here because these classes cross the boundary by address alone,
// in signatures and in cGraphicsClipRequest. Passing one by value would need its full definition
// in this header. cVector2D and cVector3D are templates and come from the include above.
class cBitmap;
class cColor;
class cDovValue;
class cDrawOptions;
class cLight;
class cMaterial;
class cMatrix3D;
class cTextureClip;
class cTransform2DScaled;
class cTransform3DScaled;

// The exported entry points, each `extern "C"` in the plug-in.
using tInitializeEntry = void (*)();
using tShutdownEntry = void (*)();
using tGetLibraryNameEntry = const char* (*)();
using tImplementsTagEntry = bool (*)(const char* tag);
// Appends the names of the libraries this one requires to a list that starts empty.
using tGetPrereqsEntry = void (*)(std::vector<std::string>* prerequisites);
// connect_audio_interface, connect_graphics_interface, ...: "connect_", the tag in lower
// case, "_interface". Receives the address of the service's table and fills it.
using tConnectorEntry = void (*)(void** table);
// What create_texture may call back with the new texture's id.
using tTextureCallback = void (*)(int texture);

// These texts are the symbols looked up in the loaded library, so they must match the exported
// functions letter for letter. The extern "C" linkage matters for the same reason: a C++ mangled
// name would not be found under these strings.
inline constexpr const char* initialize_entry_name = "initialize";
inline constexpr const char* shutdown_entry_name = "shutdown";
inline constexpr const char* get_library_name_entry_name = "get_library_name";
// The exported symbol is get_library_implements_tag, with its words in another order than in this
// constant and in tImplementsTagEntry. A plug-in that exports a function named after the constant
// would not be found.
inline constexpr const char* implements_tag_entry_name = "get_library_implements_tag";
inline constexpr const char* get_prereqs_entry_name = "get_library_prereqs";

// The result code a web request gets when its entry is empty; the plug-in's own codes are
// its affair, 0 being success.
inline constexpr std::int32_t web_code_no_entry = -1;

// What a drawing entry of Draw2D receives: five addresses, alive for the call.
struct cGraphicsClipRequest {
    // The order and types of these five pointers are part of the binary contract, so a change to
    // the fields needs both sides rebuilt. The struct owns none of what it points at. A plug-in
    // that defers its drawing has to copy the pointed-to values, not the addresses.
    const cVector2D<long long>* position;
    const cVector2D<long long>* size;
    const cTextureClip* clip;
    const cColor* color;
    const cDrawOptions* options;
};

// A render cache's arrays, read in place by the plug-in. Vertex (p, c) is at flat index
// p * vertices_per_primitive + c; 3 position floats, 3 normal, 3 tangent, 2 uv and 4 colour
// floats per vertex. Only positions is always present.
struct cGraphicsRenderCacheArrays {
    // The length is not stored; it is primitive_count * vertices_per_primitive * 3 floats. With 2
    // primitives of 3 vertices there are 6 vertices and 18 floats. Vertex (1, 2) has flat index 1
    // * 3 + 2 = 5, so its position starts at positions[15].
    float* positions;
    // No flag tells which of the optional arrays are present, so the pointer itself has to be
    // tested before it is read. This holds for the tangents, uvs and colours too.
    float* normals;
    float* tangents;
    // The stride differs between the arrays, so one running float offset cannot serve them all.
    // Flat vertex 5 starts at uvs[10] with 2 floats per vertex, but at colours[20] with 4.
    float* uvs;
    float* colours;
    int primitive_count;
    int vertices_per_primitive;
};

// The primary template is declared and left without a body. A position that has no IVRA_ABI_ENTRY
// is therefore an incomplete type, and using it with call_entry or set_entry stops the build
// instead of calling through a guessed signature.
template <class Table, int Position>
struct cTableEntry;

namespace abi_detail {
// Takes the return type out of a function type by matching R(A...): bool(const cDovValue*) gives
// bool. Its primary template has no body either, so a Signature that is not a plain function type
// fails to compile inside IVRA_ABI_ENTRY. The result type is what lets each entry build its empty
// answer.
template <class F>
struct cResult;
template <class R, class... A>
struct cResult<R(A...)> {
    using type = R;
};
// Logs the warning for an empty entry (defined in the host's library).
void report_empty_entry(const char* tag, int position, const char* name);
}  // namespace abi_detail

}  // namespace Ivra

// Types entry `position` of `Table` (used inside namespace Ivra); the optional last argument is its empty answer.
#define IVRA_ABI_ENTRY(Table, position, Signature, ...)                                     \
    template <>                                                                             \
    struct cTableEntry<Table, Table::position> {                                            \
        using function = Signature;                                                         \
        using type = std::add_pointer_t<Signature>;                                         \
        using result = abi_detail::cResult<Signature>::type;                                \
        static constexpr const char* name = #position;                                      \
        static result empty() { return result(__VA_ARGS__); }                               \
    };

namespace Ivra {

// Calls entry N of a table; an empty entry is skipped with one warning and answers its
// empty answer.
template <class Table, int N, class... A>
auto call_entry(void* const* table, A&&... arguments) {
    using cEntry = cTableEntry<Table, N>;
    // N is not checked against Table::size, and the table pointer is not tested, so both must be
    // valid. The slot is an ordinary read on every call, without a lock. The connector must have
    // finished filling the table before other threads start calling through it.
    void* const address = table[N];
    if (address == nullptr) {
        // The flag is a static of this template instantiation, so a warning about one entry does
        // not silence another. It is atomic because web entries are called from several threads at
        // once: of two threads that meet the same empty slot together, test_and_set gives false to
        // just one, and that one logs.
        static std::atomic_flag warned = ATOMIC_FLAG_INIT;
        if (!warned.test_and_set()) abi_detail::report_empty_entry(Table::tag, N, cEntry::name);
        // The arguments are not touched on this path, so whatever an output pointer leads to keeps
        // the value the caller gave it. Callers of entries such as get_extent or get_view must set
        // their variables beforehand, or they will read uninitialised memory when the slot is
        // empty. For a void entry, empty() returns void(), which C++ allows in a return statement.
        return cEntry::empty();
    }
    // The cast uses the type recorded for the entry, not one deduced from the arguments, so the
    // arguments convert to the declared parameters as in an ordinary call. A literal 0 arrives
    // here as an int and no longer counts as a null pointer, so pass nullptr for pointer
    // parameters. This return and the one above must have the same type, since the function's
    // return type is deduced from both.
    return reinterpret_cast<typename cEntry::type>(address)(std::forward<A>(arguments)...);
}

// Fills entry N of a table with a function of exactly the entry's type.
template <class Table, int N>
void set_entry(void** table, typename cTableEntry<Table, N>::type function) {
    // The parameter's type depends on Table and N and cannot be deduced, so the caller has to name
    // both. A function with another signature is then rejected at compile time. The stored void*
    // keeps no trace of the type, and call_entry restores it from the same cTableEntry, which is
    // why the two sides must agree on this header.
    table[N] = reinterpret_cast<void*>(function);
}

// Fills a reserved position with any function.
inline void set_reserved_entry(void** table, int position, void* function) { table[position] = function; }

// Fills every reserved position of a table that lists them, so that later entries keep theirs.
template <class Table>
void set_reserved_entries(void** table, void* function) {
    // Works for tables that declare a reserved array, which here are cInputTable and
    // cNetworkTable; with the others it does not compile. The same address goes into each listed
    // slot whatever its signature, and typed entries are left as they are.
    for (const int position : Table::reserved) set_reserved_entry(table, position, function);
}

}  // namespace Ivra

// One entry of a list below, set from the function of its own name; expands inside a connector
// whose table parameter is named `table`.
#define IVRA_SET_ENTRY(Table, name) set_entry<Table, Table::name>(table, &name);

namespace Ivra {

// ---- Audio ------------------------------------------------------------------------------
struct cAudioTable {
    // The tag names the connector a plug-in exports: "Audio" in lower case between "connect_" and
    // "_interface" gives connect_audio_interface. call_entry also reads it for the warning about
    // an empty slot, so every table used there needs a member of this name.
    static constexpr const char* tag = "Audio";
    // One more than the highest position, 15. The array given to the connector must have at least
    // this many slots, because set_entry writes without a bounds check. Slots should start as
    // null, since null is how call_entry recognises an entry that was not filled.
    static constexpr int size = 16;
    // An unscoped enum inside the struct lets a position serve directly as the int template
    // argument while each table keeps its own initialize. The numbers are the binary contract:
    // renumbering one sends calls from the other side to a different function. A new entry belongs
    // at an unused position or at the end, with size raised to match.
    enum : int {
        initialize = 0,
        shutdown = 1,
        get_sound_extension = 2,
        get_sound_extension_count = 3,
        get_music_extension = 4,
        get_music_extension_count = 5,
        // The empty answer of both load entries is -1, so 0 can be an ordinary handle. A caller
        // has to compare with -1 and not test for zero before handing the number to play_sound or
        // play_music.
        load_sound = 6,
        load_music = 7,
        // Answers a signed 16-bit number, -1 when the slot is empty, while the channel parameters
        // of set_channel_panning and stop_channel are unsigned 16-bit. If the answer is passed on
        // as a channel, test it first: converted to std::uint16_t, -1 becomes 65535.
        play_sound = 8,
        get_channel_count = 9,
        set_channel_panning = 10,
        stop_channel = 11,
        play_music = 12,
        stop_music = 13,
        is_music_playing = 14,
        set_music_volume = 15,
    };
};

// Each of these lines specialises cTableEntry, so it must come after the enum it names and before
// the first use of that entry. The commas between parameters do not split the macro's arguments
// because they stand inside parentheses. What follows the signature becomes the empty answer, and
// void entries leave it out. In play_sound the five parameter types are one argument and -1 is the
// answer.
IVRA_ABI_ENTRY(cAudioTable, initialize, bool(const cDovValue*), false)
IVRA_ABI_ENTRY(cAudioTable, shutdown, void())
IVRA_ABI_ENTRY(cAudioTable, get_sound_extension, const char*(std::uint16_t), "")
IVRA_ABI_ENTRY(cAudioTable, get_sound_extension_count, std::int16_t(), 0)
IVRA_ABI_ENTRY(cAudioTable, get_music_extension, const char*(std::uint16_t), "")
IVRA_ABI_ENTRY(cAudioTable, get_music_extension_count, std::int16_t(), 0)
IVRA_ABI_ENTRY(cAudioTable, load_sound, std::int32_t(const char*), -1)
IVRA_ABI_ENTRY(cAudioTable, load_music, std::int32_t(const char*), -1)
IVRA_ABI_ENTRY(cAudioTable, play_sound, std::int16_t(std::int32_t, double, double, double,
               std::int32_t), -1)
IVRA_ABI_ENTRY(cAudioTable, get_channel_count, std::int32_t(), 0)
IVRA_ABI_ENTRY(cAudioTable, set_channel_panning, void(std::uint16_t, double))
IVRA_ABI_ENTRY(cAudioTable, stop_channel, void(std::uint16_t, double))
IVRA_ABI_ENTRY(cAudioTable, play_music, void(std::int32_t, double, double, double))
IVRA_ABI_ENTRY(cAudioTable, stop_music, void(double))
IVRA_ABI_ENTRY(cAudioTable, is_music_playing, bool(), false)
IVRA_ABI_ENTRY(cAudioTable, set_music_volume, void(double))
// Reserved, untyped: none.
// Every entry, for plug-ins whose functions bear the entries' names: IVRA_AUDIO_ENTRIES(IVRA_SET_ENTRY).
#define IVRA_AUDIO_ENTRIES(X) \
    X(cAudioTable, initialize) \
    X(cAudioTable, shutdown) \
    X(cAudioTable, get_sound_extension) \
    X(cAudioTable, get_sound_extension_count) \
    X(cAudioTable, get_music_extension) \
    X(cAudioTable, get_music_extension_count) \
    X(cAudioTable, load_sound) \
    X(cAudioTable, load_music) \
    X(cAudioTable, play_sound) \
    X(cAudioTable, get_channel_count) \
    X(cAudioTable, set_channel_panning) \
    X(cAudioTable, stop_channel) \
    X(cAudioTable, play_music) \
    X(cAudioTable, stop_music) \
    X(cAudioTable, is_music_playing) \
    X(cAudioTable, set_music_volume)

// ---- Input ------------------------------------------------------------------------------
struct cInputTable {
    static constexpr const char* tag = "Input";
    // Positions run from 0 to 33. The 22 named entries and the 12 in reserved add up to these 34
    // slots, a sum worth checking whenever an entry is added or moved.
    static constexpr int size = 34;
    enum : int {
        initialize = 0,
        shutdown = 1,
        update = 2,
        // The text comes back through the char buffer and there is no return value to show whether
        // anything was written. With an empty slot the buffer stays as it was, so put a terminator
        // in it before the call.
        query_text = 5,
        // The five entries from here to double_press share the signature bool(std::int32_t). The
        // compiler cannot notice when two of them are filled the wrong way round. Setting them
        // through IVRA_SET_ENTRY avoids this, because it takes the position and the function from
        // one name.
        hold = 11,
        is_pressed = 12,
        hold_press = 13,
        release = 14,
        double_press = 15,
        analog = 16,
        analog_delta = 17,
        // The empty answer for both cursor entries is 0, which is also a valid coordinate. The
        // value alone does not tell a caller whether the plug-in supplied it.
        cursor_x = 18,
        cursor_y = 19,
        alt = 24,
        is_ctrl_down = 25,
        shift = 26,
        // Both mouse setters take a 32-bit integer while the matching queries answer bool. The
        // parameter width is part of the contract, so a plug-in function that takes bool is
        // refused by set_entry and needs a wrapper.
        set_mouse_locked = 27,
        set_mouse_hidden = 28,
        is_mouse_locked = 29,
        is_mouse_hidden = 30,
        // This entry and the next change a std::string and a std::vector that belong to the
        // caller. The plug-in may reallocate their storage and the host later releases it, so both
        // sides need the same standard library layout and the same heap.
        edit_text = 32,
        get_dropped_paths = 33,
    };
    // When one of these positions gets a name and a type, take it out of this list. Otherwise
    // set_reserved_entries, run after the typed entries were set, would overwrite the new entry
    // with the filler function.
    static constexpr int reserved[] = {3, 4, 6, 7, 8, 9, 10, 20, 21, 22, 23, 31};
};

// The empty answers describe an idle device: buttons not held or pressed, analog values at 0.0,
// the mouse neither locked nor hidden. The host can go on polling a partly filled table without
// treating each missing entry as a special case.
IVRA_ABI_ENTRY(cInputTable, initialize, bool(const cDovValue*), false)
IVRA_ABI_ENTRY(cInputTable, shutdown, void())
IVRA_ABI_ENTRY(cInputTable, update, void(float))
IVRA_ABI_ENTRY(cInputTable, query_text, void(std::int32_t, char*))
IVRA_ABI_ENTRY(cInputTable, hold, bool(std::int32_t), false)
IVRA_ABI_ENTRY(cInputTable, is_pressed, bool(std::int32_t), false)
IVRA_ABI_ENTRY(cInputTable, hold_press, bool(std::int32_t), false)
IVRA_ABI_ENTRY(cInputTable, release, bool(std::int32_t), false)
IVRA_ABI_ENTRY(cInputTable, double_press, bool(std::int32_t), false)
IVRA_ABI_ENTRY(cInputTable, analog, double(std::int32_t), 0.0)
IVRA_ABI_ENTRY(cInputTable, analog_delta, double(std::int32_t), 0.0)
IVRA_ABI_ENTRY(cInputTable, cursor_x, std::int32_t(), 0)
IVRA_ABI_ENTRY(cInputTable, cursor_y, std::int32_t(), 0)
IVRA_ABI_ENTRY(cInputTable, alt, bool(), false)
IVRA_ABI_ENTRY(cInputTable, is_ctrl_down, bool(), false)
IVRA_ABI_ENTRY(cInputTable, shift, bool(), false)
IVRA_ABI_ENTRY(cInputTable, set_mouse_locked, void(std::int32_t))
IVRA_ABI_ENTRY(cInputTable, set_mouse_hidden, void(std::int32_t))
IVRA_ABI_ENTRY(cInputTable, is_mouse_locked, bool(), false)
IVRA_ABI_ENTRY(cInputTable, is_mouse_hidden, bool(), false)
IVRA_ABI_ENTRY(cInputTable, edit_text, void(std::string*, std::int32_t, std::int32_t))
IVRA_ABI_ENTRY(cInputTable, get_dropped_paths, void(std::vector<std::string>*))
// Reserved, untyped: cInputTable::reserved.
// Every entry, for plug-ins whose functions bear the entries' names: IVRA_INPUT_ENTRIES(IVRA_SET_ENTRY).
#define IVRA_INPUT_ENTRIES(X) \
    X(cInputTable, initialize) \
    X(cInputTable, shutdown) \
    X(cInputTable, update) \
    X(cInputTable, query_text) \
    X(cInputTable, hold) \
    X(cInputTable, is_pressed) \
    X(cInputTable, hold_press) \
    X(cInputTable, release) \
    X(cInputTable, double_press) \
    X(cInputTable, analog) \
    X(cInputTable, analog_delta) \
    X(cInputTable, cursor_x) \
    X(cInputTable, cursor_y) \
    X(cInputTable, alt) \
    X(cInputTable, is_ctrl_down) \
    X(cInputTable, shift) \
    X(cInputTable, set_mouse_locked) \
    X(cInputTable, set_mouse_hidden) \
    X(cInputTable, is_mouse_locked) \
    X(cInputTable, is_mouse_hidden) \
    X(cInputTable, edit_text) \
    X(cInputTable, get_dropped_paths)

// ---- Web: entries 3 to 5 run on worker threads, several at once ---------------------------
struct cWebTable {
    static constexpr const char* tag = "Web";
    // All six positions are named, so the table has no gaps. A new web entry has to go at position
    // 6 with size raised to 7.
    static constexpr int size = 6;
    enum : int {
        initialize = 0,
        shutdown = 1,
        // update takes just the frame's float and is outside the range of entries that run on
        // workers. State it shares with the three request entries needs its own synchronisation in
        // the plug-in, since a request may be under way while it runs.
        update = 2,
        // The returned code is one of several results: the body goes into the byte vector and a
        // further number through the std::int32_t pointer. Concurrent calls must each be given
        // their own output objects, because nothing in this header locks them.
        read = 3,
        request_two_texts = 4,
        write = 5,
    };
};

// The request entries answer web_code_no_entry, -1, when empty. An answer of 0 would mean success,
// and a missing plug-in function would then look like a finished request with no data. The output
// vector and numbers stay untouched in that case, so check the code before reading them.
IVRA_ABI_ENTRY(cWebTable, initialize, bool(const cDovValue*), false)
IVRA_ABI_ENTRY(cWebTable, shutdown, void())
IVRA_ABI_ENTRY(cWebTable, update, void(float))
IVRA_ABI_ENTRY(cWebTable, read, std::int32_t(const std::string*, std::vector<std::uint8_t>*,
               std::int32_t*, std::int32_t), web_code_no_entry)
IVRA_ABI_ENTRY(cWebTable, request_two_texts, std::int32_t(const std::string*, const std::string*,
               std::int32_t*, std::vector<std::uint8_t>*, std::int32_t*, std::int32_t),
               web_code_no_entry)
IVRA_ABI_ENTRY(cWebTable, write, std::int32_t(const std::string*, const std::vector<std::uint8_t>*,
               std::vector<std::uint8_t>*, std::int32_t*, std::int32_t), web_code_no_entry)
// Reserved, untyped: none.
// Every entry, for plug-ins whose functions bear the entries' names: IVRA_WEB_ENTRIES(IVRA_SET_ENTRY).
#define IVRA_WEB_ENTRIES(X) \
    X(cWebTable, initialize) \
    X(cWebTable, shutdown) \
    X(cWebTable, update) \
    X(cWebTable, read) \
    X(cWebTable, request_two_texts) \
    X(cWebTable, write)

// ---- Network: sockets live in the plug-in; socket ids are its own 32-bit numbers -----------
// What entry 0 fills: eight zero-terminated address texts of the machine, the first being the
// one reported to a master server.
struct cNetworkAddresses {
    static constexpr int count = 8;
    // The length includes the terminator, so an address text has at most 99 characters. The record
    // is one block of 8 * 100 = 800 bytes, and slots[1] starts at byte 100. Changing either
    // constant changes the layout and needs both sides rebuilt.
    static constexpr int length = 100;
    // There are no default values, so a plainly declared local record holds indeterminate bytes.
    // Zero it before passing it to report_local_name: an empty entry writes nothing, and zeroed
    // slots then read as eight empty texts.
    char slots[count][length];
};

// The server entries for closing, sending, testing and reading take a socket id, while the client
// entries take none. The table therefore expresses many server-side sockets but a single client
// connection. Supporting several clients would need new entries with new signatures, not just
// other arguments.
struct cNetworkTable {
    static constexpr const char* tag = "Network";
    // Larger than the last named position suggests: client_read is 20, but position 21 is reserved
    // and still needs a slot. The 19 named and 3 reserved positions make 22.
    static constexpr int size = 22;
    enum : int {
        // Position 0 is not initialize here; that entry is at 1, and in the graphics table it is
        // at 12. Code that handles several tables must go through each table's enum and not assume
        // a common slot for starting a service.
        report_local_name = 0,
        initialize = 1,
        shutdown = 2,
        update = 3,
        server_is_hosting = 4,
        // An empty slot answers -1 here and in client_connect, but 0 in the two send entries. A
        // single test for -1 therefore does not detect a missing entry across the whole table.
        server_start_hosting = 5,
        server_stop_hosting = 6,
        server_port = 7,
        server_close_socket = 8,
        server_send = 9,
        server_list_sockets = 12,
        // The empty answer is false, here and in client_has_data. A loop that reads for as long as
        // data is waiting ends at once when the slot is empty; with true it would never finish,
        // because the empty read entry consumes nothing.
        server_has_data = 13,
        // The data is written to a stream the caller owns, and neither an amount nor an error code
        // is returned. To learn how much arrived, the caller has to look at the stream after the
        // call. The stream crosses by address, so the forward declaration from iosfwd is enough
        // for this header.
        server_read = 14,
        client_is_connected = 15,
        client_connect = 16,
        client_disconnect = 17,
        client_send = 18,
        client_has_data = 19,
        client_read = 20,
    };
    static constexpr int reserved[] = {10, 11, 21};
};

IVRA_ABI_ENTRY(cNetworkTable, report_local_name, void(std::string*, cNetworkAddresses*))
IVRA_ABI_ENTRY(cNetworkTable, initialize, bool(const cDovValue*), false)
IVRA_ABI_ENTRY(cNetworkTable, shutdown, void())
// A plug-in without per-frame work has not failed: an empty update answers true.
IVRA_ABI_ENTRY(cNetworkTable, update, bool(float), true)
IVRA_ABI_ENTRY(cNetworkTable, server_is_hosting, bool(), false)
IVRA_ABI_ENTRY(cNetworkTable, server_start_hosting, std::int32_t(), -1)
IVRA_ABI_ENTRY(cNetworkTable, server_stop_hosting, void())
IVRA_ABI_ENTRY(cNetworkTable, server_port, std::uint16_t(), 0)
IVRA_ABI_ENTRY(cNetworkTable, server_close_socket, void(std::uint32_t))
IVRA_ABI_ENTRY(cNetworkTable, server_send, std::int32_t(std::uint32_t, const std::uint8_t*, std::int32_t), 0)
IVRA_ABI_ENTRY(cNetworkTable, server_list_sockets, void(std::vector<std::uint32_t>*))
IVRA_ABI_ENTRY(cNetworkTable, server_has_data, bool(std::uint32_t), false)
IVRA_ABI_ENTRY(cNetworkTable, server_read, void(std::uint32_t, std::ostream*))
IVRA_ABI_ENTRY(cNetworkTable, client_is_connected, bool(), false)
IVRA_ABI_ENTRY(cNetworkTable, client_connect, std::int32_t(const char*, std::uint16_t), -1)
IVRA_ABI_ENTRY(cNetworkTable, client_disconnect, void())
IVRA_ABI_ENTRY(cNetworkTable, client_send, std::int32_t(const std::uint8_t*, std::int32_t), 0)
IVRA_ABI_ENTRY(cNetworkTable, client_has_data, bool(), false)
IVRA_ABI_ENTRY(cNetworkTable, client_read, void(std::ostream*))
// Reserved, untyped: cNetworkTable::reserved.
// Every entry, for plug-ins whose functions bear the entries' names: IVRA_NETWORK_ENTRIES(IVRA_SET_ENTRY).
#define IVRA_NETWORK_ENTRIES(X) \
    X(cNetworkTable, report_local_name) \
    X(cNetworkTable, initialize) \
    X(cNetworkTable, shutdown) \
    X(cNetworkTable, update) \
    X(cNetworkTable, server_is_hosting) \
    X(cNetworkTable, server_start_hosting) \
    X(cNetworkTable, server_stop_hosting) \
    X(cNetworkTable, server_port) \
    X(cNetworkTable, server_close_socket) \
    X(cNetworkTable, server_send) \
    X(cNetworkTable, server_list_sockets) \
    X(cNetworkTable, server_has_data) \
    X(cNetworkTable, server_read) \
    X(cNetworkTable, client_is_connected) \
    X(cNetworkTable, client_connect) \
    X(cNetworkTable, client_disconnect) \
    X(cNetworkTable, client_send) \
    X(cNetworkTable, client_has_data) \
    X(cNetworkTable, client_read)
// The entries the host calls when the service starts, stops and runs a frame; the sockets'
// entries are filled by plug-ins that carry sockets: IVRA_NETWORK_LIFECYCLE_ENTRIES(IVRA_SET_ENTRY).
#define IVRA_NETWORK_LIFECYCLE_ENTRIES(X) \
    X(cNetworkTable, report_local_name) \
    X(cNetworkTable, initialize) \
    X(cNetworkTable, shutdown) \
    X(cNetworkTable, update)

// ---- Profile ----------------------------------------------------------------------------
struct cProfileTable {
    static constexpr const char* tag = "Profile";
    // Twice the number of named entries, because positions 3 to 5 are reserved and still occupy
    // slots. They are not listed in a reserved array, so a plug-in that wants to fill them calls
    // set_reserved_entry for each.
    static constexpr int size = 6;
    enum : int {
        initialize = 0,
        shutdown = 1,
        update = 2,
    };
};

IVRA_ABI_ENTRY(cProfileTable, initialize, bool(const cDovValue*), false)
IVRA_ABI_ENTRY(cProfileTable, shutdown, void())
IVRA_ABI_ENTRY(cProfileTable, update, void(float))
// Reserved, untyped: 3, 4, 5.
// Every entry, for plug-ins whose functions bear the entries' names: IVRA_PROFILE_ENTRIES(IVRA_SET_ENTRY).
#define IVRA_PROFILE_ENTRIES(X) \
    X(cProfileTable, initialize) \
    X(cProfileTable, shutdown) \
    X(cProfileTable, update)

// ---- Graphics ---------------------------------------------------------------------------
struct cGraphicsTable {
    static constexpr const char* tag = "Graphics";
    // The 94 named and 36 reserved positions make 130. The six group macros at the end cover 28 +
    // 8 + 15 + 15 + 11 + 13 = 90 of the named ones, and the remaining four are set by hand. A new
    // entry that is put in no group stays null in plug-ins that connect by group.
    static constexpr int size = 130;
    enum : int {
        is_fullscreen = 1,
        get_width = 2,
        get_height = 3,
        // The four supports entries answer false when empty, so a plug-in that leaves one out
        // reports the feature as absent. Filling entries of a feature does not announce it; the
        // matching query has to be filled as well.
        supports_shaders = 4,
        supports_vertex_buffers = 5,
        supports_display_lists = 6,
        supports_render_buffers = 7,
        get_load_switch = 8,
        set_load_switch = 9,
        // Delivers two long long values through pointers, as do get_texture_size and
        // get_render_buffer_size. None of them reports failure, so set both variables to a
        // fallback before the call.
        get_extent = 10,
        initialize = 12,
        shutdown = 13,
        update = 15,
        set_scene_color = 17,
        get_shading_version = 18,
        set_base_color = 21,
        set_fog = 22,
        get_image_extension = 23,
        get_image_extension_count = 24,
        load_bitmap = 25,
        save_bitmap = 26,
        // The first two parameters are 16-bit, so a larger int is cut down without an error: 70000
        // arrives as 70000 - 65536 = 4464. The callback is a bare function pointer and cannot
        // carry captured state. With an empty slot the answer is -1 and the callback is not
        // invoked.
        create_texture = 27,
        free_texture = 31,
        get_texture_size = 32,
        push_transform = 37,
        push_transform_3d = 38,
        // pop_state and pop, at 39 and 51, are separate entries with the same void() signature.
        // Exchanging them compiles without complaint, so take care when setting pop, which is
        // outside the transform group and is connected by hand.
        pop_state = 39,
        push_identity = 40,
        push_translation = 41,
        push_translation_3d = 42,
        push_rotation = 44,
        push_scale_3d = 45,
        push_rotation_3d = 49,
        push_scaled = 50,
        pop = 51,
        push_state = 52,
        // The two load and two compile entries share one signature, a text and a 32-bit number,
        // and differ by position alone. All four answer -1 when empty, as does link_program, so
        // check each number before passing it on to the next step.
        load_vertex_shader = 53,
        load_fragment_shader = 54,
        compile_vertex_shader = 55,
        compile_fragment_shader = 56,
        link_program = 58,
        get_uniform_location = 59,
        use_program = 60,
        delete_shader = 61,
        delete_program = 62,
        set_uniform_float = 63,
        set_uniform_vector = 64,
        set_uniform_color = 66,
        set_uniform_int = 67,
        set_uniform_array = 69,
        // The data pointer is const void*, so the compiler cannot check the element type as it
        // does for set_uniform_array, which takes 32-bit integers. Caller and plug-in have to
        // agree on the layout outside the signature.
        set_uniform_array_ex = 72,
        set_material = 76,
        bind_texture = 77,
        set_light = 78,
        set_blend_mode = 81,
        set_line_width = 83,
        set_lighting = 85,
        set_pass_switch = 87,
        set_depth_range = 89,
        get_range_pair = 90,
        unproject = 92,
        // Gives back four doubles through pointers, the same number and type that set_view takes.
        // When saving a view to restore it later, initialise the four variables first, or an empty
        // get_view leaves set_view to receive indeterminate numbers.
        get_view = 93,
        set_view = 94,
        // Takes 15 arguments: two integers and two doubles for each of three corners, then the
        // three colours together at the end. draw_triangle_3d orders its 12 differently, with each
        // corner's colour directly after that corner's three vectors. Code moved from one to the
        // other has to be regrouped.
        draw_triangle = 95,
        draw_triangle_list = 96,
        draw_quads = 97,
        draw_line = 98,
        draw_box = 99,
        draw_ellipse = 100,
        // The four clip entries share one cGraphicsClipRequest and add at most one argument. The
        // disc and ring entries have identical signatures, so the position is all that separates
        // them, while the rotated entry takes a float instead of the 16-bit number.
        draw_clip_disc = 101,
        draw_clip_ring = 102,
        draw_clip_rotated = 103,
        draw_clip = 104,
        // The tail of the 14 arguments mixes std::uint8_t, bool and std::int32_t, which convert to
        // one another implicitly. A call with two of them exchanged still compiles, so compare the
        // argument order with the signature when editing a call.
        draw_text = 105,
        draw_line_3d = 106,
        draw_triangle_3d = 107,
        // Drawing, updating and uploading receive the same array record and a 32-bit number.
        // Uploading alone returns a value, with -1 for an empty slot. All three have to allow for
        // the arrays that may be absent.
        draw_cache = 108,
        update_vertex_buffer = 109,
        upload_vertex_buffer = 110,
        draw_vertex_buffer = 111,
        free_vertex_buffer = 112,
        set_view_3d = 113,
        set_view_2d = 114,
        new_display_list = 115,
        begin_display_list = 116,
        // Takes no list id, unlike the begin entry, so the plug-in has to remember which list is
        // open. Calls must be paired, with one begin before each end.
        end_display_list = 117,
        delete_display_list = 118,
        draw_display_list = 119,
        // Four bool parameters stand next to each other at the end, after an untyped pointer.
        // Neither their order nor the pointed-to type is checked by the compiler, so both have to
        // be matched by hand with the plug-in.
        create_render_buffer = 120,
        free_render_buffer = 122,
        bind_render_buffer = 123,
        draw_render_buffer_quad = 125,
        draw_render_buffer = 126,
        // The highest position of this table, which is what fixes size at 130. An entry placed
        // after it needs a larger size, or connectors would write past the end of the array.
        get_render_buffer_size = 129,
    };
};

// The empty answers follow what an entry returns: false for switches and feature queries, 0 for
// dimensions and counts, -1 for numbers that name a created object or a uniform, and a null
// pointer for a loaded bitmap. Keep to this when adding entries, since callers test for these
// values.
IVRA_ABI_ENTRY(cGraphicsTable, is_fullscreen, bool(), false)
IVRA_ABI_ENTRY(cGraphicsTable, get_width, std::int32_t(), 0)
IVRA_ABI_ENTRY(cGraphicsTable, get_height, std::int32_t(), 0)
IVRA_ABI_ENTRY(cGraphicsTable, supports_shaders, bool(), false)
IVRA_ABI_ENTRY(cGraphicsTable, supports_vertex_buffers, bool(), false)
IVRA_ABI_ENTRY(cGraphicsTable, supports_display_lists, bool(), false)
IVRA_ABI_ENTRY(cGraphicsTable, supports_render_buffers, bool(), false)
IVRA_ABI_ENTRY(cGraphicsTable, get_load_switch, bool(), false)
IVRA_ABI_ENTRY(cGraphicsTable, set_load_switch, void(bool))
IVRA_ABI_ENTRY(cGraphicsTable, get_extent, void(long long*, long long*))
IVRA_ABI_ENTRY(cGraphicsTable, initialize, bool(const cDovValue*), false)
IVRA_ABI_ENTRY(cGraphicsTable, shutdown, void())
IVRA_ABI_ENTRY(cGraphicsTable, update, void(float, std::int32_t*))
IVRA_ABI_ENTRY(cGraphicsTable, set_scene_color, void(const cColor*))
IVRA_ABI_ENTRY(cGraphicsTable, get_shading_version, void(std::string*))
IVRA_ABI_ENTRY(cGraphicsTable, set_base_color, void(const cColor*))
IVRA_ABI_ENTRY(cGraphicsTable, set_fog, void(const cColor*, float, float, float))
IVRA_ABI_ENTRY(cGraphicsTable, get_image_extension, const char*(std::int32_t), "")
IVRA_ABI_ENTRY(cGraphicsTable, get_image_extension_count, std::int32_t(), 0)
IVRA_ABI_ENTRY(cGraphicsTable, load_bitmap, cBitmap*(const char*), nullptr)
IVRA_ABI_ENTRY(cGraphicsTable, save_bitmap, void(const char*, std::uint16_t, std::uint16_t, const
               std::uint8_t*, std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, create_texture, std::int32_t(std::uint16_t, std::uint16_t, const
               std::uint8_t*, std::uint8_t, std::uint8_t, std::uint8_t, std::int32_t, tTextureCallback),
               -1)
IVRA_ABI_ENTRY(cGraphicsTable, free_texture, void(std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, get_texture_size, void(std::int32_t, long long*, long long*))
IVRA_ABI_ENTRY(cGraphicsTable, push_transform, void(const cTransform2DScaled*))
IVRA_ABI_ENTRY(cGraphicsTable, push_transform_3d, void(const cTransform3DScaled*))
IVRA_ABI_ENTRY(cGraphicsTable, pop_state, void())
IVRA_ABI_ENTRY(cGraphicsTable, push_identity, void())
IVRA_ABI_ENTRY(cGraphicsTable, push_translation, void(double, double))
IVRA_ABI_ENTRY(cGraphicsTable, push_translation_3d, void(const cVector3D<double>*))
IVRA_ABI_ENTRY(cGraphicsTable, push_rotation, void(double))
IVRA_ABI_ENTRY(cGraphicsTable, push_scale_3d, void(const cVector3D<double>*))
IVRA_ABI_ENTRY(cGraphicsTable, push_rotation_3d, void(const cMatrix3D*))
IVRA_ABI_ENTRY(cGraphicsTable, push_scaled, void(double, double, std::int32_t, std::int32_t, double,
               double))
IVRA_ABI_ENTRY(cGraphicsTable, pop, void())
IVRA_ABI_ENTRY(cGraphicsTable, push_state, void())
IVRA_ABI_ENTRY(cGraphicsTable, load_vertex_shader, std::int32_t(const char*, std::int32_t), -1)
IVRA_ABI_ENTRY(cGraphicsTable, load_fragment_shader, std::int32_t(const char*, std::int32_t), -1)
IVRA_ABI_ENTRY(cGraphicsTable, compile_vertex_shader, std::int32_t(const char*, std::int32_t), -1)
IVRA_ABI_ENTRY(cGraphicsTable, compile_fragment_shader, std::int32_t(const char*, std::int32_t), -1)
IVRA_ABI_ENTRY(cGraphicsTable, link_program, std::int32_t(std::int32_t, std::int32_t, std::int32_t), -1)
IVRA_ABI_ENTRY(cGraphicsTable, get_uniform_location, std::int32_t(std::int32_t, const char*), -1)
IVRA_ABI_ENTRY(cGraphicsTable, use_program, void(std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, delete_shader, void(std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, delete_program, void(std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, set_uniform_float, void(std::int32_t, float))
IVRA_ABI_ENTRY(cGraphicsTable, set_uniform_vector, void(std::int32_t, const cVector2D<double>*))
IVRA_ABI_ENTRY(cGraphicsTable, set_uniform_color, void(std::int32_t, const cColor*))
IVRA_ABI_ENTRY(cGraphicsTable, set_uniform_int, void(std::int32_t, std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, set_uniform_array, void(std::int32_t, std::uint16_t, const std::int32_t*))
IVRA_ABI_ENTRY(cGraphicsTable, set_uniform_array_ex, void(std::int32_t, std::int32_t, const void*))
IVRA_ABI_ENTRY(cGraphicsTable, set_material, void(const cMaterial*))
IVRA_ABI_ENTRY(cGraphicsTable, bind_texture, void(std::int32_t, std::uint16_t))
IVRA_ABI_ENTRY(cGraphicsTable, set_light, void(std::int32_t, const cLight*))
IVRA_ABI_ENTRY(cGraphicsTable, set_blend_mode, void(std::uint16_t))
IVRA_ABI_ENTRY(cGraphicsTable, set_line_width, void(double))
IVRA_ABI_ENTRY(cGraphicsTable, set_lighting, void(bool))
IVRA_ABI_ENTRY(cGraphicsTable, set_pass_switch, void(bool))
IVRA_ABI_ENTRY(cGraphicsTable, set_depth_range, void(double, double))
IVRA_ABI_ENTRY(cGraphicsTable, get_range_pair, void(double*, double*))
IVRA_ABI_ENTRY(cGraphicsTable, unproject, void(cVector3D<double>*, const cVector2D<long long>*))
IVRA_ABI_ENTRY(cGraphicsTable, get_view, void(double*, double*, double*, double*))
IVRA_ABI_ENTRY(cGraphicsTable, set_view, void(double, double, double, double))
IVRA_ABI_ENTRY(cGraphicsTable, draw_triangle, void(std::int32_t, std::int32_t, double, double,
               std::int32_t, std::int32_t, double, double, std::int32_t, std::int32_t, double, double,
               const cColor*, const cColor*, const cColor*))
IVRA_ABI_ENTRY(cGraphicsTable, draw_triangle_list, void(const cVector2D<double>*, const
               cVector2D<double>*, std::int32_t, std::int32_t, const cColor*))
IVRA_ABI_ENTRY(cGraphicsTable, draw_quads, void(const cVector2D<double>*, const cVector2D<double>*,
               const cColor*, std::int32_t, const cColor*))
IVRA_ABI_ENTRY(cGraphicsTable, draw_line, void(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
               const cColor*))
IVRA_ABI_ENTRY(cGraphicsTable, draw_box, void(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
               const cColor*))
IVRA_ABI_ENTRY(cGraphicsTable, draw_ellipse, void(std::int32_t, std::int32_t, std::int32_t,
               std::int32_t, std::int32_t, std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, draw_clip_disc, void(const cGraphicsClipRequest*, std::uint16_t))
IVRA_ABI_ENTRY(cGraphicsTable, draw_clip_ring, void(const cGraphicsClipRequest*, std::uint16_t))
IVRA_ABI_ENTRY(cGraphicsTable, draw_clip_rotated, void(const cGraphicsClipRequest*, float))
IVRA_ABI_ENTRY(cGraphicsTable, draw_clip, void(const cGraphicsClipRequest*))
IVRA_ABI_ENTRY(cGraphicsTable, draw_text, void(std::int32_t, std::int32_t, const cVector2D<long long>*,
               const cVector2D<long long>*, const char*, const cColor*, std::int32_t, std::uint8_t,
               std::uint8_t, bool, bool, std::uint8_t, std::uint8_t, std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, draw_line_3d, void(const cVector3D<double>*, const cVector2D<double>*,
               const cColor*, const cVector3D<double>*, const cVector2D<double>*, const cColor*))
IVRA_ABI_ENTRY(cGraphicsTable, draw_triangle_3d, void(const cVector3D<double>*, const
               cVector3D<double>*, const cVector2D<double>*, const cColor*, const cVector3D<double>*,
               const cVector3D<double>*, const cVector2D<double>*, const cColor*, const
               cVector3D<double>*, const cVector3D<double>*, const cVector2D<double>*, const cColor*))
IVRA_ABI_ENTRY(cGraphicsTable, draw_cache, void(const cGraphicsRenderCacheArrays*, std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, update_vertex_buffer, void(const cGraphicsRenderCacheArrays*, std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, upload_vertex_buffer, std::int32_t(const cGraphicsRenderCacheArrays*,
               std::int32_t), -1)
IVRA_ABI_ENTRY(cGraphicsTable, draw_vertex_buffer, void(std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, free_vertex_buffer, void(std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, set_view_3d, void(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
               double, const cVector3D<double>*, const cMatrix3D*))
IVRA_ABI_ENTRY(cGraphicsTable, set_view_2d, void(std::int32_t, std::int32_t, std::int32_t, std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, new_display_list, std::int32_t(), -1)
IVRA_ABI_ENTRY(cGraphicsTable, begin_display_list, void(std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, end_display_list, void())
IVRA_ABI_ENTRY(cGraphicsTable, delete_display_list, void(std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, draw_display_list, void(std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, create_render_buffer, std::int32_t(std::int32_t, std::int32_t, const
               void*, bool, bool, bool, bool), -1)
IVRA_ABI_ENTRY(cGraphicsTable, free_render_buffer, void(std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, bind_render_buffer, void(std::int32_t, bool))
IVRA_ABI_ENTRY(cGraphicsTable, draw_render_buffer_quad, void(std::int32_t, const cVector3D<double>*,
               std::int32_t))
IVRA_ABI_ENTRY(cGraphicsTable, draw_render_buffer, void(std::int32_t, std::int32_t, std::int32_t,
               std::int32_t, std::int32_t, const cColor*))
IVRA_ABI_ENTRY(cGraphicsTable, get_render_buffer_size, void(std::int32_t, long long*, long long*))
// Reserved, untyped: 0, 11, 14, 16, 19, 20, 28, 29, 30, 33, 34, 35, 36, 43, 46, 47, 48, 57, 65, 68, 70, 71, 73, 74, 75, 79, 80, 82, 84, 86, 88, 91, 121, 124, 127, 128.
// The graphics entries by concern, each plug-in file connecting its own: IVRA_<GROUP>(IVRA_SET_ENTRY).
// Not in a group, as the plug-ins name their functions apart: set_pass_switch, unproject, pop, draw_cache.
#define IVRA_GRAPHICS_STATE_ENTRIES(X) \
    X(cGraphicsTable, initialize) \
    X(cGraphicsTable, shutdown) \
    X(cGraphicsTable, update) \
    X(cGraphicsTable, is_fullscreen) \
    X(cGraphicsTable, get_width) \
    X(cGraphicsTable, get_height) \
    X(cGraphicsTable, supports_shaders) \
    X(cGraphicsTable, supports_vertex_buffers) \
    X(cGraphicsTable, supports_display_lists) \
    X(cGraphicsTable, supports_render_buffers) \
    X(cGraphicsTable, get_load_switch) \
    X(cGraphicsTable, set_load_switch) \
    X(cGraphicsTable, get_extent) \
    X(cGraphicsTable, get_shading_version) \
    X(cGraphicsTable, set_scene_color) \
    X(cGraphicsTable, set_base_color) \
    X(cGraphicsTable, set_fog) \
    X(cGraphicsTable, set_material) \
    X(cGraphicsTable, set_light) \
    X(cGraphicsTable, set_blend_mode) \
    X(cGraphicsTable, set_line_width) \
    X(cGraphicsTable, set_lighting) \
    X(cGraphicsTable, set_depth_range) \
    X(cGraphicsTable, get_range_pair) \
    X(cGraphicsTable, get_view) \
    X(cGraphicsTable, set_view) \
    X(cGraphicsTable, set_view_3d) \
    X(cGraphicsTable, set_view_2d)
#define IVRA_GRAPHICS_TEXTURE_ENTRIES(X) \
    X(cGraphicsTable, get_image_extension) \
    X(cGraphicsTable, get_image_extension_count) \
    X(cGraphicsTable, load_bitmap) \
    X(cGraphicsTable, save_bitmap) \
    X(cGraphicsTable, create_texture) \
    X(cGraphicsTable, free_texture) \
    X(cGraphicsTable, get_texture_size) \
    X(cGraphicsTable, bind_texture)
#define IVRA_GRAPHICS_SHADER_ENTRIES(X) \
    X(cGraphicsTable, load_vertex_shader) \
    X(cGraphicsTable, load_fragment_shader) \
    X(cGraphicsTable, compile_vertex_shader) \
    X(cGraphicsTable, compile_fragment_shader) \
    X(cGraphicsTable, link_program) \
    X(cGraphicsTable, get_uniform_location) \
    X(cGraphicsTable, use_program) \
    X(cGraphicsTable, delete_shader) \
    X(cGraphicsTable, delete_program) \
    X(cGraphicsTable, set_uniform_float) \
    X(cGraphicsTable, set_uniform_vector) \
    X(cGraphicsTable, set_uniform_color) \
    X(cGraphicsTable, set_uniform_int) \
    X(cGraphicsTable, set_uniform_array) \
    X(cGraphicsTable, set_uniform_array_ex)
#define IVRA_GRAPHICS_BUFFER_ENTRIES(X) \
    X(cGraphicsTable, update_vertex_buffer) \
    X(cGraphicsTable, upload_vertex_buffer) \
    X(cGraphicsTable, draw_vertex_buffer) \
    X(cGraphicsTable, free_vertex_buffer) \
    X(cGraphicsTable, new_display_list) \
    X(cGraphicsTable, begin_display_list) \
    X(cGraphicsTable, end_display_list) \
    X(cGraphicsTable, delete_display_list) \
    X(cGraphicsTable, draw_display_list) \
    X(cGraphicsTable, create_render_buffer) \
    X(cGraphicsTable, free_render_buffer) \
    X(cGraphicsTable, bind_render_buffer) \
    X(cGraphicsTable, draw_render_buffer_quad) \
    X(cGraphicsTable, draw_render_buffer) \
    X(cGraphicsTable, get_render_buffer_size)
#define IVRA_GRAPHICS_TRANSFORM_ENTRIES(X) \
    X(cGraphicsTable, push_transform) \
    X(cGraphicsTable, push_transform_3d) \
    X(cGraphicsTable, pop_state) \
    X(cGraphicsTable, push_identity) \
    X(cGraphicsTable, push_translation) \
    X(cGraphicsTable, push_translation_3d) \
    X(cGraphicsTable, push_rotation) \
    X(cGraphicsTable, push_scale_3d) \
    X(cGraphicsTable, push_rotation_3d) \
    X(cGraphicsTable, push_scaled) \
    X(cGraphicsTable, push_state)
#define IVRA_GRAPHICS_DRAWING_ENTRIES(X) \
    X(cGraphicsTable, draw_triangle) \
    X(cGraphicsTable, draw_triangle_list) \
    X(cGraphicsTable, draw_quads) \
    X(cGraphicsTable, draw_line) \
    X(cGraphicsTable, draw_box) \
    X(cGraphicsTable, draw_ellipse) \
    X(cGraphicsTable, draw_clip_disc) \
    X(cGraphicsTable, draw_clip_ring) \
    X(cGraphicsTable, draw_clip_rotated) \
    X(cGraphicsTable, draw_clip) \
    X(cGraphicsTable, draw_text) \
    X(cGraphicsTable, draw_line_3d) \
    X(cGraphicsTable, draw_triangle_3d)

}  // namespace Ivra
