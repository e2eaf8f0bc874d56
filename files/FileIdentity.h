// What makes a file one file whatever path names it (a link to it or to a folder above it, its
// short 8.3 name, another case): the volume it is on and its index on that volume, as the
// system says them. Plain Win32, so that the components use it too.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace vt {

struct FileIdentity {
    DWORD volume = 0, indexHigh = 0, indexLow = 0;
    bool operator==(const FileIdentity& o) const
    {
        return volume == o.volume && indexHigh == o.indexHigh && indexLow == o.indexLow;
    }
    bool operator!=(const FileIdentity& o) const { return !(*this == o); }
    bool operator<(const FileIdentity& o) const
    {
        if (volume != o.volume)
            return volume < o.volume;
        if (indexHigh != o.indexHigh)
            return indexHigh < o.indexHigh;
        return indexLow < o.indexLow;
    }
};

// The identity of the file or folder the path names; false where there is none to read: the
// path names nothing, or something that is not a file of a disk (a device, a pipe). The name
// is taken as it is ("com1.asm" in a folder is that file, not the serial port), and nothing
// is read from it.
bool GetFileIdentity(const std::string& path, FileIdentity& id);

// The index alone, cheap where the identity is dear (Wine asks another process for a volume's
// serial number): files whose indexes differ are not one.
bool GetFileIndex(const std::string& path, ULONGLONG& index);

// The full path the system resolves the path to, every link on it followed ("C:\a\b", a share's
// "\\server\share\b"): what tells a file again where the file system gives no index (a share);
// false where the path names nothing of a disk.
bool GetFinalPath(const std::string& path, std::string& finalPath);

// Whether the two paths name one file: by their identity where both have one; else (a file
// not made yet) by the same name, case-blind, in one folder.
bool SameFile(const std::string& a, const std::string& b);

// The first of the paths that names the file the path names (SameFile), or npos: by the full
// name first, which opens nothing; then by the files' cheap indexes, the whole identity asked
// for only where two are one.
size_t FindSameFile(const std::vector<std::string>& among, const std::string& path);

// The path's full form spelt under the folder where what it names lies inside the folder, by
// identity (reached through the real folder of a folder that is a link, or another spelling of
// a folder between); else its full form. So a file is named relative to a folder that a link
// leads to, whichever way it was reached.
std::string PathUnder(const std::string& folder, const std::string& path);

// Whether the two paths are one name once made full and normal ("src\..\x" is "x"), case-blind:
// what SameFile looks at first, without opening anything. A true answer is SameFile's too.
bool SamePathName(const std::string& a, const std::string& b);

} // namespace vt
