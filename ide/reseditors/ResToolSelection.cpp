/*
 * Lets the user pick, per resource file type, which editor programs are listed and in what order,
 * and writes the choice back to the configuration file. The constructor reads every "key=value"
 * line of the list section into m_configured. OnInitDialog builds the type combo and fills the
 * list. The list editor C_ResSelListBox checks each add, rename, delete or move and then sends a
 * WM_RESSEL_* message to the dialog, which updates m_configured or m_added and renumbers orders
 * from the list's line positions. OnOK rewrites both sections from those vectors.
 */
#include "ide/reseditors/ResToolSelection.h"
#include "files/Box.h"
#include "files/ChosenPath.h"
#include "files/ProfileText.h"
#include "files/SafeFile.h"
#include "resources/ideres.h"
#include "support/config/CUPath.h"
#include "support/config/ProfileHelpers.h"
#include "support/text/TextHelpers.h"

namespace {

const char kListSection[] = "Resource Editor List";
// An id no lookup can produce, since real ids carry only 0 or 1 in the high word.
const DWORD kNotFound = 0xFFFFFFFF;

// The whole section, however long: the buffer grows until the section fits.
std::vector<char> ReadWholeSection(const char* file, const char* section)
{
    std::vector<char> buf(8192);
    for (;;) {
        DWORD n = ::GetPrivateProfileSectionA(section, buf.data(), (DWORD)buf.size(), file);
        // When the buffer is too small the call returns its size minus 2, so 8190 from an 8192
        // buffer means truncated and the buffer doubles to 16384; a smaller count means the
        // double-null-terminated list fit.
        if (n + 2 < buf.size())
            return buf;
        buf.assign(buf.size() * 2, '\0');
    }
}

// White space alone: the list editor removes such a line itself.
bool Blank(CString s)
{
    s.Trim();
    return s.IsEmpty();
}

}  // namespace

BOOL C_ResToolSelection::CanStore(const char* pszText)
{
    // Each entry is a key of the file, read back field by field: '=' ends the key, ',' and ';'
    // split fields, a leading '[' makes a section and ';' a comment, and the ends are trimmed.
    CString str(pszText ? pszText : "");
    // For example "a=b", "x,y" and "[sec" are refused here, and " tool.exe" is refused by the trim
    // comparison below.
    if (str.IsEmpty() || str.FindOneOf("=,;") >= 0 || str[0] == '[')
        return FALSE;
    CString strTrimmed = str;
    strTrimmed.Trim();
    return strTrimmed == str;
}

C_CUString C_ResToolSelection::tagResEditor::Line() const
{
    // The constructor parses this key back with GetField: fields 1 to 4, then every further field
    // as an extension. So "wav, mp3" stays two fields and reads back as the same extensions text.
    return field1 + ", " + field2 + ", " + field3 + ", " + field4 + ", " + extensions;
}

// ---- the list editor

BOOL C_ResToolSelection::C_ResSelListBox::IsProtected(const CString& strText) const
{
    // Texts of four characters or fewer are never protected, so ".exe" alone matches nothing.
    // Longer texts are protected when they appear anywhere in the defaults list, case ignored:
    // "wavedesk.exe" matches "WaveDesk.exe".
    if (strText.GetLength() <= 4)
        return FALSE;
    CString strUpper = strText, strDefaults = m_strDefaults;
    strUpper.MakeUpper();
    strDefaults.MakeUpper();
    return strDefaults.Find(strUpper) >= 0;
}

BOOL C_ResToolSelection::C_ResSelListBox::IsKeptAsTyped(const CString& strText)
{
    // A typed program passes the one check of a chosen path, as one chosen with "..." does.
    if (C_ResToolSelection::CanStore(strText))
        return vt::CheckChosenPath(m_pOwner->m_hWnd, strText);
    CString strMessage;
    strMessage.Format("\"%s\" cannot be listed: an editor's text may not hold '=', ',' or ';', begin with '[' "
                      "or ';', or begin or end with a blank.",
                      (LPCSTR)strText);
    vt::ShowBox(m_pOwner->m_hWnd, strMessage, "Error", MB_OK | MB_ICONSTOP);
    return FALSE;
}

