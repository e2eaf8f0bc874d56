// The editor engine's text store: a doubly linked list of lines, the editor
// settings, the undo log, the keyword-colouring state and the file lock.
// Operations return 0 or the string-table id of a message (editor/editorres.h)
// and never throw. Heap texts handed out by the store come from malloc and
// are released with free().
#pragma once
#include <windows.h>
#include <stdlib.h>
#include "afx/string.h"
#include "afx/collections.h"
#include "editor/editorres.h"
#include "support/system/FileStamp.h"

class CWnd;
namespace vt { class SafeFileWriter; }
class TWKEditRegExp;
struct TWKEditLongWords;
struct TWKEditCommentStates;
struct TWKEditCommentPairStates;
struct TWKEditKeywordRuns;
struct TWKEditKeywordRun;
struct TWKEditSearchInfo;

// Column limit of a line, tabs expanded, line-end bytes one column each.
constexpr int TWK_MAX_COLUMNS = 16384;
// The columns a loaded line's text may span, whatever the file's line ends: room for the
// longest (a CR LF, which a save may write), so that the text read back after it is cut alike.
constexpr int TWK_MAX_TEXT_COLUMNS = TWK_MAX_COLUMNS - 2;

// Line flags (TWKEditLine::dwFlags).
enum : DWORD
{
    LINE_BOOKMARK = 0x4,
    LINE_APPMARK1 = 0x8,     // free for the application
    LINE_APPMARK2 = 0x10,    // free for the application
    LINE_SELSTART = 0x800,
    LINE_SELEND = 0x1000,
};

// Line-end types: 0 CR LF, 1 LF CR, 2 LF, 3 CR.
enum
{
    TWK_LINEEND_CRLF = 0,
    TWK_LINEEND_LFCR = 1,
    TWK_LINEEND_LF = 2,
    TWK_LINEEND_CR = 3,
};

// Longest text a line buffer holds: its capacity must fit in 16 bits. A line
// never comes near it (TWK_MAX_COLUMNS); asking for more fails as out of memory.
constexpr int TWK_MAX_LINE_SIZE = 0xFFFF - 31;

// One line; allocated zero-filled. pText holds the line's own line-end bytes.
// The capacity and the flags take 16 bits each, so that a node is five
// pointers long on 64-bit Windows: a million short lines cost a node each.
struct TWKEditLine
{
    TWKEditLine* pNext;
    TWKEditLine* pPrev;
    LPSTR pText;            // NUL-terminated; NULL only in a node made with size 0
    int nLength;            // bytes in pText, line end included
    WORD nCapacity;         // always greater than nLength
    WORD dwFlags;           // LINE_* bits
    int nLineNo;            // 1-based; valid after RenumberLines
    union
    {
        struct
        {
            WORD nSelStartCol;   // valid with LINE_SELSTART
            WORD nSelEndCol;     // valid with LINE_SELEND
        };
        DWORD dwSelCols;         // 0 clears both
    };
};
static_assert(sizeof(TWKEditLine) == 3 * sizeof(void*) + 16, "a line node is three pointers and four words");
static_assert((LINE_BOOKMARK | LINE_APPMARK1 | LINE_APPMARK2 | LINE_SELSTART | LINE_SELEND) <= 0xFFFF,
              "line flags fit in 16 bits");
static_assert(((TWK_MAX_LINE_SIZE + 31) & ~15) <= 0xFFFF, "the largest capacity fits in 16 bits");

// A position: a line and a byte offset (may lie right of the text).
struct TWKEditPos
{
    TWKEditLine* pLine;
    int nOffset;
};

// Undo record types (TWKEditUndoRecord::nType); there is no type 5.
enum TWKEditUndoType
{
    UNDO_CHAR_INSERTED = 1,
    UNDO_CHAR_DELETED = 2,
    UNDO_TEXT_DELETED = 3,
    UNDO_TEXT_INSERTED = 4,
    UNDO_LINE_SPLIT = 6,
    UNDO_LINES_JOINED = 7,
    UNDO_CHAR_OVERWRITTEN = 8,
    UNDO_COLUMN_DELETED = 9,
    UNDO_COLUMN_INSERTED = 10,
    UNDO_FILE_INSERTED = 11,
    UNDO_TEXT_REPLACED = 12,   // a Replace All too large for a record a replacement
    UNDO_TEXT_RELOADED = 13,   // the whole text replaced by the file's (LoadFile with bUndoable)
};

