/*
 * Checks the framework's application object: its names and module handles, and profile storage in
 * the registry and in a private-profile file. Also checks AfxMessageBox captions, cursor loading,
 * and that the message loop takes posted messages in order. Profile tests use unique section names
 * and delete their sections at the end, so runs do not see each other's values.
 */
#include <gtest/gtest.h>
#include <vector>
#include "afx/afx.h"
#include "afx/afxres.h"
#include "tests/harness/harness.h"

namespace {

std::string AppKeyPath()
{
    CWinApp* app = AfxGetApp();
    // The application's key is HKEY_CURRENT_USER\Software\<registry key>\<profile name>; tests use
    // it to look at the registry directly, without going through the app.
    return std::string("Software\\") + app->m_pszRegistryKey + "\\" + app->m_pszProfileName;
}

bool KeyExists(const std::string& path)
{
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

TEST(App, TestAppHasItsOwnRegistryKey)
{
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    EXPECT_STREQ(app->m_pszRegistryKey, "VeltaneToolTests");
    EXPECT_STREQ(app->m_pszAppName, "Veltane Tool");
    // The test program is its own instance and resource module, so resources it loads come from
    // the executable.
    EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleA(nullptr));
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleA(nullptr));
    EXPECT_EQ(AfxGetThread(), app);
}

TEST(App, NameDefaultsToTheTitleString)
{
    CWinApp other;   // not the application: the first object stays it
    EXPECT_STREQ(other.m_pszAppName, "Veltane Tool");
    CWinApp named("Other");
    EXPECT_STREQ(named.m_pszAppName, "Other");
    EXPECT_NE(AfxGetApp(), &other);
}

TEST(App, ProfileRoundTripThroughTheRegistry)
{
    CWinApp* app = AfxGetApp();
    const std::string sec = vt::UniqueName("Sec");
    const std::string nested = sec + "\\BarState-Bar3";

    EXPECT_TRUE(app->WriteProfileInt(sec.c_str(), "Int", -42));
    EXPECT_TRUE(app->WriteProfileString(sec.c_str(), "Str", "hello world"));
    EXPECT_TRUE(app->WriteProfileInt(nested.c_str(), "BarID", 59393));
    // The blob holds a zero and high bytes, so a round trip that treats it as text or signed chars
    // would fail the memcmp.
    BYTE blob[] = {0, 1, 0xFE, 0xFF, 0x80};
    EXPECT_TRUE(app->WriteProfileBinary(nested.c_str(), "Blob", blob, sizeof blob));

    EXPECT_EQ((int)app->GetProfileInt(sec.c_str(), "Int", 7), -42);
    EXPECT_EQ(app->GetProfileString(sec.c_str(), "Str"), CString("hello world"));
    EXPECT_EQ(app->GetProfileInt(nested.c_str(), "BarID", 0), 59393u);
    LPBYTE data = nullptr;
    UINT n = 0;
    ASSERT_TRUE(app->GetProfileBinary(nested.c_str(), "Blob", &data, &n));
    ASSERT_EQ(n, sizeof blob);
    EXPECT_EQ(memcmp(data, blob, n), 0);
    // GetProfileBinary allocates the buffer with new[], and the caller frees it.
    delete[] data;

    // Stored where the registry layout says: nested keys below the app key.
    EXPECT_TRUE(KeyExists(AppKeyPath() + "\\" + sec + "\\BarState-Bar3"));

    // Defaults for what is missing or of another type.
    EXPECT_EQ(app->GetProfileInt(sec.c_str(), "Missing", 5), 5u);
    // A string value asked for as an int gives the default, not a parse of its text.
    EXPECT_EQ(app->GetProfileInt(sec.c_str(), "Str", 9), 9u);
    EXPECT_EQ(app->GetProfileString(sec.c_str(), "Missing", "dflt"), CString("dflt"));
    EXPECT_EQ(app->GetProfileString(sec.c_str(), "Missing"), CString(""));
    EXPECT_FALSE(app->GetProfileBinary(sec.c_str(), "Missing", &data, &n));
    // data still points at the freed buffer here, so this checks that a failed read sets the out
    // pointer back to null.
    EXPECT_EQ(data, nullptr);

    // A NULL value deletes one entry.
    EXPECT_TRUE(app->WriteProfileString(sec.c_str(), "Str", nullptr));
    EXPECT_EQ(app->GetProfileString(sec.c_str(), "Str", "gone"), CString("gone"));

    // A NULL entry deletes the section with its nested keys.
    EXPECT_TRUE(app->WriteProfileString(sec.c_str(), nullptr, nullptr));
    EXPECT_FALSE(KeyExists(AppKeyPath() + "\\" + sec));
    // The nested key is gone too, so its value now reads as the default.
    EXPECT_EQ(app->GetProfileInt(nested.c_str(), "BarID", 1), 1u);
    // Deleting it again is no failure.
    EXPECT_TRUE(app->WriteProfileString(sec.c_str(), nullptr, nullptr));
}