void C_ResToolSelection::C_ResSelListBox::OnItemAdded(int nIndex, CString strText)
{
    // A refused text is taken out again with m_bUndo set, so OnItemDelete neither asks about
    // protection nor tells the dialog about a line it never recorded.
    if (!Blank(strText) && !IsKeptAsTyped(strText)) {
        m_bUndo = TRUE;
        DeleteItem(nIndex);
        return;
    }
    // The dialog answers 0 when the selected type already lists this program, compared
    // case-insensitively. Empty lines are never sent.
    if (!strText.IsEmpty() &&
        !m_pOwner->SendMessage(WM_RESSEL_ADDED, (WPARAM)nIndex, (LPARAM)(LPCSTR)strText)) {
        vt::ShowBox(m_pOwner->m_hWnd, "Item has existed!", "Error", MB_OK | MB_ICONSTOP);
        m_bUndo = TRUE;
        DeleteItem(nIndex);
        return;
    }
    TWKListBoxFileEditor::OnItemAdded(nIndex, strText);
}

BOOL C_ResToolSelection::C_ResSelListBox::OnItemDelete(int nIndex, CString strText)
{
    // Taking back a refused duplicate of a system program is no deletion of it.
    if (IsProtected(strText) && !m_bUndo) {
        vt::ShowBox(m_pOwner->m_hWnd, "You can not delete a system default resource editror!", "Warning!",
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    TWKListBoxFileEditor::OnItemDelete(nIndex, strText);
    if (!strText.IsEmpty() && !m_bUndo)
        m_pOwner->SendMessage(WM_RESSEL_DELETED, 0, (LPARAM)(LPCSTR)strText);
    // m_bUndo covers exactly one DeleteItem and is cleared here whether or not it was set.
    m_bUndo = FALSE;
    return TRUE;
}

void C_ResToolSelection::C_ResSelListBox::OnItemRenamed(int nIndex, CString strOldText, CString strNewText)
{
    CListBox* pList = GetListBoxPtr();
    // A text that could not come back from the file: the line keeps its old text.
    if (!Blank(strNewText) && !IsKeptAsTyped(strNewText)) {
        // The old text is put back by hand with its item data and selection, because the list box
        // has no in-place rename.
        DWORD_PTR data = pList->GetItemData(nIndex);
        pList->DeleteString((UINT)nIndex);
        pList->InsertString(nIndex, strOldText);
        pList->SetItemData(nIndex, data);
        pList->SetCurSel(nIndex);
        return;
    }
    // The dialog is told by selection index, which matches an entry's order because Renumber keeps
    // orders equal to line positions.
    int nSel = pList->GetCurSel();
    if (nSel >= 0) {
        CString strLine;
        pList->GetText(nSel, strLine);
        if (!strLine.IsEmpty())
            m_pOwner->SendMessage(WM_RESSEL_EDITED, (WPARAM)nSel, (LPARAM)(LPCSTR)strLine);
    }
    TWKListBoxFileEditor::OnItemRenamed(nIndex, strOldText, strNewText);
}

void C_ResToolSelection::C_ResSelListBox::OnItemMoved(int nOldIndex, int nNewIndex, CString strText, BOOL bDragged)
{
    TWKListBoxFileEditor::OnItemMoved(nOldIndex, nNewIndex, strText, bDragged);
    // The base moves the line first, so the dialog renumbers from the list's new order.
    m_pOwner->SendMessage(WM_RESSEL_MOVED, (WPARAM)nOldIndex, (LPARAM)nNewIndex);
}

BOOL C_ResToolSelection::C_ResSelListBox::OnEditKey(UINT nChar)
{
    CListBox* pList = GetListBoxPtr();
    int nSel = pList->GetCurSel();
    if (nSel >= 0) {
        CString strLine;
        pList->GetText(nSel, strLine);
        // Returning FALSE keeps the key from the base editor, so a protected line cannot be edited
        // in place.
        if (IsProtected(strLine))
            return FALSE;
    }
    return TWKListBoxFileEditor::OnEditKey(nChar);
}

// ---- the dialog

BEGIN_MESSAGE_MAP(C_ResToolSelection, CDialog)
    ON_CBN_SELCHANGE(IDC_RESSEL_TYPE, OnTypeChanged)
    ON_MESSAGE(WM_RESSEL_ADDED, OnItemAdded)
    ON_MESSAGE(WM_RESSEL_EDITED, OnItemEdited)
    ON_MESSAGE(WM_RESSEL_DELETED, OnItemDeleted)
    ON_MESSAGE(WM_RESSEL_MOVED, OnItemsMoved)
END_MESSAGE_MAP()

C_ResToolSelection::C_ResToolSelection(LPCSTR pszConfigPath, LPCSTR pszDefaults, CWnd* pParent)
    : CDialog(IDD_RESOURCE_EDITORS, pParent), m_strConfigPath(pszConfigPath), m_listEditor(pszDefaults, this)
{
    std::vector<char> buf = ReadWholeSection(m_strConfigPath, kListSection);
    for (const char* p = buf.data(); *p; p += strlen(p) + 1) {
        const char* pszEq = strchr(p, '=');
        if (!pszEq)
            continue;
        // Only the key carries the editor's fields; the text after '=' is its order. Lines without
        // '=' are skipped.
        C_CUString key(std::string(p, pszEq));
        std::unique_ptr<tagResEditor> e(new tagResEditor);
        e->field1 = GetField(key, 1);
        e->field2 = GetField(key, 2);
        e->field3 = GetField(key, 3);
        e->field4 = GetField(key, 4);
        // Fields from the fifth up to the first empty one are the extensions. For example, "p.exe,
        // p.exe, 0, 0, wav, mp3=1" gives extensions "wav, mp3" and order 1.
        for (int f = 5;; ++f) {
            C_CUString ext = GetField(key, f);
            if (ext.IsEmpty())
                break;
            if (!e->extensions.IsEmpty())
                e->extensions += ", ";
            e->extensions += ext;
        }
        // A value that is not a number gives order 0, making the entry its type's default.
        e->order = atoi(pszEq + 1);
        m_configured.push_back(std::move(e));
    }
}

C_ResToolSelection::~C_ResToolSelection() {}

C_ResToolSelection::tagResEditor* C_ResToolSelection::Entry(DWORD dwID)
{
    if (dwID == kNotFound)
        return nullptr;
    auto& list = HIWORD(dwID) ? m_added : m_configured;
    size_t n = LOWORD(dwID);
    // An index past the end, including one left stale by an erase, gives nullptr rather than a
    // wrong entry.
    return n < list.size() ? list[n].get() : nullptr;
}

DWORD C_ResToolSelection::FindByText(const CString& strType, const char* pszText)
{
    // Configured entries are searched before added ones, so a match in the file wins.
    for (WORD side = 0; side < 2; ++side) {
        auto& list = side ? m_added : m_configured;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->extensions == (LPCSTR)strType && lstrcmpiA(list[i]->field1, pszText) == 0)
                return MAKELONG((WORD)i, side);
    }
    return kNotFound;
}

DWORD C_ResToolSelection::FindByOrder(const CString& strType, int nOrder)
{
    for (WORD side = 0; side < 2; ++side) {
        auto& list = side ? m_added : m_configured;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->extensions == (LPCSTR)strType && list[i]->order == nOrder)
                return MAKELONG((WORD)i, side);
    }
    return kNotFound;
}

