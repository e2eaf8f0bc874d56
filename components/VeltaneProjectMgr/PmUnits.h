// What each source's last compile made, kept beside the outputs so that a build compiles only
// the sources whose files changed since, and the check whether a build is needed asks the same.
#pragma once
#include "components/ToyTarget/ToyTarget.h"
#include <windows.h>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

namespace pm {

// A file's last write and size.
using Stamp = std::pair<ULONGLONG, ULONGLONG>;
// False when the file cannot be looked at.
bool StampOf(const std::string& path, Stamp& stamp);

struct Unit {
    std::string source;
    // The outputs on disk were made with this compile (false after a failed build compiled it).
    bool linked = false;
    // The source, its includes and its embedded files, each stamped before it was read.
    std::vector<std::pair<std::string, Stamp>> read;
    std::vector<toy::Segment> segments;
    std::vector<toy::LineAddress> lines;
    std::vector<toy::Symbol> symbols;
    std::vector<toy::ListingLine> listing;
    std::vector<std::string> embedded;
};

// By the source's path in upper case. Hashed: the paths share their folder, and an ordered
// map's comparisons went through it again at every step.
using Units = std::unordered_map<std::string, Unit>;

std::string EncodeUnits(const Units& units);
// False (and units empty) when the bytes are no units file or a damaged one: every source is
// then compiled again.
bool DecodeUnits(const std::string& bytes, Units& units);

// Files' stamps within one look at a project: a file many sources include is looked at once.
class StampMemo {
public:
    // The files are all as stamped.
    bool Unchanged(const std::vector<std::pair<std::string, Stamp>>& files);
    // The file, spelt so, was looked at.
    bool Seen(const std::string& path) const { return m_seen.count(path) != 0; }

private:
    std::unordered_map<std::string, std::pair<bool, Stamp>> m_seen;
};

} // namespace pm
