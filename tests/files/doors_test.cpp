// Each thing a user's file passes through has one door: one reader of a file the user names
// (the system's profile functions read past it), one chooser of a file or folder, one way to show
// a box. A call through a pointer, a macro or a name given as text counts as a call. The tree's own sources are read
// here, and a raw call of the system made outside its door's home fails, named by file and
// line: a new route then cannot pass beside the door.
#include <gtest/gtest.h>
#include "tests/harness/harness.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The folders of the program's code; tests/ and bench/ are not the program.
const char* const kTreeFolders[] = { "files", "afx", "support", "editor", "framework", "ide", "components" };

// The homes: where a door's raw calls belong, each with why.
struct Home {
    const char* door;
    const char* file;   // relative to the tree, with '/'
    const char* reason;
};
const Home kHomes[] = {
    { "box", "files/Box.cpp", "vt::ShowBox, the one way to show a box" },
    { "chooser", "afx/commdlg.cpp", "the one file chooser (CFileDialog), which holds the name check" },
    { "chooser", "afx/commdlg.h", "the one file chooser (CFileDialog), which holds the name check" },
    { "chooser", "support/ui/DirDialog.cpp", "the one folder chooser, which holds the name check" },
    { "chooser", "support/ui/DirDialog.h", "the one folder chooser, which holds the name check" },
    { "reader", "files/UserFile.cpp", "vt::OpenUserFile and vt::ReadUserFile, the one reader of a user's file" },
    { "reader", "afx/file.h", "defines CFile's open modes; its users are checked" },
    { "reader", "afx/file.cpp", "CFile's open, handed the access its users' modes ask for; its users are checked" },
    { "reader", "ide/debugger/IDEIcePortDlg.cpp", "opens the serial port the user picks: a device by design" },
};

// KNOWN EXCEPTIONS: raw calls outside their door's home in today's tree, by file with their
// number. Each is to go through its door; this list only shrinks. A file with more calls than
// listed fails (a new route beside the door), one with fewer too (its entry is to be lowered).
struct Known {
    const char* door;
    const char* file;
    int count;
};
// The profile reads: most read the program's own settings (its folder's .ini and .cfg files);
// those of a project file (the project manager's, the project window's) are to go through
// vt::ProfileText.
const std::vector<Known> kKnown = {
    { "profile", "afx/app.cpp", 2 },
    { "profile", "components/BrokerReceiver/BrokerReceiver.cpp", 2 },
    { "profile", "components/ChipInfo/ChipInfo.cpp", 2 },
    { "profile", "components/TonePreview/Preview.cpp", 5 },
    { "profile", "components/VeltaneProjectMgr/VeltaneProjectMgr.cpp", 9 },
    { "profile", "components/Z61QK83Writer/Z61QK83Writer.cpp", 2 },
    // The board's switches file and the project's image (its watches and breakpoints, taken by
    // their keys' list in their numbers' order, and the breakpoints' lines' text).
    { "profile", "components/ZComBroker/ZComBroker.cpp", 17 },
    { "profile", "editor/store/TWKEditKeywords.cpp", 4 },
    { "profile", "framework/frames/TWKDockState.cpp", 1 },
    { "profile", "ide/app/AsmIDE.cpp", 3 },
    { "profile", "ide/app/MainFrm.cpp", 1 },
    { "profile", "ide/app/MainFrmOptions.cpp", 2 },
    { "profile", "ide/app/MainFrmProject.cpp", 1 },
    { "profile", "ide/app/MainFrmWatch.cpp", 5 },
    { "profile", "ide/app/MainFrmWriter.cpp", 3 },
    { "profile", "ide/projects/IDEProjectWnd.cpp", 1 },
    { "profile", "ide/reseditors/ResToolSelection.cpp", 1 },
    { "profile", "ide/writer/IDEWriter.cpp", 13 },
    { "profile", "support/config/ProfileHelpers.cpp", 3 },
    { "profile", "support/system/InstanceRegistry.cpp", 1 },
    { "profile", "support/system/LanguageInfo.cpp", 3 },
};

