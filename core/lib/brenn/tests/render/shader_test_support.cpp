// Test support of the shader tests: reading shader texts back from the journal.
#include "render/shader_test_support.h"

namespace Ivra::test {

// Turns the headless platform's journal back into shader texts and call counts: compiled cuts out
// and unescapes the quoted text of each compile line, flat strips the layout for comparison, and
// count_calls counts exact calls.
std::vector<std::string> cShaderTest::compiled(const std::string& command) const {
    std::vector<std::string> texts;
    for (const std::string& line : journalled("graphics." + command + " \"")) {
        std::string text;
        std::size_t k = line.find('"') + 1;
        for (; k < line.size() && line[k] != '"'; ++k) {
            if (line[k] == '\\' && k + 1 < line.size()) {
                // An escaped n becomes a line break; another escaped character, such as a quote,
                // stands for itself and does not end the text.
                ++k;
                text += line[k] == 'n' ? '\n' : line[k];
            } else {
                text += line[k];
            }
        }
        texts.push_back(text);
    }
    return texts;
}

std::string cShaderTest::flat(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n')
            out += c;
    return out;
}

int cShaderTest::count_calls(const std::string& command, const std::string& argument) const {
    int count = 0;
    const std::string wanted = "graphics." + command + " " + argument;
    for (const std::string& line : journal()) {
        const std::size_t at = line.find(' ');
        // The rest of the line must equal the wanted text in full: an argument 0.5 does not count
        // 0.55.
        if (at != std::string::npos && line.compare(at + 1, std::string::npos, wanted) == 0)
            ++count;
    }
    return count;
}

}  // namespace Ivra::test
