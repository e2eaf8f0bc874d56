// The pattern is parsed into a small tree, checked, and compiled into a
// program that a backtracking machine runs with an explicit stack, so deep
// repetitions never recurse on the machine stack.
#include "editor/store/TWKEditRegExp.h"
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Instructions of the compiled program; x and y are instruction indexes, used only by OP_SPLIT and
// OP_JMP.
enum Op
{
    OP_CHAR,    // arg: the byte
    OP_ANY,
    OP_SET,     // arg: set index
    OP_BOL,
    OP_EOL,
    OP_SPLIT,   // try x, on failure y
    OP_JMP,     // go to x
    OP_SAVE,    // arg: capture slot
    OP_MATCH
};

// Kinds of parse-tree nodes; Emit turns each kind into instructions, and N_EMPTY emits none.
enum NodeKind { N_CHAR, N_ANY, N_SET, N_BOL, N_EOL, N_EMPTY, N_CAT, N_ALT, N_GROUP, N_REPEAT };


inline BOOL IsRepeatOp(char c) { return c == '*' || c == '+' || c == '?'; }

} // namespace

// One parse-tree node; it owns its children through unique_ptr, so freeing the root frees the
// whole tree.
struct TWKEditRegExp::Node
{
    int kind;
    int arg;        // byte, set index, group number or repetition operator
    BOOL bWidth;    // every match of the node is non-empty
    std::vector<std::unique_ptr<Node>> kids;
    explicit Node(int k, int a = 0) : kind(k), arg(a), bWidth(FALSE) {}
};

// Recursive-descent parser over the NUL-terminated pattern: p advances as input is consumed,
// bError marks a rejected pattern, and nGroups numbers groups by their opening parenthesis, from
// 1.
struct TWKEditRegExp::Parser
{
    TWKEditRegExp* re;
    const char* p;
    int nGroups;
    BOOL bError;

    typedef std::unique_ptr<Node> NodePtr;

    // alternation := branch ('|' branch)*
    NodePtr ParseAlt(int depth)
    {
        // An alternation has width only when every branch has; "a|" has an empty second branch, so
        // it may match nothing.
        NodePtr alt(new Node(N_ALT));
        alt->bWidth = TRUE;
        for (;;)
        {
            NodePtr br = ParseBranch(depth);
            if (!br)
                return NodePtr();
            if (!br->bWidth)
                alt->bWidth = FALSE;
            alt->kids.push_back(std::move(br));
            if (*p != '|')
                break;
            ++p;
        }
        return alt;
    }

    NodePtr ParseBranch(int depth)
    {
        NodePtr cat(new Node(N_CAT));
        // Stops at '|' or ')' without consuming it, leaving the caller to judge it; an empty
        // branch yields a CAT with no children and no width.
        while (*p != '\0' && *p != '|' && *p != ')')
        {
            NodePtr piece = ParsePiece(depth);
            if (!piece)
                return NodePtr();
            // A sequence has width when any one of its pieces has.
            if (piece->bWidth)
                cat->bWidth = TRUE;
            cat->kids.push_back(std::move(piece));
        }
        return cat;
    }

    NodePtr ParsePiece(int depth)
    {
        NodePtr atom = ParseAtom(depth);
        if (!atom)
            return NodePtr();
        if (!IsRepeatOp(*p))
            return atom;
        char op = *p++;
        // Repeating what can match nothing would loop without consuming text.
        if (!atom->bWidth && op != '?')
            return Fail();
        // A second operator, as in "a**" or "a+?", is rejected rather than stacked.
        if (IsRepeatOp(*p))
            return Fail();
        NodePtr rep(new Node(N_REPEAT, op));
        // Only '+' forces at least one copy of its width child; '*' and '?' may match nothing.
        rep->bWidth = (op == '+');
        rep->kids.push_back(std::move(atom));
        return rep;
    }

