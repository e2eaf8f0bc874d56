// Another program's request to open a project reaches the frame through the support library's
// broker (its shared request table and message): only the project path opens; a request naming
// a file alone (a project file or a resource) opens nothing. Alone: the broker's table is machine-wide.
#include "tests/ide/debugger/debugmode_fixture.h"
#include "tests/harness/sample_copy.h"
#include "support/system/ApplicationBroker.h"

namespace {

using vt::DebugMode;

TEST(BrokerRequest, OnlyTheProjectPathOpensAProject)
{
    vt::ModalAnswerer answerer(IDNO);
    vt::SampleCopy sample;
    vt::MainFrame frame;
    ASSERT_TRUE(frame.p);
    ASSERT_TRUE(frame.p->InitProjectManager());
    // The broker finds its target by the first 62 characters of a window title.
    std::string title = "VtDebugFrame " + std::to_string(::GetCurrentProcessId());
    frame.p->SetWindowText(title.c_str());
    // A program of the system's to name; the request is only posted, nothing is started.
    C_ApplicationBroker sender;
    ASSERT_TRUE(sender.AddApplication("notepad.exe", title.c_str(), AP_KIND_TABLE, 0));

    const std::string project = sample.Project(), wav = sample.Folder() + "tone.wav";
    struct Case {
        const char* name;
        bool bProjectField;
        const char* pszFile;
        bool bOpens;
    };
    const Case kCases[] = { { "project path", true, nullptr, true },
                            { "project file as the file path only", false, project.c_str(), false },
                            { "resource file only", false, wav.c_str(), false },
                            { "project and resource", true, wav.c_str(), true },
                            { "empty", false, nullptr, false } };
    for (const Case& c : kCases) {
        if (frame.p->m_bProjectOpen) {
            ASSERT_TRUE(frame.p->CloseProject(FALSE));
        }
        frame.p->SetWindowText(title.c_str());
        tagApBrokerRequest request = {};
        lstrcpynA(request.targetName, title.c_str(), sizeof request.targetName);
        lstrcpynA(request.senderName, "Kelbray IDE test", sizeof request.senderName);
        if (c.bProjectField)
            lstrcpynA(request.projectPath, project.c_str(), sizeof request.projectPath);
        if (c.pszFile)
            lstrcpynA(request.filePath, c.pszFile, sizeof request.filePath);
        ASSERT_TRUE(sender.Open(&request, AP_OPEN_POST_ONLY)) << c.name;
        vt::PumpMessages();
        EXPECT_EQ(c.bOpens, frame.p->m_bProjectOpen != FALSE) << c.name;
        if (c.bOpens) {
            EXPECT_STREQ(project.c_str(), frame.p->m_strProjectPath) << c.name;
        }
    }
    EXPECT_EQ(0u, answerer.Count()) << answerer.Last().text;
}

// A request that comes while a debug start runs (here after the board's read, at the first
// message the start sends then) opens its project once the start has ended, not under it.
TEST_F(DebugMode, ARequestThatComesDuringADebugStartOpensItsProjectAfterTheStart)
{
    CMainFrame* p = frame.p;
    const std::string title = "VtDebugStart " + std::to_string(::GetCurrentProcessId());
    p->SetWindowText(title.c_str());
    C_ApplicationBroker sender;
    ASSERT_TRUE(sender.AddApplication("notepad.exe", title.c_str(), AP_KIND_TABLE, 0));
    vt::SampleCopy other;
    tagApBrokerRequest request = {};
    lstrcpynA(request.targetName, title.c_str(), sizeof request.targetName);
    lstrcpynA(request.senderName, "Kelbray IDE test", sizeof request.senderName);
    lstrcpynA(request.projectPath, other.Project().c_str(), sizeof request.projectPath);
    const CString strFirst = p->m_strProjectPath;
    bool bSent = false;
    const BOOL bStarted =
        StartDebugDoingAfterTheRead([&] { EXPECT_TRUE(sender.Open(&request, AP_OPEN_POST_ONLY)); }, &bSent);
    ASSERT_TRUE(bSent);
    EXPECT_TRUE(bStarted);
    EXPECT_TRUE(p->IsDebugging());
    EXPECT_STREQ(strFirst, p->m_strProjectPath) << "opened under the start";
    // Leaving debugging is asked first (the fixture's answerer says OK).
    vt::PumpMessages();
    EXPECT_STREQ(other.Project().c_str(), p->m_strProjectPath);
    EXPECT_FALSE(p->IsDebugging());
}

} // namespace
