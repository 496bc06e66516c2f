// write_state_page and open_in_editor.
#include "site/state_page.h"

#include <ctime>
#include <exception>
#include <filesystem>
#include <system_error>

#include <glog/logging.h>

#include "launch/start_program.h"
#include "site/website_quen.h"
#include "util/files.h"
#include "util/strings.h"
#include "values/quen_var.h"

namespace Ivra {

namespace {

// "(Taken At: " and the local time in the C runtime's 24-character form with its line end.
std::string taken_at_line() {
    const std::time_t now = std::time(nullptr);
    // ctime_r needs room for at least 26 characters: 24 of text, the line end and the terminating
    // zero.
    char text[64] = {};
    // The fallback ends its line just as ctime_r's text does, so both results have the same shape.
    if (!::ctime_r(&now, text)) return "(Taken At: ?\n)";
    return std::string("(Taken At: ") + text + ")";
}

// ContentText is written unescaped, so the project name is escaped here and the crash text inside
// state_page_crash_text.
void add_snapshot_texts(cWebpage& page, const std::string& project_name, const std::string& crash_text) {
    page.add_content(std::make_shared<cWebpage::ContentText>("Snapshot of Quen internal state for \"" +
                                                             quen_html_escape(project_name) + "\"<br>"));
    page.add_content(std::make_shared<cWebpage::ContentText>(taken_at_line()));
    if (!crash_text.empty()) {
        page.add_content(std::make_shared<cWebpage::ContentText>("<br><br><font color=\"red\"><b>CRASHED:</b> " +
                                                                 state_page_crash_text(crash_text) + "</font>"));
    }
}

void open_page() {
    const std::string opener = find_program("xdg-open", {});
    if (opener.empty()) {
        LOG(ERROR) << "State page not opened: no xdg-open on PATH";
        return;
    }
    // state_page_path is relative to the working folder; the absolute form keeps the opener
    // independent of that folder. The opener's path is also the first item of its own argument
    // list.
    start_program(opener, {opener, std::filesystem::absolute(state_page_path).string()});
}

}  // namespace

std::string state_page_crash_text(const std::string& crash_text) {
    // Escaping comes first, or the break tags added next would be escaped as well. The
    // two-character line end is replaced before the single one, so "a\r\nb" gets one break and no
    // stray carriage return is left.
    std::string text = replace_all(quen_html_escape(crash_text), "\r\n", "<br>");
    text = replace_all(text, "\n", "<br>");
    for (const char* marker : {"#C4228", "#C3338", "#C5558"}) text = replace_all(text, marker, "");
    return text;
}

bool write_state_page(cQuenContextStated& context, const std::string& project_name, const std::string& crash_text,
                      bool open) {
    // Building the site walks the whole context and may throw, so it is inside the try together
    // with the writing.
    try {
        cWebsiteQuen site(project_name, &context);
        // The cWebsiteQuen constructor has already filled "index", so the pointer is not null.
        add_snapshot_texts(*site.get_page("index"), project_name, crash_text);
        // Created from the outermost folder inwards, because site.write expects its folder to
        // exist.
        for (const char* folder : {"local", "local/ivraQuen", "local/ivraQuen/statePage"}) create_directory(folder);
        // The trailing slash matters, since the page name is simply appended:
        // "local/ivraQuen/statePage/" plus "index" plus ".html" gives state_page_path.
        if (!site.write("local/ivraQuen/statePage/")) {
            LOG(ERROR) << "State page not written: cannot write `" << state_page_path << "`";
            return false;
        }
    } catch (const std::exception& error) {
        LOG(ERROR) << "State page not written: " << error.what();
        return false;
    } catch (...) {
        LOG(ERROR) << "State page not written: unknown failure";
        return false;
    }
    if (open) {
        // The page is already on disk here, so a failure to open it is logged and the result stays
        // true.
        try {
            open_page();
        } catch (const std::exception& error) {
            LOG(ERROR) << "State page not opened: " << error.what();
        }
    }
    return true;
}

bool open_in_editor(const std::string& path) {
    const std::string editor = find_program("subl", {});
    if (editor.empty()) {
        LOG(ERROR) << "Project not opened in the editor: no subl on PATH";
        return false;
    }
    // A folder named like an option must still arrive as the folder.
    const std::string folder = !path.empty() && path[0] == '-' ? "./" + path : path;
    LOG(INFO) << "Opening the project in the editor: " << editor << " -a " << folder;
    return start_program(editor, {editor, "-a", folder});
}

}  // namespace Ivra