    NodePtr ParseAtom(int depth)
    {
        // ParseBranch calls this only when *p is not NUL, '|' or ')', so c is a real atom
        // character.
        char c = *p++;
        switch (c)
        {
        case '^':
            return NodePtr(new Node(N_BOL));
        case '$':
            return NodePtr(new Node(N_EOL));
        case '.':
            return Wide(new Node(N_ANY));
        case '[':
            return ParseSet();
        case '(':
        {
            // Group numbers run from 1 to TWK_REGEXP_NSUB - 1; slot 0 is the whole match.
            if (nGroups >= TWK_REGEXP_NSUB - 1)
                return Fail();
            // Numbered before its contents are parsed, so in "((a)b)" the outer group is 1 and the
            // inner is 2.
            int n = ++nGroups;
            NodePtr inner = ParseAlt(depth + 1);
            if (!inner)
                return NodePtr();
            // "(a" reaches the end of the pattern here without a ')' and fails.
            if (*p != ')')
                return Fail();
            ++p;
            NodePtr grp(new Node(N_GROUP, n));
            grp->bWidth = inner->bWidth;
            grp->kids.push_back(std::move(inner));
            return grp;
        }
        case '*':
        case '+':
        case '?':
            return Fail();  // nothing to repeat
        // A backslash makes the next byte literal, so "\." matches a dot; a lone trailing
        // backslash is an error.
        case '\\':
            if (*p == '\0')
                return Fail();
            return Wide(new Node(N_CHAR, (unsigned char)*p++));
        default:
            return Wide(new Node(N_CHAR, (unsigned char)c));
        }
    }

    NodePtr ParseSet()
    {
        // 256 bits, one per byte value, held as 8 words of 32.
        unsigned int bits[8] = { 0 };
        BOOL bNegate = FALSE;
        if (*p == '^')
        {
            bNegate = TRUE;
            ++p;
        }
        // A ']' or '-' first in the set is literal, so "[]a]" holds ']' and 'a'.
        if (*p == ']' || *p == '-')
            Add(bits, *p++);
        while (*p != '\0' && *p != ']')
        {
            if (*p == '-')
            {
                ++p;
                // A '-' just before ']' is literal too, as in "[a-]".
                if (*p == ']' || *p == '\0')
                    Add(bits, '-');
                else
                {
                    // Range ends compare as signed bytes.
                    int from = (signed char)p[-2];
                    int to = (signed char)*p++;
                    // p[-2] is the byte before the '-', already added on its own; for "a-c" the
                    // loop adds 97 through 99. A byte of 0x80 or more is negative here, so a range
                    // from 'a' up to one has from > to and is rejected.
                    if (from > to)
                        return Fail();
                    for (int ch = from; ch <= to; ++ch)
                        Add(bits, (char)ch);
                }
            }
            else
                Add(bits, *p++);
        }
        if (*p != ']')
            return Fail();
        ++p;
        // Negation flips all 256 bits, NUL included.
        if (bNegate)
            for (int i = 0; i < 8; ++i)
                bits[i] = ~bits[i];
        // Each set takes 8 consecutive words of m_sets; its index counts sets, not words.
        int idx = (int)(re->m_sets.size() / 8);
        re->m_sets.insert(re->m_sets.end(), bits, bits + 8);
        return Wide(new Node(N_SET, idx));
    }

    static void Add(unsigned int* bits, char c)
    {
        unsigned char u = (unsigned char)c;
        // For 'A' (65) this sets bit 1 of word 2.
        bits[u >> 5] |= 1u << (u & 31);
    }

    static NodePtr Wide(Node* n)
    {
        n->bWidth = TRUE;
        return NodePtr(n);
    }

    NodePtr Fail()
    {
        bError = TRUE;
        return NodePtr();
    }
};

TWKEditRegExp::TWKEditRegExp()
    : m_pMatchText(NULL)
{
    // m_pMatchText starts NULL because Init's call to ClearMatch frees it.
    Init();
}

