/*
 * Synthesises the whole set of sounds, puts them in manifest order and writes each as a WAV file
 * into the directory named on the command line. A standard exception from any step becomes one
 * message and exit code 1.
 */
#include <exception>
#include <filesystem>
#include <iostream>
#include <vector>

#include "manifest_order.h"
#include "sounds.h"
#include "wav_file.h"

int main(int argc, char** argv) {
    using namespace zindrav::tools;
    if (argc != 2) {
        std::cerr << "usage: make_sounds OUTPUT_DIR\n";
        return 2;
    }
    try {
        // Runs before the directory is created, so a manifest mismatch leaves the disk untouched.
        const std::vector<Sound> sounds = in_manifest_order(make_all_sounds());
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        for (const Sound& s : sounds) {
            std::vector<Chunk> trailing;
            if (s.has_loop_record)
                trailing.push_back({{'S', 'y', 'L', 'p'}, loop_record(s.left.size(), s.rate)});
            write_wav(dir / s.file_name, s.rate, s.left, s.right, trailing);
        }
    } catch (const std::exception& e) {
        std::cerr << "make_sounds: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