// One undo-log entry; nType is a TWKEditUndoType.
struct TWKEditUndoRecord
{
    int nType;
    int nStartLine;
    int nStartOffset;
    int nEndLine;
    int nEndOffset;
    BYTE chNew;
    BYTE chOld;
    BYTE bAfterSave;        // made at a save point or right after an Undo or Redo: one Undo stops before it
    DWORD dwGroup;
    LPSTR pszText;          // owned (malloc)
    int nAction;            // the command's TWKEditUndoAction; 0: named by nType
};

// What the command that made a record did, where its types do not tell (a replacement is a
// deletion and an insertion); set for a command's records by TWKEditUndoActionScope.
enum TWKEditUndoAction
{
    UNDO_ACTION_BY_TYPE = 0,
    UNDO_ACTION_REPLACE = 1,
    UNDO_ACTION_DELETE = 2,   // a selection deleted by Delete or Backspace: nothing went to the clipboard
};

constexpr int TWK_UNDO_SIZE = 2048;
constexpr int TWK_UNDO_DROP = 512;

// Keyword table slot (4096 of them, open addressing).
struct TWKEditKeywordSlot
{
    char szWord[24];        // empty first byte: free slot
    int nWordLen;
    COLORREF crColor;       // 0xFFFFFFFF until looked up
};

constexpr int TWK_KEYWORD_SLOTS = 4096;

// An extra comment delimiter pair (an element of m_arrCommentPairs).
struct TWKEditCommentPair
{
    CString strOpen;
    CString strClose;
};

// One replacement of ReplaceRanges: the range (from before to, on the lines
// of the text as it stands) and the text that takes its place.
struct TWKEditReplacement
{
    TWKEditPos from;
    TWKEditPos to;
    LPCSTR pszText;
};

// Ranges found in one pass over a text that has not changed since, in text
// order and not overlapping, each with a text of its own or none (the
// caller's common text then). Kept compactly: a Replace All may find one on
// each of a million lines.
class TWKEditMatchList
{
public:
    TWKEditMatchList() = default;
    TWKEditMatchList(const TWKEditMatchList&) = delete;
    TWKEditMatchList& operator=(const TWKEditMatchList&) = delete;
    ~TWKEditMatchList() { free(m_pData); }
    // FALSE when memory runs out (the list stays as it was).
    BOOL Add(TWKEditPos from, TWKEditPos to, LPCSTR pszText = NULL);
    int GetCount() const { return m_nCount; }

private:
    friend class TWKEdit;
    BYTE* m_pData = NULL;
    size_t m_nSize = 0, m_nCapacity = 0;
    int m_nCount = 0;
    TWKEditLine* m_pFirstLine = NULL;   // the first range's line
    int m_nFirstLine = 0;
    int m_nLastLine = 0;                // the line the last range ends on
};

class TWKEdit
{
public:
    TWKEdit();
    virtual ~TWKEdit();

    // --- virtual operations, slot order ---
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModified(BOOL bModified) { m_bModified = bModified; }
    virtual void SetLockFiles(BOOL bLock) { m_bLockFiles = bLock; }
    virtual BOOL GetLockFiles() { return m_bLockFiles; }
    virtual void SetReadOnly(BOOL bReadOnly) { m_bReadOnly = bReadOnly; }
    virtual BOOL IsReadOnly() { return m_bReadOnly; }
    virtual void SetWordWrap(BOOL bWrap) { m_bWordWrap = bWrap; }
    virtual BOOL GetWordWrap() { return m_bWordWrap; }
    virtual void SetInsertMode(BOOL bInsert) { m_bInsertMode = bInsert; }
    virtual BOOL GetInsertMode() { return m_bInsertMode; }
    virtual void SetTabSize(int nTabSize) { m_nTabSize = ValidTabSize(nTabSize); }
    virtual int GetTabSize() { return m_nTabSize; }
    // Keyword colouring (defined with the colouring code).
    virtual int FindCommentStart(LPSTR pszText, int nCount, int* pnPair);
    virtual int FindCommentEnd(LPSTR pszText, int nCount, int nPair);
    virtual int GetNextColorRun(LPSTR* ppScan, int* pnStart, int* pnEnd);
    virtual int LoadKeywords();
    virtual int IsInCommentPair(TWKEditLine* pLine, LPSTR pszOpen, LPSTR pszClose, LPSTR pszOther);
    virtual int IsInComment(TWKEditLine* pLine, int* pnPair);
    virtual int LoadChromaSettings();
    // What a save writes for a line: the count of its bytes written and, in *ppszEnd, a line
    // end written after them (NULL: none). A store that writes its line ends in another form
    // changes them on the way out, never in the text. Here: the line as it is held.
    virtual int GetSaveBytes(const TWKEditLine* pLine, LPCSTR* ppszEnd)
    {
        *ppszEnd = NULL;
        return pLine->nLength;
    }

