// The emulator port dialog: which of the part's port families, and which of
// the machine's ports.
#include "ide/debugger/IDEIcePortDlg.h"
#include "resources/ideres.h"
#include "ide/app/AsmIDE.h"
#include "support/config/ProfileHelpers.h"
#include "support/ui/CUMsgHandler.h"

namespace {

// The probe FillPorts calls for every COM and LPT name. SetIcePortProbe swaps it, and a null
// replacement puts IceProbePort back, so it is never null.
PFN_ICE_PORT_PROBE s_pfnProbe = IceProbePort;

// The highest port number tried.
constexpr int kMaxPortNumber = 256;

} // namespace

// The folder the application found at its start (GetAppDirectory's form of it): the program's
// own folder, which tests point at a folder of their own.
CString IceProgramFolder()
{
    // A missing trailing backslash is added before the whole path is upper-cased, so "c:\tools"
    // gives "C:\TOOLS\" and an empty folder gives "\".
    CString str = g_szAppDir;
    if (str.IsEmpty() || str[str.GetLength() - 1] != '\\')
        str += "\\";
    str.MakeUpper();
    return str;
}

CString IceConfigValue(const char* pszSection, const char* pszKey)
{
    // As every value of the configuration is read: a ";" comment cut, trailing blanks gone.
    C_CUString value;
    GetProfileValue(IceProgramFolder() + "ZIDE.cfg", pszSection, pszKey, value, 0, CU_MSG_NONE);
    return value.c_str();
}

BOOL IceProbePort(const char* pszName)
{
    // The port is opened for reading and writing with no sharing and closed at once; a successful
    // open means it is present.
    HANDLE h = ::CreateFileA(pszName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        ::CloseHandle(h);
        return TRUE;
    }
    // A port another program holds is there all the same.
    return ::GetLastError() != ERROR_FILE_NOT_FOUND;
}

PFN_ICE_PORT_PROBE SetIcePortProbe(PFN_ICE_PORT_PROBE pfnProbe)
{
    // The previous probe is handed back so a caller can restore it after swapping in its own.
    PFN_ICE_PORT_PROBE pfnOld = s_pfnProbe;
    s_pfnProbe = pfnProbe ? pfnProbe : IceProbePort;
    return pfnOld;
}

CString IceReadPortFamilies(const char* pszPart, BOOL bOrFirstFour)
{
    // A null or empty part reads nothing and gives an empty result. Otherwise the whole part name
    // is looked up under "Initial Comm Port", and when that is empty and bOrFirstFour is set, its
    // first four characters are: "ABCD123" falls back to "ABCD".
    CString strPart = pszPart ? pszPart : "";
    CString str;
    if (!strPart.IsEmpty()) {
        str = IceConfigValue("Initial Comm Port", strPart);
        if (str.IsEmpty() && bOrFirstFour)
            str = IceConfigValue("Initial Comm Port", strPart.Left(4));
    }
    str.MakeUpper();
    return str;
}

CString IceFirstFamilyPort(const CString& strFamilies)
{
    CString str = strFamilies;
    str.MakeUpper();
    // Families are tried in the order USB, LPT, COM, so "COM,LPT" gives "LPT1". An empty list
    // gives "LPT1", and text naming none of the three comes back as passed, not upper-cased.
    if (str.IsEmpty())
        return "LPT1";
    if (str.Find("USB") >= 0)
        return "USB";
    if (str.Find("LPT") >= 0)
        return "LPT1";
    if (str.Find("COM") >= 0)
        return "COM1";
    return strFamilies;
}

BEGIN_MESSAGE_MAP(C_IDEIcePortDlg, CDialog)
    ON_BN_CLICKED(IDC_ICE_PORT_SERIAL, OnPortKind)
    ON_BN_CLICKED(IDC_ICE_PORT_PARALLEL, OnPortKind)
    ON_BN_CLICKED(IDC_ICE_PORT_USB, OnPortKind)
END_MESSAGE_MAP()

