/*
 * Builds the argument sets for the writer component's one entry and runs the Write File and
 * upload-size dialogs. For a project operation, ReadWriterProjectKeys reads the keys,
 * WriterImageSectors turns the sizes into sector counts, and FormWriterImageNames derives the
 * image names from the output file. ProjectWriterArgs combines all of these, and CallWriter
 * spreads the result over the entry's thirteen parameters. The Write File dialog fills its two
 * lists from usbubp.ini, checks the typed size, start sector and input file on Burn or OK, and
 * calls the entry with BurnArgs. The writer reports back through WRITER_WM_PROGRESS, where a
 * finished write may start one verify pass.
 */
#include "ide/writer/IDEWriter.h"
#include "files/Box.h"
#include "files/ChosenPath.h"
#include "files/ProfileText.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include "afx/commdlg.h"
#include "ide/app/AsmIDE.h"
#include "resources/ideres.h"
#include <algorithm>
#include <cstdlib>

namespace {

DWORD Hex(LPCSTR lpsz)
{
    // Parsed as base 16 with no prefix required; text with no hex digits gives 0.
    return (DWORD)strtoul(lpsz, nullptr, 16);
}

const char* const kDexWriterMode = "DexWriterMode.ini";   // bare: the Windows folder

// A decimal profile value, as wide as it is written: a size that does not fit is refused later,
// not wrapped here. Empty or missing gives the default; a text without a number gives 0.
LONGLONG ProfileDecimal(LPCSTR lpszFile, LPCSTR lpszSection, LPCSTR lpszKey, LONGLONG nDefault)
{
    char sz[64] = "";
    GetPrivateProfileStringA(lpszSection, lpszKey, "", sz, sizeof sz, lpszFile);
    return sz[0] ? strtoll(sz, nullptr, 10) : nDefault;
}

} // namespace

int CallWriter(PFN_WriterWrite pfn, const WriterArgs& a)
{
    // Only bImage2Null turns the sixth argument into a null pointer; otherwise an empty strImage2
    // is still passed as an empty string.
    return pfn(a.nStorageType, a.strText2.c_str(), a.strText3.c_str(), a.strImage1.c_str(), a.nSectors1,
               a.bImage2Null ? nullptr : a.strImage2.c_str(), a.nSectors2, a.nStartSector, a.hWnd, a.nOperation,
               a.dwAppStart, a.dwUbpAddress, a.nFlag);
}

WriterImageNames FormWriterImageNames(LPCSTR lpszOutputFile)
{
    WriterImageNames n;
    // A null output name is treated like an empty one and returns all six names empty.
    CString base(lpszOutputFile ? lpszOutputFile : "");
    if (base.IsEmpty())
        return n;
    // Exactly four characters go, whatever the extension's length: other tools name the images so.
    base = base.Left(std::max(0, base.GetLength() - 4));
    n.strUser = base + "_user.fsf";
    n.strSys = base + "_sys.fsf";
    n.strUserBackup = base + "_user.bak";
    n.strSysBackup = base + "_sys.bak";
    n.strUserUpload = base + "_user_upload.bin";
    n.strSysUpload = base + "_sys_upload.bin";
    return n;
}

WriterProjectKeys ReadWriterProjectKeys(LPCSTR lpszProjectFile, BOOL bFiles)
{
    WriterProjectKeys k;
    const char* s = "VeltaneTool";
    // The integer keys come from GetPrivateProfileIntA, each with its own default when missing.
    // The two sizes go through ProfileDecimal so that WriterImageSectors can refuse an oversized
    // value.
    k.nMediaType = (int)GetPrivateProfileIntA(s, "MEDIATYPE", 1, lpszProjectFile);
    k.nAppStart = (int)GetPrivateProfileIntA(s, "APPStart", 1, lpszProjectFile);
    k.nImageSize = ProfileDecimal(lpszProjectFile, s, "ImageSize", 1);
    k.nHasSysDisk = (int)GetPrivateProfileIntA(s, "HASSYSDISK", 0, lpszProjectFile);
    // SYSSIZE is ignored, and counted as 0, unless HASSYSDISK is nonzero.
    k.nSysSize = k.nHasSysDisk ? ProfileDecimal(lpszProjectFile, s, "SYSSIZE", 0) : 0;
    // The two file names are only needed by the operations that pass them; values longer than 255
    // characters are cut to fit the buffer.
    if (bFiles) {
        char sz[256] = "";
        GetPrivateProfileStringA(s, "USB_UBP_FILE", "UserBootProgram_USB.bin", sz, sizeof sz, lpszProjectFile);
        k.strUsbUbpFile = sz;
        GetPrivateProfileStringA(s, "WRITER_MODE_FILE", "ImageWriter_NAND.bin", sz, sizeof sz, lpszProjectFile);
        k.strWriterModeFile = sz;
    }
    return k;
}