// The app may keep a section's key open between calls: what another program
// writes or deletes meanwhile is what it reads, and a write after a deletion
// makes the key again.
TEST(App, ASectionChangedOrDeletedFromOutsideIsReadAsItIsNow)
{
    CWinApp* app = AfxGetApp();
    const std::string sec = vt::UniqueName("Outside");
    const std::string path = AppKeyPath() + "\\" + sec;
    // Writes through the registry API directly, not through the app, so any key the app holds open
    // is bypassed.
    auto setOutside = [&](DWORD v) {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(h, "Int", 0, REG_DWORD, (const BYTE*)&v, sizeof v), ERROR_SUCCESS);
        RegCloseKey(h);
    };

    ASSERT_TRUE(app->WriteProfileInt(sec.c_str(), "Int", 1));
    EXPECT_EQ(app->GetProfileInt(sec.c_str(), "Int", 0), 1u);
    setOutside(2);
    // The read sees the outside value, not one cached since the write at 896.
    EXPECT_EQ(app->GetProfileInt(sec.c_str(), "Int", 0), 2u);

    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str()), ERROR_SUCCESS);
    EXPECT_EQ(app->GetProfileInt(sec.c_str(), "Int", 7), 7u);
    // Deleted again just before the write, so the write must create the key anew.
    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str()), ERROR_SUCCESS);
    EXPECT_TRUE(app->WriteProfileString(sec.c_str(), "Str", "again"));
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &h), ERROR_SUCCESS);
    char buf[16] = "";
    DWORD cb = sizeof buf, type = 0;
    EXPECT_EQ(RegQueryValueExA(h, "Str", nullptr, &type, (LPBYTE)buf, &cb), ERROR_SUCCESS);
    RegCloseKey(h);
    EXPECT_STREQ(buf, "again");
    // Cleanup: a null entry deletes the section.
    EXPECT_TRUE(app->WriteProfileString(sec.c_str(), nullptr, nullptr));
}

TEST(App, EmptySectionIsTheAppKeyItself)
{
    CWinApp* app = AfxGetApp();
    // An empty section writes straight into the application's key, with no subkey.
    EXPECT_TRUE(app->WriteProfileInt("", "NormalExitApp", 1));
    EXPECT_EQ(app->GetProfileInt("", "NormalExitApp", 0), 1u);
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, AppKeyPath().c_str(), 0, KEY_READ, &h), ERROR_SUCCESS);
    DWORD v = 0, cb = sizeof v, type = 0;
    EXPECT_EQ(RegQueryValueExA(h, "NormalExitApp", nullptr, &type, (LPBYTE)&v, &cb), ERROR_SUCCESS);
    RegCloseKey(h);
    // An int is stored as REG_DWORD, so other programs read it as a number.
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    EXPECT_EQ(v, 1u);
    EXPECT_TRUE(app->WriteProfileString("", "NormalExitApp", nullptr));
    // After the value is deleted, the read falls back to the default 0.
    EXPECT_EQ(app->GetProfileInt("", "NormalExitApp", 0), 0u);
}

TEST(App, BadArgumentsLoseNothing)
{
    CWinApp* app = AfxGetApp();
    // Null sections and entries fail, or give the default, without writing anything.
    EXPECT_FALSE(app->WriteProfileInt(nullptr, "x", 1));
    EXPECT_FALSE(app->WriteProfileString(nullptr, "x", "y"));
    EXPECT_EQ(app->GetProfileInt(nullptr, "x", 3), 3u);
    EXPECT_EQ(app->GetProfileString("s", nullptr, "d"), CString("d"));
    // Null out pointers make the read fail rather than crash.
    EXPECT_FALSE(app->GetProfileBinary("s", "x", nullptr, nullptr));
}