C_IDEIcePortDlg::C_IDEIcePortDlg(CString& strPort, CWnd* pParent)
    : CDialog(IDD_ICE_PORT, pParent), m_strCurrent(strPort)
{
    // Only the fourth character counts.
    CString strFamily = strPort.Left(3);
    strFamily.MakeUpper();
    // Only "USB", and COM or LPT followed by a digit from 1 to 9, set m_nPortIndex. COM maps its
    // digit to 0 to 8 and LPT to the digit plus 3, so "com3" gives 2 and "LPT2" gives 5; "COM12"
    // counts as COM1.
    char d = strPort.GetLength() > 3 ? strPort[3] : 0;
    if (strFamily == "USB")
        m_nPortIndex = 7;
    else if (strFamily == "COM" && d >= '1' && d <= '9')
        m_nPortIndex = d - '1';
    else if (strFamily == "LPT" && d >= '1' && d <= '9')
        m_nPortIndex = d - '0' + 3;
}

void C_IDEIcePortDlg::FillPorts(BOOL bDialogLists)
{
    // With bDialogLists the ports go into the two combo boxes and the string lists stay empty.
    // Without it they go into m_ComPorts and m_LptPorts, which ChooseDefaultPort reads.
    m_ComPorts.RemoveAll();
    m_LptPorts.RemoveAll();
    CComboBox* pCom = bDialogLists ? static_cast<CComboBox*>(GetDlgItem(IDC_ICE_PORT_SERIAL_LIST)) : nullptr;
    CComboBox* pLpt = bDialogLists ? static_cast<CComboBox*>(GetDlgItem(IDC_ICE_PORT_PARALLEL_LIST)) : nullptr;
    if (bDialogLists && (!pCom || !pLpt))
        return;
    if (pCom)
        pCom->ResetContent();
    if (pLpt)
        pLpt->ResetContent();
    // Every number from 1 to kMaxPortNumber is probed for both families, so one call makes 512
    // probes.
    for (int n = 1; n <= kMaxPortNumber; n++) {
        CString strCom, strLpt;
        strCom.Format("COM%d", n);
        strLpt.Format("LPT%d", n);
        if (s_pfnProbe(strCom)) {
            if (pCom)
                pCom->AddString(strCom);
            else
                m_ComPorts.AddTail(strCom);
        }
        if (s_pfnProbe(strLpt)) {
            if (pLpt)
                pLpt->AddString(strLpt);
            else
                m_LptPorts.AddTail(strLpt);
        }
    }
    if (pCom)
        pCom->SetCurSel(0);
    if (pLpt)
        pLpt->SetCurSel(0);
}

void C_IDEIcePortDlg::ChooseDefaultPort(CString& strPort)
{
    // An LPT or COM port absent from its family's present ports becomes that family's first
    // present port, or stays as given when none is present: "LPT3" with only LPT1 present becomes
    // "LPT1". Any other name except "USB" takes the first COM port, else the first LPT port.
    FillPorts(FALSE);
    if (strPort == "USB")
        return;
    CString str = strPort;
    str.MakeUpper();
    auto first = [](const CStringList& list) { return list.IsEmpty() ? CString() : list.GetHead(); };
    if (str.Find("LPT") >= 0) {
        if (!m_LptPorts.Find(str) && !m_LptPorts.IsEmpty())
            strPort = first(m_LptPorts);
    } else if (str.Find("COM") >= 0) {
        if (!m_ComPorts.Find(str) && !m_ComPorts.IsEmpty())
            strPort = first(m_ComPorts);
    } else if (!m_ComPorts.IsEmpty()) {
        strPort = first(m_ComPorts);
    } else if (!m_LptPorts.IsEmpty()) {
        strPort = first(m_LptPorts);
    }
}

void C_IDEIcePortDlg::SelectInList(UINT nList, int nNumber, const char* pszFamily, BOOL bByIndex)
{
    auto* pList = static_cast<CComboBox*>(GetDlgItem(nList));
    if (!pList)
        return;
    int nSel = CB_ERR;
    // The entry looked for is the family followed by the number, so COM with 3 looks for "COM3".
    // When not asked to select by number, or when no entry matches, the first entry is selected.
    if (bByIndex && nNumber >= 1) {
        CString str;
        str.Format("%s%d", pszFamily, nNumber);
        nSel = pList->SelectString(0, str);
    }
    if (nSel == CB_ERR)
        pList->SetCurSel(0);
}