TWKEditRegExp::~TWKEditRegExp()
{
    Free();
}

void TWKEditRegExp::Init()
{
    // The budget counts machine steps; with m_bSharedBudget set, successive Exec calls draw on it
    // together instead of each getting kStepLimit.
    m_nBudget = kStepLimit;
    m_bSharedBudget = FALSE;
    m_prog.clear();
    m_sets.clear();
    m_stack.clear();
    m_must.clear();
    m_nStartChar = -1;
    m_bAnchored = FALSE;
    // With m_bAtLineStart cleared, '^' matches nowhere, since OP_BOL also requires position 0.
    m_bAtLineStart = TRUE;
    ClearMatch();
}

// Forgets the last match.
void TWKEditRegExp::ClearMatch()
{
    m_bLimitHit = FALSE;
    for (int i = 0; i < TWK_REGEXP_NSUB; ++i)
        m_start[i] = m_end[i] = -1;
    free(m_pMatchText);
    m_pMatchText = NULL;
    m_nMatchTextLen = 0;
}

void TWKEditRegExp::Free()
{
    // Swapping with empty temporaries releases capacity, which clear() would keep; Init then
    // resets the other members.
    std::vector<Inst>().swap(m_prog);
    std::vector<unsigned int>().swap(m_sets);
    std::vector<int>().swap(m_stack);
    std::vector<unsigned int>().swap(m_visited);
    std::vector<size_t>().swap(m_touched);
    std::unordered_map<size_t, int>().swap(m_ends);
    std::vector<size_t>().swap(m_trail);
    Init();
}

int TWKEditRegExp::EmitInst(int op, int arg, int x, int y)
{
    // The index is returned so callers can patch x or y once the target is known.
    Inst in = { op, arg, x, y };
    m_prog.push_back(in);
    return (int)m_prog.size() - 1;
}

void TWKEditRegExp::Emit(const Node* n)
{
    switch (n->kind)
    {
    case N_CHAR: EmitInst(OP_CHAR, n->arg); break;
    case N_ANY: EmitInst(OP_ANY); break;
    case N_SET: EmitInst(OP_SET, n->arg); break;
    case N_BOL: EmitInst(OP_BOL); break;
    case N_EOL: EmitInst(OP_EOL); break;
    case N_EMPTY: break;
    case N_CAT:
        for (const auto& k : n->kids)
            Emit(k.get());
        break;
    case N_GROUP:
        // Group n saves its start in slot 2n and its end in 2n+1; Run fills slots 0 and 1 itself.
        EmitInst(OP_SAVE, 2 * n->arg);
        Emit(n->kids[0].get());
        EmitInst(OP_SAVE, 2 * n->arg + 1);
        break;
    case N_ALT:
    {
        // Each branch but the last sits behind a SPLIT whose y skips it and ends in a JMP patched
        // to the end. For "a|b|c": 0 SPLIT 1,3; 1 CHAR a; 2 JMP 7; 3 SPLIT 4,6; 4 CHAR b; 5 JMP 7;
        // 6 CHAR c.
        std::vector<int> jumps;
        size_t count = n->kids.size();
        for (size_t i = 0; i + 1 < count; ++i)
        {
            int split = EmitInst(OP_SPLIT);
            m_prog[split].x = split + 1;
            Emit(n->kids[i].get());
            jumps.push_back(EmitInst(OP_JMP));
            m_prog[split].y = (int)m_prog.size();
        }
        Emit(n->kids[count - 1].get());
        for (int j : jumps)
            m_prog[j].x = (int)m_prog.size();
        break;
    }
    case N_REPEAT:
    {
        const Node* k = n->kids[0].get();
        // '?': the SPLIT tries the body first and only then skips it, so the optional part is
        // taken when it can be.
        if (n->arg == '?')
        {
            int split = EmitInst(OP_SPLIT);
            m_prog[split].x = split + 1;
            Emit(k);
            m_prog[split].y = (int)m_prog.size();
        }
        else if (n->arg == '*')
        {
            // '*': the SPLIT enters the body or exits, and the body ends with a JMP back; for
            // "a*": 0 SPLIT 1,3; 1 CHAR a; 2 JMP 0.
            int split = EmitInst(OP_SPLIT);
            m_prog[split].x = split + 1;
            Emit(k);
            EmitInst(OP_JMP, 0, split);
            m_prog[split].y = (int)m_prog.size();
        }
        else
        {
            // '+': the body comes first, then a SPLIT that loops back to it before falling
            // through, so one copy is required.
            int top = (int)m_prog.size();
            Emit(k);
            int split = EmitInst(OP_SPLIT);
            m_prog[split].x = top;
            m_prog[split].y = split + 1;
        }
        break;
    }
    }
}

