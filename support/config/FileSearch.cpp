/*
 * Finds files by trying candidate names built from folders, names and extensions, makes numbered
 * names that are still free, checks a file's first bytes for the ELF signature and compares string
 * lists. Candidates are plain concatenations through Join, so folders must end with their
 * separator, and every existence test goes through FileExists.
 */
#include "support/config/FileSearch.h"
#include "support/config/CUPath.h"
#include "files/UserFile.h"
#include "support/text/TextHelpers.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mbstring.h>
#include <new>
#include <string>
#include <vector>

namespace {

C_CUString Join(const char* a, const char* b, const char* c = nullptr)
{
    C_CUString s(a);
    if (b)
        s += b;
    if (c)
        s += c;
    return s;
}

// Lists are read by index so that one list passed twice cannot upset a running walk.
int Count(I_CUStringList* list) { return list ? list->GetCount() : 0; }

// The list as comma text; empty when the list is empty or the text cannot be allocated.
std::string CommaText(I_CUStringList* list)
{
    try {
        // The buffer is sized from the result of a first call made without one, plus one byte for
        // the terminator.
        std::vector<char> buf(StringListToCommaText(list, nullptr) + 1, 0);
        StringListToCommaText(list, buf.data());
        return buf.data();
    } catch (const std::bad_alloc&) {
        return std::string();
    }
}

} // namespace

BOOL FindFileInFolderFields(C_CUString& output, const char* folder, const char* name,
                            const char* extension, const char* fields)
{
    const C_CUString first = Join(folder, name, extension);
    output = first;
    // Tries folder+name+extension first, then each field of fields in turn as the folder, up to
    // the first empty field. With fields given the result is always TRUE, falling back to the
    // first candidate; without fields, a missing first candidate gives FALSE.
    for (int n = 1;; ++n) {
        if (FileExists(output))
            return TRUE;
        if (!fields)
            return FALSE;
        C_CUString field = GetField(fields, n);
        if (field.IsEmpty()) {
            // Nothing found: the caller gets the first candidate to create or report.
            output = first;
            return TRUE;
        }
        output = Join(field, name, extension);
    }
}

BOOL FindFileByExtensions(const char* name, const char* folder, I_CUStringList* extensions,
                          C_CUString& output)
{
    int count = Count(extensions);
    for (int i = 0; i < count; ++i) {
        // On failure output keeps the last candidate tried, or stays as it was when the list is
        // empty.
        output = Join(folder, name, extensions->GetAt(i));
        if (FileExists(output))
            return TRUE;
    }
    return FALSE;
}

BOOL FindFileByFolders(const char* title, I_CUStringList* folders, const char* extension,
                       C_CUString& output)
{
    int count = Count(folders);
    for (int i = 0; i < count; ++i) {
        output = Join(folders->GetAt(i), title, extension);
        if (FileExists(output))
            return TRUE;
    }
    return FALSE;
}

BOOL FindFileByLists(const char* name, I_CUStringList* folders, I_CUStringList* extensions,
                     C_CUString& output)
{
    C_CUPath split(name);
    if (!split.GetDrive().empty() || !split.GetDir().empty()) {
        output = name;
        return FileExists(output);
    }
    if (!split.GetExt().empty())
        return FindFileByFolders(split.GetFileTitle(), folders, split.GetExt(), output);
    int count = Count(folders);
    for (int i = 0; i < count; ++i)
        if (FindFileByExtensions(name, folders->GetAt(i), extensions, output))
            return TRUE;
    return FALSE;
}

bool FindFileInFolders(C_CUString& output, I_CUStringList* folders, const char* name)
{
    if (!name)
        return false;
    // Only a drive-letter name is taken as given; a name with a folder but no drive is still
    // joined to each folder. output changes only on success.
    if (name[0] && name[1] == ':') {
        if (!FileExists(name))
            return false;
        output = name;
        return true;
    }
    int count = Count(folders);
    for (int i = 0; i < count; ++i) {
        C_CUString candidate = Join(folders->GetAt(i), name);
        if (FileExists(candidate)) {
            output = candidate;
            return true;
        }
    }
    return false;
}

bool MakeUniqueFileName(const char* path, char* output)
{
    if (!output)
        return false;
    output[0] = 0;
    if (!path)
        return false;
    // The bounded runtime forms: a part or a result too long fails instead of overflowing.
    char drive[_MAX_DRIVE], dir[_MAX_DIR], title[_MAX_FNAME], ext[_MAX_EXT];
    if (_splitpath_s(path, drive, sizeof drive, dir, sizeof dir, title, sizeof title,
                     ext, sizeof ext) != 0)
        return false;
    // output must hold MAX_PATH bytes. Example: "C:\d\log.txt" tries "C:\d\log[1].txt" up to
    // "C:\d\log[99].txt"; when all are taken the result is false and the last of them is left in
    // output.
    for (int n = 1; n <= 99; ++n) {
        char numbered[_MAX_FNAME + 8];
        snprintf(numbered, sizeof numbered, "%s[%d]", title, n);
        if (_makepath_s(output, MAX_PATH, drive, dir, numbered, ext) != 0) {
            output[0] = 0;
            return false;
        }
        if (!FileExists(output))
            return true;
    }
    return false;
}

bool IsElfFile(const char* path)
{
    if (!path)
        return false;
    HANDLE f = INVALID_HANDLE_VALUE;
    // A nonzero result from vt::OpenUserFile is treated as failure.
    if (vt::OpenUserFile(path, FILE_SHARE_READ | FILE_SHARE_WRITE, &f))
        return false;
    unsigned char magic[4];
    DWORD got = 0;
    if (!ReadFile(f, magic, sizeof magic, &got, nullptr))
        got = 0;
    CloseHandle(f);
    // A file shorter than four bytes, or one that cannot be read, is not taken as ELF.
    return got == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

BOOL StringListsDiffer(I_CUStringList* a, I_CUStringList* b)
{
    std::string ta = CommaText(a), tb = CommaText(b);
    // Two empty texts are equal and a single empty text differs; an allocation failure counts as
    // empty. Otherwise both texts are upper-cased by multibyte rules, so letter case is ignored
    // but the order of entries is not.
    if (ta.empty() || tb.empty())
        return ta.empty() != tb.empty() ? TRUE : FALSE;
    _mbsupr(reinterpret_cast<unsigned char*>(&ta[0]));
    _mbsupr(reinterpret_cast<unsigned char*>(&tb[0]));
    return ta != tb ? TRUE : FALSE;
}
