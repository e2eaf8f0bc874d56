/*
 * Routes a request to open a file to one of a list of known programs, and hands it across
 * processes. Open picks the program by the file's extension or by its name. Deliver then works
 * under a named mutex common to every process. It either copies the request into a slot of a named
 * shared-memory table or writes the path to OpenFile.ini beside the program. It then posts a
 * message to the program's window, found by title, and starts the program when needed. The
 * receiving process passes the slot from that message to TakeRequest, which copies the request out
 * and frees the slot.
 */
#include "support/system/ApplicationBroker.h"
#include "files/Box.h"
#include "support/config/CUPath.h"
#include "support/config/ProfileHelpers.h"
#include "support/text/TextHelpers.h"
#include <mbstring.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The table is named by the same text that marks a filled slot.
const char* const kMappingName = AP_BROKER_SIGNATURE;
const DWORD kRequestSize = sizeof(tagApBrokerRequest);

// Handles cross processes as 32 bits in the request. Widening through LONG sign-extends the value
// on 64-bit builds.
HWND ToWindow(uint32_t value) { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<LONG>(value))); }
uint32_t FromWindow(HWND hwnd) { return static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(hwnd)); }

HANDLE OpenBrokerMapping() { return OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, kMappingName); }

// A paging-file-backed table, zero-filled, so that no slot starts with the signature. The handle
// alone keeps the mapping after the view is unmapped.
HANDLE CreateBrokerMapping()
{
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        AP_BROKER_TABLE_SIZE, kMappingName);
    if (!mapping)
        return nullptr;
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, AP_BROKER_TABLE_SIZE);
    if (!view) {
        CloseHandle(mapping);
        return nullptr;
    }
    memset(view, 0, AP_BROKER_TABLE_SIZE);
    UnmapViewOfFile(view);
    return mapping;
}

// Leading decimal digits; 0 when there are none.
UINT LeadingNumber(const char* text)
{
    UINT value = 0;
    // For example, "12x" gives 1, then 12, and stops at the 'x'. More digits than a UINT holds
    // wrap modulo 2^32.
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p)
        value = value * 10 + static_cast<UINT>(*p - '0');
    return value;
}

// The whole field is zeroed first, so no bytes of an earlier text stay past the terminator.
// lstrcpynA cuts a longer text to width-1 characters and terminates it; a null text is copied as
// empty.
void CopyText(char* field, size_t width, const char* text)
{
    memset(field, 0, width);
    lstrcpynA(field, text ? text : "", static_cast<int>(width));
}

struct FindTarget {
    const char* name;
    HWND found;
};

