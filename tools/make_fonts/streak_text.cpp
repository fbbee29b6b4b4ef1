// Prints every character the Song face must draw: the texts the design gives its controls in that
// face, and every message the streak label can show, with all ten digits for the built ones.
#include <cstdio>
#include <string_view>

#include "drill/rule_tables.h"
#include "window/window_design.h"

namespace {

void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int main() {
    using namespace zindrav;
    for (const design::Control& control : design::controls) {
        if (control.font == design::Font::song_16_bold) print(control.text);
    }
    for (std::string_view message : rules::streak_messages) print(message);
    print(rules::built_message_prefix);
    print(rules::built_message_suffix);
    print("0123456789\n");
    return 0;
}
