// A path's spellings in plain Win32, so that the components use them too: the one spelling of a
// file on disk, and a path relative to a folder.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>

namespace vt {

// The full form with "\\" between the parts and each part that names a file or folder spelled
// as the disk has it (its case, its long name; the drive letter upper case): one text for one
// file, whichever way its path was written. The parts from the first that names nothing on are
// kept as given.
std::string PathOnDisk(const std::string& path);

// PathOnDisk for many paths in a few folders: each folder is looked up on disk once, and one
// asked for many names (a project's sources) is listed once, where each name was searched for.
// A name the listing lacks (a file made since, a short name) is searched for as before.
class PathsOnDisk {
public:
    std::string Of(const std::string& path);

private:
    struct Folder {
        std::string onDisk;
        bool exists;
        int nSearched = 0;
        bool bListed = false;
        std::map<std::string, std::vector<std::string>> names;   // once listed: by the name in upper case
    };
    std::map<std::string, Folder> m_folders;   // by the full folder in upper case
};

// The path relative to the base's folder (the base's parts before its last backslash: a file,
// or a folder with its trailing backslash), with a "..\" for each folder to go up; the path as
// given when its root (the drive, or a share's "\\server\share") is not the base's.
std::string RelativeToBase(const std::string& base, const std::string& path);

} // namespace vt
