// Held open by the test scripts for a whole run: Wine's own service and desktop
// processes start for it, not for a test, so they never inherit a test's output pipes.
// It says "ready" once the desktop window of this server is there; the scripts start no
// test before (a desktop process of the set-up's last server, on its way out, is no sign).
#include <windows.h>
#include <cstdio>

int main() {
    for (;;) {
        HWND desktop = GetDesktopWindow();
        DWORD pid = 0;
        if (desktop && GetWindowThreadProcessId(desktop, &pid) && pid && pid != GetCurrentProcessId())
            break;
        Sleep(100);
    }
    puts("ready");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
