// A main frame with the application's templates, and source documents
// opened in it as the user opens them: real MDI children and views.
#pragma once
#include "tests/ide/app/mainframe_fixture.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/sources/IDEEditorView.h"
#include <cstring>

namespace vt {

// The Find and Replace dialogs are modeless and driven by the test: the harness leaves them
// alone while this lives.
class KeepFindDialogs {
public:
    KeepFindDialogs() : m_hook(::SetWindowsHookExA(WH_CBT, Proc, nullptr, ::GetCurrentThreadId())) {}
    ~KeepFindDialogs() { ::UnhookWindowsHookEx(m_hook); }

private:
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND) {
            LPCSTR name = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->lpszName;
            if (name && !IS_INTRESOURCE(name) && (!strcmp(name, "Find") || !strcmp(name, "Replace")))
                ::SetPropA((HWND)wParam, "vt.answered", (HANDLE)1);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
};

// Another program writes the file, and its write time moves well away, whatever the file
// system's resolution.
inline void WriteOutside(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    FILETIME ft = {};
    GetFileTime(h, nullptr, nullptr, &ft);
    ULARGE_INTEGER t = {{ft.dwLowDateTime, ft.dwHighDateTime}};
    t.QuadPart += 10ull * 10000000ull;
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    CloseHandle(h);
}

class SourceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.p);
        IdeApp()->m_pMainWnd = frame.p;
        if (!g_pTextTemplate)
            IdeApp()->RegisterDocTemplates();
    }
    void TearDown() override
    {
        answerer.SetDefault(IDNO);
        IdeApp()->CloseAllDocuments(FALSE);
        PumpMessages();
        IdeApp()->m_pMainWnd = nullptr;
    }
    CAsmIDEDoc* Open(const std::string& path)
    {
        auto* pDoc = dynamic_cast<CAsmIDEDoc*>(IdeApp()->OpenNewDocument("Text", path.c_str()));
        PumpMessages();
        return pDoc;
    }
    CAsmIDEDoc* New()
    {
        auto* pDoc = dynamic_cast<CAsmIDEDoc*>(IdeApp()->OpenNewDocument("Text", nullptr));
        PumpMessages();
        return pDoc;
    }
    static C_IDEEditorView* ViewOf(CDocument* pDoc)
    {
        POSITION pos = pDoc ? pDoc->GetFirstViewPosition() : nullptr;
        return pos ? dynamic_cast<C_IDEEditorView*>(pDoc->GetNextView(pos)) : nullptr;
    }
    static void Type(CWnd* pView, const char* text)
    {
        for (const char* p = text; *p; p++)
            pView->SendMessage(WM_CHAR, (WPARAM)(BYTE)*p, 1);
    }

    ModalAnswerer answerer{IDNO};
    TempDir dir;
    MainFrame frame;
};

// The lines as the view shows them, without their line ends, each followed by '|'.
inline std::string ShownLines(TWKEdit& edit)
{
    std::string s;
    for (TWKEditLine* p = edit.GetFirstLine(); p; p = p->pNext) {
        std::string t(p->pText ? p->pText : "");
        while (!t.empty() && (t.back() == '\r' || t.back() == '\n'))
            t.pop_back();
        s += t + "|";
    }
    return s;
}

} // namespace vt
