#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "input/mapping_text.h"

namespace zindrav {
namespace {

namespace fs = std::filesystem;

class MappingFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/mapping_text_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    fs::path folder;
};

// Only a regular file within the bound is read; the rest is refused without a wait, so a pipe
// with no writer (which would block an open for good) comes back at once.
TEST_F(MappingFileTest, OnlyARegularFileWithinTheBoundIsRead) {
    const std::string fifo = (folder / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string over = write("over.txt", "");
    fs::resize_file(over, mapping_size_limit + 1);
    const std::string at_limit = write("limit.txt", "");
    fs::resize_file(at_limit, mapping_size_limit);
    const struct {
        const char* name;
        std::string path;
        bool read;
    } cases[] = {
        {"a small file", write("small.txt", "a,b,platform:Linux,\n"), true},
        {"an empty file", write("empty.txt", ""), true},
        {"a file at the bound", at_limit, true},
        {"a file one byte over", over, false},
        {"a named pipe", fifo, false},
        {"a character device", "/dev/zero", false},
        {"a folder", folder.string(), false},
        {"a missing file", (folder / "missing").string(), false},
        {"no path", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = read_mapping_file(c.path);
        EXPECT_EQ(text.has_value(), c.read);
        if (text && c.path == at_limit) {
            EXPECT_EQ(text->size(), mapping_size_limit);
        }
    }
    EXPECT_EQ(read_mapping_file((folder / "small.txt").string()), "a,b,platform:Linux,\n");
}

TEST_F(MappingFileTest, TheBoundIsTheCallersToo) {
    const std::string path = write("ten.txt", "0123456789");
    EXPECT_EQ(read_mapping_file(path, 10), "0123456789");
    EXPECT_FALSE(read_mapping_file(path, 9));
}

// As SDL takes them from a file: only lines for this platform, named in any case.
TEST(MappingLines, AFileGivesTheLinesOfItsPlatformOnly) {
    const std::string text =
        "# a comment, platform:Linux,\n"
        "g1,Pad,a:b0,platform:Linux,\r\n"
        "\n"
        "g2,Pad,a:b0,platform:Windows,\n"
        "g3,Pad,a:b0,platform:linux,\n"
        "g4,Pad,a:b0,\n"
        "g5,Pad,a:b0,platform:Linux\n"
        "g6,Pad,a:b0,platform:Linuxx,\n"
        "g7,Pad,a:b0,platform:Linux,";
    EXPECT_EQ(platform_lines(text, "Linux"),
              (std::vector<std::string_view>{
                  "# a comment, platform:Linux,", "g1,Pad,a:b0,platform:Linux,",
                  "g3,Pad,a:b0,platform:linux,", "g7,Pad,a:b0,platform:Linux,"}));
}

// As SDL takes them from its variable: every line, whatever its platform.
TEST(MappingLines, TheVariableGivesEveryLine) {
    EXPECT_EQ(all_lines("g1,Pad,a:b0\n\ng2,Pad,platform:Windows,\r\ng3"),
              (std::vector<std::string_view>{"g1,Pad,a:b0", "g2,Pad,platform:Windows,", "g3"}));
    EXPECT_TRUE(all_lines("").empty());
}

}  // namespace
}  // namespace zindrav