// The raw calls: a name called, or (a type, a flag) any use of it. A CreateFile is a read when
// its arguments ask for read access.
const std::set<std::string> kBoxCalls = {
    "MessageBox",         "MessageBoxA",         "MessageBoxW",        "MessageBoxEx",       "MessageBoxExA",
    "MessageBoxExW",      "MessageBoxIndirect",  "MessageBoxIndirectA", "MessageBoxIndirectW", "TaskDialog",
    "TaskDialogIndirect", "SHMessageBoxCheck",   "SHMessageBoxCheckA", "SHMessageBoxCheckW", "ShellMessageBox",
    "ShellMessageBoxA",   "ShellMessageBoxW",    "MessageBoxTimeout",  "MessageBoxTimeoutA", "MessageBoxTimeoutW",
};
const std::set<std::string> kChooserCalls = {
    "GetOpenFileName", "GetOpenFileNameA",   "GetOpenFileNameW",   "GetSaveFileName",   "GetSaveFileNameA",
    "GetSaveFileNameW", "SHBrowseForFolder", "SHBrowseForFolderA", "SHBrowseForFolderW",
};
const std::set<std::string> kChooserNames = { "CLSID_FileOpenDialog", "CLSID_FileSaveDialog" };
const std::set<std::string> kReaderCalls = {
    "fopen", "_wfopen", "fopen_s", "_wfopen_s", "_fsopen", "_wfsopen", "freopen", "_wfreopen", "freopen_s",
    "_open", "_wopen", "_sopen", "_wsopen", "_sopen_s", "_wsopen_s", "_lopen", "OpenFile", "ReOpenFile",
    "OpenFileById",
};
const std::set<std::string> kReaderNames = { "ifstream", "wifstream", "fstream", "wfstream", "filebuf", "wfilebuf",
                                             "modeRead" };
const std::set<std::string> kCreateFile = { "CreateFile", "CreateFileA", "CreateFileW", "CreateFile2" };
// The access a CreateFile asks for is its second argument: one of these names, a number with a bit
// of them, or what the scan cannot tell (a variable) is a read; only the rights that read no byte
// of the file are not.
const std::set<std::string> kReadAccess = { "GENERIC_READ", "FILE_GENERIC_READ", "FILE_READ_DATA", "GENERIC_ALL",
                                            "FILE_ALL_ACCESS", "MAXIMUM_ALLOWED", "GENERIC_EXECUTE",
                                            "FILE_GENERIC_EXECUTE", "FILE_EXECUTE", "STANDARD_RIGHTS_ALL" };
const std::set<std::string> kNoReadAccess = { "GENERIC_WRITE",       "FILE_GENERIC_WRITE",    "FILE_WRITE_DATA",
                                              "FILE_APPEND_DATA",    "FILE_READ_ATTRIBUTES",  "FILE_WRITE_ATTRIBUTES",
                                              "FILE_WRITE_EA",       "FILE_READ_EA",          "DELETE",
                                              "SYNCHRONIZE",         "READ_CONTROL",          "WRITE_DAC",
                                              "WRITE_OWNER",         "DWORD" };
// The bits of GENERIC_READ, GENERIC_ALL, GENERIC_EXECUTE, MAXIMUM_ALLOWED, FILE_READ_DATA and
// FILE_EXECUTE.
const unsigned long kReadBits = 0x80000000ul | 0x10000000ul | 0x20000000ul | 0x02000000ul | 0x1ul | 0x20ul;
// The system's profile functions read the file they are given as they please (a pipe, a device):
// a user's file (a project, a template) is read through vt::ProfileText, the one reader's.
const std::set<std::string> kProfileReads = {
    "GetPrivateProfileString",       "GetPrivateProfileStringA",       "GetPrivateProfileStringW",
    "GetPrivateProfileInt",          "GetPrivateProfileIntA",          "GetPrivateProfileIntW",
    "GetPrivateProfileSection",      "GetPrivateProfileSectionA",      "GetPrivateProfileSectionW",
    "GetPrivateProfileSectionNames", "GetPrivateProfileSectionNamesA", "GetPrivateProfileSectionNamesW",
    "GetPrivateProfileStruct",       "GetPrivateProfileStructA",       "GetPrivateProfileStructW",
};
// A system function named by text, to be called through the pointer it gives back.
const std::set<std::string> kByName = { "GetProcAddress" };

