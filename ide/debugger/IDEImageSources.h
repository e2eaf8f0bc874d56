// The sources an image's map names, taken as the files of the project being debugged. A project
// folder copied after its build keeps a map that names the first folder's sources: each is found
// as the copy's file of the same name relative to the project folder, and the emulator is given
// a map that names those, so that it opens, marks and steps in the project's own files.
#pragma once
#include "afx/afx.h"
#include <string>
#include <vector>

class C_IDEImageSources
{
public:
    C_IDEImageSources() = default;
    ~C_IDEImageSources();
    C_IDEImageSources(const C_IDEImageSources&) = delete;
    C_IDEImageSources& operator=(const C_IDEImageSources&) = delete;

    // The map's sources against the project folder. FALSE: a source is another project's file
    // that this project lacks; GetForeignSource names it. A map that cannot be read is left to
    // the emulator (TRUE, nothing renamed).
    BOOL Resolve(LPCSTR lpszMap, LPCSTR lpszProjectFolder);
    const CString& GetForeignSource() const { return m_strForeign; }
    // The map to give the emulator: the map itself, or a temporary copy naming the project's
    // files (removed with this object). Empty when that copy could not be written.
    CString MapForEmulator(LPCSTR lpszMap);

private:
    // The map's text a line each; the source lines ("FILE n path") give their path.
    static std::vector<std::string> Lines(const std::string& text);
    static BOOL SourceOf(const std::string& line, std::string* pPrefix, std::string* pPath);

    CString m_strFrom, m_strTo;   // the first folder and this project's, each ending in '\'
    CString m_strForeign;
    CString m_strTemp;
};
