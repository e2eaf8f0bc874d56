// A private program folder with the simulated board (its trace on) and the sample built in
// it as the project manager builds it: every source, one object, one map. The IDE's program
// folder points there while the object lives.
#pragma once
#include <gtest/gtest.h>
#include "components/ToyTarget/ToyTarget.h"
#include "components/include/IceInterface.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/app/AsmIDE.h"
#include "tests/harness/harness.h"
#include <string>
#include <vector>

namespace vt {

class BoardAndSample {
public:
    // `mainTail` is appended to main.asm before the build; the lines of main.asm that hold
    // `unmapped` get no line in the map: the board lists their code without a source. Without
    // `withSound` main.asm is the program's one source (its CALL PLAY goes where no code is).
    explicit BoardAndSample(const std::string& mainTail = "", const std::string& unmapped = "",
                            bool withSound = true)
    {
        lstrcpynA(m_saved, g_szAppDir, MAX_PATH);
        std::string bin = ProgramFolder();
        CopyFileA((bin + ICE_BROKER_DLL_NAME).c_str(), m_dir.File(ICE_BROKER_DLL_NAME).c_str(), FALSE);
        CopyFileA((bin + "ZComSim.ini").c_str(), Sim().c_str(), FALSE);
        WritePrivateProfileStringA("Trace", "Enable", "1", Sim().c_str());
        WritePrivateProfileStringA("Trace", "File", "trace.log", Sim().c_str());
        m_dir.Write("ZIDE.cfg", "[ICE]\r\nPath=ZComBroker.dll\r\n[IDESystem]\r\nCOMBrokerDll=ZComBroker.dll\r\n"
                                "[Initial Comm Port]\r\nKV61=USB,COM\r\nKQ83=USB,COM\r\n");
        lstrcpynA(g_szAppDir, (m_dir.Path() + "\\").c_str(), MAX_PATH);
        for (const char* f : { "main.asm", "sound.asm", "defs.inc", "tone.wav", "logo.bmp", "voice.sil" })
            CopyFileA((bin + "vt_sample\\" + f).c_str(), m_dir.File(f).c_str(), FALSE);
        if (!mainTail.empty())
            m_dir.Write("main.asm", ReadFileBytes(m_dir.File("main.asm")) + mainTail);
        toy::AssemblyResult all;
        for (const char* f : { "main.asm", "sound.asm" }) {
            if (!withSound && std::string(f) == "sound.asm")
                continue;
            toy::AssemblyResult r = toy::Assembler().Assemble(m_dir.File(f));
            EXPECT_EQ(0, r.errors) << f;
            all.segments.insert(all.segments.end(), r.segments.begin(), r.segments.end());
            std::vector<std::string> text = Lines(ReadFileBytes(m_dir.File(f)));
            for (const toy::LineAddress& l : r.lines)
                if (unmapped.empty() || std::string(f) != "main.asm" || l.line < 1 || l.line > (int)text.size()
                    || text[l.line - 1].find(unmapped) == std::string::npos)
                    all.lines.push_back(l);
            all.symbols.insert(all.symbols.end(), r.symbols.begin(), r.symbols.end());
            all.listing.insert(all.listing.end(), r.listing.begin(), r.listing.end());
        }
        toy::ObjectFile object;
        object.partNumber = "KV61A-S28";
        object.segments = all.segments;
        EXPECT_TRUE(toy::WriteObjectFile(Obj(), object));
        EXPECT_TRUE(toy::WriteMapFile(m_dir.File("Sample.map"), all));
    }
    ~BoardAndSample() { lstrcpynA(g_szAppDir, m_saved, MAX_PATH); }
    BoardAndSample(const BoardAndSample&) = delete;
    BoardAndSample& operator=(const BoardAndSample&) = delete;

    std::string Sim() const { return m_dir.File("ZComSim.ini"); }
    std::string Obj() const { return m_dir.File("Sample.obj"); }
    std::string File(const char* f) const { return m_dir.File(f); }
    std::string Trace() const { return ReadFileBytes(m_dir.File("trace.log")); }
    // How often the trace holds that text.
    size_t Count(const std::string& what) const { return vt::CountOf(Trace(), what); }

private:
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        lines.push_back(text.substr(start));
        return lines;
    }

    TempDir m_dir;
    char m_saved[MAX_PATH];
};

// Waits for the board's stop message to the frame and hands it to the ICE manager, as the frame does.
inline void WaitBoardStop(C_IDEIceMgr* ice, HWND frame)
{
    MSG msg;
    DWORD until = GetTickCount() + 20000;
    while (!PeekMessageA(&msg, frame, ICE_WM_TARGET_STOPPED, ICE_WM_TARGET_STOPPED, PM_REMOVE)) {
        ASSERT_LT((int)(GetTickCount() - until), 0) << "the board did not stop";
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
    }
    ice->OnTargetStopped(0, 0);
    PumpMessages();
}

} // namespace vt