BOOL WriterImageSectors(const WriterProjectKeys& keys, DWORD& nUser, DWORD& nSys)
{
    nUser = nSys = 0;
    // The user disk keeps at least one MB; no sector count may pass 32 bits.
    if (keys.nImageSize < 1 || keys.nImageSize > (LONGLONG)WRITER_MAX_MB || keys.nSysSize < 0 ||
        keys.nSysSize >= keys.nImageSize)
        return FALSE;
    // One MB is 2048 sectors of 512 bytes, so a shift by 11 converts MB to sectors. Since
    // nImageSize is at most WRITER_MAX_MB, neither shift exceeds 32 bits. For example, ImageSize
    // 64 and SYSSIZE 16 give nSys 32768 and nUser 131072 - 32768 = 98304.
    nSys = (DWORD)keys.nSysSize << 11;
    // SYSSIZE is below ImageSize, so the user part keeps at least 2048 sectors and the subtraction
    // never wraps.
    nUser = ((DWORD)keys.nImageSize << 11) - nSys;
    return TRUE;
}

BOOL ParseWriterNumber(LPCSTR lpsz, int nBase, DWORD nMax, DWORD& n)
{
    CString str(lpsz ? lpsz : "");
    str.Trim();
    // Only digits of the base are allowed after trimming, so a "0x" prefix, a sign or inner blanks
    // are all refused here.
    if (str.IsEmpty() || str.SpanIncluding(nBase == 16 ? "0123456789ABCDEFabcdef" : "0123456789") != str)
        return FALSE;
    unsigned long long v = 0;
    for (int i = 0; i < str.GetLength(); i++) {
        char c = str[i];
        // For a letter, OR-ing with 0x20 gives the lower-case form; the check above guarantees it
        // is a hex letter. For example, "1F" in base 16 gives 1, then 1*16+15 = 31.
        v = v * (unsigned)nBase + (unsigned)(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        // Stopping at the first digit that passes nMax keeps v no larger than a DWORD before the
        // next multiply, so the 64-bit value cannot overflow.
        if (v > nMax)
            return FALSE;
    }
    n = (DWORD)v;
    return TRUE;
}

WriterArgs ProjectWriterArgs(int nOperation, const WriterProjectKeys& keys, const WriterProjectCall& call)
{
    WriterArgs a;
    a.nStorageType = keys.nMediaType;
    a.nSectors1 = call.nUserSectors;
    a.nSectors2 = call.nSysSectors;
    a.hWnd = call.hWnd;
    a.nOperation = nOperation;
    a.dwAppStart = (DWORD)keys.nAppStart;
    a.dwUbpAddress = call.dwUbpAddress;
    // Project operations pass 1 as the thirteenth argument, while BurnArgs passes 0.
    a.nFlag = 1;
    const WriterImageNames& n = call.names;
    // An operation not listed below leaves all four strings empty. The start sector stays 0 for
    // every project operation.
    switch (nOperation) {
    case WRITER_OP_WRITE:
        a.strText2 = (LPCSTR)keys.strUsbUbpFile;
        a.strText3 = (LPCSTR)keys.strWriterModeFile;
        a.strImage1 = (LPCSTR)n.strUser;
        a.strImage2 = (LPCSTR)n.strSys;
        break;
    case WRITER_OP_UPLOAD:
        a.strText2 = (LPCSTR)n.strUserUpload;
        a.strText3 = (LPCSTR)n.strSysUpload;
        a.strImage1 = (LPCSTR)n.strUserBackup;
        a.strImage2 = (LPCSTR)n.strSysBackup;
        break;
    case WRITER_OP_VERIFY:
        a.strImage1 = (LPCSTR)n.strUserBackup;
        a.strImage2 = (LPCSTR)n.strSysBackup;
        break;
    case WRITER_OP_SIZED_UPLOAD:
        a.strText2 = (LPCSTR)keys.strUsbUbpFile;
        a.strText3 = (LPCSTR)keys.strWriterModeFile;
        a.strImage1 = (LPCSTR)n.strUserUpload;
        a.strImage2 = (LPCSTR)n.strSysUpload;
        break;
    }
    return a;
}

// ---- Write File

BEGIN_MESSAGE_MAP(CWriterMode, CDialog)
    ON_BN_CLICKED(IDC_WRITER_INPUT_BROWSE, OnInputFile)
    ON_BN_CLICKED(IDC_WRITER_VERIFY, OnVerify)
    ON_BN_CLICKED(IDC_WRITER_BURN, OnBurn)
    ON_EN_CHANGE(IDC_WRITER_STORAGE_SIZE, OnNothing)
    ON_EN_CHANGE(IDC_WRITER_START_ADDRESS, OnNothing)
    ON_EN_CHANGE(IDC_WRITER_INPUT_FILE, OnNothing)
    ON_CBN_SELCHANGE(IDC_WRITER_UBP_LIST, OnNothing)
    ON_CBN_SELCHANGE(IDC_WRITER_WRITER_LIST, OnNothing)
    ON_WM_DESTROY()
    ON_MESSAGE(WRITER_WM_PROGRESS, OnWriterProgress)
END_MESSAGE_MAP()

CWriterMode::CWriterMode(CWnd* pParent) : CDialog(IDD_WRITER_MODE, pParent)
{
    // g_szAppDir is taken as the program folder, where ReadUsbUbpIni looks for usbubp.ini.
    m_strProgramFolder = g_szAppDir;
}

CWriterMode::~CWriterMode()
{
    // The module handle may still be held if the dialog was never shown or closed.
    ReleaseWriter();
}

void CWriterMode::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WRITER_PROGRESS, m_wndProgress);
    DDX_Control(pDX, IDC_WRITER_UBP_LIST, m_wndUbpList);
    DDX_Control(pDX, IDC_WRITER_WRITER_LIST, m_wndWriterList);
    DDX_Text(pDX, IDC_WRITER_STORAGE_SIZE, m_strStorageSize);
    DDX_Text(pDX, IDC_WRITER_START_ADDRESS, m_strStartAddress);
    DDX_Text(pDX, IDC_WRITER_INPUT_FILE, m_strInputFile);
    DDX_Check(pDX, IDC_WRITER_VERIFY, m_bVerify);
}