    // --- construction and settings ---
    // A tab size below 1 would divide by zero in every column computation;
    // one far above a screen's width makes every line wrap and the column
    // arithmetic overflow: 4 below 1, 64 above 64.
    static int ValidTabSize(int nTabSize) { return nTabSize < 1 ? 4 : nTabSize > 64 ? 64 : nTabSize; }
    void Initialize();
    void FreeAll();
    void SetProfileSection(CString strSection) { m_strSection = strSection; }
    int LoadSettings();
    void SetLineEndType(int nType);
    int GetLineEndType() const { return m_nLineEndType; }
    int GetLineEndLength() const { return m_nLineEndLen; }
    // The widest a line may become by an edit, its line end included: its text within the
    // columns a loaded line's text may span, so that no line is cut again when it is read back.
    int GetMaxLineWidth() const { return TWK_MAX_TEXT_COLUMNS + m_nLineEndLen; }

    // --- line list (no undo, no modified flag, no m_nLineCount) ---
    static TWKEditLine* NewLine(int nSize);
    static int FreeLine(TWKEditLine* pLine);
    static int FreeLines(TWKEditLine* pLine);
    int InsertLineAfter(TWKEditLine* pNew, TWKEditLine* pAfter);
    int InsertLineBefore(TWKEditLine* pNew, TWKEditLine* pBefore);
    static int UnlinkLine(TWKEditLine* pLine);
    static TWKEditLine* GetFirstLine(TWKEditLine* pLine, int* pnIndex = NULL);
    static TWKEditLine* GetLastLine(TWKEditLine* pLine);
    TWKEditLine* GetFirstLine() { return GetFirstLine(m_pFirstLine); }
    TWKEditLine* GetLine(int nLine);
    static int GetLineNo(TWKEditLine* pLine) { return pLine ? pLine->nLineNo : 0; }
    static int RenumberLines(TWKEditLine* pLine);
    // Numbers the line and those after it, going on from the line before
    // (whose number must be right); returns the last number. The primitives
    // that add or remove lines renumber only from where they changed them.
    static int RenumberFrom(TWKEditLine* pLine);
    static int GrowLine(TWKEditLine* pLine, int nSize);
    static void* AllocZeroed(size_t nBytes);
    int GetLineCount() const { return m_nLineCount; }

    // --- selection marks (LINE_SELSTART, LINE_SELEND and their columns) ---
    // The window sets and clears them only through these, so that the store
    // knows how many lines may still carry one: clearing them all stops
    // after the last of them and walks nothing when there is none. A marked
    // line that an edit frees stays counted: at worst one walk to the end.
    void SetSelectionMark(TWKEditLine* pLine, WORD wMark, int nCol);
    void ClearLineSelectionMarks(TWKEditLine* pLine);
    // LINE_SELSTART and its column only.
    void ClearSelectionStart(TWKEditLine* pLine);
    void ClearAllSelectionMarks();
    int GetMarkedLineCount() const { return m_nMarkedLines; }

    // --- positions and columns ---
    int OffsetToColumn(TWKEditLine* pLine, int nOffset);
    int ColumnToOffset(TWKEditLine* pLine, int nColumn);
    int CountColumns(LPCSTR pszText, int nCount);
    int GetFitLength(LPCSTR pszText);
    static int IsPosAtOrBefore(TWKEditPos a, TWKEditPos b);
    int IsWordChar(UINT ch);
    // nLength less the line end when the line ends with the store's sequence
    // (inline: every edit of a line asks). Both bytes of a two-byte sequence
    // count: a line may end in a lone CR that is its text.
    int VisibleEnd(TWKEditLine* pLine)
    {
        if (!pLine || !pLine->pText)
            return 0;
        int n = pLine->nLength;
        if (n >= m_nLineEndLen && pLine->pText[n - m_nLineEndLen] == m_szLineEnd[0] &&
            (m_nLineEndLen < 2 || pLine->pText[n - 1] == m_szLineEnd[1]))
            return n - m_nLineEndLen;
        return n;
    }

