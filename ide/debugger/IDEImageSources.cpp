#include "ide/debugger/IDEImageSources.h"
#include "support/config/CUPath.h"
#include "files/PathForms.h"
#include "files/SafeFile.h"
#include "files/UserFile.h"
#include <cstring>

namespace {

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

// A file's name relative to a folder ("..\\defs.inc"); empty on another drive or share.
CString RelativeName(const CString& strFile, const CString& strFolder)
{
    const std::string strName = vt::RelativeToBase((LPCSTR)strFolder, (LPCSTR)strFile);
    return strName == (LPCSTR)strFile ? CString() : CString(strName.c_str());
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

BOOL C_IDEImageSources::Resolve(LPCSTR lpszMap, LPCSTR lpszProjectFolder, const Holds& holds)
{
    m_renamed.clear();
    m_shown.clear();
    m_strMissing.Empty();
    std::string text;
    CString strFolder = FullPath(lpszProjectFolder);
    if (strFolder.IsEmpty() || vt::ReadUserFile(lpszMap, text) != 0)
        return TRUE;
    if (strFolder[strFolder.GetLength() - 1] != '\\')
        strFolder += '\\';
    // The project is asked once a file.
    std::vector<std::pair<CString, BOOL>> asked;
    auto held = [&](const CString& strPath) {
        for (const auto& a : asked)
            if (a.first.CompareNoCase(strPath) == 0)
                return a.second;
        asked.emplace_back(strPath, holds && holds(strPath));
        return asked.back().second;
    };
    std::vector<CString> sources, others;
    std::string prefix, path;
    // Only the source lines are taken out of a map of many thousand lines.
    for (size_t start = 0, next = 0; start < text.size(); start = next) {
        const size_t end = text.find('\n', start);
        next = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(start, 5, "FILE ") != 0 || !SourceOf(text.substr(start, next - start), &prefix, &path))
            continue;
        CString strPath = FullPath(path.c_str());
        sources.push_back(strPath);
        if (!held(strPath)) {
            others.push_back(strPath);
        } else if (!IsFile(strPath)) {
            // The project's source is gone since the build: what the board runs cannot be shown.
            m_strMissing = strPath;
            return FALSE;
        }
    }
    // The first folder: where a source the project does not hold has the project's file of the
    // same relative name (the longest such name), relative to the project's folder or, for a
    // workspace copied whole with its sources beside the project's folder or above it, to the
    // nearest folder above it that has one.
    CString strFrom, strBase;
    std::vector<CString> unders;
    for (CString strUnder = strFolder; strUnder.GetLength() > 1;) {
        unders.push_back(strUnder);
        const int nParent = strUnder.Left(strUnder.GetLength() - 1).ReverseFind('\\');
        strUnder = nParent > 0 ? strUnder.Left(nParent + 1) : CString();
    }
    for (const CString& strUnder : unders) {
        for (size_t i = 0; i < others.size() && strFrom.IsEmpty(); i++) {
            const CString& strPath = others[i];
            for (int at = strPath.Find('\\'); at >= 0 && strFrom.IsEmpty(); at = strPath.Find('\\', at + 1))
                if (held(FullPath(strUnder + strPath.Mid(at + 1)))) {
                    strFrom = strPath.Left(at + 1);
                    strBase = strUnder;
                }
        }
    }
    for (const CString& strPath : others) {
        CString strName = strFrom.IsEmpty() ? CString() : RelativeName(strPath, strFrom);
        CString strOwn = strName.IsEmpty() ? CString() : FullPath(strBase + strName);
        if (strOwn.IsEmpty() || !held(strOwn))
            continue;
        // The project's file of that name is gone: what was built cannot be shown as its.
        if (!IsFile(strOwn)) {
            m_renamed.clear();
            m_strMissing = strOwn;
            return FALSE;
        }
        m_renamed.emplace_back(strPath, strOwn);
    }
    for (const CString& strPath : sources)
        m_shown.push_back(ShownFor(strPath));
    return TRUE;
}

CString C_IDEImageSources::ShownFor(const CString& strSource) const
{
    for (const auto& r : m_renamed)
        if (r.first.CompareNoCase(strSource) == 0)
            return r.second;
    return strSource;
}

CString C_IDEImageSources::MapForEmulator(LPCSTR lpszMap)
{
    if (m_renamed.empty())
        return lpszMap;
    std::string text, out;
    if (vt::ReadUserFile(lpszMap, text) != 0)
        return "";
    std::string prefix, path;
    for (const std::string& line : Lines(text)) {
        CString strPath, strShown;
        if (SourceOf(line, &prefix, &path)
            && (strShown = ShownFor(strPath = FullPath(path.c_str()))).Compare(strPath) != 0)
            out += prefix + (LPCSTR)strShown + "\r\n";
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