int TWKEditRegExp::Compile(const char* pszPattern)
{
    // Freeing first means a pattern that fails to parse leaves an empty program, and every later
    // Exec returns -1.
    Free();
    if (pszPattern == NULL)
        return 0;

    Parser ps = { this, pszPattern, 0, FALSE };
    std::unique_ptr<Node> root = ps.ParseAlt(0);
    // A stray ')' ends the top-level ParseAlt early and is caught by *ps.p not being NUL.
    if (!root || ps.bError || *ps.p != '\0')
    {
        Free();
        return 0;
    }

    Emit(root.get());
    EmitInst(OP_MATCH);

    // Shortcuts: what every match must begin with, or contain.
    size_t i = 0;
    // Leading SAVEs consume nothing, so the first other instruction decides: OP_BOL means only
    // position 0 can match, OP_CHAR gives the byte every match starts with. For "(ab)" that is
    // 'a'; for "a|b" it is a SPLIT and neither shortcut is set.
    while (i < m_prog.size() && m_prog[i].op == OP_SAVE)
        ++i;
    // cppcheck-suppress containerOutOfBounds ; the program ends with OP_MATCH, which stops the walk above
    if (m_prog[i].op == OP_BOL)
        m_bAnchored = TRUE;
    else if (m_prog[i].op == OP_CHAR)
        m_nStartChar = m_prog[i].arg;

    // The required literal comes only from a single-branch pattern: the longest run of adjacent
    // top-level N_CHAR nodes, the first one on a tie. For "ab(c)de" the runs are "ab" and "de", so
    // m_must is "ab"; in "ab?" the repeat ends the run, leaving "a".
    if (root->kids.size() == 1)
    {
        const Node* cat = root->kids[0].get();
        std::vector<char> run;
        // The extra pass at k == size flushes the final run.
        for (size_t k = 0; k <= cat->kids.size(); ++k)
        {
            if (k < cat->kids.size() && cat->kids[k]->kind == N_CHAR)
                run.push_back((char)cat->kids[k]->arg);
            else
            {
                if (run.size() > m_must.size())
                    m_must = run;
                run.clear();
            }
        }
    }
    return 1;
}

BOOL TWKEditRegExp::MatchOne(const Inst& in, unsigned char c) const
{
    switch (in.op)
    {
    case OP_CHAR: return c == (unsigned char)in.arg;
    case OP_ANY: return TRUE;
    // Set n starts at word 8n; the byte's high 3 bits pick the word and its low 5 bits the bit.
    case OP_SET: return (m_sets[in.arg * 8 + (c >> 5)] >> (c & 31)) & 1;
    default: return FALSE;
    }
}

// A backtrack record: an alternative to try (the split's second target and
// the text position), or a capture slot's value to put back.
bool TWKEditRegExp::PushRecord(int a, int b)
{
    // Each record is two ints, so the stack holds at most kStackLimit records; a full stack turns
    // into STEP_LIMIT.
    if (m_stack.size() >= 2u * kStackLimit)
        return false;
    m_stack.insert(m_stack.end(), { a, b });
    return true;
}

