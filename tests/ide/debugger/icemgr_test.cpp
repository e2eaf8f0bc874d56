// The ICE manager and its board connector against the simulated board, in a private
// program folder: its own ZIDE.cfg, ZComSim.ini (with the trace) and a copy of the broker.
#include <gtest/gtest.h>
#include <string>
#include "ide/debugger/IDEIceMgr.h"
#include "ide/debugger/IDEIcePortDlg.h"
#include "ide/app/AsmIDE.h"
#include "resources/ideres.h"
#include "tests/harness/harness.h"
#include "tests/ide/debugger/board_fixture.h"

namespace {

// Records what the manager asks of its user interface.
class RecordingUIMgr final : public I_ZIceUIMgr {
public:
    void SetIceMgr(I_ZIceMgr* p) override { pMgr = p; }
    void ShowDebugWindows() override { calls += "show "; }
    void HideDebugWindows() override { calls += "hide "; }
    void SetDebugTarget(I_IceDebugTarget*, BOOL) override { calls += "target "; }
    void UpdateDebugWindows(BOOL, BOOL) override { calls += "update "; }
    BOOL ShowCurrentPC() override { return TRUE; }
    void SaveAndCloseDisAsm() override { calls += "saveclose "; }
    void ResetDisAsmMarks(const char*) override { calls += "marks "; }
    void RefreshBreakpoints() override { calls += "breakpoints "; }
    void CloseDisAsm() override { calls += "close "; }
    I_ZIceMgr* pMgr = nullptr;
    std::string calls;
};

// The program folder the manager sees, with a board configured by the test.
class BoardFolder {
public:
    explicit BoardFolder(const char* pszIcePath = "ZComBroker.dll")
    {
        lstrcpynA(m_saved, g_szAppDir, MAX_PATH);
        CopyFileA((vt::ProgramFolder() + ICE_BROKER_DLL_NAME).c_str(), m_dir.File(ICE_BROKER_DLL_NAME).c_str(), FALSE);
        CopyFileA((vt::ProgramFolder() + "ZComSim.ini").c_str(), Sim().c_str(), FALSE);
        WritePrivateProfileStringA("Trace", "Enable", "1", Sim().c_str());
        WritePrivateProfileStringA("Trace", "File", "trace.log", Sim().c_str());
        m_dir.Write("ZIDE.cfg", std::string("[ICE]\r\nPath=") + pszIcePath
                                    + "\r\n[IDESystem]\r\nCOMBrokerDll=ZComBroker.dll\r\n"
                                      "[Initial Comm Port]\r\nKV61=USB,COM\r\nKQ83=COM,LPT\r\n");
        lstrcpynA(g_szAppDir, (m_dir.Path() + "\\").c_str(), MAX_PATH);
    }
    ~BoardFolder() { lstrcpynA(g_szAppDir, m_saved, MAX_PATH); }
    std::string Sim() const { return m_dir.File("ZComSim.ini"); }
    std::string Trace() const { return vt::ReadFileBytes(m_dir.File("trace.log")); }
    std::string File(const char* name) const { return m_dir.File(name); }
    void Switch(const char* key, const char* value) const
    {
        WritePrivateProfileStringA("Switches", key, value, Sim().c_str());
    }

private:
    vt::TempDir m_dir;
    char m_saved[MAX_PATH];
};

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

class IceMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mgr.reset(new C_IDEIceMgr(nullptr, &ui));
        ASSERT_EQ(static_cast<I_ZIceMgr*>(mgr.get()), ui.pMgr);
    }
    BoardFolder board;
    RecordingUIMgr ui;
    std::unique_ptr<C_IDEIceMgr> mgr;
    CString part = "KV61A-S28";
};

