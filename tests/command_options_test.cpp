#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/command_options.h"

namespace zindrav {
namespace {

struct Read {
    int count = 1;
    long limit = 2;
    double seconds = 3.0;
    std::string name = "before";
    bool quiet = false;
};

// Reads `words` after a program name, as a driver with one option of each type would.
Read read(std::vector<std::string> words) {
    std::vector<char*> argv{const_cast<char*>("program")};
    for (std::string& word : words) argv.push_back(word.data());
    Read out;
    read_options(static_cast<int>(argv.size()), argv.data(), 1,
                 {{"--count", &out.count},
                  {"--limit", &out.limit},
                  {"--seconds", &out.seconds},
                  {"--name", &out.name},
                  {"--quiet", &out.quiet}});
    return out;
}

TEST(CommandOptions, ReadsEachTypeAndKeepsWhatIsNotGiven) {
    const Read given =
        read({"--seconds", "0.25", "--count", "-7", "--name", "x", "--limit", "20000000000"});
    EXPECT_EQ(given.count, -7);
    EXPECT_EQ(given.limit, 20'000'000'000L);
    EXPECT_DOUBLE_EQ(given.seconds, 0.25);
    EXPECT_EQ(given.name, "x");

    const Read none = read({});
    EXPECT_EQ(none.count, 1);
    EXPECT_EQ(none.limit, 2);
    EXPECT_DOUBLE_EQ(none.seconds, 3.0);
    EXPECT_EQ(none.name, "before");
    EXPECT_FALSE(none.quiet);
}

// A switch takes no value: the word after it is read as the next option's name.
TEST(CommandOptions, ASwitchIsSetByItsNameAlone) {
    struct Case {
        std::vector<std::string> words;
        bool quiet;
        int count;
    };
    const Case cases[] = {
        {{"--quiet"}, true, 1},
        {{"--quiet", "--count", "4"}, true, 4},
        {{"--count", "4", "--quiet"}, true, 4},
        {{"--quiet", "--quiet"}, true, 1},
    };
    for (const Case& c : cases) {
        const Read given = read(c.words);
        EXPECT_EQ(given.quiet, c.quiet) << c.words.size();
        EXPECT_EQ(given.count, c.count) << c.words.size();
    }
    EXPECT_THROW(read({"--quiet", "4"}), std::invalid_argument);
    EXPECT_THROW(read({"--quiet", "--count"}), std::invalid_argument);
}

TEST(CommandOptions, TheLastOfARepeatedOptionWins) {
    EXPECT_EQ(read({"--count", "4", "--count", "5"}).count, 5);
}

TEST(CommandOptions, RefusesWhatItCannotRead) {
    const std::vector<std::vector<std::string>> bad = {
        {"--counts", "4"},  // unknown name
        {"count", "4"},     // name without its dashes
        {"--count"},        // no value
        {"--seconds", "1", "--count"},
        {"--count", "4x"},   // not wholly a number
        {"--count", "2.5"},  // not an integer
        {"--count", ""},
        {"--count", "99999999999"},  // out of range for int
        {"--seconds", "fast"},
    };
    for (const auto& words : bad) {
        std::string line;
        for (const std::string& word : words) line += " [" + word + "]";
        EXPECT_THROW(read(words), std::invalid_argument) << line;
    }
}

}  // namespace
}  // namespace zindrav