void CWriterMode::ReadUsbUbpIni()
{
    const CString strIni = m_strProgramFolder + "usbubp.ini";
    m_dwUbpAddress = CAsmIDEApp::ReadBootAddress(m_strProgramFolder);
    // The default text "30000" is read as hex, giving 0x30000.
    m_dwWriteImageAddress = Hex(m_strWriteImageAddress);
    // Both lists are read by the same loop. Only the writer list also collects a Property for each
    // entry.
    struct List {
        const char* section;
        char (*desc)[WRITER_ENTRY_TEXT];
        char (*file)[WRITER_ENTRY_TEXT];
        char (*prop)[10];
        DWORD* pCount;
    } lists[] = {
        {"USB_UBP", m_szUbpDescription, m_szUbpFile, nullptr, &m_nUbpCount},
        {"Writer", m_szWriterDescription, m_szWriterFile, m_szWriterProperty, &m_nWriterCount},
    };
    for (List& l : lists) {
        std::string lines(8192, '\0');
        // The section is read into 8192 characters; a longer section is cut short, and only the
        // returned length is scanned.
        DWORD n = GetPrivateProfileSectionA(l.section, &lines[0], (DWORD)lines.size(), strIni);
        lines.resize(n);
        DWORD count = 0;
        // Key=value lines, each ended by a zero; the lists hold at most WRITER_MAX_ENTRIES.
        for (size_t at = 0; at < lines.size() && count < WRITER_MAX_ENTRIES;) {
            size_t end = lines.find('\0', at);
            if (end == std::string::npos)
                end = lines.size();
            std::string line = lines.substr(at, end - at);
            at = end + 1;
            size_t eq = line.find('=');
            if (line.empty() || eq == std::string::npos)
                continue;
            std::string key = line.substr(0, eq);
            char szSection[WRITER_ENTRY_TEXT] = "";
            // Each key's value names another section that holds the entry's Description, File_name
            // and Property. Any missing value becomes the text "NULL".
            GetPrivateProfileStringA(l.section, key.c_str(), "NULL", szSection, sizeof szSection, strIni);
            GetPrivateProfileStringA(szSection, "Description", "NULL", l.desc[count], WRITER_ENTRY_TEXT, strIni);
            GetPrivateProfileStringA(szSection, "File_name", "NULL", l.file[count], WRITER_ENTRY_TEXT, strIni);
            if (l.prop)
                GetPrivateProfileStringA(szSection, "Property", "1", l.prop[count], 10, strIni);
            ++count;
        }
        *l.pCount = count;
    }
}

