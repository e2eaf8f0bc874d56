/*
 * Mounts a tmpfs of the asked size on a fresh folder under /tmp through a shell, and reaches that
 * folder from Windows code by the same path on drive Z:. The constructor makes and mounts the
 * folder, and removes the empty folder again when the mount fails. The destructor unmounts and
 * removes it only after a mount that succeeded. Every command goes through RunShell, which learns
 * the shell's result from a marker file beside the folder.
 */
#include "tests/harness/small_disk.h"
#include "tests/harness/harness.h"
#include <cstdio>

namespace vt {

namespace {

// Drive Z: stands for the Unix root here, so /tmp/vt-disk-1-2 becomes Z:\tmp\vt-disk-1-2.
std::string WindowsPath(const std::string& unixPath)
{
    std::string p = "Z:" + unixPath;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

} // namespace

SmallDisk::SmallDisk(unsigned kilobytes)
{
    char name[64];
    // The process id and tick count keep the folders of test processes that run at once apart.
    snprintf(name, sizeof name, "/tmp/vt-disk-%lu-%lu", GetCurrentProcessId(), GetTickCount());
    m_unix = name;
    m_path = WindowsPath(m_unix);
    m_mounted = RunShell("mkdir -p " + m_unix + " && mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k tmpfs " +
                         m_unix);
    if (!m_mounted)
        RunShell("rmdir " + m_unix);
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        RunShell("umount -l " + m_unix + "; rmdir " + m_unix);
}

void SmallDisk::Fill()
{
    HANDLE h = CreateFileA((m_path + "\\filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::string block(4096, 'f');
    DWORD written = 0;
    // Whole 4 KB blocks go first; once one is cut short the disk is nearly full. Single bytes then
    // take the rest until a write fails or writes nothing.
    while (WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) && written == block.size()) {
    }
    for (written = 1; written;)
        if (!WriteFile(h, "f", 1, &written, nullptr))
            break;
    CloseHandle(h);
}

// Wine starts a Unix program as such but gives no handle to wait on: the shell leaves its
// answer in a file outside the disk, waited for here.
bool SmallDisk::RunShell(const std::string& command)
{
    std::string marker = m_unix + ".done";
    std::string markerPath = WindowsPath(marker);
    DeleteFileA(markerPath.c_str());
    std::string line = "/bin/sh -c \"(" + command + ") >/dev/null 2>&1 && echo 1 >" + marker + " || echo 0 >" + marker + "\"";
    if (!StartUnixProgram("Z:\\bin\\sh", line))
        return false;
    // Polls every 10 ms for up to 20 s. A missing marker means the shell has not finished yet.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 20000; Sleep(10)) {
        HANDLE in = CreateFileA(markerPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
        if (in == INVALID_HANDLE_VALUE)
            continue;
        char text[4] = "";
        DWORD n = 0;
        ReadFile(in, text, 2, &n, nullptr);
        CloseHandle(in);
        if (n >= 1) {
            DeleteFileA(markerPath.c_str());
            return text[0] == '1';
        }
    }
    return false;
}

} // namespace vt