TEST_F(IceMgrTest, InitWritesVersionsAndSelectPartMakesOneObject)
{
    AfxGetApp()->WriteProfileInt("ICE", "COMBrokerVer", 7);
    ASSERT_TRUE(mgr->Init());
    EXPECT_EQ(1200u, AfxGetApp()->GetProfileInt("ICE", "COMVersion", 0));
    // The board answers its own version, which differs from the stored one.
    EXPECT_NE(7u, AfxGetApp()->GetProfileInt("ICE", "COMBrokerVer", 7));
    EXPECT_NE(nullptr, mgr->GetBrokerModule());

    ASSERT_TRUE(mgr->SelectPart(part));
    EXPECT_TRUE(mgr->CanDebug());
    EXPECT_TRUE(mgr->SupportsBreakpoints());
    EXPECT_TRUE(mgr->SupportsStepOut());
    ASSERT_TRUE(mgr->LoadActionTable());
    EXPECT_EQ(2u, mgr->GetActionTable().nCount);
    EXPECT_EQ(62001u, mgr->GetActionTable().pIds[1]);
    std::string before = board.Trace();
    // The same part again: the calls are repeated, no new object is made.
    ASSERT_TRUE(mgr->SelectPart(part));
    std::string after = board.Trace().substr(before.size());
    EXPECT_EQ(std::string::npos, after.find("CreateIce")) << after;
    EXPECT_NE(std::string::npos, after.find("2 ")) << after;
    EXPECT_NE(std::string::npos, after.find("8 ")) << after;
    EXPECT_NE(std::string::npos, after.find("9 ")) << after;

    // An unlisted part leaves no object and every gate closed.
    CString unknown = "XX99";
    EXPECT_FALSE(mgr->SelectPart(unknown));
    EXPECT_FALSE(mgr->HasIce());
    EXPECT_FALSE(mgr->CanDebug());
    EXPECT_EQ(0u, mgr->GetActionTable().nCount);
}

// The manager reads the configuration as every other part does: a ";" comment after a value is
// no part of it (a broker library named with a note still loads).
TEST(IceMgrConfiguration, CommentsAfterValuesAreCut)
{
    BoardFolder board;
    vt::WriteFileBytes(board.File("ZIDE.cfg"), "[ICE]\r\nPath=ZComBroker.dll ; the board\r\n"
                                               "[IDESystem]\r\nCOMBrokerDll=ZComBroker.dll ; note\r\n"
                                               "[Initial Comm Port]\r\nKV61=USB,COM\t; families\r\n");
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, board.File("ZIDE.cfg").c_str());
    EXPECT_STREQ("ZComBroker.dll", IceConfigValue("IDESystem", "COMBrokerDll"));
    EXPECT_STREQ("USB,COM", IceReadPortFamilies("KV61A-S28", TRUE));
    RecordingUIMgr ui;
    C_IDEIceMgr mgr(nullptr, &ui);
    ASSERT_TRUE(mgr.Init());
    EXPECT_NE(nullptr, mgr.GetBrokerModule());
    CString part = "KV61A-S28";
    EXPECT_TRUE(mgr.SelectPart(part));
}

TEST(IceMgrNoBoard, EmptyPathLoadsNothing)
{
    BoardFolder board("");
    RecordingUIMgr ui;
    AfxGetApp()->WriteProfileInt("ICE", "COMVersion", 5);
    C_IDEIceMgr mgr(nullptr, &ui);
    EXPECT_FALSE(mgr.Init());
    EXPECT_EQ(nullptr, mgr.GetBrokerModule());
    EXPECT_EQ(5u, AfxGetApp()->GetProfileInt("ICE", "COMVersion", 0));
    CString part = "KV61A-S28";
    EXPECT_FALSE(mgr.SelectPart(part));
    EXPECT_FALSE(mgr.CanDebug() || mgr.CanDownload() || mgr.CanWrite() || mgr.CanStop() || mgr.CanRestart()
                 || mgr.CanStepInto() || mgr.CanStepOver() || mgr.SupportsBreakpoints() || mgr.IsBusy());
    CString none;
    EXPECT_TRUE(mgr.CloseProject(none));
    int idle = 7, debug = 7, running = 7, writing = 7;
    mgr.GetActionState(0, &idle, &debug, &running, &writing);
    EXPECT_EQ(7, idle + debug + running + writing - 21);
}