// Marks the state (instruction, position); false when it was reached before.
// Without back references a state's outcome depends on nothing else, so one
// reached again has already failed, in this attempt or an earlier one.
bool TWKEditRegExp::FirstVisit(int pc, int sp)
{
    size_t bit = StateKey(pc, sp);
    unsigned int mask = 1u << (bit & 31);
    unsigned int& word = m_visited[bit >> 5];
    if (word & mask)
        return false;
    // A word enters m_touched the first time it turns non-zero, so each appears once and
    // ClearVisited resets only those words.
    if (word == 0)
        m_touched.push_back(bit >> 5);
    word |= mask;
    return true;
}

BOOL TWKEditRegExp::PrepareVisited(int nLength)
{
    // One bit per (instruction, position) pair, with positions 0 to nLength; a 10-byte text and a
    // 7-instruction program need 77 bits, so 3 words.
    size_t nWords = ((size_t)(nLength + 1) * m_prog.size() + 31) / 32;
    if (nWords > (size_t)kVisitedWordsLimit)
        return FALSE;
    // The vector only grows; words beyond nWords stay unused.
    if (m_visited.size() < nWords)
        m_visited.resize(nWords, 0);   // the words kept are clear already
    return TRUE;
}

void TWKEditRegExp::ClearVisited()
{
    for (size_t w : m_touched)
        m_visited[w] = 0;
    m_touched.clear();
}

// Runs the instruction at *ppc on *psp; moves on and returns STEP_NEXT, or
// says that the thread failed, matched or ran out of stack.
int TWKEditRegExp::Step(const char* text, int len, int* ppc, int* psp)
{
    const Inst& in = m_prog[*ppc];
    int sp = *psp;
    switch (in.op)
    {
    case OP_CHAR:
    case OP_ANY:
    case OP_SET:
        // A byte instruction at the end of the text fails instead of reading past len.
        if (sp >= len || !MatchOne(in, (unsigned char)text[sp]))
            return STEP_FAIL;
        ++*ppc;
        ++*psp;
        return STEP_NEXT;
    case OP_BOL:
        // '^' holds only at position 0, and only while m_bAtLineStart is set.
        if (sp != 0 || !m_bAtLineStart)
            return STEP_FAIL;
        ++*ppc;
        return STEP_NEXT;
    case OP_EOL:
        if (sp != len)
            return STEP_FAIL;
        ++*ppc;
        return STEP_NEXT;
    case OP_JMP:
        *ppc = in.x;
        return STEP_NEXT;
    case OP_SPLIT:
        // The other branch and the current position are saved before x is taken, so a later
        // failure resumes there.
        if (!PushRecord(in.y, sp))
            return STEP_LIMIT;
        *ppc = in.x;
        return STEP_NEXT;
    case OP_SAVE:
        // The slot's old value is pushed as a negative record, so backtracking past this SAVE
        // restores it.
        if (!PushRecord(-1 - in.arg, m_caps[in.arg]))
            return STEP_LIMIT;
        m_caps[in.arg] = sp;
        ++*ppc;
        return STEP_NEXT;
    case OP_MATCH:
        return STEP_MATCH;
    }
    return STEP_FAIL;
}

// Pops records, putting captures back, up to the next alternative; false
// when none is left.
bool TWKEditRegExp::Backtrack(int* ppc, int* psp, long long& steps)
{
    while (!m_stack.empty())
    {
        // Popping a record costs a step too, so long unwinds count against the budget.
        --steps;
        size_t top = m_stack.size() - 2;
        int a = m_stack[top];
        int b = m_stack[top + 1];
        m_stack.resize(top);
        // Slot s is stored as -1 - s, so slot 0 becomes -1 and these records never clash with
        // instruction indexes, which are non-negative.
        if (a < 0)
        {
            m_caps[-1 - a] = b;
            continue;
        }
        *ppc = a;
        *psp = b;
        return true;
    }
    return false;
}

