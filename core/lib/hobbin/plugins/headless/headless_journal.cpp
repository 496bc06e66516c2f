// The headless journal: lines appended to one file, from the main thread and web tasks.
#include "headless_journal.h"

namespace Ivra::headless {

cJournal& journal() {
    static cJournal instance;
    return instance;
}

void cJournal::open(const std::string& path) {
    std::lock_guard lock(_mutex);
    _file.close();
    _frame = 0;
    for (std::int64_t& count : _updates) count = 0;
    if (!path.empty()) _file.open(path, std::ios::trunc | std::ios::binary);
    _on = _file.is_open();
}

void cJournal::close() {
    std::lock_guard lock(_mutex);
    _on = false;
    _file.close();
}

void cJournal::count_update(eService service) {
    std::lock_guard lock(_mutex);
    const std::int64_t count = ++_updates[static_cast<int>(service)];
    if (count > _frame) _frame = count;
}

void cJournal::put(std::ostream& out, const char* text) {
    if (text == nullptr)
        out << "null";
    else
        put(out, std::string(text));
}

void cJournal::put(std::ostream& out, const std::string& text) {
    out << '"';
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (c == '\n')
            out << "\\n";
        else
            out << c;
    }
    out << '"';
}

void cJournal::append(const std::string& line) {
    std::lock_guard lock(_mutex);
    if (!_file.is_open()) return;
    // Flushed line by line: a run that stops abruptly still leaves what it did.
    _file << line << std::flush;
}

}  // namespace Ivra::headless
