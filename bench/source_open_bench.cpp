// A source document over a generated 1,000,000-line (~50 MB) assembler
// source: opened as File/Open opens a text file (the "Text" template, its
// document, child frame and view) up to the view painted, against the text
// store's own LoadFile of the same file; goal: within 1.3 times. Memory: the
// private bytes the open document adds, against those a loaded store adds;
// goal: within 1.1 times. Then typing at line 500,000 of that document (ten
// characters, Enter, Undo), each step from its message to the end of the
// paint, against the same steps on a 100-line document; goal: within 2
// times. Prints each run, the medians, ranges and ratios. Run by hand under Xvfb.
#include "afx/afx.h"
#include "bench/ide_bench.h"
#include "editor/store/TWKEdit.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/sources/IDEEditorView.h"
#include "ide/app/MainFrm.h"
#include "tests/harness/harness.h"
#include "tests/harness/test_app.h"
#include <malloc.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kRuns = 5;

// Bytes in use on the C run-time heap (where the store's lines live): a freed
// block's pages stay with the process, so the working set would not tell.
SIZE_T HeapBytes()
{
    _HEAPINFO info = {};
    SIZE_T n = 0;
    int rc;
    while ((rc = _heapwalk(&info)) == _HEAPOK)
        if (info._useflag == _USEDENTRY)
            n += info._size;
    if (rc == _HEAPEND || n > 0)
        return n;
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    K32GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return pmc.WorkingSetSize;
}

std::string WriteSource(const std::string& path, int nLines)
{
    std::string text;
    text.reserve((size_t)nLines * 52);
    char line[128];
    for (int i = 1; i <= nLines; i++) {
        int n = snprintf(line, sizeof line, "label%07d:\tmov\tr%d, #0x%04X\t; line %d of the source\r\n", i, i % 8,
                         i & 0xFFFF, i);
        text.append(line, (size_t)n);
    }
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, text.data(), (DWORD)text.size(), &written, nullptr);
    CloseHandle(h);
    return path;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Print(const char* name, const std::vector<double>& v, const char* unit)
{
    printf("%-22s median %.2f%s (%.2f - %.2f)\n", name, Median(v), unit, *std::min_element(v.begin(), v.end()),
           *std::max_element(v.begin(), v.end()));
}

C_IDEEditorView* ViewOf(CDocument* pDoc)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    return pos ? dynamic_cast<C_IDEEditorView*>(pDoc->GetNextView(pos)) : nullptr;
}

// Ten characters, Enter and Undo at a line, each to the end of its paint.
double Typing(C_IDEEditorView* pView, int nLine)
{
    pView->SetFocus();
    pView->GoToLine(nLine);
    bench::PaintNow(pView->m_hWnd);
    double t0 = bench::Now();
    for (char ch : std::string("abcdefghij")) {
        pView->SendMessage(WM_CHAR, (WPARAM)ch, 1);
        bench::PaintNow(pView->m_hWnd);
    }
    pView->SendMessage(WM_CHAR, VK_RETURN, 1);
    bench::PaintNow(pView->m_hWnd);
    pView->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    bench::PaintNow(pView->m_hWnd);
    return bench::Now() - t0;
}

} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    vt::PrepareTestProcess(&argc, argv);
    vt::TestApp<CAsmIDEApp> app;
    CMainFrame* pFrame = bench::MakeIdeFrame(1024, 768);
    if (!pFrame)
        return 1;
    app.RegisterDocTemplates();

    vt::TempDir dir;
    std::string big = WriteSource(dir.File("big.asm"), 1000000);
    std::string small = WriteSource(dir.File("small.asm"), 100);

    std::vector<double> store, open, ratio, mem, typeBig, typeSmall, typeRatio;
    for (int run = 0; run < kRuns; run++) {
        SIZE_T m0 = HeapBytes();
        auto* pEdit = new TWKEdit;
        pEdit->Initialize();
        double t0 = bench::Now();
        pEdit->LoadFile(big.c_str());
        double tStore = bench::Now() - t0;
        SIZE_T mStore = HeapBytes() - m0;
        delete pEdit;

        m0 = HeapBytes();
        t0 = bench::Now();
        auto* pDoc = dynamic_cast<CAsmIDEDoc*>(app.OpenNewDocument("Text", big.c_str()));
        C_IDEEditorView* pView = pDoc ? ViewOf(pDoc) : nullptr;
        if (!pView) {
            printf("the document did not open\n");
            return 1;
        }
        pView->UpdateWindow();
        double tOpen = bench::Now() - t0;
        SIZE_T mDoc = HeapBytes() - m0;

        double tBig = Typing(pView, 500000);
        t0 = bench::Now();
        auto* pSmall = dynamic_cast<CAsmIDEDoc*>(app.OpenNewDocument("Text", small.c_str()));
        ViewOf(pSmall)->UpdateWindow();
        double tSmallOpen = bench::Now() - t0;
        double tSmall = Typing(ViewOf(pSmall), 50);
        pSmall->m_Edit.SetModified(FALSE);
        pSmall->OnCloseDocument();
        pDoc->m_Edit.SetModified(FALSE);
        pDoc->OnCloseDocument();
        bench::Pump();

        printf("run %d: store %.0f ms, open %.0f ms, ratio %.2f; memory store %.1f MB, document %.1f MB, ratio %.2f; "
               "typing at 500,000 %.1f ms, at 50 of 100 %.1f ms, ratio %.2f; a 100-line document opens in %.0f ms\n",
               run + 1, tStore * 1000, tOpen * 1000, tOpen / tStore, mStore / 1048576.0, mDoc / 1048576.0,
               (double)mDoc / (double)mStore, tBig * 1000, tSmall * 1000, tBig / tSmall, tSmallOpen * 1000);
        store.push_back(tStore * 1000);
        open.push_back(tOpen * 1000);
        ratio.push_back(tOpen / tStore);
        mem.push_back((double)mDoc / (double)mStore);
        typeBig.push_back(tBig * 1000);
        typeSmall.push_back(tSmall * 1000);
        typeRatio.push_back(tBig / tSmall);
    }
    // Where an open's time goes: the frame and view made, the document's
    // open (the load and what the document adds), the view's first update and paint.
    {
        double t0 = bench::Now();
        CDocument* pDoc = g_pTextTemplate->CreateNewDocument();
        CFrameWnd* pChild = g_pTextTemplate->CreateNewFrame(pDoc, nullptr);
        double t1 = bench::Now();
        pDoc->OnOpenDocument(big.c_str());
        pDoc->SetPathName(big.c_str());
        double t2 = bench::Now();
        g_pTextTemplate->InitialUpdateFrame(pChild, pDoc, TRUE);
        ViewOf(pDoc)->UpdateWindow();
        double t3 = bench::Now();
        printf("phases: frame and view %.0f ms, document open %.0f ms, first update and paint %.0f ms\n",
               (t1 - t0) * 1000, (t2 - t1) * 1000, (t3 - t2) * 1000);
        pDoc->OnCloseDocument();
        bench::Pump();
    }
    Print("store LoadFile", store, " ms");
    Print("open to painted", open, " ms");
    Print("open ratio", ratio, "");
    Print("memory ratio", mem, "");
    Print("typing at 500,000", typeBig, " ms");
    Print("typing in 100 lines", typeSmall, " ms");
    Print("typing ratio", typeRatio, "");
    pFrame->DestroyWindow();
    return 0;
}
