// The sources an image's map names, taken as the files of the project being debugged. A source
// the project holds (its files, what they include or embed) is taken as it stands, wherever it
// lies. A project folder copied after its build keeps a map that names the first folder's
// sources: one the project does not hold, where the project holds a file of the same name
// relative to its folder (or to a folder above it, where a workspace keeps its sources beside
// the project's folder or higher up), is that file, and the emulator is given a map that names it, so that it
// opens, marks and steps in the project's own files. Any other source stays as the map names it.
#pragma once
#include "afx/afx.h"
#include <functional>
#include <string>
#include <utility>
#include <vector>

class C_IDEImageSources
{
public:
    // Whether the project holds a file (its full path).
    using Holds = std::function<BOOL(LPCSTR)>;

    C_IDEImageSources() = default;
    ~C_IDEImageSources();
    C_IDEImageSources(const C_IDEImageSources&) = delete;
    C_IDEImageSources& operator=(const C_IDEImageSources&) = delete;

    // The map's sources against the project. FALSE: a source is the project's file (itself, or
    // the project's file of the same name), which is not there; GetMissingSource names that file.
    // A map that cannot be read is left to the emulator (TRUE, nothing renamed).
    BOOL Resolve(LPCSTR lpszMap, LPCSTR lpszProjectFolder, const Holds& holds);
    const CString& GetMissingSource() const { return m_strMissing; }
    // Each source the image was built from with the project's file shown for it.
    const std::vector<std::pair<CString, CString>>& GetRenamed() const { return m_renamed; }
    // The files the debugger shows, in the map's order.
    const std::vector<CString>& GetShown() const { return m_shown; }
    // The map to give the emulator: the map itself, or a temporary copy naming the project's
    // files (removed with this object). Empty when that copy could not be written.
    CString MapForEmulator(LPCSTR lpszMap);

private:
    // The map's text a line each; the source lines ("FILE n path") give their path.
    static std::vector<std::string> Lines(const std::string& text);
    static BOOL SourceOf(const std::string& line, std::string* pPrefix, std::string* pPath);
    // The name a source is shown under (itself when not renamed).
    CString ShownFor(const CString& strSource) const;

    std::vector<std::pair<CString, CString>> m_renamed;
    std::vector<CString> m_shown;
    CString m_strMissing;
    CString m_strTemp;
};