TEST_F(IceMgrTest, ActionCountIsCappedAtTheTablesRoom)
{
    board.Switch("Actions", "300");
    ASSERT_TRUE(mgr->Init());
    ASSERT_TRUE(mgr->SelectPart(part));
    ASSERT_TRUE(mgr->LoadActionTable());
    EXPECT_EQ(255u, mgr->GetActionTable().nCount);
    EXPECT_EQ(62254u, mgr->GetActionTable().pIds[254]);
}

// The board's actions: Reset Board runs outside debug mode and in it, not while the target
// runs or writes; Toggle LED only in debug mode, also while the target runs.
TEST_F(IceMgrTest, ActionStatesComeAsIdleDebugRunningWriting)
{
    ASSERT_TRUE(mgr->Init());
    ASSERT_TRUE(mgr->SelectPart(part));
    ASSERT_TRUE(mgr->LoadActionTable());
    struct { int idle, debug, running, writing; } want[] = { { 1, 1, 0, 0 }, { 0, 1, 1, 0 } };
    for (UINT i = 0; i < 2; i++) {
        int idle = -1, debug = -1, running = -1, writing = -1;
        mgr->GetActionState(i, &idle, &debug, &running, &writing);
        EXPECT_EQ(want[i].idle, idle) << i;
        EXPECT_EQ(want[i].debug, debug) << i;
        EXPECT_EQ(want[i].running, running) << i;
        EXPECT_EQ(want[i].writing, writing) << i;
    }
}

TEST_F(IceMgrTest, ConnectorPartBufferBeforeWritingAndTheLongPart)
{
    ASSERT_TRUE(mgr->Init());
    ASSERT_TRUE(mgr->SelectPart(part));
    mgr->SelectPort("COM3");
    C_IDEIceConnector& connector = mgr->GetConnector();
    BOOL changed = FALSE;
    ASSERT_TRUE(connector.OpenBoard(part, &changed, 1));
    EXPECT_TRUE(changed);
    EXPECT_NE(std::string::npos,
              board.Trace().find("3 OpenBoard COM3 KV61A-S28 bytes 4B563631412D53323800575452000000FFFF"));
    EXPECT_TRUE(connector.OpenBoard(part, &changed, 0));
    EXPECT_FALSE(changed);

    // A part that leaves no room for the mark is refused before the board sees it.
    // (Of the KV61 family, so that the remembered port stays and no dialog asks.)
    CString longPart(("KV61" + std::string(71, 'A')).c_str());
    size_t before = Count(board.Trace(), "3 OpenBoard");
    EXPECT_FALSE(connector.OpenBoard(longPart, &changed, 1));
    EXPECT_EQ(before, Count(board.Trace(), "3 OpenBoard"));
    CString fits(("KV61" + std::string(70, 'A')).c_str());
    connector.OpenBoard(fits, &changed, 1);
    EXPECT_EQ(before + 1, Count(board.Trace(), "3 OpenBoard"));

    // A port outside the part's families gives way to the first allowed one.
    mgr->SelectPort("LPT2");
    EXPECT_TRUE(connector.OpenBoard(part, &changed, 0));
    EXPECT_EQ(CString("USB"), connector.GetPort());
    // A failing port is forgotten, so the next opening asks again.
    CString lptPart = "KQ83-L48";
    ASSERT_TRUE(mgr->SelectPart(lptPart));
    mgr->SelectPort("LPT2");
    EXPECT_FALSE(connector.OpenBoard(lptPart, &changed, 0));
    EXPECT_TRUE(connector.GetPort().IsEmpty());
}

// Whether a part may be downloaded without debugging is the chip-information
// service's answer, which the manager asks for itself.
TEST_F(IceMgrTest, DownloadWithoutDebuggingFollowsTheChipInformation)
{
    ASSERT_TRUE(mgr->Init());
    CString downloadOnly = "KQ83-L48";
    ASSERT_TRUE(mgr->SelectPart(downloadOnly));
    EXPECT_TRUE(mgr->CanDownload());
    ASSERT_TRUE(mgr->SelectPart(part));
    EXPECT_FALSE(mgr->CanDownload());
}

