// Reporting texts as a message box, an output record or on the standard output.
#pragma once
#include <windows.h>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include "afx/printf.h"

// Owner of the main-window boxes; the main frame stores itself here when created.
extern HWND g_hMainWnd;

// Message modes: where a report goes.
enum {
    CU_MSG_NONE = 0,
    CU_MSG_BOX = 1,
    CU_MSG_RECORD = 2,
    CU_MSG_STDOUT = 3,
};

// Record kinds.
enum {
    CU_REC_PLAIN = 0,
    CU_REC_MESSAGE = 1,
    CU_REC_WARNING = 2,
    CU_REC_ERROR = 3,
    CU_REC_HIGHLIGHT = 6,
    CU_REC_START_LOG = 10,
    CU_REC_WRITE_LOG = 11,
};

// Sent with WM_USER+100 (wParam 0, lParam the record); the receiver copies it before returning.
#define CU_WM_MESSAGE_RECORD (WM_USER + 100)
// A run of records in one message (wParam the count, lParam the first of that many in a
// row), taken as that many CU_WM_MESSAGE_RECORDs in turn; the receiver copies them.
#define CU_WM_MESSAGE_RECORDS (WM_USER + 110)

struct tagMessageRecord {
    int32_t kind;
    char fileName[256];
    int32_t line;
    char text[256];
    uint32_t receiverWord;   // for the receiver's own use; senders leave it alone
};
static_assert(sizeof(tagMessageRecord) == 524, "output record is 524 bytes");
static_assert(offsetof(tagMessageRecord, line) == 260 && offsetof(tagMessageRecord, text) == 264 &&
              offsetof(tagMessageRecord, receiverWord) == 520, "output record layout");

// A record whose file path or text is longer than its fields hold: the record as ever (fields
// cut at 255 characters), then the whole path (up to the 259 characters a path may have) and
// the whole text. Sent with wParam CU_RECORD_LONG; a receiver that knows only the record reads
// its head and finds the cut fields there.
#define CU_RECORD_LONG 28
constexpr int CU_LONG_TEXT_SIZE = 1024;
struct tagLongMessageRecord {
    tagMessageRecord record;
    char filePath[MAX_PATH];
    char text[CU_LONG_TEXT_SIZE];
};

// Fills a record and its long form; TRUE when a field of the record lost characters (the long
// form is the one to send). Inline: the components build records without this library.
inline BOOL FillLongMessageRecord(tagLongMessageRecord& rec, int kind, const char* file, int line, const char* text)
{
    memset(&rec, 0, sizeof(rec));
    rec.record.kind = kind;
    rec.record.line = line;
    file = file ? file : "";
    text = text ? text : "";
    lstrcpynA(rec.record.fileName, file, sizeof(rec.record.fileName));
    lstrcpynA(rec.record.text, text, sizeof(rec.record.text));
    lstrcpynA(rec.filePath, file, sizeof(rec.filePath));
    lstrcpynA(rec.text, text, sizeof(rec.text));
    return lstrlenA(file) >= static_cast<int>(sizeof(rec.record.fileName)) ||
           lstrlenA(text) >= static_cast<int>(sizeof(rec.record.text));
}

// The whole file path and text of a record that came with a record message's wParam.
inline std::string MessageRecordFile(WPARAM wParam, const tagMessageRecord* rec)
{
    if (wParam == CU_RECORD_LONG)
        return std::string(reinterpret_cast<const tagLongMessageRecord*>(rec)->filePath,
                           strnlen(reinterpret_cast<const tagLongMessageRecord*>(rec)->filePath, MAX_PATH - 1));
    return std::string(rec->fileName, strnlen(rec->fileName, sizeof(rec->fileName) - 1));
}
inline std::string MessageRecordText(WPARAM wParam, const tagMessageRecord* rec)
{
    if (wParam == CU_RECORD_LONG)
        return std::string(reinterpret_cast<const tagLongMessageRecord*>(rec)->text,
                           strnlen(reinterpret_cast<const tagLongMessageRecord*>(rec)->text, CU_LONG_TEXT_SIZE - 1));
    return std::string(rec->text, strnlen(rec->text, sizeof(rec->text) - 1));
}

class C_CUMsgHandler {
public:
    C_CUMsgHandler() : m_hWnd(nullptr) {}
    virtual ~C_CUMsgHandler() {}

    HWND SetWindow(HWND hWnd) { m_hWnd = hWnd; return hWnd; }

    int ShowMessage(UINT mode, UINT captionId, UINT textId, UINT styleOrKind, ...);
    int ShowMessageText(UINT mode, const char* caption, const char* format, UINT styleOrKind, ...) AFX_PRINTF(4, 6);
    int MessageBoxId(UINT captionId, UINT textId, UINT style, ...);
    int MessageBoxIdV(UINT captionId, UINT textId, UINT style, va_list args);
    int MessageBoxText(const char* caption, const char* format, UINT style, ...) AFX_PRINTF(3, 5);
    LRESULT SendRecord(int kind, UINT textId, ...);
    LRESULT SendRecordV(int kind, UINT textId, va_list args);
    LRESULT SendRecordText(int kind, const char* format, ...) AFX_PRINTF(3, 4);
    LRESULT SendRecordTextV(int kind, const char* format, va_list args) AFX_PRINTF(3, 0);
    BOOL PrintMessageV(UINT destination, UINT captionId, UINT textId, int kind, va_list args);

private:
    HWND m_hWnd;
};

extern C_CUMsgHandler g_MsgHandler;

int MessageBoxById(HWND owner, UINT captionId, UINT textId, UINT style, ...);
int MessageBoxByIdV(HWND owner, UINT captionId, UINT textId, UINT style, va_list args);
// The same (every box shows a long path whole, broken after its backslashes).
int PathBoxById(HWND owner, UINT captionId, UINT textId, UINT style, ...);
int MessageBoxText(HWND owner, const char* caption, const char* format, UINT style, ...) AFX_PRINTF(3, 5);
int MessageBoxTextV(HWND owner, const char* caption, const char* format, UINT style, va_list args) AFX_PRINTF(3, 0);
int MainMessageBoxById(UINT textId, UINT style, ...);
int MainMessageBoxByIdV(UINT textId, UINT style, va_list args);
int MainMessageBoxText(const char* format, UINT style, ...) AFX_PRINTF(1, 3);
int MainMessageBoxTextV(const char* format, UINT style, va_list args) AFX_PRINTF(1, 0);
LRESULT SendMessageRecordById(HWND hWnd, int kind, UINT textId, ...);
LRESULT SendMessageRecordByIdV(HWND hWnd, int kind, UINT textId, va_list args);
LRESULT SendMessageRecord(HWND hWnd, int kind, const char* text, const char* fileName, int line);
BOOL PrintMessageText(UINT destination, const char* caption, const char* text, int kind);
void DebugTrace(const char* format, ...) AFX_PRINTF(1, 2);

// A reporting text: formatted (from a format or the text of a string id) and cut at 511 characters.
std::string FormatReportTextV(const char* format, va_list args);
std::string LoadReportTextV(UINT textId, va_list args);
// A box's text: the same, whole.
std::string LoadBoxTextV(UINT textId, va_list args);
void DebugTraceV(const char* format, va_list args) AFX_PRINTF(1, 0);
