// The frame's own ICE manager and user-interface manager on the simulated board, with the
// sample built into a private folder: what the debugger's windows do there. The board's trace
// tells what reached it.
#pragma once
#include <gtest/gtest.h>
#include "ide/debugger/IDEDisAsmDoc.h"
#include "ide/debugger/IDEDisAsmView.h"
#include "ide/debugger/IDEIceMgr.h"
#include "ide/debugger/IDEIceUIMgr.h"
#include "ide/app/AsmIDE.h"
#include "ide/sources/AsmIDEDoc.h"
#include "ide/sources/IDEEditorView.h"
#include "tests/ide/debugger/board_fixture.h"
#include "tests/ide/debugger/debugviews_fakes.h"
#include "tests/ide/app/mainframe_fixture.h"
#include <string>
#include <vector>

namespace vt {

class DebugBoard : public ::testing::Test {
protected:
    // Code bytes that are no instruction by default: a data line of the listing.
    explicit DebugBoard(const std::string& mainTail = "        .db 0x11, 0x22\r\n", const std::string& unmapped = "",
                        bool withSound = true)
        : board(mainTail, unmapped, withSound)
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(frame.p);
        ui = vt::UseAsMainWindow(frame.p);
        ice = frame.p->GetIceMgr();
        ASSERT_TRUE(ice && ui);
    }
    void TearDown() override
    {
        if (ice && ice->IsDebugging())
            ice->CloseDebug();
        IdeApp()->CloseAllDocuments(TRUE);
        vt::PumpMessages();
        IdeApp()->m_pMainWnd = nullptr;
    }
    bool Start(const char* part)
    {
        CString strPart = part, strObj = board.Obj().c_str(), strSecond;
        return ice->Init() && ice->SelectPart(strPart) && ice->StartDebug(strPart, strObj, strSecond, 0xFFFF, 0, "USB");
    }
    void WaitStop() { vt::WaitBoardStop(ice, frame.hWnd); }
    std::string ArrowFile()
    {
        C_IDEEditorView* view = ui->GetArrowView();
        if (!view)
            return "";
        std::string path = (LPCSTR)view->GetDocument()->GetPathName();
        return path.substr(path.rfind('\\') + 1);
    }
    void Show(CControlBar* bar) { vt::ShowBar(frame.p, bar); }
    // Source lines with a breakpoint on the board.
    std::vector<int> Breakpoints(const char* file)
    {
        std::vector<int> lines;
        I_IceBreakpointList* list = ice->GetBreakpointList();
        if (list && list->StartListing(board.File(file).c_str()) == 0) {
            int line = 0;
            DWORD state = 0;
            while (list->GetNext(&line, &state) == 0)
                lines.push_back(line);
        }
        return lines;
    }
    // The listing at the PC.
    C_IDEDisAsmView* ShowListing()
    {
        DWORD a = 0, b = 0;
        if (!ice->GetPCAddress(&a, &b))
            return nullptr;
        ui->ShowListingAt(a, b);
        vt::PumpMessages();
        return ui->GetDisAsmView();
    }

    vt::BoardAndSample board;
    vt::MainFrame frame;
    C_IDEIceMgr* ice = nullptr;
    C_IDEIceUIMgr* ui = nullptr;
};

} // namespace vt