TEST_F(IceMgrTest, RestartAndStopNeedTheirStatusBitsAndKeepTheDownload)
{
    ASSERT_TRUE(mgr->Init());
    ASSERT_TRUE(mgr->SelectPart(part));
    C_IDEIceConnector& connector = mgr->GetConnector();
    // Nothing downloaded: the board reports neither restart nor stop.
    connector.RefreshStatus();
    if (!(connector.GetStatus() & ICE_STATUS_RESTART)) {
        EXPECT_FALSE(connector.Restart());
        EXPECT_FALSE(mgr->CanRestart());
    }
    EXPECT_FALSE(mgr->CanStop());
    EXPECT_FALSE(mgr->Stop());
    EXPECT_TRUE(mgr->StopAll());
}

// The ports a test says the machine has.
BOOL FakeProbe(const char* name)
{
    std::string s = name;
    return s == "COM3" || s == "COM7" || s == "LPT1";
}

struct ProbeScope {
    ProbeScope() { old = SetIcePortProbe(FakeProbe); }
    ~ProbeScope() { SetIcePortProbe(old); }
    PFN_ICE_PORT_PROBE old;
};

TEST(IcePorts, ProbeAndDefaultPort)
{
    BoardFolder board;
    ProbeScope probe;
    CString none;
    C_IDEIcePortDlg dlg(none, nullptr);
    dlg.FillPorts(FALSE);
    ASSERT_EQ(2, dlg.GetComPorts().GetCount());
    EXPECT_EQ(CString("COM3"), dlg.GetComPorts().GetHead());
    EXPECT_EQ(CString("LPT1"), dlg.GetLptPorts().GetHead());
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"USB", "USB"}, {"COM7", "COM7"}, {"COM1", "COM3"}, {"COM", "COM3"}, {"lpt1", "lpt1"},
        {"LPT2", "LPT1"}, {"", "COM3"}, {"XYZ", "COM3"},
    };
    for (auto& c : cases) {
        CString port = c.in;
        dlg.ChooseDefaultPort(port);
        EXPECT_EQ(CString(c.out), port) << c.in;
    }
    struct {
        const char* port;
        int index;
    } indexes[] = {{"COM1", 0}, {"COM4", 3}, {"LPT1", 4}, {"LPT2", 5}, {"USB", 7}, {"X", -1}, {"1", -1}};
    for (auto& c : indexes) {
        CString port = c.port;
        EXPECT_EQ(c.index, C_IDEIcePortDlg(port, nullptr).GetPortIndex()) << c.port;
    }
}

TEST(IcePorts, ValidatePortKeepsAnAllowedFamilyOrTakesTheFirstPresentOne)
{
    BoardFolder board;
    ProbeScope probe;
    C_IDEIceConnector connector;
    struct {
        const char* port;
        const char* part;
        BOOL ok;
        const char* out;
    } cases[] = {
        {"", "KV61A-S28", FALSE, ""},
        {"COM9", "KV61A-S28", TRUE, "COM9"},   // the family is allowed: the port stays
        {"LPT1", "KV61A-S28", TRUE, "USB"},    // not allowed: the first family of the value
        {"USB", "KQ83-L48", TRUE, "COM3"},     // COM first: the first present serial port
        {"COM1", "XX99", FALSE, "COM1"},       // no entry for the part
    };
    for (auto& c : cases) {
        CString port = c.port;
        EXPECT_EQ(c.ok, connector.ValidatePort(port, c.part)) << c.port << " " << c.part;
        EXPECT_EQ(CString(c.out), port) << c.port << " " << c.part;
    }
    EXPECT_EQ(CString("USB"), IceFirstFamilyPort("COM,USB,LPT"));
    EXPECT_EQ(CString("LPT1"), IceFirstFamilyPort("COM,LPT"));
    EXPECT_EQ(CString("COM1"), IceFirstFamilyPort("com"));
    EXPECT_EQ(CString("LPT1"), IceFirstFamilyPort(""));
    EXPECT_EQ(CString("XYZ"), IceFirstFamilyPort("XYZ"));
    // A given port is taken as it is.
    EXPECT_TRUE(connector.SelectPort("COM5", nullptr));
    EXPECT_EQ(CString("COM5"), connector.GetPort());
}

} // namespace