CString C_ResToolSelection::SelectedType()
{
    CString strType;
    int nSel = m_comboType.GetCurSel();
    if (nSel >= 0)
        m_comboType.GetLBText(nSel, strType);
    return strType;
}

void C_ResToolSelection::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_RESSEL_TYPE, m_comboType);
}

BOOL C_ResToolSelection::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_listEditor.Initialize(this, IDC_RESSEL_LIST, 0xF1E);
    SetWindowText("Tool Selection");
    for (auto& e : m_configured) {
        BOOL bKnown = FALSE;
        // One combo line per distinct extensions text, case ignored. With no entries the combo
        // stays empty and SelectedType returns an empty string.
        for (int i = 0; i < m_comboType.GetCount() && !bKnown; ++i) {
            CString strItem;
            m_comboType.GetLBText(i, strItem);
            bKnown = strItem.CompareNoCase(e->extensions) == 0;
        }
        if (!bKnown)
            m_comboType.AddString(e->extensions);
    }
    m_comboType.SetCurSel(0);
    FillList();
    m_listEditor.m_strFilter = "Executable Files (*.exe)|*.exe||";
    return TRUE;
}

void C_ResToolSelection::FillList()
{
    CListBox* pList = m_listEditor.GetListBoxPtr();
    pList->ResetContent();
    CString strType = SelectedType();
    // Orders are walked from 0 and the walk stops at the first order no entry has. With orders 0,
    // 1 and 3, only the first two are listed.
    for (int nOrder = 0;; ++nOrder) {
        tagResEditor* e = Entry(FindByOrder(strType, nOrder));
        if (!e)
            break;
        pList->AddString(e->field1);
    }
    // The trailing empty line is skipped by Renumber and by the notifications, which ignore empty
    // text.
    pList->AddString("");
}