// Stops at the first top-level window whose title contains the name anywhere, compared as
// multibyte text. Titles are read only up to 62 characters, so a name appearing only past that is
// not found. Windows without a title are passed over.
BOOL CALLBACK FindTargetWindowProc(HWND hwnd, LPARAM lParam)
{
    FindTarget* find = reinterpret_cast<FindTarget*>(lParam);
    char title[63];
    int n = GetWindowTextA(hwnd, title, sizeof(title));
    if (n <= 0)
        return TRUE;
    title[sizeof(title) - 1] = 0;
    if (_mbsstr(reinterpret_cast<const unsigned char*>(title),
                reinterpret_cast<const unsigned char*>(find->name))) {
        find->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

// A slot holds a request only when it starts with the signature, without its terminator, and its
// size field equals this build's request size; a zeroed slot counts as free. memcpy reads the size
// without assuming the byte pointer is aligned.
BOOL IsValidBrokerRequest(const BYTE* slot)
{
    if (memcmp(slot, AP_BROKER_SIGNATURE, sizeof(AP_BROKER_SIGNATURE) - 1) != 0)
        return FALSE;
    uint32_t size;
    memcpy(&size, slot + offsetof(tagApBrokerRequest, size), sizeof(size));
    return size == kRequestSize;
}

// A terminator goes into the last byte of every text field, since the request may have been
// written by another process. Later strlen, strchr and title searches then stay inside the fields.
void TerminateBrokerRequest(tagApBrokerRequest* request)
{
    request->signature[sizeof(request->signature) - 1] = 0;
    request->senderName[sizeof(request->senderName) - 1] = 0;
    request->targetName[sizeof(request->targetName) - 1] = 0;
    request->projectPath[sizeof(request->projectPath) - 1] = 0;
    request->filePath[sizeof(request->filePath) - 1] = 0;
}

// ---------------------------------------------------------------------------

C_Application::C_Application(const char* path, const char* name, UINT kind, BYTE flag)
    : m_name(name ? name : ""), m_path(path ? path : ""), m_kind(kind), m_flag(flag)
{
}

// Applications are made with new by AddApplication and Load, and the broker's destructor releases
// each one.
void C_Application::Release() { delete this; }

// An exact, case-sensitive comparison; a null text compares as empty.
int C_Application::CompareName(const char* text) { return strcmp(m_name.c_str(), text ? text : ""); }

BOOL C_Application::HasExtension(const char* extension) { return IsInStringListNoCase(extension, &m_extensions); }

// ---------------------------------------------------------------------------

C_ApplicationBroker::C_ApplicationBroker() : m_mapping(nullptr), m_mutex(nullptr) {}

// Closing the broker's handles lets the system drop the named mapping and mutex once no other
// process holds them.
C_ApplicationBroker::~C_ApplicationBroker()
{
    for (INT_PTR i = 0; i < m_applications.GetSize(); ++i)
        static_cast<I_Application*>(m_applications[i])->Release();
    m_applications.RemoveAll();
    if (m_mapping)
        CloseHandle(m_mapping);
    if (m_mutex)
        CloseHandle(m_mutex);
}

void C_ApplicationBroker::Release() { delete this; }

// An application is added only when FindSystemProgram finds the program, under the path it
// returns. Otherwise the answer is FALSE and nothing is added.
BOOL C_ApplicationBroker::AddApplication(const char* program, const char* name, UINT kind, BYTE flag)
{
    char path[MAX_PATH + 1] = "";
    if (!program || !FindSystemProgram(program, path))
        return FALSE;
    m_applications.Add(new C_Application(path, name, kind, flag));
    return TRUE;
}

// The fields of each value are: 1, the program, passed through ResolvePath with the ini file; 2,
// the name; 3, the kind, as leading digits; 4, the flag, set only by exactly "1"; 5 on,
// extensions. Always TRUE, even with no values or no mutex.
BOOL C_ApplicationBroker::Load(const char* iniFile, const char* section, const char* prefix)
{
    C_CUStringList values;
    GetProfileList(iniFile, section, prefix, &values, 0, 0);
    values.Reset();
    while (const char* value = values.GetNext()) {
        C_CUString program = GetField(value, 1);
        ResolvePath(iniFile, program, CU_PATH_ABSOLUTE, 0);
        C_Application* app = new C_Application(program, GetField(value, 2), LeadingNumber(GetField(value, 3)),
                                                strcmp(GetField(value, 4), "1") == 0 ? TRUE : FALSE);
        // The first empty field ends the list, so an empty extension hides any that follow it.
        for (int n = 5;; ++n) {
            C_CUString ext = GetField(value, n);
            if (ext.empty())
                break;
            app->AddExtension(ext);
        }
        m_applications.Add(app);
    }
    if (!m_mutex)
        m_mutex = CreateMutexA(nullptr, FALSE, AP_BROKER_MUTEX);
    return TRUE;
}

// Waits without limit. WAIT_ABANDONED still hands over ownership when a process died holding the
// lock, so the caller goes on. Every TRUE must be matched by ReleaseMutex.
BOOL C_ApplicationBroker::HoldMutex()
{
    // A broker that was never loaded still takes the table only under the common lock.
    if (!m_mutex)
        m_mutex = CreateMutexA(nullptr, FALSE, AP_BROKER_MUTEX);
    if (!m_mutex)
        return FALSE;
    DWORD wait = WaitForSingleObject(m_mutex, INFINITE);
    return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

// By extension, the first application in list order that lists the file's extension wins. Its name
// goes into the request for the window search and the receiver, and the mode becomes by-name. Any
// other mode picks the application by exact name. An empty list gives FALSE.
BOOL C_ApplicationBroker::Open(tagApBrokerRequest* request, int mode)
{
    if (!request || m_applications.GetSize() == 0)
        return FALSE;
    TerminateBrokerRequest(request);
    I_Application* chosen = nullptr;
    if (mode == AP_OPEN_BY_EXTENSION) {
        C_CUString ext = C_CUPath(request->filePath).GetExt();
        for (INT_PTR i = 0; i < m_applications.GetSize() && !chosen; ++i) {
            I_Application* app = static_cast<I_Application*>(m_applications[i]);
            if (app->HasExtension(ext))
                chosen = app;
        }
        if (!chosen)
            return FALSE;
        CopyText(request->targetName, sizeof(request->targetName), chosen->GetName());
        mode = AP_OPEN_BY_NAME;
    } else {
        for (INT_PTR i = 0; i < m_applications.GetSize() && !chosen; ++i) {
            I_Application* app = static_cast<I_Application*>(m_applications[i]);
            if (app->CompareName(request->targetName) == 0)
                chosen = app;
        }
        if (!chosen)
            return FALSE;
    }
    return Deliver(request, chosen, mode);
}

// The whole delivery (queueing, the OpenFile.ini write, the launch and the post) runs under the
// common mutex. TakeRequest takes the same mutex, so a receiver cannot read the slot before its
// message is posted. Each early return releases the mutex.
BOOL C_ApplicationBroker::Deliver(tagApBrokerRequest* request, I_Application* application, int mode)
{
    if (!HoldMutex())
        return FALSE;
    // The slot means something only for the table kind.
    int slot = 0;
    if (application->GetKind() == AP_KIND_TABLE) {
        if (!QueueRequest(request, &slot)) {
            ReleaseMutex(m_mutex);
            return FALSE;
        }
    } else if (application->GetKind() == AP_KIND_OPENFILE_INI) {
        // The path is written whole, with no terminator or newline, into OpenFile.ini in the
        // program's folder, replacing any earlier file. A short write counts as a failure.
        C_CUString ini = C_CUPath(application->GetPath()).GetFolder() + "OpenFile.ini";
        HANDLE file = CreateFileA(ini, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            ReleaseMutex(m_mutex);
            return FALSE;
        }
        DWORD length = static_cast<DWORD>(strlen(request->filePath));
        DWORD written = 0;
        BOOL ok = WriteFile(file, request->filePath, length, &written, nullptr);
        CloseHandle(file);
        if (!ok || written < length) {
            ReleaseMutex(m_mutex);
            return FALSE;
        }
    }
    // Post-only never starts the program.
    BOOL result = mode == AP_OPEN_POST_ONLY ? PostToApplication(request, application, slot)
                                            : LaunchApplication(request, application, slot, mode);
    ReleaseMutex(m_mutex);
    return result;
}

// Opens the mapping if another process made it, or else creates it; the handle is kept for later
// calls. The view is mapped only for the copy, and the slot number goes back for the window
// message.
BOOL C_ApplicationBroker::QueueRequest(tagApBrokerRequest* request, int* slot)
{
    if (!m_mapping) {
        m_mapping = OpenBrokerMapping();
        if (!m_mapping)
            m_mapping = CreateBrokerMapping();
        if (!m_mapping)
            return FALSE;
    }
    BYTE* table = static_cast<BYTE*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, AP_BROKER_TABLE_SIZE));
    if (!table)
        return FALSE;
    // This fails when all AP_BROKER_SLOTS slots hold requests; a request nobody takes keeps its
    // slot.
    int free = FindFreeSlot(table);
    if (free < 0) {
        UnmapViewOfFile(table);
        return FALSE;
    }
    // Slots lie end to end: slot 3 starts 3 * kRequestSize bytes into the table.
    tagApBrokerRequest* entry = reinterpret_cast<tagApBrokerRequest*>(table + free * kRequestSize);
    memcpy(entry, request, kRequestSize);
    // The signature and size are stamped last, and they are what marks the slot taken for every
    // process.
    CopyText(entry->signature, sizeof(entry->signature), AP_BROKER_SIGNATURE);
    entry->size = kRequestSize;
    UnmapViewOfFile(table);
    *slot = free;
    return TRUE;
}

// Returns the lowest-numbered slot that IsValidBrokerRequest rejects, or -1.
int C_ApplicationBroker::FindFreeSlot(BYTE* table)
{
    for (int i = 0; i < AP_BROKER_SLOTS; ++i)
        if (!IsValidBrokerRequest(table + i * kRequestSize))
            return i;
    return -1;
}

BOOL C_ApplicationBroker::LaunchApplication(tagApBrokerRequest* request, I_Application* application, int slot,
                                            int mode)
{
    // Quoted, so that blanks in either path cannot split the command line.
    std::string command = std::string("\"") + application->GetPath() + "\"";
    // Only the command-line kind gets the file path. It is quoted only when it contains a blank.
    if (application->GetKind() == AP_KIND_COMMAND_LINE) {
        command += ' ';
        if (strchr(request->filePath, ' '))
            command += std::string("\"") + request->filePath + "\"";
        else
            command += request->filePath;
    }
    // With the flag set, a window already running is tried first, and the program is started only
    // when none is found.
    if (application->GetFlag() && PostToApplication(request, application, slot))
        return TRUE;
    // A WinExec value of 31 or less is an error; the box goes over the sender's window named in
    // the request.
    if (WinExec(command.c_str(), SW_SHOWNORMAL) <= 31) {
        vt::ShowBox(ToWindow(request->senderWindow), "Unable to execute application '" + command + "' !!",
                    "Application Broker", MB_OK);
        return FALSE;
    }
    if (mode == AP_OPEN_NO_POST)
        return TRUE;
    // Ten tries half a second apart, about five seconds, for the new window to appear. After that
    // the answer is FALSE, although the program started.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (PostToApplication(request, application, slot))
            return TRUE;
        Sleep(500);
    }
    return FALSE;
}