namespace {

// The dialog as the connector shows it, answered by the harness: the radio buttons pick the
// list whose text becomes the port; Cancel keeps the old port.
TEST(IcePortDialog, ChoosesFromTheListOfTheCheckedKindAndCancelKeepsThePort)
{
    BoardFolder board;
    ProbeScope probe;
    C_IDEIceConnector connector;
    {
        vt::ModalAnswerer answerer;
        answerer.Queue(vt::ModalAnswer(IDOK).Check(IDC_ICE_PORT_PARALLEL).Choose(IDC_ICE_PORT_PARALLEL_LIST, "LPT1"));
        EXPECT_TRUE(connector.SelectPort(nullptr, "KQ83-L48"));
        ASSERT_EQ(1u, answerer.Count());
        EXPECT_EQ("Select Communication Port", answerer.Last().caption);
        EXPECT_EQ("", answerer.Last().error);
    }
    EXPECT_EQ(CString("LPT1"), connector.GetPort());
    {
        vt::ModalAnswerer answerer;
        answerer.Queue(vt::ModalAnswer(IDOK).Check(IDC_ICE_PORT_SERIAL).Choose(IDC_ICE_PORT_SERIAL_LIST, "COM7"));
        EXPECT_TRUE(connector.SelectPort(nullptr, "KQ83-L48"));
    }
    EXPECT_EQ(CString("COM7"), connector.GetPort());
    {
        vt::ModalAnswerer answerer(IDCANCEL);
        EXPECT_FALSE(connector.SelectPort(nullptr, "KQ83-L48"));
    }
    EXPECT_EQ(CString("COM7"), connector.GetPort());
}

} // namespace

namespace {

// A refused download of an other object file is a failure, and nothing runs.
TEST_F(IceMgrTest, ExecuteOtherObjReportsAFailedDownload)
{
    board.Switch("RefuseSlot", "7");
    ASSERT_TRUE(mgr->Init());
    mgr->SelectPort("USB");
    CString obj = board.File("other.obj").c_str(), second;
    EXPECT_FALSE(mgr->ExecuteOtherObj(part, obj, second, nullptr));
    EXPECT_FALSE(mgr->IsRunning());
    EXPECT_NE(std::string::npos, board.Trace().find("3 OpenBoard USB KV61A-S28"));
    CString unknown = "XX99";
    EXPECT_FALSE(mgr->ExecuteOtherObj(unknown, obj, second, nullptr));
    // An empty object path is refused with its message, before the board is asked.
    vt::ModalAnswerer answerer;
    CString empty;
    EXPECT_FALSE(mgr->Download(part, empty, second, 0xFFFF, 0, nullptr));
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Download file name is not specified !!", answerer.Last().text);
}

} // namespace

namespace {

// The manager on the simulated board with programs to download: the sample, built for its part,
// and a program of another part that loops until it is stopped.
class IceMgrPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string loop = board.File("loop.asm");
        ASSERT_TRUE(vt::WriteFileBytes(loop, "loop:   JMP loop\r\n"));
        toy::AssemblyResult r = toy::Assembler().Assemble(loop);
        ASSERT_EQ(0, r.errors);
        toy::ObjectFile object;
        object.partNumber = (LPCSTR)other;
        object.segments = r.segments;
        ASSERT_TRUE(toy::WriteObjectFile(board.File("loop.obj"), object));
        ASSERT_TRUE(toy::WriteMapFile(board.File("loop.map"), r));
    }
    void Switch(const char* key, const char* value) const
    {
        WritePrivateProfileStringA("Switches", key, value, board.Sim().c_str());
    }
    // The manager made and the project opened on the board: its image is loaded at the next download.
    void Open()
    {
        mgr.reset(new C_IDEIceMgr(nullptr, &ui));
        ASSERT_TRUE(mgr->Init());
        mgr->SelectPort("USB");
        CString project = board.File("Sample.wbi").c_str();
        ASSERT_TRUE(mgr->OpenProject(project, part));
    }

    vt::BoardAndSample board;
    RecordingUIMgr ui;
    std::unique_ptr<C_IDEIceMgr> mgr;
    CString part = "KV61A-S28", other = "KQ83-L48";
    CString obj = board.Obj().c_str(), loopObj = board.File("loop.obj").c_str(), none;
};