// 1 on a match at start (m_caps filled), 0 on none, -1 when a guard was hit.
int TWKEditRegExp::Run(const char* text, int len, int start, long long& steps)
{
    // Groups never entered keep -1 and are skipped by TakeMatch.
    for (int i = 0; i < 2 * TWK_REGEXP_NSUB; ++i)
        m_caps[i] = -1;
    m_stack.clear();
    int pc = 0;
    int sp = start;
    for (;;)
    {
        if (--steps < 0)
            return -1;
        // A state already seen is treated as failed without running it.
        int r = FirstVisit(pc, sp) ? Step(text, len, &pc, &sp) : STEP_FAIL;
        if (r == STEP_NEXT)
            continue;
        if (r == STEP_MATCH)
        {
            // Slots 0 and 1 are set here, not by SAVE instructions.
            m_caps[0] = start;
            m_caps[1] = sp;
            return 1;
        }
        if (r == STEP_LIMIT)
            return -1;
        if (!Backtrack(&pc, &sp, steps))
            return 0;
    }
}

// Decides only whether a match starts at start and where it ends, ignoring captures. m_ends maps
// each state on a successful path to that end, so a later start that reaches such a state reuses
// the end instead of running on.
int TWKEditRegExp::RunEnd(const char* text, int len, int start, long long& steps, int* pnEnd)
{
    // Records: a split's second target, its position and the trail's length
    // when it was taken (the states after it fail if it is returned to).
    m_stack.clear();
    m_trail.clear();
    int pc = 0;
    int sp = start;
    for (;;)
    {
        if (--steps < 0)
            return -1;
        int r;
        if (FirstVisit(pc, sp))
        {
            m_trail.push_back(StateKey(pc, sp));
            const Inst& in = m_prog[pc];
            // SAVEs are stepped over without recording, since only the end is needed; Run fills
            // the groups afterwards.
            if (in.op == OP_SAVE)
            {
                ++pc;
                r = STEP_NEXT;
            }
            else if (in.op == OP_SPLIT)
            {
                if (m_stack.size() >= 3u * kStackLimit)
                    return -1;
                // Three ints per record, the third being the trail length.
                m_stack.insert(m_stack.end(), {in.y, sp, (int)m_trail.size()});
                pc = in.x;
                r = STEP_NEXT;
            }
            else
                r = Step(text, len, &pc, &sp);
            if (r == STEP_MATCH)
                *pnEnd = sp;
        }
        else
        {
            // A state seen before either lay on a successful path, with its end in m_ends, or
            // failed.
            auto it = m_ends.find(StateKey(pc, sp));
            r = it == m_ends.end() ? STEP_FAIL : STEP_MATCH;
            if (r == STEP_MATCH)
                *pnEnd = it->second;
        }
        if (r == STEP_NEXT)
            continue;
        if (r == STEP_MATCH)
        {
            if (m_ends.size() + m_trail.size() > (size_t)kEndsLimit)
                return -1;
            // Each state on the trail leads to this end, so all are recorded for later starts.
            for (size_t k : m_trail)
                m_ends[k] = *pnEnd;
            return 1;
        }
        if (r == STEP_LIMIT)
            return -1;
        if (m_stack.empty())
            return 0;
        --steps;
        size_t top = m_stack.size() - 3;
        pc = m_stack[top];
        sp = m_stack[top + 1];
        // Cutting the trail drops the states of the abandoned branch, all of which failed.
        m_trail.resize(m_stack[top + 2]);
        m_stack.resize(top);
    }
}

