// The emulator broker loaded as the IDE loads it, with its simulated board running the sample's build.
#include "tests/components/pmtesting.h"
#include "components/include/IceInterface.h"
#include "components/ToyTarget/ToyTarget.h"
#include "files/FileIdentity.h"
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace pmt;

namespace {

#if defined(__i386__)
#define ICE_TEST_THISCALL __thiscall
#else
#define ICE_TEST_THISCALL
#endif

// The id of the control that has the focus in the open "Breakpoints" dialog, read from its
// modal loop; the dialog is then cancelled.
int s_breakpointsFocus = 0;
void CALLBACK ReadBreakpointsFocus(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = GetActiveWindow();
    char caption[32] = "";
    GetWindowTextA(box, caption, sizeof caption);
    if (!box || strcmp(caption, "Breakpoints") != 0)
        return;
    KillTimer(nullptr, timer);
    HWND focus = GetFocus();
    s_breakpointsFocus = focus && IsChild(box, focus) ? GetDlgCtrlID(focus) : -1;
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

// What the open "Breakpoints" dialog of many breakpoints showed, read from its modal loop: the
// last box is brought into sight by the focus and unticked, then OK closes it.
struct LongList {
    int count = 0;
    bool read = false, insideWorkArea = false, buttonsInside = false, lastHidden = false, lastShown = false;
};
LongList s_longList;
HWND BoxOf(HWND dialog, int id)
{
    HWND list = FindWindowExA(dialog, nullptr, nullptr, nullptr);
    for (; list; list = FindWindowExA(dialog, list, nullptr, nullptr))
        if (HWND box = GetDlgItem(list, id))
            return box;
    return GetDlgItem(dialog, id);
}
bool SeenIn(HWND box, HWND area)
{
    RECT b, a, both;
    GetWindowRect(box, &b);
    GetClientRect(area, &a);
    MapWindowPoints(area, nullptr, reinterpret_cast<POINT*>(&a), 2);
    return IntersectRect(&both, &b, &a) && EqualRect(&both, &b);
}
void CALLBACK ReadLongList(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = GetActiveWindow();
    char caption[32] = "";
    GetWindowTextA(box, caption, sizeof caption);
    if (!box || strcmp(caption, "Breakpoints") != 0)
        return;
    KillTimer(nullptr, timer);
    s_longList.read = true;
    RECT work, w, ok;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(box, &w);
    RECT both;
    s_longList.insideWorkArea = IntersectRect(&both, &w, &work) && EqualRect(&both, &w);
    GetWindowRect(GetDlgItem(box, IDOK), &ok);
    s_longList.buttonsInside = IntersectRect(&both, &ok, &work) && EqualRect(&both, &ok);
    HWND last = BoxOf(box, 1000 + s_longList.count - 1);
    if (!last) {
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    s_longList.lastHidden = !SeenIn(last, box) || !SeenIn(last, GetParent(last));
    SetFocus(last);
    s_longList.lastShown = SeenIn(last, box) && SeenIn(last, GetParent(last));
    PostMessageA(last, BM_CLICK, 0, 0);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// The sample built once by the project-manager stand-in.
struct Build {
    SampleCopy sample;
    std::string obj, second, map, main, sound;
    Build()
    {
        OwnerWindow owner;
        Component pm(owner.hwnd);
        EXPECT_TRUE(pm->OpenProject(sample.Project().c_str()));
        EXPECT_TRUE(RunOnWorker([&] { return pm->Build(TRUE); }));
        char buf[PM_PATH_SIZE] = {0};
        EXPECT_TRUE(pm->GetOutputFile(buf));
        obj = buf;
        EXPECT_TRUE(pm->GetSecondOutputFile(buf));
        second = buf;
        map = obj.substr(0, obj.size() - 4) + ".map";
        main = sample.Folder() + "main.asm";
        sound = sample.Folder() + "sound.asm";
    }
};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string FileList(const std::vector<std::string>& files)
{
    std::string list;
    for (const std::string& f : files)
        list += f + '\0';
    return list + '\0';
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return out;
}

class IceBoard : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_build = new Build; }
    static void TearDownTestSuite()
    {
        delete s_build;
        s_build = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(CopyFileA((vt::ProgramFolder() + "ZComSim.ini").c_str(), Config().c_str(), FALSE));
        WritePrivateProfileStringA("Trace", "Enable", "1", Config().c_str());
        WritePrivateProfileStringA("Trace", "File", "trace.log", Config().c_str());
        module = LoadLibraryExA((vt::ProgramFolder() + ICE_BROKER_DLL_NAME).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_TRUE(module != nullptr);
        auto create = reinterpret_cast<PFN_ICE_CREATE_SERVICE>(reinterpret_cast<void (*)()>(GetProcAddress(module, ICE_CREATE_ENTRY_NAME)));
        ASSERT_TRUE(create != nullptr);
        ASSERT_NE(0, create(1, &broker));
        ASSERT_TRUE(broker != nullptr);
    }
    void TearDown() override
    {
        if (ice)
            ice->Release();
        if (broker)
            broker->Release();
        if (module)
            FreeLibrary(module);
    }
    std::string Config() const { return folder.File("ZComSim.ini"); }
    std::string Trace() const { return vt::ReadFileBytes(folder.File("trace.log")); }

    // A board for the part, opened on COM1, with the sample downloaded and its listing written.
    void Open(const char* part = "KV61A-S28")
    {
        ASSERT_NO_FATAL_FAILURE(Create(part));
        ASSERT_NO_FATAL_FAILURE(Load(part));
    }
    void Create(const char* part)
    {
        ASSERT_EQ(0, broker->Init(folder.Path().c_str()));
        ASSERT_EQ(0, broker->CreateIce(1, 1, part, &ice));
    }
    void Load(const char* part)
    {
        char text[ICE_OPEN_TEXT_SIZE] = {0};
        DWORD word = 0;
        ASSERT_EQ(0, ice->OpenBoard("COM1", part, text, &word));
        ASSERT_EQ(0, ice->SetNotifyWindow(notify.hwnd));
        ASSERT_EQ(0, ice->Download(notify.hwnd, FileList({s_build->obj, s_build->second}).c_str(), s_build->map.c_str(),
                                   0xFF, TRUE, 0));
        strcpy(listing, (s_build->obj.substr(0, s_build->obj.size() - 4) + ".dis").c_str());
        ASSERT_EQ(0, ice->WriteListing(s_build->obj.c_str(), listing));
    }
    // The breakpoint lines the board lists for a file, with their states.
    static std::vector<std::pair<int, DWORD>> Listed(I_IceBreakpointList* bp, const char* file)
    {
        std::vector<std::pair<int, DWORD>> listed;
        int line = 0;
        DWORD state = 0;
        if (bp->StartListing(file) == 0)
            while (bp->GetNext(&line, &state) == 0)
                listed.emplace_back(line, state & 0xFFFF);
        return listed;
    }
    // Starts an execution slot and waits for the board's stop message.
    void Stopped(int result)
    {
        ASSERT_EQ(0, result);
        ASSERT_TRUE(notify.WaitFor(ICE_WM_TARGET_STOPPED, 0));
    }
    DWORD PC()
    {
        DWORD bank = 9, offset = 0;
        EXPECT_EQ(0, ice->GetPC(&bank, &offset));
        EXPECT_EQ(0u, bank);
        return offset;
    }
    template <class T> T* Interface(DWORD id)
    {
        void* p = nullptr;
        EXPECT_EQ(ICE_INTERFACE_GIVEN, ice->GetInterface(id, &p));
        return static_cast<T*>(p);
    }

    static Build* s_build;
    vt::TempDir folder;
    PostSink notify;
    HMODULE module = nullptr;
    I_ComBroker* broker = nullptr;
    I_IceDevice* ice = nullptr;
    char listing[ICE_PATH_SIZE] = {0};
};
Build* IceBoard::s_build = nullptr;

TEST_F(IceBoard, PartsPortsCapabilitiesAndInterfaces)
{
    auto check = reinterpret_cast<PFN_ICE_CHECK_VERSION>(reinterpret_cast<void (*)()>(GetProcAddress(module, ICE_VERSION_ENTRY_NAME)));
    ASSERT_TRUE(check != nullptr);
    DWORD version = 0;
    EXPECT_GE(check(&version), 0);
    EXPECT_NE(0u, version);

    ASSERT_EQ(0, broker->Init(folder.Path().c_str()));
    struct { const char* part; DWORD caps; } parts[] = {
        {"KV61A-S28", 0x100001DF},   // everything but 0x20
        {"KV61A-Q44", 0x100001DE},   // no breakpoints
        {"KV61B-S28", 0x100001DD},   // no step out
        {"KQ83-L48", 0x100001FF},    // listing edits forbidden
    };
    for (auto& p : parts) {
        I_IceDevice* d = nullptr;
        ASSERT_EQ(0, broker->CreateIce(1, 1, p.part, &d)) << p.part;
        DWORD caps = 0;
        EXPECT_EQ(0, d->GetCapabilities(&caps));
        EXPECT_EQ(p.caps, caps) << p.part;
        I_IceBreakpointList* bp = nullptr;
        EXPECT_EQ((p.caps & ICE_CAP_BREAKPOINTS) ? 0 : -1, d->GetBreakpointList(&bp)) << p.part;
        d->Release();
    }
    I_IceDevice* none = reinterpret_cast<I_IceDevice*>(1);
    EXPECT_NE(0, broker->CreateIce(1, 1, "XX99", &none));
    EXPECT_EQ(nullptr, none);

    ASSERT_EQ(0, broker->CreateIce(1, 1, "KV61A-S28", &ice));
    char text[ICE_OPEN_TEXT_SIZE] = {0};
    DWORD word = 0;
    I_IceDebugTarget* target = nullptr;
    EXPECT_NE(0, ice->GetDebugTarget(&target));   // not before the board is open
    EXPECT_NE(0, ice->OpenBoard("LPT2", "KV61A-S28", text, &word));
    EXPECT_NE(0, ice->OpenBoard("COM1", "XX99", text, &word));
    EXPECT_EQ(0, ice->OpenBoard("COM1", "KV61A-S28", text, &word));
    EXPECT_EQ(0, ice->GetDebugTarget(&target));
    EXPECT_TRUE(target != nullptr);

    for (DWORD id : {ICE_IID_ACTION_TABLE, ICE_IID_DISASM, ICE_IID_WATCH, ICE_IID_CALL_STACK}) {
        void* p = nullptr;
        EXPECT_EQ(ICE_INTERFACE_GIVEN, ice->GetInterface(id, &p)) << id;
        EXPECT_TRUE(p != nullptr);
    }
    void* p = nullptr;
    EXPECT_NE(ICE_INTERFACE_GIVEN, ice->GetInterface(0x10000001, &p));

    // Before writing the part comes in an 81-byte buffer: the trace shows its bytes.
    char part[ICE_OPEN_TEXT_SIZE];
    memset(part, 0xFF, 80);
    part[80] = 0;
    memcpy(part, "KV61A-S28\0WTR\0\0\0", 16);
    EXPECT_EQ(0, ice->OpenBoard("COM1", part, text, &word));
    EXPECT_NE(std::string::npos, Trace().find("3 OpenBoard COM1 KV61A-S28 bytes 4B563631412D53323800575452000000FFFF"));
}

TEST_F(IceBoard, DownloadListingPagingAndMapping)
{
    Open();
    std::vector<std::string> lines = Lines(vt::ReadFileBytes(listing));
    ASSERT_EQ(8u, lines.size());
    EXPECT_EQ("00:0000", lines[0].substr(0, 7));
    EXPECT_EQ("1005", lines[0].substr(15, 4));
    EXPECT_EQ("LDI A, COUNT", lines[0].substr(24).substr(lines[0].substr(24).find_first_not_of(' ')));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((s_build->obj.substr(0, s_build->obj.size() - 4) + ".dsr").c_str()));

    // The PC's line, then the next and the previous part of the program.
    char path[ICE_PATH_SIZE] = {0};
    int line = 0, reload = ICE_LISTING_SHOW;
    ASSERT_EQ(0, ice->GetPCListingLine(path, &line, &reload));
    EXPECT_STREQ(listing, path);
    EXPECT_EQ(1, line);
    EXPECT_EQ(0, reload);
    reload = ICE_LISTING_NEXT_PART;
    ASSERT_EQ(0, ice->GetPCListingLine(path, &line, &reload));
    EXPECT_EQ(1, reload);
    lines = Lines(vt::ReadFileBytes(listing));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("00:0011", lines[0].substr(0, 7));
    EXPECT_EQ("00:0104", lines.back().substr(0, 7));
    reload = ICE_LISTING_PREVIOUS_PART;
    ASSERT_EQ(0, ice->GetPCListingLine(path, &line, &reload));
    EXPECT_EQ(1, reload);
    EXPECT_EQ("00:0000", vt::ReadFileBytes(listing).substr(0, 7));

    // Address -> listing rewrites the listing when the address is in another part.
    ASSERT_EQ(0, ice->AddressToListing(0, 0x100, path, &line, &reload));
    EXPECT_EQ(1, reload);
    EXPECT_EQ(4, line);
    EXPECT_EQ("00:0100", Lines(vt::ReadFileBytes(listing))[3].substr(0, 7));

    // Source <-> address <-> listing.
    DWORD bank = 9, offset = 0;
    ASSERT_EQ(0, ice->SourceToAddress(s_build->main.c_str(), 14, &bank, &offset));
    EXPECT_EQ(0u, bank);
    EXPECT_EQ(0xCu, offset);
    EXPECT_NE(0, ice->SourceToAddress(s_build->main.c_str(), 1, &bank, &offset));   // a comment
    ASSERT_EQ(0, ice->AddressToSource(0, 0x102, ICE_PATH_SIZE, path, &line));
    EXPECT_EQ(Lower(s_build->sound), Lower(path));
    EXPECT_EQ(5, line);
    ASSERT_EQ(0, ice->SourceToAddress(listing, 4, &bank, &offset));   // the listing shows part 2
    EXPECT_EQ(0x100u, offset);

    I_IceDisAsm* dis = Interface<I_IceDisAsm>(ICE_IID_DISASM);
    int kind = -1;
    ASSERT_EQ(0, dis->ListingToSource(4, path, &line));
    EXPECT_EQ(Lower(s_build->sound), Lower(path));
    EXPECT_EQ(4, line);
    EXPECT_EQ(0, dis->GetLineKind(4, &kind));
    EXPECT_EQ(ICE_LINE_INSTRUCTION, kind);
    EXPECT_NE(0, dis->GetLineKind(40, &kind));

    // In-place edit of one listing line (line from 0): same length only.
    char text[ICE_LISTING_TEXT_SIZE];
    snprintf(text, sizeof(text), "%-24sLDI D, 7", "00:0102");
    ASSERT_EQ(0, ice->EditListingLine(listing, 4, text));
    EXPECT_EQ("00:0102        1307     LDI D, 7", std::string(text));
    EXPECT_EQ(std::string(text), Lines(vt::ReadFileBytes(listing))[4]);
    snprintf(text, sizeof(text), "%-24sCALL 0", "00:0102");
    EXPECT_NE(0, ice->EditListingLine(listing, 4, text));
    snprintf(text, sizeof(text), "%-24sBOGUS", "00:0102");
    EXPECT_NE(0, ice->EditListingLine(listing, 4, text));

    // An address no line lists (past the program) is listed from there, as the board finds it.
    ASSERT_EQ(0, ice->AddressToListing(0, 0x2000, path, &line, &reload));
    EXPECT_EQ(1, reload);
    lines = Lines(vt::ReadFileBytes(listing));
    ASSERT_TRUE(line >= 1 && line <= (int)lines.size()) << line;
    EXPECT_EQ("00:2000", lines[line - 1].substr(0, 7));
    EXPECT_NE(std::string::npos, lines[line - 1].find("NOP")) << lines[line - 1];
    EXPECT_NE(0, ice->AddressToSource(0, 0x2000, ICE_PATH_SIZE, path, &line));
}

TEST_F(IceBoard, DsrAndForbiddenListingEdits)
{
    WritePrivateProfileStringA("Switches", "WriteDsr", "1", Config().c_str());
    Open("KQ83-L48");
    std::string dsr = s_build->obj.substr(0, s_build->obj.size() - 4) + ".dsr";
    EXPECT_EQ(vt::ReadFileBytes(listing), vt::ReadFileBytes(dsr));
    DeleteFileA(dsr.c_str());
    char text[ICE_LISTING_TEXT_SIZE];
    snprintf(text, sizeof(text), "%-24sLDI A, 6", "00:0000");
    EXPECT_NE(0, ice->EditListingLine(listing, 0, text));
}

TEST_F(IceBoard, RunStepsRunToAndStopNotify)
{
    Open();
    DWORD status = 0;
    ASSERT_EQ(0, ice->GetStatus(&status));
    const DWORD stopped = 0x8 | 0x20 | 0x80 | 0x200 | 0x400 | 0x2000;
    EXPECT_EQ(stopped, status);

    Stopped(ice->Run(6, 0));   // to the HALT
    EXPECT_EQ(0x13u, PC());
    EXPECT_EQ(0, ice->Restart());
    EXPECT_EQ(0u, PC());

    Stopped(ice->StepInto());
    EXPECT_EQ(2u, PC());
    Stopped(ice->RunTo(0, 0xC));   // the CALL
    EXPECT_EQ(0xCu, PC());
    Stopped(ice->StepInto());
    EXPECT_EQ(0x100u, PC());

    // Inside the subroutine: the call stack shows the CALL's frame.
    I_IceCallStack* stack = Interface<I_IceCallStack>(ICE_IID_CALL_STACK);
    ASSERT_EQ(0, stack->StartLines());
    const char* text = nullptr;
    std::vector<std::string> frames;
    while (stack->GetNextLine(&text) == 0)
        frames.push_back(text);
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ("00:0100 sound.asm line 4", frames[0]);
    EXPECT_EQ("00:000C main.asm line 14", frames[1]);
    DWORD a = 9, b = 0, c = 0, d = 0;
    ASSERT_EQ(0, stack->GetTopFrame(0, &a, &b));
    EXPECT_EQ(0x100u, b);
    ASSERT_EQ(0, stack->GetFrame(0, &a, &b));
    EXPECT_EQ(0u, a);
    EXPECT_EQ(0xCu, b);
    EXPECT_NE(0, stack->GetFrame(1, &a, &b));
    ASSERT_EQ(0, stack->GetContext(1, &c, &d));
    EXPECT_EQ(1u, c);
    EXPECT_EQ(0xFFu, d);

    Stopped(ice->StepOut());
    EXPECT_EQ(0xFu, PC());
    EXPECT_EQ(0, ice->Restart());
    Stopped(ice->RunTo(0, 0xC));
    Stopped(ice->StepOver());
    EXPECT_EQ(0xFu, PC());

    // Source-level stepping: one line is one instruction here, step over still skips the call.
    EXPECT_EQ(0, ice->SetSourceLevelStep(TRUE));
    Stopped(ice->StepInto());
    EXPECT_EQ(0x11u, PC());

    // An endless program: HALT becomes NOP, the PC wraps around the code space.
    char path[ICE_PATH_SIZE];
    int line = 0, reload = 0;
    ASSERT_EQ(0, ice->AddressToListing(0, 0x13, path, &line, &reload));
    char edit[ICE_LISTING_TEXT_SIZE];
    snprintf(edit, sizeof(edit), "%-24sNOP", "00:0013");
    ASSERT_EQ(0, ice->EditListingLine(listing, line - 1, edit));
    EXPECT_EQ(0, ice->Restart());
    ASSERT_EQ(0, ice->Run(6, 0));
    ASSERT_EQ(0, ice->GetStatus(&status));
    EXPECT_EQ(static_cast<DWORD>(ICE_STATUS_STOP), status);
    EXPECT_NE(0, ice->StepInto());   // refused while running
    Stopped(ice->Stop());
    ASSERT_EQ(0, ice->GetStatus(&status));
    EXPECT_EQ(stopped, status);

    // History: "BB:AAAA text" lines.
    DWORD count = 0;
    HGLOBAL global = nullptr;
    ASSERT_EQ(0, ice->GetHistory(&count, &global));
    ASSERT_TRUE(global != nullptr);
    std::string history = static_cast<const char*>(GlobalLock(global));
    GlobalUnlock(global);
    EXPECT_GT(count, 0u);
    ASSERT_GT(history.size(), 8u);
    EXPECT_EQ(':', history[2]);
    EXPECT_EQ(' ', history[7]);
    EXPECT_EQ(0, ice->ClearHistory());
    EXPECT_EQ(0, ice->ResetHistory());
    ASSERT_EQ(0, ice->GetHistory(&count, &global));
    EXPECT_EQ(0u, count);
}

TEST_F(IceBoard, BreakpointsByLineAndAddress)
{
    Open();
    I_IceBreakpointList* bp = nullptr;
    ASSERT_EQ(0, ice->GetBreakpointList(&bp));
    ASSERT_EQ(0, bp->Add(s_build->main.c_str(), 11));
    ASSERT_EQ(0, bp->Add(s_build->sound.c_str(), 6));
    EXPECT_NE(0, bp->Add(s_build->main.c_str(), 7));   // no code there
    Stopped(ice->Run(6, 0));
    EXPECT_EQ(5u, PC());
    Stopped(ice->Run(6, 0));   // the loop comes back
    EXPECT_EQ(5u, PC());

    const std::vector<std::pair<int, DWORD>> enabled11 = {{11, static_cast<DWORD>(ICE_BREAKPOINT_ENABLED)}};
    EXPECT_EQ(enabled11, Listed(bp, s_build->main.c_str()));

    EXPECT_EQ(0, bp->Enable(s_build->main.c_str(), 11, FALSE));
    Stopped(ice->Run(6, 0));
    EXPECT_EQ(0x104u, PC());   // the RET in sound.asm
    // By listing address: the listing shows the part with 0x104 now.
    EXPECT_EQ(0, bp->EnableAt(0, 0x104, FALSE));
    std::vector<std::pair<int, DWORD>> inListing = Listed(bp, nullptr);
    ASSERT_FALSE(inListing.empty());
    EXPECT_EQ(static_cast<DWORD>(ICE_BREAKPOINT_DISABLED), inListing[0].second);
    Stopped(ice->Run(6, 0));
    EXPECT_EQ(0x13u, PC());

    EXPECT_EQ(0, bp->Move(s_build->main.c_str(), 11, 12));
    EXPECT_EQ(0, bp->Enable(s_build->main.c_str(), 12, TRUE));
    EXPECT_EQ(0, bp->Remove(s_build->main.c_str(), 12));
    EXPECT_NE(0, bp->Remove(s_build->main.c_str(), 12));

    // The dialog opens with the focus in its list, on the first breakpoint's box (not on OK,
    // where Space would close it unchanged).
    s_breakpointsFocus = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, ReadBreakpointsFocus);
    EXPECT_EQ(1, ice->EditBreakpoints());
    KillTimer(nullptr, timer);
    EXPECT_EQ(1000, s_breakpointsFocus) << "the focused control's id";

    // The dialog lists them; the harness presses OK without a change: answer 1.
    vt::ModalAnswerer answerer;
    EXPECT_EQ(1, ice->EditBreakpoints());
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Breakpoints", answerer.Last().caption);
    DWORD state = 0;
    EXPECT_EQ(0, ice->Diagnose("KV61A-S28", "COM1", &state));
    EXPECT_EQ(0, ice->ConfigDialog());
    EXPECT_EQ(3u, answerer.Count());
}

// Set before the program is on the board: kept by line, placed at the download (a line
// without code goes then), and the run stops there.
TEST_F(IceBoard, BreakpointsSetBeforeTheDownload)
{
    ASSERT_NO_FATAL_FAILURE(Create("KV61A-S28"));
    I_IceBreakpointList* bp = nullptr;
    ASSERT_EQ(0, ice->GetBreakpointList(&bp));
    ASSERT_EQ(0, bp->Add(s_build->main.c_str(), 11));
    ASSERT_EQ(0, bp->Add(s_build->main.c_str(), 11));
    ASSERT_EQ(0, bp->Add(s_build->main.c_str(), 7));   // no code there
    ASSERT_EQ(0, bp->Add(s_build->main.c_str(), 12));
    EXPECT_EQ(0, bp->Remove(s_build->main.c_str(), 12));
    EXPECT_NE(0, bp->Remove(s_build->main.c_str(), 12));
    ASSERT_NO_FATAL_FAILURE(Load("KV61A-S28"));
    Stopped(ice->Run(6, 0));
    EXPECT_EQ(5u, PC());

    const std::vector<std::pair<int, DWORD>> enabled11 = {{11, static_cast<DWORD>(ICE_BREAKPOINT_ENABLED)}};
    EXPECT_EQ(enabled11, Listed(bp, s_build->main.c_str()));
}

// Many breakpoints: the dialog stays inside the work area with OK and Cancel, its list scrolls,
// and a box brought into sight by the focus still sets its breakpoint.
TEST_F(IceBoard, TheBreakpointsDialogOfManyBreakpointsScrollsInsideTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(Create("KV61A-S28"));
    I_IceBreakpointList* bp = nullptr;
    ASSERT_EQ(0, ice->GetBreakpointList(&bp));
    s_longList = LongList();
    s_longList.count = 80;
    for (int line = 1; line <= s_longList.count; ++line)
        ASSERT_EQ(0, bp->Add(s_build->main.c_str(), line));
    UINT_PTR timer = SetTimer(nullptr, 0, 50, ReadLongList);
    EXPECT_EQ(0, ice->EditBreakpoints());
    KillTimer(nullptr, timer);
    ASSERT_TRUE(s_longList.read);
    EXPECT_TRUE(s_longList.insideWorkArea);
    EXPECT_TRUE(s_longList.buttonsInside);
    EXPECT_TRUE(s_longList.lastHidden) << "the list scrolls";
    EXPECT_TRUE(s_longList.lastShown);
    std::vector<std::pair<int, DWORD>> listed = Listed(bp, s_build->main.c_str());
    ASSERT_EQ(80u, listed.size());
    EXPECT_EQ(static_cast<DWORD>(ICE_BREAKPOINT_DISABLED), listed.back().second);
    EXPECT_EQ(static_cast<DWORD>(ICE_BREAKPOINT_ENABLED), listed.front().second);
}

// A project's breakpoints outlive the board: kept in its image at its save, beside the watches,
// with the text of their line, and set again at its next open on the line that holds that text
// now (the file was edited elsewhere meanwhile). One whose file or line is gone is left out and
// said, by file and line; an image kept before the texts were brings its breakpoints back by
// line number.
TEST_F(IceBoard, BreakpointsComeBackWhenTheProjectOpensAgain)
{
    vt::TempDir project;
    const std::string wbi = project.Write("p.wbi", "[Project]\r\n");
    const std::string a = project.Write("a.asm", "        NOP\r\n        NOP\r\n        HALT");   // 3 lines
    const std::string b = project.Write("b.asm", "        NOP\r\n");
    const std::string gone = project.Write("gone.asm", "        NOP\r\n");
    const std::string old = project.File("old.asm");
    const std::string wim = project.Write("p.wim", "[Watch]\r\nWatch1=COUNT\r\n[Breakpoints]\r\nBreakpoint1=9,1," + old +
                                                       "\r\nBreakpoint2=1,0," + b + "\r\nBreakpoint3=2147483647,1," + a +
                                                       "\r\nBreakpointText3=\"HALT\"\r\n[Options]\r\n");
    const std::string dropped = wim + "\nThese breakpoints were dropped: their file or their line is no longer there.";
    const DWORD on = ICE_BREAKPOINT_ENABLED, off = ICE_BREAKPOINT_DISABLED;
    using Lines = std::vector<std::pair<int, DWORD>>;
    I_IceBreakpointList* bp = nullptr;
    auto listedInOrder = [&](const std::string& file) {   // by line, as they were set in any order
        Lines lines = Listed(bp, file.c_str());
        std::sort(lines.begin(), lines.end());
        return lines;
    };

    ASSERT_NO_FATAL_FAILURE(Create("KV61A-S28"));
    vt::ModalAnswerer boxes;
    ASSERT_EQ(0, ice->OpenProject(wbi.c_str()));
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ(dropped + "\n" + old + "(9)", boxes.Last().text);
    ASSERT_EQ(0, ice->GetBreakpointList(&bp));
    EXPECT_EQ((Lines{{1, off}}), Listed(bp, b.c_str())) << "by its number";
    EXPECT_EQ((Lines{{3, on}}), Listed(bp, a.c_str())) << "a damaged number: by its text";
    for (int line : {1, 3})
        ASSERT_EQ(0, bp->Add(a.c_str(), line));
    ASSERT_EQ(0, bp->Enable(a.c_str(), 3, FALSE));
    ASSERT_EQ(0, bp->Add(gone.c_str(), 1));
    ASSERT_EQ(0, ice->SaveProject(wbi.c_str()));
    ASSERT_EQ(0, ice->CloseProject(wbi.c_str()));
    EXPECT_TRUE(Listed(bp, a.c_str()).empty()) << "a closed project's breakpoints go with it";
    ice->Release();
    ice = nullptr;
    // The rest of the image is as it was.
    std::string image = vt::ReadFileBytes(wim);
    EXPECT_EQ(0u, image.find("[Watch]\r\nWatch1=COUNT\r\n[Options]\r\n")) << image;
    EXPECT_NE(std::string::npos, image.find("=\"HALT\"\r\n")) << image;

    // The files change before the next start: a.asm gains two lines above its breakpoints,
    // b.asm loses its line, gone.asm goes.
    project.Write("a.asm", "; added\r\n\r\n        NOP\r\n        NOP\r\n        HALT");
    project.Write("b.asm", "");
    ASSERT_TRUE(DeleteFileA(gone.c_str()));
    ASSERT_NO_FATAL_FAILURE(Create("KV61A-S28"));
    boxes.Clear();
    ASSERT_EQ(0, ice->OpenProject(wbi.c_str()));
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ(dropped + "\n" + b + "(1)\n" + gone + "(1)", boxes.Last().text);
    ASSERT_EQ(0, ice->GetBreakpointList(&bp));
    const Lines kept = {{3, on}, {5, off}};
    EXPECT_EQ(kept, listedInOrder(a));
    EXPECT_TRUE(Listed(bp, b.c_str()).empty());
    EXPECT_TRUE(Listed(bp, gone.c_str()).empty());

    // The debug target's own save keeps them too.
    char text[ICE_OPEN_TEXT_SIZE] = {0};
    DWORD word = 0;
    ASSERT_EQ(0, ice->OpenBoard("COM1", "KV61A-S28", text, &word));
    I_IceDebugTarget* target = nullptr;
    ASSERT_EQ(0, ice->GetDebugTarget(&target));
    ASSERT_EQ(0, target->SaveImage(wim.c_str()));
    ASSERT_EQ(0, ice->CloseProject(wbi.c_str()));
    boxes.Clear();
    ASSERT_EQ(0, ice->OpenProject(wbi.c_str()));
    EXPECT_EQ(kept, listedInOrder(a));
    EXPECT_EQ(0u, boxes.Count()) << boxes.Last().text;

    // An image that cannot be written: nothing to keep writes nothing and succeeds; a change
    // fails with the system's reason, and the file stays as it was.
    ASSERT_TRUE(SetFileAttributesA(wim.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = vt::ReadFileBytes(wim);
    EXPECT_EQ(0, ice->SaveProject(wbi.c_str()));
    EXPECT_EQ(0, target->SaveImage(wim.c_str()));
    ASSERT_EQ(0, bp->Add(a.c_str(), 4));
    SetLastError(0);
    EXPECT_NE(0, ice->SaveProject(wbi.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    SetLastError(0);
    EXPECT_NE(0, target->SaveImage(wim.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    EXPECT_EQ(before, vt::ReadFileBytes(wim));
    SetFileAttributesA(wim.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(0u, boxes.Count()) << "the IDE says it";
}

// The image names a breakpoint's file relative to the project, a sibling folder's file too: a
// copy of the folders opens with its breakpoints in its own files, none in the original's. A copy
// of the project's folder alone keeps the sibling's breakpoint in the original's file, as the
// project keeps listing that file.
TEST_F(IceBoard, ACopiedProjectsBreakpointsStandInTheCopysFiles)
{
    vt::TempDir root;
    for (const char* f : {"first", "first\\proj", "first\\other", "copy", "copy\\proj", "copy\\other", "lone", "lone\\proj"})
        ASSERT_TRUE(CreateDirectoryA(root.File(f).c_str(), nullptr)) << f;
    const std::string source = "        NOP\r\n        HALT\r\n";
    for (const char* top : {"first", "copy", "lone"}) {
        root.Write(std::string(top) + "\\proj\\p.wbi", "[Project]\r\n");
        root.Write(std::string(top) + "\\proj\\a.asm", source);
        if (std::string(top) != "lone")
            root.Write(std::string(top) + "\\other\\x.asm", source);
    }
    const std::string wbi = root.File("first\\proj\\p.wbi");
    using Lines = std::vector<std::pair<int, DWORD>>;
    const Lines second = {{2, ICE_BREAKPOINT_ENABLED}};

    ASSERT_NO_FATAL_FAILURE(Create("KV61A-S28"));
    vt::ModalAnswerer boxes;
    ASSERT_EQ(0, ice->OpenProject(wbi.c_str()));
    I_IceBreakpointList* bp = nullptr;
    ASSERT_EQ(0, ice->GetBreakpointList(&bp));
    ASSERT_EQ(0, bp->Add(root.File("first\\proj\\a.asm").c_str(), 2));
    ASSERT_EQ(0, bp->Add(root.File("first\\proj\\..\\other\\X.ASM").c_str(), 2));
    ASSERT_EQ(0, ice->SaveProject(wbi.c_str()));
    ASSERT_EQ(0, ice->CloseProject(wbi.c_str()));
    const std::string image = vt::ReadFileBytes(root.File("first\\proj\\p.wim"));
    EXPECT_NE(std::string::npos, image.find("Breakpoint1=2,1,a.asm\r\n")) << image;
    std::string x = root.File("first\\other\\x.asm");
    CharLowerA(&x[0]);
    EXPECT_NE(std::string::npos, image.find("Breakpoint2=2,1,..\\other\\x.asm," + x + "\r\n")) << image;

    struct Copy {
        const char* top;
        const char* other;   // where the sibling's breakpoint stands
    };
    for (const Copy& c : {Copy{"copy", "copy"}, Copy{"lone", "first"}}) {
        SCOPED_TRACE(c.top);
        const std::string project = root.File(std::string(c.top) + "\\proj\\p.wbi");
        root.Write(std::string(c.top) + "\\proj\\p.wim", image);
        ASSERT_EQ(0, ice->OpenProject(project.c_str()));
        EXPECT_EQ(second, Listed(bp, root.File(std::string(c.top) + "\\proj\\a.asm").c_str()));
        EXPECT_EQ(second, Listed(bp, root.File(std::string(c.other) + "\\other\\x.asm").c_str()));
        EXPECT_TRUE(Listed(bp, root.File("first\\proj\\a.asm").c_str()).empty());
        if (std::string(c.other) != "first") {
            EXPECT_TRUE(Listed(bp, root.File("first\\other\\x.asm").c_str()).empty());
        }
        ASSERT_EQ(0, ice->CloseProject(project.c_str()));
    }
    EXPECT_EQ(0u, boxes.Count()) << boxes.Last().text;
}

// One file has one set of breakpoints whatever names it, before the program is on the board
// too: those the image brings come back under a link to the project's folder and another case,
// and a breakpoint set or removed by that name is the same one.
TEST_F(IceBoard, OneFileHasOneSetOfBreakpointsWhateverNamesIt)
{
    vt::TempDir root;
    ASSERT_TRUE(CreateDirectoryA(root.File("proj").c_str(), nullptr));
    struct Link {
        const vt::TempDir& dir;
        ~Link() { vt::RunUnixProgram(dir.Path(), "rm -f via", dir.File("via"), false); }
    } link{ root };
    ASSERT_TRUE(vt::RunUnixProgram(root.Path(), "ln -s proj via", root.File("via"), true));
    const std::string wbi = root.Write("proj\\p.wbi", "[Project]\r\n");
    const std::string a = root.Write("proj\\a.asm", "        NOP\r\n        NOP\r\n        HALT\r\n");
    root.Write("proj\\p.wim", "[Breakpoints]\r\nBreakpoint1=2,1,a.asm\r\n");
    const std::string via = root.File("via\\A.ASM");
    using Lines = std::vector<std::pair<int, DWORD>>;
    const DWORD on = ICE_BREAKPOINT_ENABLED;

    ASSERT_NO_FATAL_FAILURE(Create("KV61A-S28"));
    vt::ModalAnswerer boxes;
    ASSERT_EQ(0, ice->OpenProject(wbi.c_str()));
    I_IceBreakpointList* bp = nullptr;
    ASSERT_EQ(0, ice->GetBreakpointList(&bp));
    EXPECT_EQ((Lines{{2, on}}), Listed(bp, via.c_str()));
    ASSERT_EQ(0, bp->Add(via.c_str(), 2));
    ASSERT_EQ(0, bp->Add(via.c_str(), 3));
    EXPECT_EQ((Lines{{2, on}, {3, on}}), Listed(bp, a.c_str()));
    ASSERT_EQ(0, bp->Remove(via.c_str(), 2));
    EXPECT_EQ((Lines{{3, on}}), Listed(bp, a.c_str()));
    EXPECT_EQ((Lines{{3, on}}), Listed(bp, via.c_str()));
    EXPECT_EQ(0u, boxes.Count()) << boxes.Last().text;
}

// Two boards on one project, as two IDEs run it: each keeps its breakpoints and watches in the
// project's image, and the one that writes last keeps what the other added, removed, disabled or
// set there since it read the image, beside its own changes.
TEST_F(IceBoard, TwoBoardsOnOneProjectKeepWhatEachChangedInTheImage)
{
    vt::TempDir project;
    const std::string wbi = project.Write("p.wbi", "[Project]\r\n");
    const std::string a = project.Write("a.asm", "        NOP\r\n        NOP\r\n        NOP\r\n        NOP\r\n        HALT\r\n");
    const std::string wim = project.Write("p.wim", "[Watch]\r\nWatch1=COUNT\r\nWatch2=OLD\r\n[Options]\r\nStop on bad opcode=1\r\n"
                                                   "[Breakpoints]\r\nBreakpoint1=1,1," + a + "\r\nBreakpoint2=2,1," + a +
                                                   "\r\nBreakpoint3=3,1," + a + "\r\n");
    ASSERT_NO_FATAL_FAILURE(Create("KV61A-S28"));
    I_IceDevice* other = nullptr;
    ASSERT_EQ(0, broker->CreateIce(1, 1, "KV61A-S28", &other));
    std::unique_ptr<I_IceDevice, void (*)(I_IceDevice*)> release(other, [](I_IceDevice* d) { d->Release(); });
    struct Side {
        I_IceDevice* ice = nullptr;
        I_IceBreakpointList* bp = nullptr;
        I_IceDebugTarget* target = nullptr;
    };
    Side first, second;
    auto open = [&](Side& side, I_IceDevice* device, const char* port) {
        side.ice = device;
        char text[ICE_OPEN_TEXT_SIZE] = {0};
        DWORD word = 0;
        ASSERT_EQ(0, device->OpenProject(wbi.c_str()));
        ASSERT_EQ(0, device->OpenBoard(port, "KV61A-S28", text, &word));
        ASSERT_EQ(0, device->GetBreakpointList(&side.bp));
        ASSERT_EQ(0, device->GetDebugTarget(&side.target));
        ASSERT_EQ(0, side.target->LoadImage(wim.c_str()));
    };
    auto close = [&](Side& side) {
        ASSERT_EQ(0, side.target->SaveImage(wim.c_str()));
        ASSERT_EQ(0, side.ice->SaveProject(wbi.c_str()));
        ASSERT_EQ(0, side.ice->CloseProject(wbi.c_str()));
    };
    ASSERT_NO_FATAL_FAILURE(open(first, ice, "COM1"));
    ASSERT_NO_FATAL_FAILURE(open(second, other, "COM2"));

    // The first removes line 1, adds 4, disables 3, swaps the watch OLD for FIRST, and closes.
    ASSERT_EQ(0, first.bp->Remove(a.c_str(), 1));
    ASSERT_EQ(0, first.bp->Add(a.c_str(), 4));
    ASSERT_EQ(0, first.bp->Enable(a.c_str(), 3, FALSE));
    ASSERT_EQ(0, first.target->DeleteItem(1, 1));
    ASSERT_EQ(0, first.target->InsertItem("FIRST", 1, -1));
    ASSERT_NO_FATAL_FAILURE(close(first));
    // An option set there too, as the other's options page would.
    std::string image = vt::ReadFileBytes(wim);
    const size_t option = image.find("Stop on bad opcode=1");
    ASSERT_NE(std::string::npos, option) << image;
    image[option + strlen("Stop on bad opcode=")] = '0';
    ASSERT_TRUE(vt::WriteFileBytes(wim, image));

    // The second, which read the image before, removes line 2, adds 5 and the watch SECOND.
    ASSERT_EQ(0, second.bp->Remove(a.c_str(), 2));
    ASSERT_EQ(0, second.bp->Add(a.c_str(), 5));
    ASSERT_EQ(0, second.target->InsertItem("SECOND", 1, -1));
    ASSERT_NO_FATAL_FAILURE(close(second));
    EXPECT_EQ("COUNT", ReadKey(wim, "Watch", "Watch1"));
    EXPECT_EQ("SECOND", ReadKey(wim, "Watch", "Watch2"));
    EXPECT_EQ("FIRST", ReadKey(wim, "Watch", "Watch3"));
    EXPECT_EQ("", ReadKey(wim, "Watch", "Watch4"));
    EXPECT_EQ("0", ReadKey(wim, "Options", "Stop on bad opcode"));
    ASSERT_EQ(0, other->OpenProject(wbi.c_str()));
    std::vector<std::pair<int, DWORD>> lines = Listed(second.bp, a.c_str());
    std::sort(lines.begin(), lines.end());
    const DWORD on = ICE_BREAKPOINT_ENABLED, off = ICE_BREAKPOINT_DISABLED;
    EXPECT_EQ((std::vector<std::pair<int, DWORD>>{{3, off}, {4, on}, {5, on}}), lines) << vt::ReadFileBytes(wim);

    // A save with nothing changed elsewhere since writes its own: a breakpoint removed goes.
    ASSERT_EQ(0, second.bp->Remove(a.c_str(), 4));
    ASSERT_EQ(0, other->SaveProject(wbi.c_str()));
    ASSERT_EQ(0, other->CloseProject(wbi.c_str()));
    ASSERT_EQ(0, other->OpenProject(wbi.c_str()));
    lines = Listed(second.bp, a.c_str());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ((std::vector<std::pair<int, DWORD>>{{3, off}, {5, on}}), lines) << vt::ReadFileBytes(wim);
}

// An include reached through ".." (the map records "src\..\lib\x.inc") and included by two
// modules: a breakpoint set by the file's own path, in any case, before or after the download,
// stands at both places of its line, and the board names the file by its own path.
TEST_F(IceBoard, BreakpointsInAnIncludeReachedThroughDotDotBreakInEveryModule)
{
    vt::TempDir project;
    CreateDirectoryA(project.File("src").c_str(), nullptr);
    CreateDirectoryA(project.File("lib").c_str(), nullptr);
    project.Write("lib\\x.inc", "; shared code\r\n        NOP\r\n        LDI A, 7\r\n");
    project.Write("src\\a.asm", ".include \"..\\lib\\x.inc\"\r\n        CALL 0x0100\r\n        HALT\r\n");
    project.Write("src\\b.asm", ".org 0x0100\r\n.include \"..\\lib\\x.inc\"\r\n        RET\r\n");
    toy::AssemblyResult all;
    for (const char* f : {"src\\a.asm", "src\\b.asm"}) {
        toy::AssemblyResult r = toy::Assembler().Assemble(project.File(f));
        ASSERT_EQ(0, r.errors) << f;
        all.segments.insert(all.segments.end(), r.segments.begin(), r.segments.end());
        all.lines.insert(all.lines.end(), r.lines.begin(), r.lines.end());
    }
    toy::ObjectFile object;
    object.partNumber = "KV61A-S28";
    object.segments = all.segments;
    ASSERT_TRUE(toy::WriteObjectFile(project.File("x.obj"), object));
    ASSERT_TRUE(toy::WriteMapFile(project.File("x.map"), all));
    const std::string include = project.File("lib\\x.inc");
    ASSERT_NE(std::string::npos, vt::ReadFileBytes(project.File("x.map")).find("src\\..\\lib\\x.inc"));

    ASSERT_NO_FATAL_FAILURE(Create("KV61A-S28"));
    I_IceBreakpointList* bp = nullptr;
    ASSERT_EQ(0, ice->GetBreakpointList(&bp));
    ASSERT_EQ(0, bp->Add(Lower(include).c_str(), 3));   // before the download, kept by its line
    char text[ICE_OPEN_TEXT_SIZE] = {0};
    DWORD word = 0;
    ASSERT_EQ(0, ice->OpenBoard("COM1", "KV61A-S28", text, &word));
    ASSERT_EQ(0, ice->SetNotifyWindow(notify.hwnd));
    ASSERT_EQ(0, ice->Download(notify.hwnd, FileList({project.File("x.obj")}).c_str(), project.File("x.map").c_str(),
                               0xFF, TRUE, 0));
    const std::vector<std::pair<int, DWORD>> enabled3 = {{3, static_cast<DWORD>(ICE_BREAKPOINT_ENABLED)}};
    EXPECT_EQ(enabled3, Listed(bp, include.c_str()));
    Stopped(ice->Run(6, 0));
    EXPECT_EQ(1u, PC());   // in a.asm
    char path[ICE_PATH_SIZE] = {0};
    int line = 0;
    ASSERT_EQ(0, ice->AddressToSource(0, PC(), sizeof path, path, &line));
    EXPECT_EQ(Lower(include), Lower(path));
    EXPECT_EQ(3, line);
    Stopped(ice->Run(6, 0));
    EXPECT_EQ(0x101u, PC());   // in b.asm

    // Taken away and set again by the map's own name of the file, while the program is there.
    ASSERT_EQ(0, bp->Remove(include.c_str(), 3));
    EXPECT_TRUE(Listed(bp, include.c_str()).empty());
    ASSERT_EQ(0, bp->Add(project.File("src\\..\\lib\\x.inc").c_str(), 3));
    EXPECT_EQ(enabled3, Listed(bp, include.c_str()));
    ASSERT_EQ(0, ice->Restart());
    Stopped(ice->Run(6, 0));
    EXPECT_EQ(1u, PC());
    Stopped(ice->Run(6, 0));
    EXPECT_EQ(0x101u, PC());
    DWORD bank = 0, offset = 0;
    ASSERT_EQ(0, ice->SourceToAddress(include.c_str(), 3, &bank, &offset));
    EXPECT_EQ(1u, offset);

    // Through a link to the project's folder, named as the map never names it; then the file is
    // saved during the session (written anew and put in place: another index on the disk), and
    // reached by yet another name: each name finds the one file's breakpoints.
    struct Links {
        const vt::TempDir& dir;
        ~Links() { vt::RunUnixProgram(dir.Path(), "rm -f via1 via2", dir.File("via2"), false); }
    } links{ project };
    ASSERT_TRUE(vt::RunUnixProgram(project.Path(), "ln -s lib via1", project.File("via1"), true));
    ASSERT_TRUE(vt::RunUnixProgram(project.Path(), "ln -s lib via2", project.File("via2"), true));
    const std::string via1 = project.File("via1\\x.inc"), via2 = project.File("via2\\x.inc");
    ASSERT_EQ(0, bp->Add(via1.c_str(), 2));
    const std::vector<std::pair<int, DWORD>> enabled23 = {{3, static_cast<DWORD>(ICE_BREAKPOINT_ENABLED)},
                                                          {2, static_cast<DWORD>(ICE_BREAKPOINT_ENABLED)}};
    EXPECT_EQ(enabled23, Listed(bp, via1.c_str()));
    ULONGLONG before = 0, after = 0;
    ASSERT_TRUE(vt::GetFileIndex(include, before));
    const std::string saved = project.File("lib\\x.new");
    ASSERT_TRUE(vt::WriteFileBytes(saved, vt::ReadFileBytes(include)));
    ASSERT_TRUE(MoveFileExA(saved.c_str(), include.c_str(), MOVEFILE_REPLACE_EXISTING));
    ASSERT_TRUE(vt::GetFileIndex(include, after));
    ASSERT_NE(before, after) << "the save gave the file another index";
    EXPECT_EQ(enabled23, Listed(bp, via2.c_str()));
    EXPECT_EQ(enabled23, Listed(bp, via1.c_str()));
    ASSERT_EQ(0, bp->Remove(via2.c_str(), 2));
    EXPECT_EQ(enabled3, Listed(bp, include.c_str()));
}

// The listing shows each line's text as the build's listing beside the object has it, as the
// board runs it, whatever the source holds since; without that listing, or with one of another
// build (an address that differs), the text comes from the source as it stands.
TEST_F(IceBoard, TheListingShowsTheBuiltTextFromTheBuildsListing)
{
    vt::TempDir project;
    project.Write("a.asm", "; a program\r\nstart:  LDI A, 5\r\n        .db 1, 2\r\n        HALT\r\n");
    toy::AssemblyResult built = toy::Assembler().Assemble(project.File("a.asm"));
    ASSERT_EQ(0, built.errors);
    toy::ObjectFile object;
    object.partNumber = "KV61A-S28";
    object.segments = built.segments;
    ASSERT_TRUE(toy::WriteObjectFile(project.File("x.obj"), object));
    ASSERT_TRUE(toy::WriteMapFile(project.File("x.map"), built));
    // Edited since the build, its lines where they were.
    project.Write("a.asm", "; a program\r\nstart:  LDI A, 6\r\n        .db 1, 3\r\n        HALT ; the end\r\n");
    toy::AssemblyResult other = built;
    other.listing[1].address = 0x40;   // a listing of another build: an address differs
    const std::vector<std::string> asBuilt = {"start:  LDI A, 5", "        .db 1, 2", "        HALT"};
    const std::vector<std::string> asEdited = {"start:  LDI A, 6", "        .db 1, 3", "        HALT ; the end"};
    struct Case {
        const char* what;
        const toy::AssemblyResult* listing;   // none: no listing file
        const std::vector<std::string>* shown;
    } cases[] = {
        {"the build's listing", &built, &asBuilt},
        {"no listing", nullptr, &asEdited},
        {"another build's listing", &other, &asEdited},
    };
    ASSERT_NO_FATAL_FAILURE(Create("KV61A-S28"));
    char text[ICE_OPEN_TEXT_SIZE] = {0};
    DWORD word = 0;
    ASSERT_EQ(0, ice->OpenBoard("COM1", "KV61A-S28", text, &word));
    strcpy(listing, project.File("x.dis").c_str());
    for (const Case& c : cases) {
        DeleteFileA(project.File("x.lst").c_str());
        if (c.listing) {
            ASSERT_TRUE(toy::WriteListingFile(project.File("x.lst"), *c.listing)) << c.what;
        }
        ASSERT_EQ(0, ice->Download(notify.hwnd, FileList({project.File("x.obj")}).c_str(), project.File("x.map").c_str(),
                                   0xFF, TRUE, 0)) << c.what;
        ASSERT_EQ(0, ice->WriteListing(project.File("x.obj").c_str(), listing)) << c.what;
        std::vector<std::string> shown;
        for (const std::string& line : Lines(vt::ReadFileBytes(listing)))
            shown.push_back(line.size() > 24 ? line.substr(24) : std::string());
        EXPECT_EQ(*c.shown, shown) << c.what;
        // The lines are the same lines of the same file either way.
        char path[ICE_PATH_SIZE] = {0};
        int line = 0;
        ASSERT_EQ(0, ice->AddressToSource(0, 2, ICE_PATH_SIZE, path, &line)) << c.what;
        EXPECT_EQ(Lower(project.File("a.asm")), Lower(path)) << c.what;
        EXPECT_EQ(3, line) << c.what;
    }
}

TEST_F(IceBoard, PagesMemoryInThreeUnitsAndImage)
{
    Open();
    Stopped(ice->Run(6, 0));
    I_IceDebugTarget* target = nullptr;
    ASSERT_EQ(0, ice->GetDebugTarget(&target));
    I_IceDebugPageList* pages = nullptr;
    ASSERT_EQ(0, target->GetPageList(&pages));
    std::vector<I_IceDebugPage*> memory;
    std::vector<int> types;
    I_IceDebugPage* registers = nullptr;
    void* pos = pages->GetFirstPosition();
    while (I_IceDebugPage* p = pages->GetNext(&pos)) {
        types.push_back(p->GetType());
        char name[40];
        p->GetName(name);
        EXPECT_LE(strlen(name), static_cast<size_t>(ICE_PAGE_NAME_MAX));
        if (p->GetType() == ICE_PAGE_MEMORY)
            memory.push_back(p);
        if (p->GetType() == ICE_PAGE_REGISTERS)
            registers = p;
    }
    EXPECT_EQ(std::vector<int>({3, 6, 2, 2, 2, 4, 5}), types);
    ASSERT_EQ(3u, memory.size());

    // Registers: A holds 0x34 (from the table word) and can be written; one item has no value.
    ASSERT_TRUE(registers != nullptr);
    void* ip = registers->GetFirstPosition();
    I_IceDebugItem* a = registers->GetNext(&ip);
    char name[ICE_ITEM_NAME_SIZE];
    a->GetName(name);
    EXPECT_STREQ("A", name);
    EXPECT_EQ(0x34u, a->GetValue());
    I_IceValueSetter* setter = nullptr;
    ASSERT_NE(0, a->GetObject(ICE_ITEM_SETTER, reinterpret_cast<void**>(&setter)));
    EXPECT_EQ(0, setter->SetValue(0x9C));
    EXPECT_EQ(0x9Cu, a->GetValue());
    I_IceChildList* children = nullptr;
    ASSERT_NE(0, a->GetObject(ICE_ITEM_CHILDREN, reinterpret_cast<void**>(&children)));
    children->Start();
    I_IceDebugItem* high = children->GetNext();
    ASSERT_TRUE(high != nullptr);
    EXPECT_EQ(0x9u, high->GetValue());
    ASSERT_TRUE(children->GetAt(1) != nullptr);
    EXPECT_EQ(0xCu, children->GetAt(1)->GetValue());
    EXPECT_TRUE(children->GetNext() != nullptr);
    EXPECT_EQ(nullptr, children->GetNext());
    EXPECT_EQ(0, a->SetFormat(ICE_FORMAT_BIN));
    EXPECT_EQ(ICE_FORMAT_BIN, a->GetFormat());
    int noValue = 0;
    for (void* q = registers->GetFirstPosition(); q;)
        noValue += registers->GetNext(&q)->GetAccess() == ICE_ACCESS_NO_VALUE;
    EXPECT_EQ(1, noValue);

    // Each unit: the block (its length in bytes of its data), a read, a write through the memory
    // tab's slot (a 4-bit item's offset names a cell, the others' a byte), the read again: the
    // written byte or half changed, its neighbour kept.
    struct { int kind; DWORD space; DWORD length; int offset; int value; int at; int mask; int want; } units[] = {
        {ICE_KIND_NIBBLES, 2, 8, 3, 0x5A, 1, 0xF0, 0xA0},   // cell 3: the high half of byte 1
        {ICE_KIND_WORDS, 3, 128, 3, 0xBE, 3, 0xFF, 0xBE},   // the high byte of word 1
        {ICE_KIND_BYTES, 1, 256, 0x21, 0x7E, 0x21, 0xFF, 0x7E},
    };
    for (int i = 0; i < 3; ++i) {
        void* first = memory[static_cast<size_t>(i)]->GetFirstPosition();
        I_IceDebugItem* item = memory[static_cast<size_t>(i)]->GetNext(&first);
        EXPECT_EQ(units[i].kind, item->GetKind());
        I_IceMemoryBlock* block = item->GetMemoryBlock();
        ASSERT_TRUE(block != nullptr);
        EXPECT_EQ(units[i].space, block->GetSpace());
        EXPECT_EQ(units[i].length, block->GetLength()) << i;
        uint8_t* buffer = static_cast<uint8_t*>(memory[static_cast<size_t>(i)]->GetBuffer());
        ASSERT_EQ(0, ice->ReadMemory(units[i].space, 0, buffer));
        EXPECT_EQ(buffer, block->GetData());
        std::vector<uint8_t> before(buffer, buffer + units[i].length);
        // The memory pages follow Registers and Watch in the page list.
        EXPECT_EQ(0, ice->WriteMemory(i + 2, 0, units[i].offset, units[i].value));
        EXPECT_EQ(0, ice->AfterMemoryWrite(0, 0));
        ASSERT_EQ(0, ice->ReadMemory(units[i].space, 0, buffer));
        before[static_cast<size_t>(units[i].at)] = static_cast<uint8_t>((before[static_cast<size_t>(units[i].at)] & ~units[i].mask) | units[i].want);
        EXPECT_EQ(before, std::vector<uint8_t>(buffer, buffer + units[i].length)) << i;
        int cells = units[i].kind == ICE_KIND_NIBBLES ? 16 : static_cast<int>(units[i].length);
        EXPECT_NE(0, ice->WriteMemory(i + 2, 0, cells, 1)) << i << ": past the end";
    }
    EXPECT_NE(0, ice->WriteMemory(0, 0, 0, 1)) << "the registers page takes no memory writes";
    // The sample's data: RAM 0x20.. = 1 2 3, ST [0x10] stored 0x34, table word 0 = 0x1234.
    uint8_t* ram = static_cast<uint8_t*>(memory[2]->GetBuffer());
    ASSERT_EQ(0, ice->ReadMemory(1, 0, ram));
    EXPECT_EQ(1, ram[0x20]);
    EXPECT_EQ(3, ram[0x22]);
    EXPECT_EQ(0x34, ram[0x10]);
    uint8_t* table = static_cast<uint8_t*>(memory[1]->GetBuffer());
    ASSERT_EQ(0, ice->ReadMemory(3, 0, table));
    EXPECT_EQ(0x34, table[0]);
    EXPECT_EQ(0x12, table[1]);
    EXPECT_EQ(1, memory[2]->IsShown());

    // The watch list and the options travel through the ".wim" image.
    EXPECT_EQ(0, target->InsertItem("COUNT", 1, -1));
    EXPECT_EQ(0, target->InsertItem("loop", 1, 0));
    EXPECT_EQ(0, target->CopyItem(1, 1, 1, -1));
    EXPECT_EQ(0, target->MoveItem(1, 2, 0));
    EXPECT_EQ(0, target->DeleteItem(1, 2));
    EXPECT_NE(0, target->DeleteItem(1, 5));
    std::string image = folder.File("Sample.wim");
    ASSERT_EQ(0, target->SaveImage(image.c_str()));
    EXPECT_EQ("COUNT", ReadKey(image, "Watch", "Watch1"));
    EXPECT_EQ("loop", ReadKey(image, "Watch", "Watch2"));
    I_IceDevice* other = nullptr;
    ASSERT_EQ(0, broker->CreateIce(1, 1, "KV61A-S28", &other));
    char text[ICE_OPEN_TEXT_SIZE];
    DWORD word = 0;
    ASSERT_EQ(0, other->OpenBoard("COM2", "KV61A-S28", text, &word));
    I_IceDebugTarget* t2 = nullptr;
    ASSERT_EQ(0, other->GetDebugTarget(&t2));
    ASSERT_EQ(0, t2->LoadImage(image.c_str()));
    I_IceDebugPageList* l2 = nullptr;
    t2->GetPageList(&l2);
    void* p2 = l2->GetFirstPosition();
    l2->GetNext(&p2);
    EXPECT_EQ(2, l2->GetNext(&p2)->GetItemCount());
    other->Release();
}

// 32-bit cells take four bytes each, low byte first; 4-bit cells two to a byte, an odd number
// of them (the item's width) leaving the high half of the last byte no cell.
TEST_F(IceBoard, LongCellsAndAnOddNumberOfNibbles)
{
    WritePrivateProfileStringA("Switches", "OddMemory", "1", Config().c_str());
    Open();
    Stopped(ice->Run(6, 0));
    I_IceDebugTarget* target = nullptr;
    ASSERT_EQ(0, ice->GetDebugTarget(&target));
    I_IceDebugPageList* pages = nullptr;
    ASSERT_EQ(0, target->GetPageList(&pages));
    std::map<std::string, std::pair<int, I_IceDebugPage*>> memory;   // by name: index, page
    int index = 0;
    void* pos = pages->GetFirstPosition();
    while (I_IceDebugPage* p = pages->GetNext(&pos)) {
        char name[40];
        p->GetName(name);
        if (p->GetType() == ICE_PAGE_MEMORY)
            memory[name] = {index, p};
        ++index;
    }
    ASSERT_EQ(5u, memory.size());
    auto item = [](I_IceDebugPage* p) {
        void* first = p->GetFirstPosition();
        return p->GetNext(&first);
    };
    struct Case {
        const char* page;
        int kind, width;
        DWORD space, length;
        int offset, value;    // a write that is taken
        int at, want;         // the byte it changes and its value
        int past;             // the first offset refused
    } cases[] = {
        {"Odd Cells", ICE_KIND_NIBBLES, 15, 2, 8, 14, 0x7, 7, 0x07, 15},
        {"Long Cells", ICE_KIND_DWORD, 8, 3, 32, 5, 0xAB, 5, 0xAB, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_EQ(1u, memory.count(c.page));
        I_IceDebugPage* page = memory[c.page].second;
        I_IceDebugItem* cells = item(page);
        EXPECT_EQ(c.kind, cells->GetKind());
        EXPECT_EQ(c.width, cells->GetWidth());
        I_IceMemoryBlock* block = cells->GetMemoryBlock();
        EXPECT_EQ(c.space, block->GetSpace());
        EXPECT_EQ(c.length, block->GetLength());
        uint8_t* buffer = static_cast<uint8_t*>(page->GetBuffer());
        memset(buffer, 0xEE, c.length);
        ASSERT_EQ(0, ice->ReadMemory(c.space, 0, buffer));
        EXPECT_EQ(buffer, block->GetData());
        std::vector<uint8_t> before(buffer, buffer + c.length);
        EXPECT_EQ(0, ice->WriteMemory(memory[c.page].first, 0, c.offset, c.value));
        EXPECT_NE(0, ice->WriteMemory(memory[c.page].first, 0, c.past, 1)) << "past the last cell";
        ASSERT_EQ(0, ice->ReadMemory(c.space, 0, buffer));
        before[static_cast<size_t>(c.at)] = static_cast<uint8_t>(c.want);
        EXPECT_EQ(before, std::vector<uint8_t>(buffer, buffer + c.length));
    }
    // The 32-bit cells show the table's words: word 0 = 0x1234, and the write went to word 1's
    // high byte, as the 16-bit page shows it.
    uint8_t* longs = static_cast<uint8_t*>(memory["Long Cells"].second->GetBuffer());
    EXPECT_EQ(std::vector<uint8_t>({0x34, 0x12, 0, 0}), std::vector<uint8_t>(longs, longs + 4));
    uint8_t* words = static_cast<uint8_t*>(memory["Table Words"].second->GetBuffer());
    ASSERT_EQ(0, ice->ReadMemory(3, 0, words));
    EXPECT_EQ(0xAB, words[3]);
    // The 4-bit page of sixteen cells still reads its own layout beside the odd one.
    uint8_t* io = static_cast<uint8_t*>(memory["I/O Cells"].second->GetBuffer());
    ASSERT_EQ(0, ice->ReadMemory(2, 0, io));
    EXPECT_EQ(0x07, io[7] & 0x0F);
}

TEST_F(IceBoard, WatchMembersAndSubroutinePage)
{
    WritePrivateProfileStringA("Switches", "HideRamInCall", "1", Config().c_str());
    Open();
    I_IceWatch* watch = Interface<I_IceWatch>(ICE_IID_WATCH);
    DWORD handle = 0;
    EXPECT_NE(0, watch->Add("nosuch", &handle));
    ASSERT_EQ(0, watch->Add("COUNT", &handle));
    EXPECT_GE(handle, ICE_WATCH_HANDLE_BASE);
    int kind = 0;
    DWORD extra = 0;
    ASSERT_EQ(0, watch->GetKind(handle, &kind, &extra));
    EXPECT_EQ(ICE_WATCH_MEMBERS, kind);
    ICE_WATCH_NODE root = watch->GetRoot(handle);
    DWORD a = 0, b = 0;
    EXPECT_EQ(0, watch->Check(root, &a, &b));
    const char* value = nullptr;
    const char* address = nullptr;
    ASSERT_EQ(0, watch->GetText(root, ICE_WATCH_FORMAT_HEX, &value, &address));
    EXPECT_STREQ("0x5", value);
    int count = 0;
    ASSERT_EQ(0, watch->GetMemberCount(root, &count));
    ASSERT_EQ(2, count);
    const char* name = nullptr;
    ICE_WATCH_NODE high = nullptr;
    ASSERT_EQ(0, watch->GetMember(root, 1, &name, &high));
    EXPECT_STREQ("high", name);
    EXPECT_EQ(0, watch->IsReadOnly(high));
    EXPECT_EQ(0, watch->SetText(high, "0x42"));
    ASSERT_EQ(0, watch->GetText(high, ICE_WATCH_FORMAT_DEC, &value, &address));
    EXPECT_STREQ("66", value);
    EXPECT_STREQ("00:0006", address);
    EXPECT_NE(0, watch->SetText(high, "junk"));
    EXPECT_EQ(0, watch->SetContext(0, 0, 0, 0xFF));
    EXPECT_EQ(0, watch->Release(handle));
    EXPECT_NE(0, watch->GetKind(handle, &kind, &extra));

    // The test switch's RAM page hides itself inside a subroutine.
    I_IceDebugTarget* target = nullptr;
    ASSERT_EQ(0, ice->GetDebugTarget(&target));
    I_IceDebugPageList* pages = nullptr;
    target->GetPageList(&pages);
    I_IceDebugPage* ram = nullptr;
    for (void* pos = pages->GetFirstPosition(); pos;) {
        I_IceDebugPage* p = pages->GetNext(&pos);
        char n[40];
        p->GetName(n);
        if (std::string(n) == "RAM Bytes")
            ram = p;
    }
    ASSERT_TRUE(ram != nullptr);
    Stopped(ice->RunTo(0, 0x100));
    EXPECT_EQ(0, ram->IsShown());
    Stopped(ice->StepOut());
    EXPECT_EQ(1, ram->IsShown());

    // Executed lines are coloured: kind 0 ranges in the listing.
    I_IceDisAsm* dis = Interface<I_IceDisAsm>(ICE_IID_DISASM);
    char path[ICE_PATH_SIZE];
    int line = 0, reload = 0;
    ASSERT_EQ(0, ice->AddressToListing(0, 0, path, &line, &reload));
    ASSERT_EQ(0, dis->StartRanges());
    int first = 0, last = 0, k = -1;
    ASSERT_EQ(0, dis->GetNextRange(&first, &last, &k));
    EXPECT_EQ(1, first);
    EXPECT_EQ(7, last);   // up to the CALL's return, not yet executed
    EXPECT_EQ(ICE_RANGE_EXECUTED, k);
}

TEST_F(IceBoard, WriteActionsProjectsAndSlotGuard)
{
    Open();
    std::string files = FileList({s_build->obj, s_build->second});
    ASSERT_EQ(0, ice->WriteStorage("KV61A-S28", "COM1", files.c_str()));
    ASSERT_TRUE(notify.WaitFor(ICE_WM_NOTIFY, ICE_NOTIFY_WRITE_ENDED));
    EXPECT_EQ(0, ice->EndWriting());
    EXPECT_EQ(vt::ReadFileBytes(s_build->obj) + vt::ReadFileBytes(s_build->second),
              vt::ReadFileBytes(folder.File("ZComStorage.bin")));

    I_IceActionTable* actions = Interface<I_IceActionTable>(ICE_IID_ACTION_TABLE);
    ASSERT_EQ(2, actions->GetCount());
    EXPECT_STREQ("Reset Board", actions->GetName(0));
    WORD flags = 0, key = 0, command = 0;
    ASSERT_EQ(0, actions->GetAccelerator(0, &flags, &key, &command));
    EXPECT_EQ('R', key);
    ASSERT_EQ(0, actions->GetAccelerator(1, &flags, &key, &command));
    EXPECT_EQ(0, key);
    for (int i = 0; i < 2; ++i) {
        DWORD image = 0, style = 1;
        ASSERT_EQ(0, actions->GetImage(i, &image, &style));
        EXPECT_EQ(0u, style);
        HICON icon = LoadIconA(module, MAKEINTRESOURCEA(image));
        EXPECT_TRUE(icon != nullptr) << i;
    }
    // The outs in the order idle, debug, writing, running.
    int idle = -1, debug = -1, running = -1, writing = -1;
    ASSERT_EQ(0, actions->GetState(1, &idle, &debug, &writing, &running));
    EXPECT_EQ(std::vector<int>({0, 1, 0, 1}), std::vector<int>({idle, debug, writing, running}));
    EXPECT_EQ(0, actions->Execute(1, notify.hwnd));
    EXPECT_EQ(0, actions->EndAction());
    EXPECT_NE(std::string::npos, Trace().find("LED port now"));

    EXPECT_EQ(0, ice->NewProject("C:\\p\\a.wbi"));
    EXPECT_EQ(0, ice->EnterDebugMode());
    EXPECT_EQ(0, ice->LeaveDebugMode());
    EXPECT_EQ(0, ice->CloseProject("C:\\p\\a.wbi"));
    std::string trace = Trace();
    for (const char* t : {"39 NewProject C:\\p\\a.wbi", "43 EnterDebugMode", "44 LeaveDebugMode", "42 CloseProject"})
        EXPECT_NE(std::string::npos, trace.find(t)) << t;

    // Named slots through raw vtable indexes agree with the header's calls.
    // The table holds functions: read it as such, never through object pointers.
    typedef void (*AnySlot)();
    AnySlot* vt = *reinterpret_cast<AnySlot**>(ice);
    typedef int(ICE_TEST_THISCALL * OutFn)(void*, DWORD*);
    typedef int(ICE_TEST_THISCALL * PairFn)(void*, DWORD*, DWORD*);
    typedef int(ICE_TEST_THISCALL * BoolFn)(void*, BOOL);
    typedef int(ICE_TEST_THISCALL * TextFn)(void*, const char*);
    DWORD caps = 0, status = 0, x = 0, y = 0;
    EXPECT_EQ(0, reinterpret_cast<OutFn>(vt[34])(ice, &caps));
    EXPECT_EQ(0x100001DFu, caps);
    EXPECT_EQ(0, reinterpret_cast<OutFn>(vt[9])(ice, &status));
    EXPECT_EQ(0x26A8u, status);
    EXPECT_EQ(0, reinterpret_cast<PairFn>(vt[13])(ice, &x, &y));
    EXPECT_EQ(0, reinterpret_cast<BoolFn>(vt[50])(ice, TRUE));
    EXPECT_NE(0, reinterpret_cast<TextFn>(vt[2])(ice, "XX99"));
    EXPECT_EQ(0, reinterpret_cast<TextFn>(vt[41])(ice, "C:\\p\\b.wbi"));
    EXPECT_NE(std::string::npos, Trace().find("41 SaveProject C:\\p\\b.wbi"));
    I_IceBreakpointList* bp = nullptr;
    ASSERT_EQ(0, ice->GetBreakpointList(&bp));
    typedef int(ICE_TEST_THISCALL * LineFn)(void*, const char*, int);
    EXPECT_EQ(0, reinterpret_cast<LineFn>((*reinterpret_cast<AnySlot**>(bp))[3])(bp, s_build->main.c_str(), 9));
    EXPECT_EQ(0, reinterpret_cast<TextFn>((*reinterpret_cast<AnySlot**>(bp))[11])(bp, s_build->main.c_str()));
    int line = 0;
    DWORD state = 0;
    EXPECT_EQ(0, bp->GetNext(&line, &state));
    EXPECT_EQ(9, line);
    I_IceWatch* watch = Interface<I_IceWatch>(ICE_IID_WATCH);
    typedef int(ICE_TEST_THISCALL * AddFn)(void*, const char*, DWORD*);
    DWORD handle = 0;
    EXPECT_EQ(0, reinterpret_cast<AddFn>((*reinterpret_cast<AnySlot**>(watch))[4])(watch, "loop", &handle));
    EXPECT_GE(handle, ICE_WATCH_HANDLE_BASE);
    I_IceActionTable* table = Interface<I_IceActionTable>(ICE_IID_ACTION_TABLE);
    typedef int(ICE_TEST_THISCALL * CountFn)(void*);
    EXPECT_EQ(2, reinterpret_cast<CountFn>((*reinterpret_cast<AnySlot**>(table))[0])(table));
}

TEST_F(IceBoard, RefusedSlotAndSlowWriteStopped)
{
    WritePrivateProfileStringA("Switches", "RefuseSlot", "10", Config().c_str());
    WritePrivateProfileStringA("Switches", "SlowWrite", "1", Config().c_str());
    Open();
    EXPECT_NE(0, ice->Run(6, 0));
    std::string files = FileList({s_build->obj});
    ASSERT_EQ(0, ice->WriteStorage("KV61A-S28", "COM1", files.c_str()));
    EXPECT_EQ(0, ice->StopWriting());
    ASSERT_TRUE(notify.WaitFor(ICE_WM_NOTIFY, ICE_NOTIFY_WRITE_ENDED));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.File("ZComStorage.bin").c_str()));
    EXPECT_NE(std::string::npos, Trace().find("write aborted"));
}

} // namespace

TEST_F(IceBoard, ActionCountAndClearedStatusBits)
{
    WritePrivateProfileStringA("Switches", "Actions", "300", Config().c_str());
    WritePrivateProfileStringA("Switches", "ClearStatus", "0x84", Config().c_str());
    Open();
    auto* actions = Interface<I_IceActionTable>(ICE_IID_ACTION_TABLE);
    ASSERT_TRUE(actions != nullptr);
    EXPECT_EQ(300, actions->GetCount());
    EXPECT_STREQ("Toggle LED", actions->GetName(1));
    EXPECT_STREQ("Action 300", actions->GetName(299));
    DWORD image = 0, style = 9;
    EXPECT_EQ(0, actions->GetImage(299, &image, &style));
    EXPECT_EQ(101u, image);
    EXPECT_EQ(nullptr, actions->GetName(300));
    DWORD status = 0;
    ASSERT_EQ(0, ice->GetStatus(&status));
    EXPECT_EQ(0u, status & 0x84);
    EXPECT_NE(0u, status & ICE_STATUS_STEP);
}
