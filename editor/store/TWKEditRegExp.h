// A small backtracking regular-expression matcher for the editor's search.
//
// Syntax: ^ $ . [set] [^set] (group) r|s r* r+ r? and \c for a literal c.
// There are no escape classes and no back references in patterns; groups
// are numbered 1..9 by their opening parenthesis. The matcher is case-exact;
// callers fold pattern and text themselves when case does not matter.
//
// Matching is leftmost, and at that place the first match the backtracking
// finds: alternatives in order, repetitions greedy, giving back one at a time.
// States that failed are remembered, so a search is linear in pattern size
// times text length.
#pragma once
#include <windows.h>
#include <unordered_map>
#include <vector>

#define TWK_REGEXP_NSUB 10   // slot 0 is the whole match, 1..9 the groups

class TWKEditRegExp
{
public:
    // Guards only: an Exec visits each (instruction, position) state once,
    // so it takes at most about 2 x program size x (length + 1) steps and
    // holds at most one backtrack record per state, far below these for any
    // line of 16,384 columns. A text that would need more counts as holding
    // no match (see StepLimitHit).
    // ExecLast remembers at most kEndsLimit states that lead to a match (a
    // few tens of megabytes); a text that needs more counts as the step
    // limit does.
    // The visited table takes at most kVisitedWordsLimit words (32 MB): a
    // pattern and line that need more count as the step limit does.
    enum { kStepLimit = 1000000000, kStackLimit = 16000000, kEndsLimit = 1000000, kVisitedWordsLimit = 8 << 20 };

    TWKEditRegExp();
    ~TWKEditRegExp();
    TWKEditRegExp(const TWKEditRegExp&) = delete;
    TWKEditRegExp& operator=(const TWKEditRegExp&) = delete;

    void Init();
    // 1 when the pattern is valid and compiled, 0 otherwise (no program).
    int Compile(const char* pszPattern);
    // Offset of the first match in the text, or -1. Without a length the text
    // runs to its NUL.
    int Exec(const char* pszText);
    int Exec(const char* pszText, int nLength);
    // A backward search's match: the first match, then the first one that
    // starts after it, and so on while each ends at or before nMaxEnd; the
    // offset of the last one taken, or -1. One pass over the start
    // positions, each (instruction, position) state worked out once, so it
    // costs no more than a forward search that finds nothing.
    int ExecLast(const char* pszText, int nLength, int nMaxEnd);
    // A budget of steps shared by the Execs that follow, until the next
    // Compile (without one each Exec has kStepLimit of its own): a search
    // gives one for its whole run, so that it ends however large the pattern.
    void SetStepBudget(long long nSteps) { m_nBudget = nSteps; m_bSharedBudget = TRUE; }
    void AddStepBudget(long long nSteps) { m_nBudget += nSteps; }
    // The template expanded with the last match: & the whole match, \0..\9 a
    // group, \\ and \& the character itself. A new text to free() or NULL.
    char* Substitute(const char* pszTemplate) const;
    void Free();

    BOOL IsCompiled() const { return !m_prog.empty(); }
    // Whether the texts handed to Exec begin a line (the default): ^ matches
    // only there, wherever a search starts.
    void SetAtLineStart(BOOL bAtLineStart) { m_bAtLineStart = bAtLineStart; }
    // Start and end offsets of slot n of the last match, -1 when it took no part.
    int GetStart(int n) const { return (n >= 0 && n < TWK_REGEXP_NSUB) ? m_start[n] : -1; }
    int GetEnd(int n) const { return (n >= 0 && n < TWK_REGEXP_NSUB) ? m_end[n] : -1; }
    // TRUE when the last Exec gave up at the step or backtrack limit.
    BOOL StepLimitHit() const { return m_bLimitHit; }

private:
    struct Inst
    {
        int op;
        int arg;    // character, set index, save slot or minimum count
        int x;      // jump target
        int y;      // second target of a split
    };
    struct Node;
    struct Parser;
    friend struct Parser;

    void ClearMatch();
    // What every Exec does first: the last match cleared and the steps this
    // one may take (the shared budget's rest, or kStepLimit of its own);
    // FALSE when the text cannot hold a match or the visited table cannot be
    // had (a limit hit).
    BOOL BeginExec(const char* pszText, int nLength, long long* pnSteps);
    // And last: the tables cleared, the shared budget left with what is left.
    void EndExec(long long nSteps);
    void Emit(const Node* p);
    int EmitInst(int op, int arg = 0, int x = 0, int y = 0);
    BOOL MatchOne(const Inst& in, unsigned char c) const;
    enum { STEP_NEXT, STEP_FAIL, STEP_MATCH, STEP_LIMIT };
    int Run(const char* text, int len, int start, long long& steps);
    // As Run, for where the first match from start ends (*pnEnd) only:
    // states on the way to a match remember its end, so a later start that
    // reaches one is answered at once.
    int RunEnd(const char* text, int len, int start, long long& steps, int* pnEnd);
    bool FirstVisit(int pc, int sp);
    size_t StateKey(int pc, int sp) const { return (size_t)sp * m_prog.size() + (size_t)pc; }
    // The visited table for a text of nLength bytes, all clear; kept between
    // Execs and cleared word by word where it was written.
    BOOL PrepareVisited(int nLength);
    void ClearVisited();
    BOOL HasRequired(const char* pszText, int nLength) const;
    int TakeMatch(const char* pszText, int nLength, int nStart);
    int Step(const char* text, int len, int* ppc, int* psp);
    bool Backtrack(int* ppc, int* psp, long long& steps);
    bool PushRecord(int a, int b);

    std::vector<Inst> m_prog;
    std::vector<unsigned int> m_sets;      // 8 words per set, 256 bits
    std::vector<int> m_stack;              // backtrack records, 2 ints each
    std::vector<unsigned int> m_visited;   // states reached in this Exec
    std::vector<size_t> m_touched;         // words of m_visited written
    std::unordered_map<size_t, int> m_ends;   // ExecLast: states known to match, and where
    std::vector<size_t> m_trail;           // ExecLast: the states of the way taken
    long long m_nBudget;
    BOOL m_bSharedBudget;
    int m_nStartChar;                      // -1, or the byte every match begins with
    BOOL m_bAnchored;                      // the pattern begins with ^
    BOOL m_bAtLineStart;                   // ^ may match at the text's start
    std::vector<char> m_must;              // a string every match contains
    int m_start[TWK_REGEXP_NSUB];
    int m_end[TWK_REGEXP_NSUB];
    int m_caps[2 * TWK_REGEXP_NSUB];
    char* m_pMatchText;                    // copy of the text of the last match
    int m_nMatchTextLen;
    BOOL m_bLimitHit;
};
