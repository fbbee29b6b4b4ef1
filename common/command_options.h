#pragma once

// Reads `--name value` options and `--name` switches from a command line, for the program, the
// benchmarks and the test drivers.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace zindrav {

struct CommandOption {
    std::string_view name;  // with its dashes: "--seconds"
    // The type says how it is read; a bool is a switch, set by its name alone.
    std::variant<int*, long*, double*, std::string*, bool*> value;
};

namespace command_options_detail {

template <typename Number>
void read_number(std::string_view text, Number* number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, *number);
    if (error != std::errc() || stop != end || text.empty())
        throw std::invalid_argument("not a number: " + std::string(text));
}

inline void read_value(std::string_view text, std::string* value) { *value = text; }
inline void read_value(std::string_view text, int* value) { read_number(text, value); }
inline void read_value(std::string_view text, long* value) { read_number(text, value); }
inline void read_value(std::string_view text, double* value) { read_number(text, value); }
// Never given a value: a switch is set by its name.
inline void read_value(std::string_view, bool*) {}

inline const CommandOption& find(std::initializer_list<CommandOption> options,
                                 std::string_view name) {
    for (const CommandOption& option : options)
        if (option.name == name) return option;
    throw std::invalid_argument("unknown option " + std::string(name));
}

}  // namespace command_options_detail

// Reads argv[first] onwards as names from `options`, each but a switch followed by its value; an
// option not given keeps the value it had, a switch given becomes true. Throws
// std::invalid_argument for an unknown name, a name without a value, or a value that is not
// wholly a number of its option's type.
inline void read_options(int argc, char** argv, int first,
                         std::initializer_list<CommandOption> options) {
    namespace detail = command_options_detail;
    for (int i = first; i < argc; i += 2) {
        const CommandOption& option = detail::find(options, argv[i]);
        if (bool* const* on = std::get_if<bool*>(&option.value)) {
            **on = true;
            --i;
            continue;
        }
        if (i + 1 == argc) throw std::invalid_argument("no value after " + std::string(argv[i]));
        const std::string_view text = argv[i + 1];
        std::visit([text](auto* value) { detail::read_value(text, value); }, option.value);
    }
}

// As read_options, for a program that can do nothing useful with a bad command line: prints what
// was wrong and the usage, and exits with status 2.
inline void read_options_or_exit(int argc, char** argv, int first,
                                 std::initializer_list<CommandOption> options, const char* usage) {
    try {
        read_options(argc, argv, first, options);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "%s\nusage: %s\n", error.what(), usage);
        std::exit(2);
    }
}

}  // namespace zindrav