    // --- file load and save ---
    // Once the file is open its text replaces the store's; the undo log starts empty unless
    // the file holds the same text, line ends aside. With bUndoable a text that differs is
    // then the log's one record: Undo gives back the text held before, line ends and all.
    int LoadFile(LPCSTR pszPath, BOOL bUndoable = FALSE);
    // With pExpect: the file is replaced only while it still has that write time and size
    // (the file as the caller last saw it); a change made meanwhile, even while the new file
    // was being written, stays and gives vt::kErrorChangedOutside.
    int SaveFile(LPCSTR pszPath, const C_FileStamp* pExpect = NULL);
    int RenameFile(LPCSTR pszOldPath, LPCSTR pszNewPath);
    // With pbWrapped: the long-line notice is not shown but said there (LoadFile shows it).
    int ReadLines(HANDLE hFile, int nChunkSize, BOOL* pbWrapped = NULL);
    // NULL for an empty text; *pnError (when given) gets 22579 when memory ran out.
    TWKEditLine* BuildLines(LPCSTR pszText, int* pnError = NULL);
    static int DetectLineEndType(LPSTR pszText, int nCount);
    // Returns the new length, or -1 (buffer untouched) when memory runs out.
    static int ConvertLineEnds(LPSTR* ppBuffer, int nCount, int nType);
    static int CheckNulls(LPCSTR pszText, int nCount, int nPrevious);
    // Whether a line-end byte and the CR or LF after it are one line end in a
    // text of the type: CR LF always, LF CR in type 1; two equal bytes (a
    // blank line written LF LF by another system) are two.
    static bool IsLineEndPair(char a, char b, int nType)
    {
        return (a == '\r' && b == '\n') || (nType == TWK_LINEEND_LFCR && a == '\n' && b == '\r');
    }

    // --- editing primitives ---
    int InsertChar(TWKEditPos pos, char ch, BOOL bInsert, BOOL bUndo);
    int DeleteChar(TWKEditPos pos, BOOL bUndo);
    int DeleteChars(TWKEditPos pos, int nCount, BOOL bUndo);
    int InsertString(TWKEditPos pos, LPCSTR pszText, BOOL bInsert, BOOL bUndo);
    int InsertText(TWKEditPos pos, LPCSTR pszText, int nLength, BOOL bUndo, int* pnOutLength = NULL);
    int InsertColumnText(TWKEditPos pos, LPCSTR pszText, int nLength, BOOL bUndo);
    int DeleteRange(TWKEditPos from, TWKEditPos to, BOOL bUndo);
    int DeleteColumn(TWKEditPos a, TWKEditPos b, BOOL bUndo);
    int SplitLine(TWKEditPos pos, BOOL bUndo);
    int JoinLine(TWKEditPos pos, BOOL bUndo);
    int PadToPosition(TWKEditPos* pPos, BOOL bUndo);
    int InsertFile(TWKEditPos* pPos, LPCSTR pszPath, BOOL bUndo);
    LPSTR CopyRange(TWKEditPos from, TWKEditPos to);
    LPSTR CopyColumn(TWKEditPos a, TWKEditPos b);
    static LPSTR ExpandTabsCopy(LPCSTR pszText, int nCount, int nTabSize, int nLineEndLen, int* pnOutLength);
    // Display width of a line after nCount bytes are put in at nOffset (the
    // line filled up to it first): the part before, the text and, with
    // bWithRest, the line's bytes from the offset on. A NULL line is empty.
    int WidthWithInsert(TWKEditLine* pLine, int nOffset, LPCSTR pszText, int nCount, BOOL bWithRest);
    int AdvanceColumns(int nColumn, LPCSTR pszText, int nCount);
    // 22578 when a text in the store's line ends, put in at the position,
    // would make a line wider than the column limit.
    int CheckInsertWidth(TWKEditPos pos, LPCSTR pszText, int nLength);
    // The same for the text taking the place of the range from..to.
    int CheckReplaceWidth(TWKEditPos from, TWKEditPos to, LPCSTR pszText, int nLength);

    // --- replacing (find and replace) ---
    // The range a search match of nMatch bytes at pos stands for: a match
    // that covers a byte of a line end takes the whole line end (the lines
    // join), as a selection over it would.
    void MatchRange(TWKEditPos pos, int nMatch, TWKEditPos* pFrom, TWKEditPos* pTo);
    // Replaces a range by a text that may hold line ends: the lines split as
    // InsertText splits them. 22578, before anything changes, when a line
    // would pass the column limit. *pEnd (when given) gets the end of the
    // text put in.
    int ReplaceRange(TWKEditPos from, TWKEditPos to, LPCSTR pszText, BOOL bUndo, TWKEditPos* pEnd = NULL);
    // Replaces ranges given in text order, not overlapping, each by its text,
    // from the first on. Each replacement is one undo group (Undo takes back
    // the last first); when the log could not keep them all, the whole
    // change is one record. A range that would make a line too
    // long is left as it is. Returns 0 or the first refusal, which ends the
    // run; *pnDone gets the ranges replaced, *pEnd the end of the last one's
    // text (a NULL line when none was replaced).
    int ReplaceRanges(const TWKEditReplacement* pRanges, int nCount, BOOL bUndo, int* pnDone, TWKEditPos* pEnd);
    // ReplaceRanges for the ranges of a list, those without a text of their
    // own by pszText.
    int ReplaceMatches(const TWKEditMatchList& list, LPCSTR pszText, BOOL bUndo, int* pnDone, TWKEditPos* pEnd);