BOOL CWriterMode::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_wndProgress.SetRange(0, 100);
    m_wndProgress.SetShowText(TRUE);
    // The saved "0" or "1" text becomes the initial state of the check box.
    m_bVerify = atoi(m_strVerify);
    ReadUsbUbpIni();
    for (DWORD i = 0; i < m_nUbpCount; ++i)
        m_wndUbpList.AddString(m_szUbpDescription[i]);
    for (DWORD i = 0; i < m_nWriterCount; ++i)
        m_wndWriterList.AddString(m_szWriterDescription[i]);
    // The last selections are read from the bare-named mode file. Because an index from there may
    // not match the current lists, Burn range-checks the selection again.
    m_wndUbpList.SetCurSel((int)GetPrivateProfileIntA("DexBusWidth", "BusWidthNumber", 0, kDexWriterMode));
    m_wndWriterList.SetCurSel((int)GetPrivateProfileIntA("DexStorageMode", "StorageModeNumber", 0, kDexWriterMode));
    UpdateData(FALSE);
    return TRUE;
}

void CWriterMode::OnInputFile()
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                    "Binary Files (.bin;.fsf)|*.bin;*.fsf|All Files (*.*)|*.*||", nullptr);
    dlg.m_ofn.lpstrTitle = "Select an input file...";
    if (dlg.DoModal() != IDOK || !vt::CheckChosenPath(m_hWnd, dlg.GetPathName()))
        return;
    // Other boxes are read first so that UpdateData(FALSE) does not overwrite their unsaved edits
    // with old member values.
    UpdateData(TRUE);
    m_strInputFile = dlg.GetPathName();
    UpdateData(FALSE);
}

BOOL CWriterMode::CheckInputFile()
{
    // A name typed in the box is checked as one chosen in the dialog: it is kept and written.
    if (m_strInputFile.IsEmpty() || vt::CheckChosenPath(m_hWnd, m_strInputFile))
        return TRUE;
    GotoDlgCtrl(GetDlgItem(IDC_WRITER_INPUT_FILE));
    return FALSE;
}

WriterArgs CWriterMode::BurnArgs(int nOperation) const
{
    WriterArgs a;
    a.nStorageType = m_nStorageType;
    // The indexes are bounded by the array size here; Burn has already bounded them by the list
    // counts.
    if (m_nUbpIndex >= 0 && m_nUbpIndex < WRITER_MAX_ENTRIES)
        a.strText2 = m_szUbpFile[m_nUbpIndex];
    if (m_nWriterIndex >= 0 && m_nWriterIndex < WRITER_MAX_ENTRIES)
        a.strText3 = m_szWriterFile[m_nWriterIndex];
    a.strImage1 = (LPCSTR)m_strInputFile;
    a.nSectors1 = m_nStorageSectors;
    a.bImage2Null = true;
    a.nSectors2 = 0;
    a.nStartSector = m_dwStartAddress;
    a.hWnd = m_hWnd;
    a.nOperation = nOperation;
    a.dwAppStart = m_dwWriteImageAddress;
    a.dwUbpAddress = m_dwUbpAddress;
    a.nFlag = 0;
    return a;
}

PFN_WriterWrite CWriterMode::WriterEntry()
{
    PFN_WriterWrite pfn = m_hWriterDll ? reinterpret_cast<PFN_WriterWrite>(
                                            reinterpret_cast<void (*)()>(GetProcAddress(m_hWriterDll, WRITER_ENTRY_NAME))) : nullptr;
    if (!pfn)
        MessageBox(AfxLoadText(IDS_WRITER_CANNOT_WRITE), "Error: ", MB_OK | MB_ICONSTOP);
    return pfn;
}

