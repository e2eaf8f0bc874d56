// The file view on the sample project with the real project-manager stand-in, its owner (the
// project window's side) answered by the fixture and a top-level window that plays the main one.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "ide/app/AsmIDE.h"
#include "ide/projects/IDEFileView.h"
#include "ide/projects/ProjectMgrPtr.h"
#include "resources/ideres.h"
#include "tests/harness/harness.h"
#include "tests/harness/sample_copy.h"

namespace vt {

// The first node with that label, depth first below hFrom (the whole tree for NULL).
inline HTREEITEM FindNode(C_IDETreeCtrl& tree, const char* label, HTREEITEM hFrom = NULL)
{
    // Depth first: each sibling is compared, then its whole subtree is searched, before the next
    // sibling, so the first match in shown order wins; a label that appears in two folders finds
    // the upper one.
    for (HTREEITEM h = hFrom ? tree.GetChildItem(hFrom) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) {
        if (tree.GetItemText(h) == label)
            return h;
        // The recursive call starts from h's first child, so it searches only below h.
        if (HTREEITEM hIn = FindNode(tree, label, h))
            return hIn;
    }
    // Reached when nothing below hFrom matches, including an empty tree.
    return NULL;
}

// A top-level window that plays the main window: it records the requests the view sends.
class MainStandIn : public CWnd {
public:
    // The text of each WM_USER + 100 message with wParam 5, in the order they came; building the
    // std::string copies it at once, so the sender's buffer may go away afterwards.
    std::vector<std::string> requests5;
    BOOL CreateTop()
    {
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1)),
                        "Main", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, 420, 560, nullptr, nullptr);
    }
protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // lParam is read as a C string only for this message; every message still reaches
        // CWnd::WindowProc.
        if (msg == WM_USER + 100 && wParam == 5)
            requests5.push_back((const char*)lParam);
        return CWnd::WindowProc(msg, wParam, lParam);
    }
};

// What the project window gives the view, on the real stand-in and the sample copy.
struct Fixture : public I_IDETreeOwner {
    vt::ModalAnswerer answerer;
    vt::SampleCopy sample;
    C_ProjectMgrPtr holder;
    I_ProjectMgr* pMgr = nullptr;
    MainStandIn main;
    CWnd* pSavedMain = nullptr;
    C_IDEFileView view{this};
    std::vector<std::string> opened, removed;
    bool ok = false;

    Fixture()
    {
        EXPECT_NE(0, holder.Load(NULL));
        pMgr = holder.Get();
        // The && chain stops at the first failing step; ok then stays false, window creation is
        // skipped, and the destructor does not close the project.
        ok = pMgr && pMgr->Init(1) && pMgr->OpenProject(sample.Project().c_str()) && pMgr->GetProjectTree();
        EXPECT_TRUE(ok);
        if (!ok)
            return;
        EXPECT_TRUE(main.CreateTop());
        // The app's main window is saved here and restored by the destructor, so other tests see
        // it unchanged.
        pSavedMain = AfxGetApp()->m_pMainWnd;
        AfxGetApp()->m_pMainWnd = &main;
        // main is created before this line so that the view can be its child.
        EXPECT_TRUE(view.Create(WS_CHILD | WS_VISIBLE | 7, CRect(0, 0, 400, 540), &main, 0xE802));
        view.ShowProject(pMgr->GetProjectTree());
    }
    ~Fixture()
    {
        // Teardown runs in reverse: the view before its parent, then the main window is restored,
        // and the project is closed last, only if it opened.
        view.DestroyWindow();
        main.DestroyWindow();
        AfxGetApp()->m_pMainWnd = pSavedMain;
        if (ok)
            pMgr->CloseProject(FALSE, NULL);
    }
    HTREEITEM Find(const char* label, HTREEITEM hFrom = NULL) { return FindNode(view, label, hFrom); }
    std::vector<std::string> MenuTexts(CMenu* pMenu)
    {
        std::vector<std::string> texts;
        // A null menu gives an empty list; an item with no text, such as a separator, is recorded
        // as "-".
        for (UINT i = 0; pMenu && i < pMenu->GetMenuItemCount(); ++i) {
            CString s;
            pMenu->GetMenuString(i, s, MF_BYPOSITION);
            texts.push_back(s.IsEmpty() ? "-" : (LPCSTR)s);
        }
        return texts;
    }
    CPoint LabelPoint(HTREEITEM h)
    {
        CRect rc;
        // The centre of the label's rectangle, a point that hits the label itself when clicked.
        view.GetItemRect(h, &rc, LVIR_LABEL);
        return rc.CenterPoint();
    }

    // The project window's side.
    CString GetProjectFolder() override { return sample.Folder().c_str(); }
    CString GetProjectName() override { return "Sample"; }
    I_ProjectMgr* GetTreeProjectMgr() override { return pMgr; }
    BOOL ReloadFileInfo() override
    {
        BOOL bOk = pMgr->ReloadFileInfo();
        // The tree is shown again after the reload, so the view matches the manager's reloaded
        // tree.
        view.ShowProject(pMgr->GetProjectTree());
        return bOk;
    }
    CDocument* OpenFileAtRecord(LPCSTR path, tagMessageRecord*, BOOL) override
    {
        // Only the path is recorded; NULL is returned because no document is opened.
        opened.push_back(path);
        return NULL;
    }
    BOOL OpenSourceFile(LPCSTR path) override
    {
        opened.push_back(path);
        return TRUE;
    }
    BOOL RemoveFileFromProject(LPCSTR path, int folder, int sub) override
    {
        removed.push_back(path);
        // The manager takes a list, so the single path is wrapped in a one-entry list.
        C_CUStringList one;
        one.Add(path);
        return pMgr->RemoveFiles(&one, folder, sub);
    }
    BOOL AddFilesToProject(I_CUStringList* paths, LPCSTR folder, LPCSTR sub) override
    {
        return pMgr->AddFiles(paths, folder, sub);
    }
    void GetIncludedFiles(LPCSTR path, C_CUStringList* list) override { pMgr->GetIncludedFiles(path, list); }
    void GetEmbeddedFiles(LPCSTR path, C_CUStringList* list) override { pMgr->GetEmbeddedFiles(path, list); }
    I_PMSourceFile* GetSourceFileObject(LPCSTR) override { return NULL; }
    I_PMEquationSet* GetEquationObject(LPCSTR) override { return NULL; }
    // "id folder path action" of each entry told to the project manager.
    std::vector<std::string> notified;
    void NotifyMenuEntry(CMenu*, UINT id, LPCSTR folder, LPCSTR path, int action) override
    {
        // For example, id 5, folder "Src", path "a.asm" and action 1 give "5 Src a.asm 1".
        notified.push_back(std::to_string(id) + " " + folder + " " + path + " " + std::to_string(action));
    }
    BOOL CanEditResource(LPCSTR) override { return FALSE; }
};

// Counts every node below hFrom, not hFrom itself; a root with two children and nothing else gives
// 3.
inline int CountNodes(C_IDETreeCtrl& tree, HTREEITEM hFrom = NULL)
{
    int n = 0;
    for (HTREEITEM h = hFrom ? tree.GetChildItem(hFrom) : tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
        n += 1 + CountNodes(tree, h);
    return n;
}

} // namespace vt