    // --- undo log ---
    int AddUndoRecord(const TWKEditUndoRecord* pRec, LPCSTR pszText);
    void SetUndoGroup(BOOL bOpen);
    DWORD GetUndoGroup() const { return m_dwUndoGroup; }
    // A group id that no neighbouring record carries, so that two groups
    // opened within one clock tick are still undone one at a time.
    DWORD NewUndoGroupId();
    // 1 when something was undone (redone); 0 when there was nothing to, or
    // when a replay failed: the text and the position are then as before
    // the call, and GetReplayError gives the reason (0 for nothing to do).
    int Undo();
    int Redo();
    int GetReplayError() const { return m_nReplayError; }
    // TRUE when one Undo or Redo takes the neighbouring records a and b (b the
    // newer) together: the same non-zero group, or a run of one-character
    // records of one kind on one line, with no save point between them.
    static BOOL IsUndoChained(const TWKEditUndoRecord& a, const TWKEditUndoRecord& b);
    // The line numbered nLine on which the last Undo or Redo replayed its
    // last record, when that record kept the lines as they were (what
    // GetLine(nLine) gives then, without the walk); NULL otherwise. Known
    // until the text changes again.
    TWKEditLine* GetReplayedLine(int nLine) const;
    // A line whose number is known (a window's caret line), from which the
    // next Undo or Redo finds the lines of its records instead of walking
    // from the head; it holds only for that one call.
    void SetLineHint(TWKEditLine* pLine, int nLine) { m_pHintLine = pLine, m_nHintLine = nLine; }
    // Whether the last Undo or Redo kept the lines as they were (the line
    // count and numbers stand).
    BOOL LastReplayKeptLines() const { return m_bReplayKeptLines; }
    void ResetUndo();
    void FreeUndo();
    int GetUndoPos() const { return m_nUndoPos; }
    int GetUndoCount() const { return m_nUndoCount; }
    const TWKEditUndoRecord* GetUndoRecord(int nIndex) const
    { return nIndex >= 0 && nIndex < TWK_UNDO_SIZE && m_pUndo ? &m_pUndo[nIndex] : NULL; }

    // --- keyword colouring (defined with the colouring code) ---
    int AddCommentPair(CString strOpen, CString strClose);
    void LoadCharTables();
    int BuildKeywordTable(TWKEditKeywordSlot* pTable, LPCSTR pszKeyList);
    void FreeKeywords();
    static int HashKeyword(LPCSTR pszWord, int nLength);
    LPSTR GetNextWord(LPSTR pszText, int* pnLength);
    COLORREF GetKeywordColor(LPCSTR pszWord);
    static COLORREF ParseColor(LPCSTR pszColor);
    static void FormatColor(COLORREF cr, LPSTR pszBuffer);
    LPSTR FindString(LPSTR pszPattern, LPSTR pszText, int nCount);
    static LPSTR FindLastString(LPCSTR pszPattern, LPCSTR pszText, int nCount);
    static int IsInQuotes(LPCSTR pszText, LPCSTR pszPos);
    // The comment states the walks found are kept, and looked at again after
    // the text changes: the editing primitives, Undo, Redo and loading say so
    // themselves; code that changes lines by hand (their text, or the list)
    // calls this. A kept state holds while the lines its walk read are as
    // they were, so an edit costs the next paint the states from the edited
    // line down.
    void NoteTextChange() { ++m_dwTextChanges; }
    // Forgets every kept comment state: the next walks work each out afresh.
    void FreeCommentStates();
    // Lines whose comment state the walks worked out, since the store was
    // made: a paint that finds every answer kept adds none.
    LONG GetCommentLinesWorked() const { return m_nCommentLinesWorked; }
    // The keyword runs of a line's text (NUL-ended: the raw line or its
    // expansion) as GetNextColorRun finds them, each with the colour it sets,
    // to the text's end. They are kept per line between paints and found
    // again only when the text given differs from the one kept or the keyword
    // settings changed; *ppRuns holds until the next call. A NULL line keeps
    // nothing.
    int KeywordRunsOf(TWKEditLine* pLine, LPSTR pszText, const TWKEditKeywordRun** ppRuns);
    // Lines whose keywords were looked up, since the store was made: a paint
    // of rows as they were adds none.
    LONG GetKeywordLinesWorked() const { return m_nKeywordLinesWorked; }

