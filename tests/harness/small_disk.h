// A small disk of its own: a tmpfs mounted (as root) on a fresh folder, seen by the programs
// under test as a folder of drive Z:, and unmounted with the object.
#pragma once
#include <windows.h>
#include <string>

namespace vt {

class SmallDisk {
public:
    explicit SmallDisk(unsigned kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // false where the mount was refused (not root): the test says it was skipped.
    bool Mounted() const { return m_mounted; }
    std::string Path() const { return m_path; }   // the Windows path, no trailing backslash
    // Takes every byte that is left with a file of its own.
    void Fill();

private:
    bool RunShell(const std::string& command);
    std::string m_unix, m_path;
    bool m_mounted = false;
};

} // namespace vt