BOOL C_IDEIcePortDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Every control in both identifier ranges starts disabled; below, only the family buttons
    // named in m_strAllowed are enabled again.
    for (UINT nID = IDC_ICE_PORT_COM1; nID <= IDC_ICE_PORT_USB; nID++)
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(FALSE);
    for (UINT nID = IDC_ICE_PORT_SERIAL; nID <= IDC_ICE_PORT_PARALLEL_LIST; nID++)
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(FALSE);
    m_strCurrent.MakeUpper();
    FillPorts(TRUE);

    // An empty current port defaults to the serial family. The first family checked clears
    // bNoDefault, so later families are checked only when the current port names them.
    BOOL bNoDefault = m_strCurrent.IsEmpty();
    if (m_strAllowed.Find("COM") >= 0)
        GetDlgItem(IDC_ICE_PORT_SERIAL)->EnableWindow(TRUE);
    if (m_strCurrent.Find("COM") >= 0 || bNoDefault) {
        CheckDlgButton(IDC_ICE_PORT_SERIAL, BST_CHECKED);
        GetDlgItem(IDC_ICE_PORT_SERIAL_LIST)->EnableWindow(TRUE);
        // The stored index maps back to a port number: COM index 2 selects "COM3".
        SelectInList(IDC_ICE_PORT_SERIAL_LIST, m_nPortIndex + 1, "COM", m_nPortIndex >= 0);
        bNoDefault = FALSE;
    } else {
        SelectInList(IDC_ICE_PORT_SERIAL_LIST, 0, "COM", FALSE);
    }
    if (m_strAllowed.Find("USB") >= 0)
        GetDlgItem(IDC_ICE_PORT_USB)->EnableWindow(TRUE);
    if (m_strCurrent.Find("USB") >= 0 || bNoDefault) {
        CheckDlgButton(IDC_ICE_PORT_USB, BST_CHECKED);
        bNoDefault = FALSE;
    }
    if (m_strAllowed.Find("LPT") >= 0)
        GetDlgItem(IDC_ICE_PORT_PARALLEL)->EnableWindow(TRUE);
    if (m_strCurrent.Find("LPT") >= 0 || bNoDefault) {
        CheckDlgButton(IDC_ICE_PORT_PARALLEL, BST_CHECKED);
        GetDlgItem(IDC_ICE_PORT_PARALLEL_LIST)->EnableWindow(TRUE);
        // LPT index 5 gives number 2, so "LPT2" is selected.
        SelectInList(IDC_ICE_PORT_PARALLEL_LIST, m_nPortIndex - 3, "LPT", m_nPortIndex >= 0);
    } else {
        SelectInList(IDC_ICE_PORT_PARALLEL_LIST, 0, "LPT", FALSE);
    }
    return TRUE;
}

void C_IDEIcePortDlg::OnPortKind()
{
    GetDlgItem(IDC_ICE_PORT_SERIAL_LIST)->EnableWindow(IsDlgButtonChecked(IDC_ICE_PORT_SERIAL) == BST_CHECKED);
    GetDlgItem(IDC_ICE_PORT_PARALLEL_LIST)->EnableWindow(IsDlgButtonChecked(IDC_ICE_PORT_PARALLEL) == BST_CHECKED);
}

void C_IDEIcePortDlg::OnOK()
{
    // Serial wins over parallel and parallel over USB; with no button checked, m_strResult keeps
    // its earlier value.
    if (IsDlgButtonChecked(IDC_ICE_PORT_SERIAL) == BST_CHECKED)
        GetDlgItem(IDC_ICE_PORT_SERIAL_LIST)->GetWindowText(m_strResult);
    else if (IsDlgButtonChecked(IDC_ICE_PORT_PARALLEL) == BST_CHECKED)
        GetDlgItem(IDC_ICE_PORT_PARALLEL_LIST)->GetWindowText(m_strResult);
    else if (IsDlgButtonChecked(IDC_ICE_PORT_USB) == BST_CHECKED)
        m_strResult = "USB";
    CDialog::OnOK();
}