// Without a registry key the profile is a private-profile file.
TEST(App, ProfileInAPrivateProfileFile)
{
    vt::TempDir dir;
    CWinApp app("Ini App");
    // An application object made this way has no registry key, so its profile goes to the file set
    // by SetProfileName.
    EXPECT_EQ(app.m_pszRegistryKey, nullptr);
    std::string file = dir.File("Ini App.ini");
    app.SetProfileName(file.c_str());

    EXPECT_TRUE(app.WriteProfileInt("Main", "Count", 12));
    EXPECT_TRUE(app.WriteProfileString("Editor\\Default Files", "Ext", "asm"));
    BYTE blob[] = {0xAB, 0x01};
    EXPECT_TRUE(app.WriteProfileBinary("Main", "Blob", blob, 2));
    EXPECT_EQ(app.GetProfileInt("Main", "Count", 0), 12u);
    EXPECT_EQ(app.GetProfileString("Editor\\Default Files", "Ext"), CString("asm"));
    LPBYTE data = nullptr;
    UINT n = 0;
    ASSERT_TRUE(app.GetProfileBinary("Main", "Blob", &data, &n));
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(data[0], 0xAB);
    delete[] data;
    // Reading the raw file confirms that the values landed in that file as ini sections.
    std::string text = vt::ReadFileBytes(file);
    EXPECT_NE(text.find("[Main]"), std::string::npos);
    // As in the registry, a null entry deletes the whole section.
    EXPECT_TRUE(app.WriteProfileString("Main", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt("Main", "Count", 4), 4u);
}

TEST(App, MessageBoxCaptionIsTheAppName)
{
    // The answerer replies IDNO to each box, and records each box's caption and text for the
    // checks below.
    vt::ModalAnswerer answerer(IDNO);
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNO), IDNO);
    ASSERT_EQ(answerer.Count(), 1u);
    EXPECT_EQ(answerer.Last().caption, "Veltane Tool");
    EXPECT_NE(answerer.Last().text.find("Save changes?"), std::string::npos);

    // By string id.
    answerer.SetDefault(IDOK);
    // A string id is loaded before it is shown; this id's framework text contains the F1 hint.
    EXPECT_EQ(AfxMessageBox(AFX_IDS_IDLEMESSAGE), IDOK);
    EXPECT_NE(answerer.Last().text.find("Press F1 for Help"), std::string::npos);
}

TEST(App, LoadsItsOwnAndTheSystemsCursors)
{
    CWinApp* app = AfxGetApp();
    // The test module has to hold a cursor resource with this id and a centred 16,16 hot spot for
    // this test to pass.
    HCURSOR hCursor = app->LoadCursor(30900);
    ASSERT_NE(nullptr, hCursor);
    ICONINFO info = {};
    ASSERT_TRUE(::GetIconInfo(hCursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(16u, info.xHotspot);
    EXPECT_EQ(16u, info.yHotspot);
    // GetIconInfo returns bitmap copies that the caller must delete.
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    EXPECT_EQ(hCursor, app->LoadCursor(30900)) << "one shared handle";
    EXPECT_EQ(nullptr, app->LoadCursor(30901)) << "no such cursor";

    EXPECT_EQ(::LoadCursor(NULL, IDC_ARROW), app->LoadStandardCursor(IDC_ARROW));
    EXPECT_EQ(::LoadCursor(NULL, IDC_IBEAM), app->LoadStandardCursor(IDC_IBEAM));
    EXPECT_NE(app->LoadStandardCursor(IDC_ARROW), app->LoadStandardCursor(IDC_IBEAM));
}


struct LoopThread : CWinThread
{
    // Idle processing runs for lCount 0 only, so after one idle pass the loop goes back to waiting
    // on the queue.
    BOOL OnIdle(LONG lCount) override { return lCount < 1; }
};

// Counts the thread's looks at its queue that leave the message there.

int g_looks = 0;
std::vector<UINT> g_taken;

LRESULT CALLBACK CountLooks(int code, WPARAM wParam, LPARAM lParam)
{
    // Only looks at the queue that leave the message there are counted, that is PeekMessage calls
    // with PM_NOREMOVE; calls that remove a message are not counted.
    if (code == HC_ACTION && wParam == PM_NOREMOVE)
        g_looks++;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK Taker(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Records each posted message as its offset from WM_APP, so the order can be checked against
    // the posting order.
    if (message >= WM_APP)
        g_taken.push_back(message - WM_APP);
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

TEST(App, TheLoopTakesAStreamOfMessagesInOrderOneCallEach)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Taker;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "VtLoopTaker";
    ::RegisterClassA(&wc);
    // A message-only window receives posted messages without ever being shown.
    HWND hWnd = ::CreateWindowA("VtLoopTaker", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hWnd);
    // Messages left over from creating the window are handled first, so they do not enter the
    // counts.
    vt::PumpMessages();
    g_taken.clear();
    g_looks = 0;
    const int kMessages = 200;
    for (int i = 0; i < kMessages; i++)
        ::PostMessageA(hWnd, WM_APP + i, 0, 0);
    ::PostQuitMessage(7);
    // The hook goes in after the posting, so only the loop's own queue calls are counted.
    HHOOK hHook = ::SetWindowsHookExA(WH_GETMESSAGE, CountLooks, nullptr, ::GetCurrentThreadId());
    LoopThread loop;
    // The thread object lives on the stack, so it must not delete itself when Run ends.
    loop.m_bAutoDelete = FALSE;
    int code = loop.Run();
    ::UnhookWindowsHookEx(hHook);
    ::DestroyWindow(hWnd);

    EXPECT_EQ(7, code) << "WM_QUIT's code";
    ASSERT_EQ((size_t)kMessages, g_taken.size());
    for (int i = 0; i < kMessages; i++)
        ASSERT_EQ((UINT)i, g_taken[i]) << "in posting order";
    // One look before the stream; none between its messages.
    EXPECT_LE(g_looks, 2);
}

} // namespace
