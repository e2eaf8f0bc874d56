#include "ide/debugger/IDEImageSources.h"
#include "support/config/CUPath.h"
#include "support/files/SafeFile.h"
#include <cstring>

namespace {

BOOL IsUnder(const CString& strPath, const CString& strFolder)
{
    return !strFolder.IsEmpty() && strPath.GetLength() > strFolder.GetLength()
           && _strnicmp(strPath, strFolder, (size_t)strFolder.GetLength()) == 0;
}

BOOL IsFile(const CString& strPath)
{
    DWORD dwAttr = ::GetFileAttributesA(strPath);
    return dwAttr != INVALID_FILE_ATTRIBUTES && !(dwAttr & FILE_ATTRIBUTE_DIRECTORY);
}

// Full and normalised ("src\..\lib" is "lib"), in the path's own case.
CString FullPath(LPCSTR lpszPath)
{
    return (LPCSTR)GetFullPath(lpszPath);
}

} // namespace

C_IDEImageSources::~C_IDEImageSources()
{
    if (!m_strTemp.IsEmpty())
        ::DeleteFileA(m_strTemp);
}

std::vector<std::string> C_IDEImageSources::Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

BOOL C_IDEImageSources::SourceOf(const std::string& line, std::string* pPrefix, std::string* pPath)
{
    // "FILE n path": the path is the rest of the line after the number.
    if (line.compare(0, 5, "FILE ") != 0)
        return FALSE;
    size_t at = line.find(' ', 5);
    if (at == std::string::npos)
        return FALSE;
    size_t end = line.find_last_not_of("\r\n");
    std::string path = end == std::string::npos || end <= at ? "" : line.substr(at + 1, end - at);
    if (path.empty())
        return FALSE;
    *pPrefix = line.substr(0, at + 1);
    *pPath = path;
    return TRUE;
}

BOOL C_IDEImageSources::Resolve(LPCSTR lpszMap, LPCSTR lpszProjectFolder)
{
    m_strFrom.Empty();
    m_strTo.Empty();
    m_strForeign.Empty();
    std::string text;
    CString strFolder = FullPath(lpszProjectFolder);
    if (strFolder.IsEmpty() || vt::ReadWholeFile(lpszMap, text) != 0)
        return TRUE;
    if (strFolder[strFolder.GetLength() - 1] != '\\')
        strFolder += '\\';
    BOOL bOwn = FALSE;
    std::vector<CString> outside;
    std::string prefix, path;
    for (const std::string& line : Lines(text)) {
        if (!SourceOf(line, &prefix, &path))
            continue;
        CString strPath = FullPath(path.c_str());
        if (IsUnder(strPath, strFolder))
            bOwn = TRUE;
        else
            outside.push_back(strPath);
    }
    // The first folder: where a source outside this one has this project's file of the same
    // relative name (the longest such name).
    CString strFrom;
    for (size_t i = 0; i < outside.size() && strFrom.IsEmpty(); i++) {
        const CString& strPath = outside[i];
        for (int at = strPath.Find('\\'); at >= 0 && strFrom.IsEmpty(); at = strPath.Find('\\', at + 1))
            if (IsFile(strFolder + strPath.Mid(at + 1)))
                strFrom = strPath.Left(at + 1);
    }
    if (strFrom.IsEmpty()) {
        // No file of this project among them: the image is another project's.
        if (!bOwn && !outside.empty()) {
            m_strForeign = outside.front();
            return FALSE;
        }
        return TRUE;
    }
    // Every source of the first folder must be this project's too; files outside both stay.
    for (const CString& strPath : outside)
        if (IsUnder(strPath, strFrom) && !IsFile(strFolder + strPath.Mid(strFrom.GetLength()))) {
            m_strForeign = strPath;
            return FALSE;
        }
    m_strFrom = strFrom;
    m_strTo = strFolder;
    return TRUE;
}

CString C_IDEImageSources::MapForEmulator(LPCSTR lpszMap)
{
    if (m_strFrom.IsEmpty())
        return lpszMap;
    std::string text, out;
    if (vt::ReadWholeFile(lpszMap, text) != 0)
        return "";
    std::string prefix, path;
    for (const std::string& line : Lines(text)) {
        CString strPath;
        if (SourceOf(line, &prefix, &path) && IsUnder(strPath = FullPath(path.c_str()), m_strFrom))
            out += prefix + (LPCSTR)(m_strTo + strPath.Mid(m_strFrom.GetLength())) + "\r\n";
        else
            out += line;
    }
    char szFolder[MAX_PATH] = "", szTemp[MAX_PATH] = "";
    if (!::GetTempPathA(MAX_PATH, szFolder) || !::GetTempFileNameA(szFolder, "vtm", 0, szTemp))
        return "";
    m_strTemp = szTemp;
    if (vt::SafeWriteFile(szTemp, out) != 0)
        return "";
    return m_strTemp;
}
