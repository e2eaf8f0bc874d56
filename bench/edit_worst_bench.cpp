// The editor's worst cases: regular-expression searches on long lines
// (backward against forward on the same line, and a large pattern over ten
// full lines), and paints of a coloured control over lines of quoted comment
// openers and over lines of long words. Each time is the median of the
// given number of runs (argument, default 3); a run that takes seconds says
// that something grows with the square of a line.
// Run by hand under Xvfb.
#include "afx/afx.h"
#include "bench/bench_app.h"
#include "editor/window/TWKEditCtrl.h"
#include "editor/store/TWKEditSearch.h"
#include "bench/bench_support.h"
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

bench::CBenchApp theApp;

int g_nRuns = 3;

double MedianMs(const std::function<void()>& run)
{
    std::vector<double> t;
    for (int i = 0; i < g_nRuns; i++)
    {
        double t0 = bench::Now();
        run();
        t.push_back((bench::Now() - t0) * 1000);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// One search from (line, offset); the time and what it found.
double TimeSearch(TWKEdit& e, int nLine, int nOffset, DWORD dwFlags, const std::string& pattern, int* pnLine,
                  int* pnOffset)
{
    return MedianMs([&] {
        TWKEditPos pos = {e.GetLine(nLine), nOffset};
        TWKEditSearchInfo info = {dwFlags, 0, pattern.c_str(), NULL, 0};
        int r = e.Search(&pos, TWKEditPos{NULL, 0}, &info);
        *pnLine = r ? pos.pLine->nLineNo : 0;
        *pnOffset = r ? pos.nOffset : -1;
    });
}

void Searches()
{
    TWKEdit e;
    auto backAndForth = [&](const char* name, const std::string& pattern, int nCols) {
        bench::SetText(&e, std::string(nCols, 'a') + "\r\nx");
        int l1, o1, l2, o2;
        double back = TimeSearch(e, 2, 0, SEARCH_REGEX | SEARCH_MATCHCASE, pattern, &l1, &o1);
        double fwd = TimeSearch(e, 1, 0, SEARCH_REGEX | SEARCH_MATCHCASE | SEARCH_FORWARD, pattern, &l2, &o2);
        printf("  %-28s %5d columns: backward %9.1f ms (at %d,%d)   forward %8.1f ms (at %d,%d)\n", name, nCols, back,
               l1, o1, fwd, l2, o2);
    };
    printf("regular expressions on one line of a's:\n");
    for (int n : {4000, 8000, 16000})
        backAndForth("a*a", "a*a", n);
    backAndForth("(a|b|c|d|e|f|g|h)*a", "(a|b|c|d|e|f|g|h)*a", 16000);
    std::string big;
    for (int i = 0; i < 4000; i++)
        big += "a?";
    big += std::string(4000, 'a');
    backAndForth("a? x4000 a x4000", big, 16000);

    // 4,001 alternatives, none of which matches, over ten full lines.
    std::string alts = "b";
    for (int i = 0; i < 4000; i++)
        alts += "|a" + std::to_string(i % 10);
    std::string text;
    for (int i = 0; i < 10; i++)
        text += std::string(16000, 'a') + "\r\n";
    bench::SetText(&e, text);
    int l, o;
    double fwd = TimeSearch(e, 1, 0, SEARCH_REGEX | SEARCH_MATCHCASE | SEARCH_FORWARD, alts, &l, &o);
    double back = TimeSearch(e, 11, 0, SEARCH_REGEX | SEARCH_MATCHCASE, alts, &l, &o);
    printf("  4,001 alternatives, 10 lines of 16,000: forward %9.1f ms   backward %9.1f ms\n", fwd, back);
}

void Paints(CWnd& host, const std::string& ini)
{
    TWKEditCtrl ctrl;
    ctrl.Create(NULL, "TWKEdit", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), &host, 1);
    TWKEdit* e = ctrl.GetEdit();
    bench::SetColouring(e, ini);
    auto paint = [&] {
        ctrl.Invalidate(FALSE);
        ctrl.UpdateWindow();
    };
    auto at = [&](const char* what, int nTop) {
        ctrl.SetTopLine(nTop, FALSE);
        printf("  %-44s top line %4d: %9.1f ms\n", what, nTop, MedianMs(paint));
    };

    std::string text;
    for (int i = 0; i < 200; i++)
    {
        text += '"';
        for (int k = 0; k < 7990; k++)
            text += "/*";
        text += "\"\r\n";
    }
    bench::SetText(e, text);
    ctrl.InitView();
    bench::Pump();
    int rows = ctrl.m_rcClient.bottom / ctrl.m_nLineHeight;
    printf("paints (colouring %s, %d rows):\n", e->m_bChroma ? "on" : "MISSING", rows);
    at("200 lines of a quoted run of 7,990 openers", 200 - rows + 1);
    at("200 lines of a quoted run of 7,990 openers", 100);
    at("200 lines of a quoted run of 7,990 openers", 1);

    // 40 lines of 600 words of 25 letters, none a keyword.
    text.clear();
    for (int i = 0; i < 40; i++)
    {
        for (int k = 0; k < 600; k++)
        {
            char w[32];
            snprintf(w, sizeof w, "longidentifiername%03d%04d ", i, k);
            text += w;
        }
        text += "\r\n";
    }
    bench::SetText(e, text);
    ctrl.InitView();
    bench::Pump();
    at("40 lines of 600 words of 25 letters", 1);

    // 20,000 short lines without an empty one, each with a quoted opener,
    // the view at the end: the comment walk reads as far back as it may. The
    // first paint after an edit above the view, then the same paint again.
    text.clear();
    for (int i = 0; i < 20000; i++)
        text += "\tmov r1, \"/*\" ; x\r\n";
    bench::SetText(e, text);
    ctrl.InitView();
    bench::Pump();
    ctrl.SetTopLine(20000 - rows + 2, FALSE);
    std::vector<double> first, again;
    for (int i = 0; i < std::max(g_nRuns, 5); i++)
    {
        TWKEditPos pos = {e->GetFirstLine(), 0};
        e->InsertChar(pos, 'x', TRUE, FALSE);
        e->DeleteChar(pos, FALSE);
        double t0 = bench::Now();
        paint();
        double t1 = bench::Now();
        paint();
        double t2 = bench::Now();
        first.push_back((t1 - t0) * 1000);
        again.push_back((t2 - t1) * 1000);
    }
    std::sort(first.begin(), first.end());
    std::sort(again.begin(), again.end());
    printf("  %-44s after an edit %7.2f ms   again %7.2f ms\n", "20,000 lines, no empty one, at the end",
           first[first.size() / 2], again[again.size() / 2]);
    ctrl.DestroyWindow();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        g_nRuns = std::max(1, atoi(argv[1]));
    char tmp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, tmp);
    std::string ini = std::string(tmp) + "vt_bench_worst_keywords.ini";
    FILE* f = fopen(ini.c_str(), "wb");
    fputs("[Keywords]\r\nmov=1\r\nadd=1\r\nquitealongkeywordoftwentyfive=2\r\n[Colors]\r\n1=0,0,255\r\n2=128,0,0\r\n", f);
    fclose(f);
    Searches();
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, NULL, NULL);
    Paints(host, ini);
    host.DestroyWindow();
    ::DeleteFileA(ini.c_str());
    return 0;
}
