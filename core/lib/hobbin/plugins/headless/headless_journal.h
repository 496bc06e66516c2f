// The headless journal: one line per command the plug-in receives, appended to the file
// that the option "journal" names (nothing is written when it names none):
//
//     <frame> <command> <arguments...>
//
// frame:     0 before the first update, then the frame's number: the highest count of
//            update calls that any one service has received.
// command:   "<service>.<entry>", e.g. "graphics.update", "audio.play_sound".
// arguments: one space apart; numbers as C++ streams write them, booleans true/false,
//            texts in double quotes with \" \\ and \n escaped, a null text as null.
//
//     1 graphics.update 0.016
//     1 audio.play_sound 3 1 0 0 -1
//     2 web.read "mem://scores" 5000
//
// Services journal through journal().write("audio.play_sound", handle, volume, ...); the
// update entries call journal().count_update(service) first.
#pragma once

#include <atomic>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <type_traits>

namespace Ivra::headless {

enum class eService { audio, graphics, input, web, profile, network, count };

class cJournal {
public:
    // Empty path: the journal is off.
    void open(const std::string& path);
    void close();
    bool is_on() const { return _on.load(std::memory_order_relaxed); }

    void count_update(eService service);
    std::int64_t get_frame() const { return _frame.load(); }

    template <class... A>
    void write(const char* command, const A&... arguments) {
        if (!is_on()) return;
        std::ostringstream line;
        line << get_frame() << ' ' << command;
        ((line << ' ', put(line, arguments)), ...);
        line << '\n';
        append(line.str());
    }

private:
    static void put(std::ostream& out, const char* text);
    static void put(std::ostream& out, const std::string& text);
    static void put(std::ostream& out, bool flag) { out << (flag ? "true" : "false"); }
    template <class T>
    static void put(std::ostream& out, const T& value) {
        if constexpr (std::is_integral_v<T> && sizeof(T) == 1)
            out << static_cast<int>(value);
        else
            out << value;
    }
    void append(const std::string& line);

    std::atomic<bool> _on{false};
    std::atomic<std::int64_t> _frame{0};
    std::int64_t _updates[static_cast<int>(eService::count)] = {};
    std::mutex _mutex;
    std::ofstream _file;
};

cJournal& journal();

}  // namespace Ivra::headless