    // --- text search (defined with the search code) ---
    int Search(TWKEditPos* pPos, TWKEditPos limit, TWKEditSearchInfo* pInfo);
    // The plain-text matches a search never reaches: those across the join of two pieces of
    // a line too long for one (a piece has no line end and a line after it). At most one a
    // join, one clear of the last match a forward search takes in the piece before it.
    // A regular expression's: 0 (its matches are a line's own).
    int CountMatchesAcrossPieces(TWKEditSearchInfo* pInfo);
    LPSTR RegexFind(TWKEditSearchInfo* pInfo, LPSTR pszText, TWKEditRegExp* pRegExp);
    static LPSTR FindFirstExact(LPCSTR pszPattern, LPCSTR pszText, int nCount);
    static LPSTR FindLastExact(LPCSTR pszPattern, LPCSTR pszText, int nCount);
    static int HasRegexChars(LPCSTR pszText);

private:
    // Initialize's work but the marks and the settings: an empty first line, no undo.
    void StartText();
    // The settings as LoadSettings reads them, through this class's own operations: a store
    // being made is no derived store yet. LoadSettings calls the virtual ones.
    void LoadOwnSettings();
    void ReadLineEndType();
    // The profile's settings but the colouring's; answers the stored tab size.
    int ReadEditSettings();
    // LoadChromaSettings' and LoadKeywords' own work.
    void ReadChromaSettings();
    int BuildKeywordTable();
    // Settings from the application's profile (defaults without an application).
    static int ProfileInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault);
    static CString ProfileString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault);
    TWKEditLine* BuildLinesEx(LPCSTR pszText, int nLength, BOOL* pbNoticeShown, int* pnError,
                              TWKEditLine** ppLast, BOOL bHoldNotice = FALSE);
    // Lines of a text as the store held them (an undo record's): only the store's own
    // sequence ends a line, any other CR or LF stays text. *pnError: 0 or IDS_TWK_NOMEMORY.
    TWKEditLine* BuildHeldLines(LPCSTR pszText, int nLength, int* pnError, TWKEditLine** ppLast);
    // Reading a file in chunks (ReadLines).
    static int ReadChunk(HANDLE hFile, LPSTR pBuffer, int nChunkSize, int* pnRead);
    int SetTypeFromFirstChunk(HANDLE hFile, LPSTR pBuffer, int nRead, BOOL bFull);
    static int TypeFromLineEndAhead(HANDLE hFile);
    int MendSplitLineEnd(TWKEditLine** ppLast, LPCSTR pszNext, int* pnUsed);
    int ReplaceByChain(TWKEditLine* pLine, TWKEditLine* pChain, TWKEditLine** ppLast);
    int AppendChunk(TWKEditLine** ppLast, LPSTR pszText, int nLength, BOOL* pbNotice, BOOL bHoldNotice);
    DWORD WriteLines(vt::SafeFileWriter& out);
    void CloseLockedFile();
    // A word of the table's length or longer: a keyword of the keyword
    // section, and its colour (asked of the file once per word).
    BOOL LookUpLongWord(LPCSTR pszWord, COLORREF* pcr);
    // GetNextWord and GetNextColorRun with the text's NUL and the end of its
    // words (the line end left out) worked out by the caller: a line's runs
    // are found in one pass, not one strlen of the rest per word.
    LPCSTR WordsEnd(LPCSTR pszText, LPCSTR pszNul);
    LPSTR NextWordIn(LPSTR pszText, LPCSTR pszNul, LPCSTR pszEnd, int* pnLength);
    int NextColorRunIn(LPSTR* ppScan, LPCSTR pszNul, LPCSTR pszEnd, int* pnStart, int* pnEnd);
    void FreeLongWords();
    // A column block deleted by its columns (what a selection shows), or by
    // the byte width a column insert put in (its undo).
    int DeleteBlock(TWKEditPos a, TWKEditPos b, BOOL bUndo, BOOL bByteWidth);
    // Line chains (defined with the line list).
    static void Link(TWKEditLine* pLast, TWKEditLine* pNew);
    static void LinkChain(TWKEditLine* pTail, TWKEditLine* pChain);
    // InsertText; with bHeld the text is as the store held it (BuildHeldLines), not converted.
    int InsertTextEx(TWKEditPos pos, LPCSTR pszText, int nLength, BOOL bUndo, int* pnOutLength, BOOL bHeld);
    // The bytes of a stream range as the lines hold them, NUL-terminated (CopyRange less its
    // CR LF); *pnLength gets their count. NULL when memory runs out.
    LPSTR CopyHeldRange(TWKEditPos from, TWKEditPos to, size_t* pnLength = NULL);
    // Pieces of InsertText.
    int FillForInsert(TWKEditPos* pPos, int* pnFillFrom, LPSTR* ppszFill);
    int SpliceChain(TWKEditPos pos, TWKEditLine* pChain, TWKEditLine* pLast, BOOL bLastHasEnd);
    void RecordInsertedText(int nLine, int nFillFrom, LPCSTR pszFill, int nTextOffset, LPCSTR pszText,
                            int nLastLength, int nChainLines, BOOL bLastHasEnd);
    // AddUndoRecord taking pszOwned (malloc'd, freed here in any case) as the
    // record's text instead of a copy of pszText.
    int AddUndoRecordEx(const TWKEditUndoRecord* pRec, LPCSTR pszText, LPSTR pszOwned);
    // Puts a record whose text is owned already at the undo position.
    void StoreUndoRecord(const TWKEditUndoRecord& r);
    // A column insert's record holds the texts of the lines it changed,
    // before and after (line images).
    static size_t LineImageSize(TWKEditLine* pLine, int nLines);
    static size_t WriteLineImage(LPSTR pOut, TWKEditLine* pLine, int nLines);
    void ReplaceWithLineImage(int nStartLine, int nLines, LPCSTR pImage);
    // The record of a load that replaced the lines from pOld (of line-end type nOldType) by
    // the ones held now: both texts as line images, the types in chOld and chNew.
    void RecordReload(TWKEditLine* pOld, int nOldType);
    // The replacements of a list one after the other from the first, as one
    // record of type 12 (when bUndo); results as ReplaceRanges.
    int ReplaceMatchesInOneRecord(const TWKEditMatchList& list, LPCSTR pszText, BOOL bUndo, int* pnDone,
                                  TWKEditPos* pEnd);
    // Each replacement one undo group (when bUndo), from the first on.
    int ReplaceRangesGrouped(const TWKEditReplacement* pRanges, int nCount, BOOL bUndo, int* pnDone,
                             TWKEditPos* pEnd);
    // Replays a type-12 record: Redo puts the texts in again, Undo the texts
    // they replaced. Every line it changes is made first, then all are put
    // in place at once: 0, or IDS_TWK_NOMEMORY with the text as it was.
    int ReplayReplacements(const TWKEditUndoRecord& rec, BOOL bRedo);
    // 0, or the code of a replayed primitive that failed (memory, the
    // column limit); the others' codes are ignored as they always were.
    int ReplayUndo(const TWKEditUndoRecord& rec);
    int ReplayRedo(const TWKEditUndoRecord& rec);
    // Undo (bRedo FALSE) or Redo: one record or chain; a failure puts back
    // what the call had replayed and leaves the position.
    int Replay(BOOL bRedo);
    // While Undo or Redo replays records that keep the lines as they are, a
    // run of them on one line finds it once.
    TWKEditPos PosOf(int nLine, int nOffset);
    // A copy of nLength bytes of the text (up to a NUL) with this store's line
    // ends; *pnLength gets the copy's length. 0 or IDS_TWK_NOMEMORY.
    int CopyWithStoreLineEnds(LPCSTR pszText, int* pnLength, LPSTR* ppszCopy);
    // How many CR or LF bytes end the text that the line builder keeps as the
    // last line's text (the first half of a two-byte line end a read chunk may
    // have split); 0 when none does.
    int LoneLineEndTail(LPCSTR pszText, int nLength) const;
    // Ends a copy of nLength bytes and gives it CR LF line ends; frees it and
    // returns NULL when memory runs out.
    LPSTR FinishCopy(LPSTR pszOut, size_t nLength);
    int CheckColumnWidth(TWKEditPos pos, TWKEditLine* pBlock, int nWidth);
    // JoinLine; without bCheckWidth the caller has measured the joined line
    // exactly (JoinLine's own test counts the first line's line end too).
    int JoinLineEx(TWKEditPos pos, BOOL bUndo, BOOL bCheckWidth);
    // Marks a change of the text; a change no record describes (outside
    // Undo and Redo) makes the save point unreachable.
    void NoteChange();