void CWriterMode::Burn()
{
    // What the boxes show now is what gets written, not what they showed at the last OK.
    UpdateData(TRUE);
    // CheckNumbers needs the file size to limit the start sector, so the input file's sector count
    // is computed before the boxes are parsed.
    if (!CheckInputFile() || !CheckNumbers(InputFileSectors()))
        return;
    m_nUbpIndex = m_wndUbpList.GetCurSel();
    m_nWriterIndex = m_wndWriterList.GetCurSel();
    // Both lists need a chosen entry; an empty list or no selection writes nothing.
    if (m_nUbpIndex < 0 || m_nWriterIndex < 0 || (DWORD)m_nUbpIndex >= m_nUbpCount ||
        (DWORD)m_nWriterIndex >= m_nWriterCount) {
        MessageBox(AfxLoadText(IDS_WRITER_CANNOT_WRITE), "Error: ", MB_OK | MB_ICONSTOP);
        return;
    }
    m_nStorageType = atoi(m_szWriterProperty[m_nWriterIndex]);
    if (m_nStorageType == -1) {
        MessageBox(AfxLoadText(IDS_WRITER_STORAGE_TYPE_FAIL), "Error: ", MB_OK | MB_ICONSTOP);
        return;
    }
    // Through the one reader of a user's file: a device or a pipe is said to be one.
    HANDLE h = INVALID_HANDLE_VALUE;
    const DWORD dwError = vt::OpenUserFile(m_strInputFile, 0, &h);
    if (dwError) {
        const std::string strReason = vt::NotAFileReason(dwError);
        CString strText = AfxLoadText(IDS_WRITER_NO_SUCH_FILE);
        // When the open reports a reason, the message shows the path and that reason in place of
        // the resource text.
        if (!strReason.empty())
            strText = m_strInputFile + "\n" + strReason.c_str();
        MessageBox((LPCSTR)strText, "Error: ", MB_OK | MB_ICONSTOP);
        return;
    }
    LARGE_INTEGER size = {};
    GetFileSizeEx(h, &size);
    CloseHandle(h);
    // Rounds up to whole sectors: 1000 bytes give (1000 + 511) / 512 = 2.
    ULONGLONG nFileSectors = ((ULONGLONG)size.QuadPart + 511) / 512;
    // CheckNumbers has kept the start sector at or below the storage sector count, so this
    // subtraction cannot wrap.
    if (nFileSectors > m_nStorageSectors - m_dwStartAddress) {
        MessageBox(AfxLoadText(IDS_WRITER_FILE_TOO_LARGE), "Error: ", MB_OK | MB_ICONSTOP);
        return;
    }
    PFN_WriterWrite pfn = WriterEntry();
    if (!pfn)
        return;
    // m_bWriting marks a write whose completion may start the verify pass in OnWriterProgress.
    m_bWriting = TRUE;
    CallWriter(pfn, BurnArgs(WRITER_OP_WRITE_FILE));
}

LRESULT CWriterMode::OnWriterProgress(WPARAM wParam, LPARAM lParam)
{
    // wParam carries the writer's status text, and a null pointer is shown as empty. lParam
    // carries either a percentage or one of the two end codes.
    const char* psz = wParam ? reinterpret_cast<const char*>(wParam) : "";
    int nValue = (int)lParam;
    if (nValue == WRITER_PROGRESS_FAILED || nValue == WRITER_PROGRESS_DONE) {
        BOOL bDone = nValue == WRITER_PROGRESS_DONE;
        MessageBox(psz, bDone ? "Message" : "Error: ", MB_OK | (bDone ? MB_ICONINFORMATION : MB_ICONSTOP));
        if (m_wndProgress.m_hWnd) {
            m_wndProgress.SetWindowText(psz);
            m_wndProgress.SetPos(100);
        }
        // m_bWriting is cleared before the verify call, so the verify pass's own completion does
        // not start another one.
        if (bDone && m_bVerify && m_bWriting) {
            m_bWriting = FALSE;
            if (PFN_WriterWrite pfn = WriterEntry())
                CallWriter(pfn, BurnArgs(WRITER_OP_VERIFY_FILE));
        }
        return 0;
    }
    if (m_wndProgress.m_hWnd) {
        m_wndProgress.SetWindowText(psz);
        m_wndProgress.SetPos(nValue);
    }
    return 0;
}