// targetWindow is cleared first, so a failed search leaves 0 in it. The answer is TRUE as soon as
// a window is found, even for a kind that posts no message.
BOOL C_ApplicationBroker::PostToApplication(tagApBrokerRequest* request, I_Application* application, int slot)
{
    request->targetWindow = 0;
    // An empty name is in every title: it would pick a stranger's window.
    if (!request->targetName[0])
        return FALSE;
    FindTarget find = {request->targetName, nullptr};
    EnumWindows(FindTargetWindowProc, reinterpret_cast<LPARAM>(&find));
    if (!find.found)
        return FALSE;
    request->targetWindow = FromWindow(find.found);
    // A window is brought to the top unless the target's name is the sender's own.
    if (_mbscmp(reinterpret_cast<const unsigned char*>(request->targetName),
                reinterpret_cast<const unsigned char*>(request->senderName)) != 0)
        SetWindowPos(find.found, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    // The table kind gets its slot number in wParam, and the OpenFile.ini kind gets 1.
    if (application->GetKind() == AP_KIND_TABLE)
        PostMessageA(find.found, AP_BROKER_WM_REQUEST, static_cast<WPARAM>(slot), 0);
    else if (application->GetKind() == AP_KIND_OPENFILE_INI)
        PostMessageA(find.found, AP_BROKER_WM_OPENFILE, 1, 0);
    return TRUE;
}

// The receiving side; slot is the wParam of the request message, and only its low word counts. The
// mapping is opened, never created: without a sender's table there is nothing to take. A slot out
// of range or holding no request gives FALSE.
BOOL C_ApplicationBroker::TakeRequest(tagApBrokerRequest* request, WPARAM slot)
{
    if (!request || !HoldMutex())
        return FALSE;
    if (!m_mapping)
        m_mapping = OpenBrokerMapping();
    if (!m_mapping) {
        ReleaseMutex(m_mutex);
        return FALSE;
    }
    BYTE* table = static_cast<BYTE*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, AP_BROKER_TABLE_SIZE));
    if (!table) {
        ReleaseMutex(m_mutex);
        return FALSE;
    }
    UINT number = LOWORD(slot);
    BOOL taken = FALSE;
    if (number < AP_BROKER_SLOTS && IsValidBrokerRequest(table + number * kRequestSize)) {
        BYTE* entry = table + number * kRequestSize;
        memcpy(request, entry, kRequestSize);
        // Zeroing the slot frees it for the next sender, and this happens under the same mutex as
        // the copy.
        memset(entry, 0, kRequestSize);
        TerminateBrokerRequest(request);
        taken = TRUE;
    }
    UnmapViewOfFile(table);
    ReleaseMutex(m_mutex);
    return taken;
}
