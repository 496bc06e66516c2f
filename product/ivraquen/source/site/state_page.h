// The two outside actions of the harness: the state snapshot page and the project in the
// outside editor.
#pragma once

#include <string>

namespace Ivra {

class cQuenContextStated;

// The page's path, relative to the working folder (the program's folder).
inline constexpr const char* state_page_path = "local/ivraQuen/statePage/index.html";

// Writes the snapshot of the context, with the time and the crash text (empty: none), to
// state_page_path and, when `open`, opens it in the default browser. Never throws: a failure
// is one error line and no page. True when the page was written.
bool write_state_page(cQuenContextStated& context, const std::string& project_name, const std::string& crash_text,
                      bool open);

// Opens the project folder in Sublime Text ("subl -a FOLDER"). No editor on PATH: an error
// line, nothing started. True when the editor was started.
bool open_in_editor(const std::string& path);

// The crash text as the page shows it: escaped, line ends as "<br>", the colour markers gone.
std::string state_page_crash_text(const std::string& crash_text);

}  // namespace Ivra