// Rejects text early when the required literal is absent. For m_must "ab" in "xaxab", memchr finds
// 'a' at 1, memcmp fails, and the next search from 2 finds "ab" at 3.
BOOL TWKEditRegExp::HasRequired(const char* pszText, int nLength) const
{
    if (m_must.empty())
        return TRUE;
    int m = (int)m_must.size();
    for (const char* q = pszText; q + m <= pszText + nLength; ++q)
    {
        q = (const char*)memchr(q, m_must[0], pszText + nLength - q);
        // A first byte too close to the end to hold the rest ends the search.
        if (q == NULL || q + m > pszText + nLength)
            return FALSE;
        if (memcmp(q, m_must.data(), m) == 0)
            return TRUE;
    }
    return FALSE;
}

// The match at nStart (m_caps filled by Run) becomes the last match.
int TWKEditRegExp::TakeMatch(const char* pszText, int nLength, int nStart)
{
    // The whole text is copied, not just the match, so m_start and m_end index into it directly
    // for Substitute.
    char* copy = (char*)malloc((size_t)nLength + 1);
    if (copy == NULL)
        return -1;
    memcpy(copy, pszText, nLength);
    copy[nLength] = '\0';
    m_pMatchText = copy;
    m_nMatchTextLen = nLength;
    for (int i = 0; i < TWK_REGEXP_NSUB; ++i)
    {
        // Slots still at -1, as for a group in a branch not taken, leave m_start and m_end at -1.
        if (m_caps[2 * i] >= 0 && m_caps[2 * i + 1] >= m_caps[2 * i])
        {
            m_start[i] = m_caps[2 * i];
            m_end[i] = m_caps[2 * i + 1];
        }
    }
    return nStart;
}

BOOL TWKEditRegExp::BeginExec(const char* pszText, int nLength, long long* pnSteps)
{
    // The previous match is dropped first, so any failure leaves no match behind.
    ClearMatch();
    if (m_prog.empty() || pszText == NULL || nLength < 0 || !HasRequired(pszText, nLength))
        return FALSE;
    // One bit per (instruction, position), kept over all start positions.
    if (!PrepareVisited(nLength))
    {
        // A text too long for the visited bitmap counts as a limit hit, not as no match.
        m_bLimitHit = TRUE;
        return FALSE;
    }
    *pnSteps = m_bSharedBudget ? m_nBudget : (long long)kStepLimit;
    return TRUE;
}

void TWKEditRegExp::EndExec(long long nSteps)
{
    // Only touched words are zeroed, keeping the vector clear for the next call as PrepareVisited
    // assumes.
    m_stack.clear();
    ClearVisited();
    // With a shared budget, the steps left carry over to the next call.
    if (m_bSharedBudget)
        m_nBudget = nSteps;
}

// Returns the start of the last match the scan below keeps, or -1, with its groups set by a final
// Run.
int TWKEditRegExp::ExecLast(const char* pszText, int nLength, int nMaxEnd)
{
    long long steps = 0;
    if (!BeginExec(pszText, nLength, &steps))
        return -1;
    // Like the visited bits, m_ends stays valid across start positions within this call, and is
    // emptied before and after it.
    m_ends.clear();
    // Matches taken in turn from the left stop at the first that ends past
    // nMaxEnd; none can when nMaxEnd is the text's end, and the last match
    // is then the one at the last start that has one, found from the right.
    const BOOL bFromRight = nMaxEnd >= nLength;
    int last = -1;
    for (int i = 0; i <= nLength; ++i)
    {
        int s = bFromRight ? nLength - i : i;
        // With '^' only start 0 can match: the right-to-left scan skips down to it, the
        // left-to-right scan stops after it.
        if (m_bAnchored && s > 0)
        {
            if (bFromRight)
                continue;
            break;
        }
        if (m_nStartChar >= 0 && (s >= nLength || (unsigned char)pszText[s] != (unsigned)m_nStartChar))
            continue;
        int nEnd = 0;
        int r = RunEnd(pszText, nLength, s, steps, &nEnd);
        if (r < 0)
        {
            m_bLimitHit = TRUE;
            // A guard hit discards any match kept so far, so the result is -1 and m_bLimitHit
            // tells it apart from no match.
            last = -1;
            break;
        }
        if (r == 0)
            continue;
        if (nEnd > nMaxEnd)
            break;
        last = s;
        if (bFromRight)
            break;
    }
    m_ends.clear();
    m_trail.clear();
    // Run needs fresh visited bits, since RunEnd also marked states that led to matches and Run
    // would treat them as failed.
    ClearVisited();
    int found = -1;
    if (last >= 0)
    {
        // Once more at that start, for its groups.
        int r = Run(pszText, nLength, last, steps);
        // This run uses the budget left by the scan, so it can still hit the guard.
        if (r < 0)
            m_bLimitHit = TRUE;
        else if (r > 0)
            found = TakeMatch(pszText, nLength, last);
    }
    EndExec(steps);
    return found;
}