public:
    CPtrArray m_arrCommentPairs;          // TWKEditCommentPair*, owned
    TWKEditLine* m_pFirstLine;
    TWKEditUndoRecord* m_pUndo;           // TWK_UNDO_SIZE records, owned
    BOOL m_bAutoIndent;
    int m_nBookmarkCount;
    int m_nUndoPos;
    DWORD m_dwUndoGroup;
    int m_nUndoAction;                    // TWKEditUndoAction given to new records
    int m_nUndoCount;
    HANDLE m_hLockedFile;                 // NULL when no lock is held
    // Last write time and size of the file LoadFile read, taken from its handle before
    // the first byte (a change made during the load counts as one), or of the file SaveFile
    // wrote, from the handle that wrote it; zero when unknown.
    FILETIME m_ftLoadedWrite;
    ULONGLONG m_nLoadedSize;
    int m_nLineEndLen;
    char m_szLineEnd[3];
    BOOL m_bInComment;
    int m_nLineCount;
    BOOL m_bModified;
    BOOL m_bReadOnly;
    BOOL m_bWordWrap;
    int m_nTabSize;
    BOOL m_bKeepTabs;
    BOOL m_bShowTabs;
    BOOL m_bInsertMode;
    BOOL m_bLockFiles;
    int m_nLineEndType;
    CString m_strFontName;
    int m_nFontSize;
    int m_nFontWeight;
    BOOL m_bFontItalic;
    int m_nCharSet;
    BOOL m_bChroma;
    BOOL m_bCaseSensitive;
    COLORREF m_crKeyword;
    COLORREF m_crQuote;
    COLORREF m_crComment;
    COLORREF m_crDefaultText;
    COLORREF m_crBackground;
    CString m_strSection;
    CString m_strKeywordFile;
    CWnd* m_pFocusWnd;                    // not owned
    DWORD m_ExtraWordChars[256];
    DWORD m_TerminatorChars[256];
    DWORD m_StartChars[256];
    LPSTR m_pFoldBuffer;                  // owned
    TWKEditKeywordSlot* m_pKeywordTable;  // TWK_KEYWORD_SLOTS slots, owned
    char m_szCommentStart1[16];
    char m_szCommentEnd1[16];
    char m_szCommentStart2[16];
    char m_szCommentEnd2[16];
    CString m_strKeywordsKey;
    // The undo position at which the text equals the file; -1 when no
    // position does any more.
    int m_nSavedUndoPos;

