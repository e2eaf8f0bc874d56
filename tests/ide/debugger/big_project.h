// A project of the size users debug: a main module calling 59 modules, each calling one of 60
// players, with four includes (or of another size in that shape: half the sources players); built by the toy assembler as the project manager builds it (one
// object, one map of some 18,500 lines, one listing of some 1.2 MB). The debugger's tests and
// its benchmark generate it.
#pragma once
#include "components/ToyTarget/ToyTarget.h"
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace vt {

class BigProject {
public:
    static const int kWatches = 20;

    // sources: the main module, the modules and the players; bodyLines: each module's and
    // player's straight-line code. The code has 64 KB: 480 sources fit with 60 lines.
    explicit BigProject(int sources = 120, int bodyLines = 150)
        : m_modules(sources / 2 - 1), m_players(sources / 2), m_bodyLines(bodyLines),
          m_spacing(((unsigned)(bodyLines * 5 + 2) / 3 + 8 + 0x7Fu) & ~0x7Fu)
    {
    }

    // The project written into a folder (no trailing backslash) and built; false when a file
    // could not be written or a source did not assemble.
    bool Write(const std::string& folder)
    {
        m_folder = folder;
        m_sources.clear();
        toy::AssemblyResult all;
        std::set<std::string> symbols;
        std::string watchDefs = "; What the watch window shows.\r\n";
        for (int i = 1; i <= kWatches; i++)
            watchDefs += Format(".equ LEVEL%02d, 0x%02X\r\n", i, 0x20 + i);
        const std::string incs[4] = {
            watchDefs,
            "; The board's ports.\r\n.equ LED_PORT, 3\r\n.equ TONE_PORT, 4\r\n",
            "; Tables the players read.\r\n.equ TABLE_FIRST, 0\r\n.equ TABLE_LAST, 63\r\n",
            "; Limits of the work each module does.\r\n.equ STEPS, 150\r\n",
        };
        for (int i = 0; i < 4; i++)
            if (!toy::WriteWholeFile(Path(IncludeName(i)), incs[i]))
                return false;
        for (int n = 0; n <= m_modules + m_players; n++) {
            std::string name = SourceName(n);
            if (!toy::WriteWholeFile(Path(name), SourceText(n)))
                return false;
            m_sources.push_back(name);
            toy::AssemblyResult r = toy::Assembler().Assemble(Path(name));
            if (r.errors)
                return false;
            all.segments.insert(all.segments.end(), r.segments.begin(), r.segments.end());
            all.lines.insert(all.lines.end(), r.lines.begin(), r.lines.end());
            // Every module includes the definitions: the map has each symbol once.
            for (const toy::Symbol& s : r.symbols)
                if (symbols.insert(s.name).second)
                    all.symbols.push_back(s);
            all.listing.insert(all.listing.end(), r.listing.begin(), r.listing.end());
        }
        toy::ObjectFile object;
        object.partNumber = "KV61A-S28";
        object.segments = all.segments;
        return toy::WriteObjectFile(Obj(), object) && toy::WriteMapFile(Path("Big.map"), all)
               && toy::WriteListingFile(Path("Big.lst"), all);
    }

    // The project file listing every source and include, as the project manager reads it
    // (it builds into its Debug folder), with the first `open` sources open in the editor.
    bool WriteProjectFile(int open = 0) const
    {
        std::string text = "[VeltaneTool]\r\nVersion=2.00\r\nMEDIATYPE=1\r\nAPPStart=1\r\nImageSize=4\r\n\r\n"
                           "[Project]\r\nPartNumber=KV61A-S28\r\nKind=1\r\nSubType=0\r\nOutputName=Big\r\n"
                           "BuildTarget=0\r\nMaxErrors=100\r\nMaxWarnings=100\r\nAutoSave=1\r\nAutoOpenReport=0\r\n"
                           "ManualModuleSelect=0\r\nAutoCheckModification=1\r\nIncremental=1\r\nScriptMode=2\r\n\r\n"
                           "[Device]\r\nClock=8\r\n\r\n[Files.Application]\r\n";
        int n = 1;
        for (int i = 0; i <= m_modules + m_players; i++)
            text += Format("File%d=", n++) + SourceName(i) + "\r\n";
        for (int i = 0; i < 4; i++)
            text += Format("File%d=", n++) + IncludeName(i) + "\r\n";
        if (open > 0)
            text += "\r\n[OpenFiles]\r\n";
        for (int i = 0; i < open && i <= m_modules + m_players; i++)
            text += Format("File%d=", i + 1) + SourceName(i) + "\r\n";
        return toy::WriteWholeFile(Project(), text);
    }
    std::string Project() const { return Path("Big.wbi"); }
    const std::string& Folder() const { return m_folder; }
    std::string Path(const std::string& name) const { return m_folder + "\\" + name; }
    std::string Obj() const { return Path("Big.obj"); }
    // main.asm, then mod01.asm to mod59.asm, then play01.asm to play60.asm.
    const std::vector<std::string>& Sources() const { return m_sources; }
    std::string SourceName(int n) const
    {
        return n == 0 ? "main.asm" : n <= m_modules ? Format("mod%02d.asm", n) : Format("play%02d.asm", n - m_modules);
    }
    static std::string IncludeName(int i) { return Format("inc%d.inc", i + 1); }
    static std::string WatchName(int i) { return Format("LEVEL%02d", i + 1); }
    // The first line of a source's straight-line body (the module's and the player's own work).
    static int BodyLine() { return 9; }
    // The project's image: the watch window's expressions (the first `watches` of them).
    bool WriteImage(const std::string& path, int watches) const
    {
        std::string text = "[Watch]\r\n";
        for (int i = 0; i < watches; i++)
            text += Format("Watch%d=", i + 1) + WatchName(i) + "\r\n";
        return toy::WriteWholeFile(path, text);
    }

private:
    static std::string Format(const char* format, int a, int b = 0) __attribute__((format(printf, 1, 0)))
    {
        char text[64];
        // cppcheck-suppress wrongPrintfScanfArgNum ; the format uses a, or a and b
        snprintf(text, sizeof text, format, a, b);
        return text;
    }
    // Where source n's code starts: main at 0, the others each in a block of its own.
    unsigned Origin(int n) const { return n == 0 ? 0u : 0x0400u + (unsigned)(n - 1) * m_spacing; }

    std::string SourceText(int n) const
    {
        std::string text;
        text += n == 0 ? "; The program: every module in turn.\r\n"
                : n <= m_modules ? Format("; Module %d: works out its levels, then plays its sound.\r\n", n)
                                : Format("; Player %d: sends its tone to the port.\r\n", n - m_modules);
        // The watched levels are main's; every source has the other definitions.
        text += n == 0 ? ".include \"" + IncludeName(0) + "\"\r\n" : "; The definitions every module shares.\r\n";
        for (int i = 1; i < 4; i++)
            text += ".include \"" + IncludeName(i) + "\"\r\n";
        text += Format("        .org 0x%04X\r\n", (int)Origin(n));
        text += Format("; Entry.\r\n", 0);
        if (n == 0) {
            // BodyLine(): the first call.
            text += "start:  LDI A, 0\r\n";
            for (int m = 1; m <= m_modules; m++)
                text += Format("        CALL 0x%04X              ; module %d\r\n", (int)Origin(m), m);
            text += "        HALT\r\n";
            return text;
        }
        text += Format("entry%d: LDI A, 0\r\n", n);
        // BodyLine() and on: straight-line work.
        for (int i = 0; i < m_bodyLines; i++) {
            switch (i % 3) {
            case 0: text += Format("        LDI B, 0x%02X               ; level step %d\r\n", i & 0xFF, i); break;
            case 1: text += Format("        ADD A, B                  ; running sum %d\r\n", i); break;
            default: text += Format("        ST [0x%02X], A             ; kept in RAM %d\r\n", 0x20 + i % 0x40, i); break;
            }
        }
        if (n <= m_modules)
            text += Format("        CALL 0x%04X              ; player %d\r\n", (int)Origin(m_modules + n), n);
        text += "        OUT LED_PORT, A\r\n        RET\r\n";
        return text;
    }

    const int m_modules, m_players, m_bodyLines;
    const unsigned m_spacing;   // each source's block of code
    std::string m_folder;
    std::vector<std::string> m_sources;
};

} // namespace vt
