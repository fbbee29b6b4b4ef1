/*
 * Pairs synthesised sounds with manifest rows by file name, checking in both directions.
 * Mismatches are gathered into one string and thrown together at the end, so a single run reports
 * them all.
 */
#include "manifest_order.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "drill/sound_manifest.h"

namespace zindrav::tools {

namespace {

bool in_manifest(const std::string& file_name) {
    return std::any_of(sound_manifest.begin(), sound_manifest.end(),
                       [&](const SoundRow& row) { return row.file_name == file_name; });
}

}  // namespace

std::vector<Sound> in_manifest_order(const std::vector<Sound>& made) {
    std::string faults;
    for (const Sound& s : made)
        if (!in_manifest(s.file_name))
            faults += "\n  " + s.file_name + " has a recipe but no row in the manifest";
    std::vector<Sound> ordered;
    for (const SoundRow& row : sound_manifest) {
        // Takes the first match, so the order of `made` matters only between sounds of the same
        // name.
        const auto found = std::find_if(
            made.begin(), made.end(), [&](const Sound& s) { return s.file_name == row.file_name; });
        if (found == made.end())
            faults += "\n  " + std::string(row.file_name) + " is in the manifest but has no recipe";
        else
            ordered.push_back(*found);
    }
    // Past this test every row has contributed exactly one sound, so the result lines up with the
    // manifest index for index.
    if (!faults.empty())
        throw std::runtime_error("the recipes and drill/sound_manifest.h disagree:" + faults);
    return ordered;
}

}  // namespace zindrav::tools