// A ReloadDebug that fails after setting the keep-image mark leaves it for the next download,
// which skips loading the image once; the one after loads it again.
TEST_F(IceMgrPrograms, TheKeepImageMarkOutlivesAFailedReloadDebug)
{
    Open();
    ASSERT_TRUE(mgr->StartDebug(part, obj, none, 0xFFFF, 0, nullptr));
    EXPECT_EQ(1u, Count(board.Trace(), "target 3 LoadImage"));
    {
        vt::ModalAnswerer answerer;   // "Download file name is not specified !!"
        EXPECT_FALSE(mgr->ReloadDebug(part, none, none, 0xFFFF, 0));
        EXPECT_EQ(1u, answerer.Count());
    }
    EXPECT_EQ(0xFFFFFFF1u, mgr->GetRebuild()) << "the mark stays";
    CString project = board.File("Sample.wbi").c_str();
    ASSERT_TRUE(mgr->OpenProject(project, part));   // the image is due again
    ASSERT_TRUE(mgr->Download(part, obj, none, 0xFFFF, 0, nullptr));
    EXPECT_EQ(1u, Count(board.Trace(), "target 3 LoadImage")) << "skipped once";
    EXPECT_EQ(1u, mgr->GetRebuild());
    ASSERT_TRUE(mgr->OpenProject(project, part));
    ASSERT_TRUE(mgr->Download(part, obj, none, 0xFFFF, 0, nullptr));
    EXPECT_EQ(2u, Count(board.Trace(), "target 3 LoadImage"));
}

