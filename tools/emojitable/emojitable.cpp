// Reads Unicode's emoji-test.txt (Debian's unicode-data) and writes the table of emoji by name
// that the program is built with: one row per fully-qualified emoji in the order of the file,
// without the skin-tone variants and the components, which nobody picks by name.
//
//   emojitable <emoji-test.txt> <output>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Octal escapes for everything but plain printable ASCII: an octal escape is at most three
// digits, so the character after it can never be taken into it, as a hex escape's may.
std::string literal(const std::string &text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", c);
            out += escaped;
        }
    }
    return out + "\"";
}

std::string trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: emojitable <emoji-test.txt> <output>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "emojitable: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<std::string> groups;
    std::ostringstream rows;
    bool skipGroup = false;
    int count = 0;
    std::string line;
    while (std::getline(in, line)) {
        const std::string groupMark = "# group: ";
        if (line.rfind(groupMark, 0) == 0) {
            const std::string group = trimmed(line.substr(groupMark.size()));
            skipGroup = group == "Component";
            if (!skipGroup)
                groups.push_back(group);
            continue;
        }
        if (skipGroup || line.empty() || line[0] == '#')
            continue;
        // 1F44D ; fully-qualified # 👍 E0.6 thumbs up
        const auto semicolon = line.find(';');
        const auto hash = line.find('#');
        if (semicolon == std::string::npos || hash == std::string::npos || groups.empty())
            continue;
        if (trimmed(line.substr(semicolon + 1, hash - semicolon - 1)) != "fully-qualified")
            continue;
        const std::string codes = line.substr(0, semicolon);
        if (codes.find("1F3FB") != std::string::npos || codes.find("1F3FC") != std::string::npos ||
            codes.find("1F3FD") != std::string::npos || codes.find("1F3FE") != std::string::npos ||
            codes.find("1F3FF") != std::string::npos)
            continue;
        std::istringstream comment(line.substr(hash + 1));
        std::string emoji, version;
        comment >> emoji >> version;
        std::string name;
        std::getline(comment, name);
        name = trimmed(name);
        if (emoji.empty() || name.empty() || version.empty() || version[0] != 'E')
            continue;
        rows << "    {" << literal(emoji) << ", " << literal(name) << ", " << groups.size() - 1
             << "},\n";
        ++count;
    }
    if (count == 0) {
        std::cerr << "emojitable: no emoji in " << argv[1] << "\n";
        return 1;
    }
    std::ofstream out(argv[2]);
    out << "// Made by tools/emojitable from emoji-test.txt at build time; not edited by hand.\n";
    out << "constexpr const char *emojiGroupNames[] = {\n";
    for (const std::string &group : groups)
        out << "    " << literal(group) << ",\n";
    out << "};\n";
    out << "constexpr EmojiRecord emojiRecords[] = {\n" << rows.str() << "};\n";
    return out ? 0 : 1;
}