private:
    // The undo position an Undo or Redo left, -1: none since the log began. What is
    // typed there is a step of its own, not the end of the step given back.
    int m_nReplayedUndoPos;
    // Whether a chain of lines ending in pszEnd shows the text held now, line ends aside.
    BOOL SameVisibleText(TWKEditLine* pOther, int nEndLen, LPCSTR pszEnd) const;
    // Change tracking of the outermost primitive that runs.
    friend class TWKEditChangeScope;
    int m_nChangeDepth;
    BOOL m_bTextChanged;
    BOOL m_bReplaying;
    int m_nRecordsAdded;
    int m_nScopeRecords;
    TWKEditLine* m_pReplayLine;
    int m_nReplayLineNo;
    int m_nMarkedLines;   // lines that may carry a selection mark
    TWKEditLongWords* m_pLongWords;   // owned; NULL until a long word is met
    TWKEditCommentStates* m_pCommentStates;   // owned; NULL until a comment walk
    DWORD m_dwTextChanges;
    LONG m_nCommentLinesWorked;
    // The kept states of one delimiter pair, emptied when the comment
    // settings changed since they were found.
    TWKEditCommentPairStates& CommentStatesOf(LPCSTR pszOpen, LPCSTR pszClose, LPCSTR pszOther);
    TWKEditKeywordRuns* m_pKeywordRuns;   // owned; NULL until a line is coloured
    LONG m_nKeywordLinesWorked;
    void FreeKeywordRuns();
    TWKEditLine* m_pHintLine;   // SetLineHint, during one Undo or Redo
    int m_nHintLine;
    BOOL m_bReplayKeptLines;
    int m_nReplayError;
    BOOL m_bReplacementsMovedLines;   // the last type-12 replay added or removed lines
};

// Gives the records made while it lives the action of the command making them; an inner one
// gives the outer one's back.
class TWKEditUndoActionScope
{
public:
    TWKEditUndoActionScope(TWKEdit* pEdit, int nAction) : m_pEdit(pEdit), m_nOuter(pEdit ? pEdit->m_nUndoAction : 0)
    {
        if (m_pEdit)
            m_pEdit->m_nUndoAction = nAction;
    }
    ~TWKEditUndoActionScope()
    {
        if (m_pEdit)
            m_pEdit->m_nUndoAction = m_nOuter;
    }
    TWKEditUndoActionScope(const TWKEditUndoActionScope&) = delete;
    TWKEditUndoActionScope& operator=(const TWKEditUndoActionScope&) = delete;

private:
    TWKEdit* m_pEdit;
    int m_nOuter;
};