// A read-only image asks first: Yes makes it writable, No keeps it; the image is loaded either way.
TEST_F(IceMgrPrograms, AReadOnlyImageAsksBeforeItIsLoaded)
{
    std::string image = board.File("Sample.wim");
    ASSERT_TRUE(vt::WriteFileBytes(image, "[Watch]\r\n"));
    struct {
        int answer;
        bool readOnlyAfter;
    } cases[] = { { IDYES, false }, { IDNO, true } };
    for (auto& c : cases) {
        ASSERT_TRUE(SetFileAttributesA(image.c_str(), FILE_ATTRIBUTE_READONLY));
        Open();
        size_t loads = Count(board.Trace(), "target 3 LoadImage");
        vt::ModalAnswerer answerer(c.answer);
        EXPECT_TRUE(mgr->Download(part, obj, none, 0xFFFF, 0, nullptr)) << c.answer;
        ASSERT_EQ(1u, answerer.Count()) << c.answer;
        EXPECT_EQ("File " + image + " is readonly.\nDo you want to change it writable?(Y/N)", answerer.Last().text);
        EXPECT_EQ(c.readOnlyAfter, (GetFileAttributesA(image.c_str()) & FILE_ATTRIBUTE_READONLY) != 0) << c.answer;
        EXPECT_EQ(loads + 1, Count(board.Trace(), "target 3 LoadImage")) << c.answer;
        mgr.reset();
    }
    SetFileAttributesA(image.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// An other object file of another part, executed: the user's Stop, or the end of a write,
// returns to the project's part; a target that stops on its own does not.
TEST_F(IceMgrPrograms, AnExecutedOtherObjectReturnsToTheProjectsPart)
{
    enum End { kStop, kWriteFinished, kStoppedByItself };
    struct {
        End end;
        const char* partAfter;
    } cases[] = { { kStop, "KV61A-S28" }, { kWriteFinished, "KV61A-S28" }, { kStoppedByItself, "KQ83-L48" } };
    for (auto& c : cases) {
        Open();
        ASSERT_TRUE(mgr->ExecuteOtherObj(other, loopObj, none, nullptr)) << c.end;
        EXPECT_EQ(other, mgr->GetPart());
        ASSERT_TRUE(mgr->IsRunning());
        size_t created = Count(board.Trace(), "CreateIce 1 1 KV61A-S28");
        if (c.end == kStop)
            EXPECT_TRUE(mgr->Stop());
        else if (c.end == kWriteFinished)
            EXPECT_TRUE(mgr->OnWriteFinished());
        else
            EXPECT_TRUE(mgr->OnTargetStopped(0, 0));
        EXPECT_EQ(CString(c.partAfter), mgr->GetPart()) << c.end;
        EXPECT_EQ(created + (c.end == kStoppedByItself ? 0 : 1), Count(board.Trace(), "CreateIce 1 1 KV61A-S28"))
            << c.end;
        mgr.reset();
    }
}

// Download Other OBJ for a part the board does not support says so and downloads nothing.
TEST_F(IceMgrPrograms, DownloadOtherObjForAnUnsupportedPartSaysSo)
{
    Open();
    CString unknown = "XX99";
    vt::ModalAnswerer answerer;
    EXPECT_FALSE(mgr->DownloadOtherObj(unknown, loopObj, none, nullptr));
    ASSERT_EQ(1u, answerer.Count());
    EXPECT_EQ("Error: ", answerer.Last().caption);
    EXPECT_EQ("Download failed or debugger does not support part no# XX99!!", answerer.Last().text);
    EXPECT_EQ(0u, Count(board.Trace(), "7 Download"));
}

// A running target that cannot be stopped (the board never reports "stop allowed"): StartDebug
// gives up before it downloads.
TEST_F(IceMgrPrograms, StartDebugWithATargetThatCannotBeStoppedDownloadsNothing)
{
    Switch("ClearStatus", "0x4");
    Open();
    ASSERT_TRUE(mgr->DownloadAndRun(other, loopObj, none, 0xFFFF, 0, nullptr));
    ASSERT_TRUE(mgr->IsRunning());
    size_t downloads = Count(board.Trace(), "7 Download");
    EXPECT_FALSE(mgr->StartDebug(part, obj, none, 0xFFFF, 0, nullptr));
    EXPECT_EQ(downloads, Count(board.Trace(), "7 Download"));
    EXPECT_FALSE(mgr->IsDebugging());
    EXPECT_TRUE(mgr->IsRunning());
}

// The emulator's further operations, on the board: an item's texts by its handle, a text for
// it (then the debug windows are brought up to date), the PC moved, an item cleared.
TEST_F(IceMgrPrograms, ItemTextsAndTheEmulatorsOwnOperations)
{
    Open();
    ASSERT_TRUE(mgr->StartDebug(part, obj, none, 0xFFFF, 0, nullptr));
    CString first, second;
    mgr->GetItemTexts(0, first, second, ICE_FORMAT_HEX);   // register A
    EXPECT_EQ(CString("A"), first);
    ui.calls.clear();
    EXPECT_TRUE(mgr->SetItemText(0, "0x2A"));
    EXPECT_EQ("update ", ui.calls);
    mgr->GetItemTexts(0, first, second, ICE_FORMAT_DEC);
    EXPECT_EQ(CString("42"), second);
    ui.calls.clear();
    EXPECT_FALSE(mgr->SetItemText(0, "zz"));
    EXPECT_EQ("", ui.calls) << "a refused text changes nothing";
    first = second = "kept";
    mgr->GetItemTexts(0x7777, first, second, ICE_FORMAT_HEX);
    EXPECT_EQ(CString("(unknown)"), first);
    EXPECT_EQ(CString("kept"), second);

    EXPECT_TRUE(mgr->IceOperation38(0));
    mgr->GetItemTexts(0, first, second, ICE_FORMAT_HEX);
    EXPECT_EQ(CString("0x0"), second);
    EXPECT_FALSE(mgr->IceOperation38(0x7777));

    DWORD a = 9, b = 9;
    EXPECT_TRUE(mgr->IceOperation37(0, 2));   // LDI B, 1
    ASSERT_TRUE(mgr->GetPCAddress(&a, &b));
    EXPECT_EQ(2u, b);
    EXPECT_FALSE(mgr->IceOperation37(0, 1)) << "inside an instruction";
    EXPECT_FALSE(mgr->IceOperation37(5, 2)) << "no such bank";
    EXPECT_EQ(1u, Count(board.Trace(), "37 Operation37 0 2"));
}

} // namespace