bool IsWordChar(char c)
{
    return isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The code of a source with its comments, the contents of its literals and its #include lines
// blanked; the line breaks kept, so that an offset still has its line.
std::string CodeOnly(const std::string& text)
{
    std::string out = text;
    const size_t n = text.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k)
            if (out[k] != '\n')
                out[k] = ' ';
    };
    bool lineStart = true;
    for (size_t i = 0; i < n;) {
        const char c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            size_t end = text.find('\n', i);
            end = end == std::string::npos ? n : end;
            blank(i, end);
            i = end;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == 'R' && i + 1 < n && text[i + 1] == '"' && (i == 0 || !IsWordChar(text[i - 1]))) {
            // A raw string: R"delimiter( ... )delimiter".
            const size_t open = text.find('(', i + 2);
            const std::string close = ")" + text.substr(i + 2, open == std::string::npos ? 0 : open - i - 2) + "\"";
            size_t end = open == std::string::npos ? n : text.find(close, open);
            end = end == std::string::npos ? n : end + close.size();
            blank(i + 2, end - 1);
            i = end;
        } else if (c == '"' || c == '\'') {
            size_t end = i + 1;
            while (end < n && text[end] != c && text[end] != '\n')
                end += text[end] == '\\' ? 2 : 1;
            end = std::min(end, n);
            blank(i + 1, end);
            i = end + 1;
        } else if (c == '#' && lineStart) {
            size_t at = i + 1;
            while (at < n && (text[at] == ' ' || text[at] == '\t'))
                ++at;
            size_t end = text.find('\n', i);
            end = end == std::string::npos ? n : end;
            if (text.compare(at, 7, "include") == 0)
                blank(i, end);
            i = at;
        } else {
            ++i;
        }
        if (i > 0 && i <= n)
            lineStart = text[i - 1] == '\n' || (lineStart && (text[i - 1] == ' ' || text[i - 1] == '\t'));
    }
    return out;
}

struct RawCall {
    std::string door, name;
    int line;
};