int TWKEditRegExp::Exec(const char* pszText)
{
    // NULL gives length 0, which BeginExec rejects, so the result is -1.
    return Exec(pszText, pszText ? (int)strlen(pszText) : 0);
}

int TWKEditRegExp::Exec(const char* pszText, int nLength)
{
    long long steps = 0;
    if (!BeginExec(pszText, nLength, &steps))
        return -1;
    int found = -1;
    // Starts go left to right and the first that matches wins; within it the program's order picks
    // the branch, so "a|ab" on "ab" matches "a".
    for (int s = 0; s <= nLength; ++s)
    {
        if (m_bAnchored && s > 0)
            break;
        if (m_nStartChar >= 0)
        {
            // Jumps straight to the next occurrence of the first byte; none left means no match.
            const void* q = memchr(pszText + s, m_nStartChar, nLength - s);
            if (q == NULL)
                break;
            // After a failed Run the loop's ++s moves past this occurrence.
            s = (int)((const char*)q - pszText);
        }
        int r = Run(pszText, nLength, s, steps);
        if (r < 0)
        {
            m_bLimitHit = TRUE;
            break;
        }
        if (r > 0)
        {
            found = s;
            break;
        }
    }
    EndExec(steps);
    if (found < 0)
        return -1;
    return TakeMatch(pszText, nLength, found);
}

// Builds a new malloc'd string, owned by the caller, from the template: '&' is the whole match,
// "\0" to "\9" a group, "\\" and "\&" a literal backslash or ampersand; any other byte, another
// backslash included, is copied as is. NULL when there is no match or memory runs out.
char* TWKEditRegExp::Substitute(const char* pszTemplate) const
{
    if (pszTemplate == NULL || m_pMatchText == NULL)
        return NULL;
    // Two passes: measure, then write into a block of exactly that size.
    char* out = NULL;
    size_t need = 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        size_t len = 0;
        const char* src = pszTemplate;
        while (*src != '\0')
        {
            char c = *src++;
            int no = -1;
            if (c == '&')
                no = 0;
            else if (c == '\\' && *src >= '0' && *src <= '9')
                no = *src++ - '0';
            if (no < 0)
            {
                if (c == '\\' && (*src == '\\' || *src == '&'))
                    c = *src++;
                if (out)
                    out[len] = c;
                ++len;
            }
            else if (m_start[no] >= 0)
            {
                // Reached only for a set group; an unset group adds nothing.
                size_t n = (size_t)(m_end[no] - m_start[no]);
                if (out)
                    memcpy(out + len, m_pMatchText + m_start[no], n);
                len += n;
            }
        }
        if (out)
        {
            out[len] = '\0';
            return out;
        }
        // For "<&>" after a match of "ab", the first pass counts 4 and the block takes 5 bytes
        // with the NUL.
        need = len;
        out = (char*)malloc(need + 1);
        if (out == NULL)
            return NULL;
    }
    return out;
}