ULONGLONG CWriterMode::InputFileSectors() const
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // An unreadable file counts as 0 sectors, which puts no limit on the start sector; Burn then
    // reports the file itself.
    if (!GetFileAttributesExA(m_strInputFile, GetFileExInfoStandard, &data))
        return 0;
    return ((((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow) + 511) / 512;
}

BOOL CWriterMode::CheckNumbers(ULONGLONG nFileSectors)
{
    DWORD nMB = 0;
    if (!CheckNumberBox(IDC_WRITER_STORAGE_SIZE, m_strStorageSize, 10, WRITER_MAX_MB, nMB,
                        IDS_WRITER_STORAGE_SIZE_WRONG))
        return FALSE;
    // For example, 80 MB gives 163840 sectors, which fits a DWORD because WRITER_MAX_MB is the
    // limit.
    m_nStorageSectors = nMB * 2048;
    // The range the message gives is the one accepted: the file has to fit from the start sector.
    // A file larger than the whole storage is refused as such once the rest is checked.
    DWORD nLast = m_nStorageSectors - (DWORD)std::min<ULONGLONG>(nFileSectors, m_nStorageSectors);
    return CheckNumberBox(IDC_WRITER_START_ADDRESS, m_strStartAddress, 16, nLast, m_dwStartAddress,
                          IDS_WRITER_START_ADDRESS_WRONG);
}

BOOL CWriterMode::CheckNumberBox(int nID, const CString& strText, int nBase, DWORD nMax, DWORD& n, UINT nMessage)
{
    if (ParseWriterNumber(strText, nBase, nMax, n))
        return TRUE;
    CString strMessage;
    // The message resource receives the refused text and the largest accepted value, in that
    // order.
    strMessage.Format(AfxLoadText(nMessage), (LPCSTR)strText, (unsigned)nMax);
    MessageBox(strMessage, "Error: ", MB_OK | MB_ICONSTOP);
    GotoDlgCtrl(GetDlgItem(nID));
    return FALSE;
}

void CWriterMode::ReleaseWriter()
{
    if (m_hWriterDll)
        FreeLibrary(m_hWriterDll);
    // Clearing the handle makes repeated calls from OK, Cancel, OnDestroy and the destructor free
    // the module only once.
    m_hWriterDll = nullptr;
}

void CWriterMode::OnOK()
{
    // OK keeps the texts for the next time: a number or name that would be refused is not kept.
    UpdateData(TRUE);
    if (!CheckInputFile() || !CheckNumbers(InputFileSectors()))
        return;
    // The check box state is kept as "1" or "0" text and read back with atoi in OnInitDialog.
    m_strVerify.Format("%d", m_bVerify ? 1 : 0);
    ReleaseWriter();
    // A bare name is the Windows folder's file, as the profile functions take it.
    char szWindows[MAX_PATH] = "";
    // The full Windows-folder path is built here because EditProfileFile is given a complete path,
    // while the profile reads in OnInitDialog use the bare name.
    GetWindowsDirectoryA(szWindows, MAX_PATH);
    std::string strMode = std::string(szWindows) + "\\" + kDexWriterMode;
    vt::EditProfileFile(m_hWnd, strMode.c_str(), [&](vt::ProfileText& mode) {
        mode.Set("DexBusWidth", "BusWidthNumber", std::to_string((long)m_wndUbpList.GetCurSel()));
        mode.Set("DexStorageMode", "StorageModeNumber", std::to_string((long)m_wndWriterList.GetCurSel()));
    });
    CDialog::OnOK();
}

void CWriterMode::OnCancel()
{
    ReleaseWriter();
    CDialog::OnCancel();
}

void CWriterMode::OnDestroy()
{
    ReleaseWriter();
    CDialog::OnDestroy();
}

// ---- Upload sizes

BOOL IsValidUploadSize(LPCSTR lpszKB)
{
    // strtol stops at the first non-digit, so "12abc" counts as 12. Empty or non-numeric text
    // gives 0 and is refused.
    long v = strtol(lpszKB, nullptr, 10);
    return v > 0 && v < 4194304;
}

C_UploadSize::C_UploadSize(CWnd* pParent) : CDialog(IDD_UPLOAD_SIZE, pParent)
{
}

void C_UploadSize::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_UPLOAD_USER_SIZE, m_strUserSize);
    DDX_Text(pDX, IDC_UPLOAD_SYS_SIZE, m_strSysSize);
}

void C_UploadSize::OnOK()
{
    // The sizes are read from the boxes before checking; an invalid size is reset to "32" after a
    // warning.
    UpdateData(TRUE);
    if (!IsValidUploadSize(m_strSysSize)) {
        vt::ShowBox(m_hWnd, AfxLoadText(IDS_UPLOAD_SYS_SIZE_WRONG), "System Disk Size", MB_OK | MB_ICONEXCLAMATION);
        m_strSysSize = "32";
    }
    if (!IsValidUploadSize(m_strUserSize)) {
        vt::ShowBox(m_hWnd, AfxLoadText(IDS_UPLOAD_USER_SIZE_WRONG), "User Disk Size", MB_OK | MB_ICONEXCLAMATION);
        m_strUserSize = "32";
    }
    // The dialog closes with IDOK even when a size was reset, so the caller receives the corrected
    // texts.
    EndDialog(IDOK);
}