// The raw calls in a source's text.
std::vector<RawCall> RawCalls(const std::string& text)
{
    const std::string code = CodeOnly(text);
    std::vector<RawCall> calls;
    const size_t n = code.size();
    // A CFile opened for reading by default: its flags (CFile::share..., CFile::type...) ask for
    // neither writing nor modeRead, which is seen by name; the offset of the first flag.
    std::set<size_t> flags;
    for (size_t at = code.find("CFile::"); at != std::string::npos; at = code.find("CFile::", at + 1)) {
        if (at > 0 && IsWordChar(code[at - 1]))
            continue;
        bool any = false, writes = false;
        size_t k = at;
        for (;;) {
            if (code.compare(k, 7, "CFile::") != 0)
                break;
            size_t e = k + 7;
            while (e < n && IsWordChar(code[e]))
                ++e;
            const std::string flag = code.substr(k + 7, e - k - 7);
            if (flag.compare(0, 4, "mode") != 0 && flag.compare(0, 5, "share") != 0 && flag.compare(0, 4, "type") != 0)
                break;
            any = true;
            writes = writes || flag == "modeWrite" || flag == "modeReadWrite" || flag == "modeRead";
            while (e < n && (isspace(static_cast<unsigned char>(code[e])) || code[e] == '|'))
                ++e;
            k = e;
        }
        if (any && !writes)
            flags.insert(at);
        at = k > at ? k - 1 : at;
    }
    for (size_t i = 0; i < n;) {
        if (!IsWordChar(code[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && IsWordChar(code[end]))
            ++end;
        const std::string word = code.substr(i, end - i);
        size_t next = end;
        while (next < n && isspace(static_cast<unsigned char>(code[next])))
            ++next;
        const bool called = next < n && code[next] == '(';
        // A member of that name (pWnd->MessageBoxA) is another function.
        size_t before = i;
        while (before > 0 && isspace(static_cast<unsigned char>(code[before - 1])))
            --before;
        const bool member = before > 0 && (code[before - 1] == '.' || (before > 1 && code.compare(before - 2, 2, "->") == 0));
        // The framework's CWnd::MessageBox (text, caption, type) shows through the one box; the
        // system's takes a window first, four arguments.
        auto Arguments = [&]() {
            int nCommas = 0;
            for (size_t k = next, depth = 0; k < n; ++k) {
                if (code[k] == '(')
                    ++depth;
                else if (code[k] == ')' && --depth == 0)
                    break;
                else if (code[k] == ',' && depth == 1)
                    ++nCommas;
            }
            return nCommas + 1;
        };
        std::string door;
        if (called && kBoxCalls.count(word) && (word != "MessageBox" || Arguments() >= 4))
            door = "box";
        else if ((called && kChooserCalls.count(word)) || kChooserNames.count(word))
            door = "chooser";
        else if ((called && kReaderCalls.count(word)) || kReaderNames.count(word))
            door = "reader";
        else if (kProfileReads.count(word) && !member)
            door = "profile";
        else if (!called && !member && (kBoxCalls.count(word) || kChooserCalls.count(word) || kReaderCalls.count(word)) &&
                 word != "MessageBox") {
            // Named without a call: taken as a pointer, or given to a macro, and called through it.
            door = kBoxCalls.count(word) ? "box" : kChooserCalls.count(word) ? "chooser" : "reader";
        } else if (called && kCreateFile.count(word)) {
            // The second argument, to its comma or the closing parenthesis.
            size_t from = std::string::npos, to = n;
            for (size_t k = next, depth = 0; k < n; ++k) {
                if (code[k] == '(' && ++depth)
                    continue;
                if (code[k] == ')' && --depth == 0) {
                    to = k;
                    break;
                }
                if (code[k] == ',' && depth == 1) {
                    if (from != std::string::npos) {
                        to = k;
                        break;
                    }
                    from = k + 1;
                }
            }
            bool read = false;
            for (size_t k = from; from != std::string::npos && k < to && !read;) {
                size_t e = k;
                while (e < to && IsWordChar(code[e]))
                    ++e;
                if (e > k) {
                    const std::string token = code.substr(k, e - k);
                    if (isdigit(static_cast<unsigned char>(token[0])))
                        read = (strtoul(token.c_str(), nullptr, 0) & kReadBits) != 0;
                    else
                        read = !kNoReadAccess.count(token);
                }
                k = e > k ? e : k + 1;
            }
            if (read)
                door = "reader";
        } else if (flags.count(i)) {
            door = "reader";
        } else if (called && kByName.count(word)) {
            // The name given as text: the literal's contents are blanked in the code, read in the text.
            size_t close = next;
            for (int depth = 0; close < n; ++close) {
                depth += code[close] == '(' ? 1 : code[close] == ')' ? -1 : 0;
                if (depth == 0)
                    break;
            }
            const std::string args = text.substr(next, close - next);
            for (const std::set<std::string>* names : { &kBoxCalls, &kChooserCalls, &kReaderCalls })
                for (const std::string& name : *names)
                    if (door.empty() && args.find("\"" + name + "\"") != std::string::npos)
                        door = names == &kBoxCalls ? "box" : names == &kChooserCalls ? "chooser" : "reader";
        }
        if (!door.empty())
            calls.push_back({ door, word, 1 + static_cast<int>(std::count(code.begin(), code.begin() + i, '\n')) });
        i = end;
    }
    return calls;
}

// The source tree: the build's cache names it; a path of the build machine is on Wine's Z:.
std::string SourceTree()
{
    const std::string cache = vt::ReadFileBytes(vt::ProgramFolder() + "..\\CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    size_t at = cache.find(key);
    if (at == std::string::npos)
        return std::string();
    at += key.size();
    std::string path = cache.substr(at, cache.find_first_of("\r\n", at) - at);
    std::replace(path.begin(), path.end(), '/', '\\');
    return !path.empty() && path[0] == '\\' ? "Z:" + path : path;
}

// The sources under the folder, relative to the tree with '/'.
void ListSources(const std::string& tree, const std::string& relative, std::vector<std::string>& files)
{
    WIN32_FIND_DATAA fd;
    std::string folder = tree + "\\" + relative;
    std::replace(folder.begin(), folder.end(), '/', '\\');
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ListSources(tree, relative + "/" + name, files);
            continue;
        }
        const size_t dot = name.rfind('.');
        const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        if (ext == ".cpp" || ext == ".h" || ext == ".c" || ext == ".inl" || ext == ".hpp" || ext == ".cc" ||
            ext == ".cxx" || ext == ".hh" || ext == ".hxx" || ext == ".ipp")
            files.push_back(relative + "/" + name);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

// The scan itself: a call is seen where it is written, and not in a comment, a string, a
// character literal, an #include or inside another name.
TEST(Doors, RawCallsAreFoundWhereTheyAreWritten)
{
    struct {
        const char* text;
        std::vector<std::string> seen;   // "door name line"
    } cases[] = {
        { "int a = ::MessageBoxA(h, \"x\", \"y\", 0);", { "box MessageBoxA 1" } },
        { "x;\n  pWnd->MessageBox (text);\nMessageBox(hWnd, f(a, b), \"c\", MB_OK);", { "box MessageBox 3" } },
        { "// MessageBoxA(h, 0, 0, 0);\n/* GetOpenFileNameA(&ofn);\n */ f();", {} },
        { "s = \"MessageBoxA(\"; c = '\"'; t = \"fopen(\";\nSHBrowseForFolderA(&bi);", { "chooser SHBrowseForFolderA 2" } },
        { "s = R\"x(MessageBoxA(a)\")x\";\nfopen(p, \"rb\");", { "reader fopen 2" } },
        { "#include <fstream>\n#  include \"ifstream.h\"\nstd::ifstream in(path);", { "reader ifstream 3" } },
        { "MyMessageBoxA(h); AppMessageBox(h); m_fopen(x); p->MessageBoxA; q.fopen;", {} },
        // Called through a pointer or a macro, or by a name given as text.
        { "auto p = &fopen;\n#define SHOW MessageBoxA\nusing F = decltype(&GetOpenFileNameA);\nMessageBoxA;",
          { "reader fopen 1", "box MessageBoxA 2", "chooser GetOpenFileNameA 3", "box MessageBoxA 4" } },
        { "FARPROC f = GetProcAddress(user32, \"MessageBoxTimeoutA\");\nGetProcAddress(k, \"Sleep\");",
          { "box GetProcAddress 1" } },
        { "n = GetPrivateProfileIntA(\"Project\", \"Type\", 0, path);\nauto f = &GetPrivateProfileStringW;",
          { "profile GetPrivateProfileIntA 1", "profile GetPrivateProfileStringW 2" } },
        { "ShellMessageBoxA(i, h, t, c, MB_OK);\nMessageBoxTimeoutW(h, t, c, 0, 0, 500);",
          { "box ShellMessageBoxA 1", "box MessageBoxTimeoutW 2" } },
        { "h = ReOpenFile(o, GENERIC_WRITE, 0, 0);\nOpenFileById(v, &id, 0, 0, 0, 0);",
          { "reader ReOpenFile 1", "reader OpenFileById 2" } },
        { "HANDLE h = CreateFileA(p,\n   GENERIC_READ | GENERIC_WRITE, 0, 0, 0, 0, 0);", { "reader CreateFileA 1" } },
        { "HANDLE h = CreateFileA(p, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0);", {} },
        // Access rights past the usual four: all, the most allowed, a number, what a variable holds.
        { "CreateFileA(p, FILE_ALL_ACCESS, 0, 0, 0, 0, 0);\nCreateFileW(p, MAXIMUM_ALLOWED, 0, 0, 0, 0, 0);\n"
          "CreateFileA(p, 0x80000000, 0, 0, 0, 0, 0);\nCreateFileA(p, dwAccess, 0, 0, 0, 0, 0);",
          { "reader CreateFileA 1", "reader CreateFileW 2", "reader CreateFileA 3", "reader CreateFileA 4" } },
        { "CreateFileA(p, FILE_READ_ATTRIBUTES, 0, 0, 0, 0, 0);\nCreateFileA(p, 0, 7, 0, 3, 0x02000000, 0);", {} },
        { "CFile f(name, CFile::modeRead);\nCFile g(name, CFile::modeReadWrite | CFile::modeCreate);", { "reader modeRead 1" } },
        // Opened for reading by default: no mode that writes.
        { "f.Open(name, CFile::shareDenyNone | CFile::typeBinary);\nf.Open(name, CFile::modeWrite | CFile::shareDenyNone);\n"
          "f.Seek(0, CFile::begin);",
          { "reader CFile 1" } },
        { "CoCreateInstance(CLSID_FileOpenDialog, 0, 0, IID_IFileOpenDialog, &p);", { "chooser CLSID_FileOpenDialog 1" } },
    };
    for (const auto& c : cases) {
        std::vector<std::string> seen;
        for (const RawCall& call : RawCalls(c.text))
            seen.push_back(call.door + " " + call.name + " " + std::to_string(call.line));
        EXPECT_EQ(c.seen, seen) << c.text;
    }
}

// Every kind of source file of the tree is read: a header or a source of another extension too.
TEST(Doors, EverySourceFileTypeIsRead)
{
    vt::TempDir dir;
    ASSERT_TRUE(CreateDirectoryA(dir.File("part").c_str(), nullptr));
    const std::vector<std::string> names = { "a.cpp", "b.h", "c.hpp", "d.cc", "e.cxx", "f.hh", "g.hxx", "h.inl", "i.c" };
    for (const std::string& name : names)
        dir.Write("part\\" + name, "MessageBoxA(0, 0, 0, 0);\n");
    dir.Write("part\\notes.txt", "MessageBoxA(0, 0, 0, 0);\n");
    std::vector<std::string> files;
    ListSources(dir.Path(), "part", files);
    std::sort(files.begin(), files.end());
    std::vector<std::string> want;
    for (const std::string& name : names)
        want.push_back("part/" + name);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, files);
}

TEST(Doors, EachRawCallIsInItsDoorsHome)
{
    const std::string tree = SourceTree();
    ASSERT_FALSE(tree.empty()) << "the build's cache names no source tree";
    std::vector<std::string> files;
    for (const char* folder : kTreeFolders)
        ListSources(tree, folder, files);
    ASSERT_LT(300u, files.size()) << "the tree's sources are not found under " << tree;

    std::map<std::pair<std::string, std::string>, int> known;
    for (const Known& k : kKnown)
        known[{ k.door, k.file }] = k.count;
    std::set<std::pair<std::string, std::string>> homes;
    for (const Home& h : kHomes)
        homes.insert({ h.door, h.file });

    std::map<std::pair<std::string, std::string>, std::vector<RawCall>> found;
    for (const std::string& file : files) {
        std::string path = tree + "\\" + file;
        std::replace(path.begin(), path.end(), '/', '\\');
        for (const RawCall& call : RawCalls(vt::ReadFileBytes(path)))
            if (!homes.count({ call.door, file }))
                found[{ call.door, file }].push_back(call);
    }
    static const std::map<std::string, std::string> kDoorName = {
        { "box", "a message box (the one way: files/Box)" },
        { "chooser", "a system file or folder dialog (the one chooser: afx/commdlg, support/ui/DirDialog)" },
        { "reader", "a read of a file (the one reader of a user's file: files)" },
        { "profile", "a read by the system's profile functions (a user's file through vt::ProfileText, the one "
                     "reader's; the program's own settings files where listed)" },
    };
    std::string wrong;
    for (const auto& f : found) {
        const auto k = known.find(f.first);
        const int allowed = k == known.end() ? 0 : k->second;
        if (static_cast<int>(f.second.size()) <= allowed)
            continue;
        for (const RawCall& call : f.second)
            wrong += f.first.second + ":" + std::to_string(call.line) + ": " + call.name + ", " + kDoorName.at(call.door) +
                     ", outside its home\n";
    }
    EXPECT_TRUE(wrong.empty()) << wrong;
    // A known exception gone is taken off the list.
    for (const Known& k : kKnown) {
        const auto f = found.find({ k.door, k.file });
        const int now = f == found.end() ? 0 : static_cast<int>(f->second.size());
        EXPECT_GE(now, k.count) << k.file << ": " << now << " raw calls (" << k.door << ") where the list of known "
                                << "exceptions says " << k.count << ": lower its entry";
    }
}

} // namespace