void C_ResToolSelection::OnTypeChanged()
{
    FillList();
}

LRESULT C_ResToolSelection::OnItemAdded(WPARAM wParam, LPARAM lParam)
{
    const char* pszText = (const char*)lParam;
    CString strType = SelectedType();
    // Returning 0 makes the list editor show its duplicate box and take the line out again.
    if (FindByText(strType, pszText) != kNotFound)
        return 0;
    // The program's full path is what the broker starts; its file name the title it looks for.
    std::unique_ptr<tagResEditor> e(new tagResEditor);
    e->field1 = pszText;
    e->field2 = C_CUPath(pszText).GetFileName();
    e->field3 = "0";
    e->field4 = "0";
    e->extensions = (LPCSTR)strType;
    // The new entry takes its line's position as its order.
    e->order = (int)wParam;
    m_added.push_back(std::move(e));
    return 1;
}

LRESULT C_ResToolSelection::OnItemEdited(WPARAM wParam, LPARAM lParam)
{
    if (tagResEditor* e = Entry(FindByOrder(SelectedType(), (int)wParam)))
        e->field1 = (const char*)lParam;
    return 1;
}

LRESULT C_ResToolSelection::OnItemDeleted(WPARAM, LPARAM lParam)
{
    DWORD dwID = FindByText(SelectedType(), (const char*)lParam);
    if (dwID != kNotFound) {
        auto& list = HIWORD(dwID) ? m_added : m_configured;
        // The erase shifts later indices, so the ids found before it are not reused here; Renumber
        // looks each entry up again.
        list.erase(list.begin() + LOWORD(dwID));
    }
    Renumber();
    return 1;
}

LRESULT C_ResToolSelection::OnItemsMoved(WPARAM, LPARAM)
{
    Renumber();
    return 1;
}

void C_ResToolSelection::Renumber()
{
    CListBox* pList = m_listEditor.GetListBoxPtr();
    CString strType = SelectedType();
    int nShift = 0;
    for (int i = 0; i < pList->GetCount(); ++i) {
        CString strLine;
        pList->GetText(i, strLine);
        if (strLine.IsEmpty())
            continue;
        tagResEditor* e = Entry(FindByText(strType, strLine));
        if (!e) {
            nShift = 1;   // the line being deleted
            continue;
        }
        // Lines after the unmatched one move up by one. With A, B being deleted and C, A gets 0
        // and C gets 1.
        e->order = i - nShift;
    }
}

void C_ResToolSelection::OnOK()
{
    // The list is written whole: a failed write keeps the dialog and the old file.
    BOOL bSaved = vt::EditProfileFile(m_hWnd, m_strConfigPath, [&](vt::ProfileText& config) {
        config.DeleteSection(kListSection);
        for (int i = 0; i < m_comboType.GetCount(); ++i) {
            CString strType;
            m_comboType.GetLBText(i, strType);
            // Each type's order-0 entry is written as "Editor" plus its combo position from 1. A
            // type with no order-0 entry writes no key.
            if (tagResEditor* e = Entry(FindByOrder(strType, 0))) {
                CString strKey;
                strKey.Format("Editor%d", i + 1);
                config.Set("Resource Editor", (LPCSTR)strKey, (LPCSTR)e->Line());
            }
        }
        // The list section was deleted above, so entries erased in the dialog are gone from the
        // file.
        for (auto* list : {&m_configured, &m_added})
            for (auto& e : *list)
                config.Set(kListSection, (LPCSTR)e->Line(), std::to_string(e->order));
    });
    if (!bSaved)
        return;
    EndDialog(IDOK);
    // IsModified is TRUE only after a successful write, so Cancel or a failed save reports no
    // change.
    m_bModified = TRUE;
}

BOOL RunResourceEditorSelection(LPCSTR pszConfigPath)
{
    // This text is what IsProtected searches, case ignored.
    C_ResToolSelection dlg(pszConfigPath, "ToneSift.exe, WaveDesk.exe, VoiceForge.exe", nullptr);
    dlg.DoModal();
    return dlg.IsModified();
}
