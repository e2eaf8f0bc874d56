// Seeded fuzzing of saved layouts: a real layout (bars docked, hidden, floating in a floating
// frame and in the main window), saved to the registry and as a dock-state archive, mutated
// (value types and lengths, counts, ids of the framework's bars and dock bars, records out of
// order, repeated or gone) and applied as the program applies it, at a start and over the same
// layout; then saved, and what is saved loads back and saves the same.
#include "tests/framework/frames/layout_fixture.h"
#include "framework/frames/TWKDockState.h"
#include "tests/harness/fuzz.h"
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vt::layout;

struct Value {
    std::string name;
    DWORD type;
    std::string data;
};
struct Section {
    std::string name;   // after the profile name: "-Bar3", "-Summary"
    std::vector<Value> values;
};

std::string ProfileOf(const char* name)
{
    return std::string("BarState\\") + name + "." + std::to_string(::GetCurrentProcessId());
}

HKEY OpenParent(const std::string& profile, std::string& stem)
{
    const size_t slash = profile.rfind('\\');
    stem = profile.substr(slash + 1) + "-";
    HKEY hApp = AfxGetApp()->GetAppRegistryKey();
    HKEY hParent = nullptr;
    ::RegCreateKeyExA(hApp, profile.substr(0, slash).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hParent,
                      nullptr);
    ::RegCloseKey(hApp);
    return hParent;
}

void DeleteLayout(const std::string& profile)
{
    std::string stem;
    HKEY hParent = OpenParent(profile, stem);
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0;; i++) {
        DWORD cch = sizeof name;
        if (::RegEnumKeyExA(hParent, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (_strnicmp(name, stem.c_str(), stem.size()) == 0)
            names.push_back(name);
    }
    for (const std::string& n : names)
        ::RegDeleteTreeA(hParent, n.c_str());
    ::RegCloseKey(hParent);
}

// The layout's sections in their name order, their values in the registry's.
std::vector<Section> ReadLayout(const std::string& profile)
{
    std::vector<Section> sections;
    std::string stem;
    HKEY hParent = OpenParent(profile, stem);
    char name[256];
    for (DWORD i = 0;; i++) {
        DWORD cch = sizeof name;
        if (::RegEnumKeyExA(hParent, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (_strnicmp(name, stem.c_str(), stem.size()) != 0)
            continue;
        Section section;
        section.name = name + stem.size() - 1;
        HKEY hKey = nullptr;
        if (::RegOpenKeyExA(hParent, name, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            continue;
        for (DWORD j = 0;; j++) {
            char valueName[256];
            DWORD cchName = sizeof valueName, type = 0, cb = 0;
            if (::RegEnumValueA(hKey, j, valueName, &cchName, nullptr, &type, nullptr, &cb) != ERROR_SUCCESS)
                break;
            std::string data(cb, '\0');
            cchName = sizeof valueName;
            ::RegEnumValueA(hKey, j, valueName, &cchName, nullptr, &type, cb ? (BYTE*)&data[0] : nullptr, &cb);
            data.resize(cb);
            section.values.push_back({ valueName, type, data });
        }
        ::RegCloseKey(hKey);
        std::sort(section.values.begin(), section.values.end(),
                  [](const Value& a, const Value& b) { return a.name < b.name; });
        sections.push_back(section);
    }
    ::RegCloseKey(hParent);
    std::sort(sections.begin(), sections.end(), [](const Section& a, const Section& b) { return a.name < b.name; });
    return sections;
}

void WriteLayout(const std::string& profile, const std::vector<Section>& sections)
{
    DeleteLayout(profile);
    std::string stem;
    HKEY hParent = OpenParent(profile, stem);
    for (const Section& section : sections) {
        HKEY hKey = nullptr;
        const std::string key = stem + section.name.substr(1);
        if (::RegCreateKeyExA(hParent, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr)
            != ERROR_SUCCESS)
            continue;
        for (const Value& v : section.values)
            ::RegSetValueExA(hKey, v.name.c_str(), 0, v.type, (const BYTE*)v.data.data(), (DWORD)v.data.size());
        ::RegCloseKey(hKey);
    }
    ::RegCloseKey(hParent);
}

std::string Text(const std::vector<Section>& sections)
{
    std::string s;
    for (const Section& section : sections) {
        s += section.name;
        for (const Value& v : section.values)
            s += " " + v.name + ":" + std::to_string(v.type) + "=" + vt::fuzz::Hex(v.data);
        s += "\n";
    }
    return s;
}

// What a save wrote, the maximised position of a placement aside (the system sets it), and the
// places of floating frames: a load puts a floating frame whole on the screen, which one a
// damaged layout loaded may have left a pixel off it.
std::vector<Section> Saved(const std::string& profile)
{
    std::vector<Section> sections = ReadLayout(profile);
    for (Section& section : sections) {
        const bool bFloating = std::any_of(section.values.begin(), section.values.end(), [](const Value& v) {
            return v.name == "Floating" && v.data == std::string("\1\0\0\0", 4);
        });
        for (Value& v : section.values) {
            if (v.name == "MDIChildWindowPlacement" && v.data.size() == sizeof(WINDOWPLACEMENT))
                memset(&v.data[offsetof(WINDOWPLACEMENT, ptMaxPosition)], 0, sizeof(POINT));
            if (bFloating && (v.name == "XPos" || v.name == "YPos"))
                v.data = "*";
        }
    }
    return sections;
}

// The values two saves differ in, a line each: "-Bar4 MRUFloatCX: 4=2c010000 / 4=00000000".
std::string Differences(const std::vector<Section>& a, const std::vector<Section>& b)
{
    auto text = [](const Value* v) {
        return v ? std::to_string(v->type) + "=" + vt::fuzz::Hex(v->data) : std::string("-");
    };
    auto value = [](const Section& section, const std::string& name) -> const Value* {
        for (const Value& v : section.values)
            if (v.name == name)
                return &v;
        return nullptr;
    };
    auto section = [](const std::vector<Section>& sections, const std::string& name) -> const Section* {
        for (const Section& sec : sections)
            if (sec.name == name)
                return &sec;
        return nullptr;
    };
    std::vector<std::string> names;
    for (const auto* list : { &a, &b })
        for (const Section& sec : *list)
            if (std::find(names.begin(), names.end(), sec.name) == names.end())
                names.push_back(sec.name);
    std::sort(names.begin(), names.end());
    std::string s;
    for (const std::string& name : names) {
        const Section* sa = section(a, name);
        const Section* sb = section(b, name);
        if (!sa || !sb) {
            s += name + (sa ? " only in the first\n" : " only in the second\n");
            continue;
        }
        std::vector<std::string> valueNames;
        for (const Section* sec : { sa, sb })
            for (const Value& v : sec->values)
                if (std::find(valueNames.begin(), valueNames.end(), v.name) == valueNames.end())
                    valueNames.push_back(v.name);
        for (const std::string& valueName : valueNames)
            if (text(value(*sa, valueName)) != text(value(*sb, valueName)))
                s += name + " " + valueName + ": " + text(value(*sa, valueName)) + " / "
                     + text(value(*sb, valueName)) + "\n";
    }
    return s;
}

// The ids a damaged record names: the frame's bars, the dock bars, their placeholders, others.
UINT AnId(std::mt19937& rng)
{
    static const UINT kIds[] = { 0xE703, 0xE704, 0xE705, kHidden, kFloat, kInMain, kRowA, kRowB, AFX_IDW_DOCKBAR_TOP,
                                 AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_BOTTOM,
                                 AFX_IDW_DOCKBAR_FLOAT, AFX_IDW_STATUS_BAR, AFX_IDW_TOOLBAR, 0xE720, 0 };
    UINT nID = kIds[rng() % (sizeof kIds / sizeof kIds[0])];
    return rng() % 5 == 0 ? nID | 0x10000 : nID;
}

std::string Dword(DWORD dw)
{
    return std::string(reinterpret_cast<const char*>(&dw), 4);
}

void Mutate(std::vector<Section>& sections, std::mt19937& rng)
{
    static const char* const kNames[] = { "BarID", "Bars", "Bar#0", "Bar#1", "Bar#2", "Visible", "Floating", "Horz",
                                          "XPos", "YPos", "MDIChild", "Docking", "MRUDockID", "Style", "ExStyle",
                                          "ClassName", "WindowName", "PctWidth", "MRUFloatCX", "MRUHorzDockCY",
                                          "MDIChildWindowPlacement", "ScreenCX", "ResourceID", "DockingStyle" };
    static const char* const kTexts[] = { "", "TWKControlBar", "TWKDialogBar", "TWKDockBar", "TWKMiniDockFrameWnd",
                                          "TWKFrameBar", "CWnd", "TWKCustomStatusBar", "-1", "99999999999", "0.5" };
    static const DWORD kTypes[] = { REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_DWORD_BIG_ENDIAN,
                                    REG_MULTI_SZ, REG_QWORD, REG_LINK };
    const int nMutations = 1 + (int)(rng() % 4);
    for (int m = 0; m < nMutations && !sections.empty(); m++) {
        Section& section = sections[rng() % sections.size()];
        Value* pValue = section.values.empty() ? nullptr : &section.values[rng() % section.values.size()];
        switch (rng() % 11) {
        case 0:   // another type, the same bytes
            if (pValue)
                pValue->type = kTypes[rng() % (sizeof kTypes / sizeof kTypes[0])];
            break;
        case 1:   // another length
            if (pValue) {
                size_t n = rng() % 3 ? rng() % 9 : rng() % 300;
                size_t old = pValue->data.size();
                pValue->data.resize(n);
                for (size_t i = old; i < n; i++)
                    pValue->data[i] = (char)rng();
            }
            break;
        case 2:   // an id of the framework's
            if (pValue)
                pValue->data = Dword(AnId(rng));
            break;
        case 3:   // a number at an edge
            if (pValue)
                pValue->data = Dword((DWORD)vt::fuzz::EdgeInt(rng));
            break;
        case 4:   // a value gone
            if (pValue)
                section.values.erase(section.values.begin() + (std::ptrdiff_t)(pValue - &section.values[0]));
            break;
        case 5: {   // a value added or written over
            Value v{ kNames[rng() % (sizeof kNames / sizeof kNames[0])], REG_DWORD, Dword(AnId(rng)) };
            if (rng() % 3 == 0) {
                v.type = REG_SZ;
                v.data = std::string(kTexts[rng() % (sizeof kTexts / sizeof kTexts[0])]) + '\0';
            }
            auto it = std::find_if(section.values.begin(), section.values.end(),
                                   [&](const Value& o) { return o.name == v.name; });
            if (it != section.values.end())
                *it = v;
            else
                section.values.push_back(v);
            break;
        }
        case 6: {   // a record repeated, here or at the end
            Section copy = sections[rng() % sections.size()];
            if (copy.name == "-Summary")
                break;
            Section& to = sections[rng() % sections.size()];
            if (rng() % 2 && to.name != "-Summary") {
                to.values = copy.values;
            } else {
                copy.name = "-Bar" + std::to_string(sections.size() - 1);
                sections.push_back(copy);
            }
            break;
        }
        case 7: {   // two records out of order
            Section& other = sections[rng() % sections.size()];
            if (section.name != "-Summary" && other.name != "-Summary")
                std::swap(section.values, other.values);
            break;
        }
        case 8:   // a record gone
            if (section.name != "-Summary")
                sections.erase(sections.begin() + (std::ptrdiff_t)(&section - &sections[0]));
            break;
        case 9: {   // the count of records or of a record's ids
            auto it = std::find_if(section.values.begin(), section.values.end(),
                                   [](const Value& o) { return o.name == "Bars"; });
            if (it != section.values.end())
                it->data = Dword((DWORD)(rng() % 2 ? (int)(rng() % 40) - 2 : vt::fuzz::EdgeInt(rng)));
            break;
        }
        default:   // a byte changed
            if (pValue && !pValue->data.empty())
                pValue->data[rng() % pValue->data.size()] ^= (char)(1 << (rng() % 8));
            break;
        }
    }
}

// The layout applied to a frame as a start has it (bars at their default places) or over the
// same layout (a layout switch).
std::unique_ptr<LayoutFrame> FrameFor(bool bStart)
{
    auto lf = std::make_unique<LayoutFrame>();
    if (!lf->f.p)
        return nullptr;
    if (bStart)
        lf->Defaults();
    else
        lf->Arrange();
    return lf;
}

// The real layout saved there: the other layout of a switch.
void SaveRealLayout(const std::string& profile)
{
    std::unique_ptr<LayoutFrame> lf = FrameFor(false);
    ASSERT_TRUE(lf);
    DeleteLayout(profile);
    lf->f.p->SaveBarState(profile.c_str());
}

// What a frame saves comes back the same in that frame after a switch to another layout and back
// (entering and leaving debug mode), and loaded into a fresh frame it saves the same: the load
// kept each value as saved, or replaced a damaged one at once with what it saves. The next load
// and save of that is the fixed point.
void ExpectSavedLoadsBack(LayoutFrame& lf, const std::string& saved, const std::string& again,
                          const std::string& other)
{
    auto loadAndSave = [](const std::string& from, const std::string& to) {
        std::unique_ptr<LayoutFrame> fresh = FrameFor(true);
        if (!fresh)
            return false;
        fresh->f.p->LoadBarState(from.c_str());
        vt::PumpMessages();
        DeleteLayout(to);
        fresh->f.p->SaveBarState(to.c_str());
        return true;
    };
    DeleteLayout(saved);
    lf.f.p->SaveBarState(saved.c_str());
    const std::vector<Section> first = Saved(saved);
    lf.f.p->LoadBarState(other.c_str());
    vt::PumpMessages();
    lf.f.p->LoadBarState(saved.c_str());
    vt::PumpMessages();
    DeleteLayout(again);
    lf.f.p->SaveBarState(again.c_str());
    // The floating frames kept through the switch come in the frame's list where they were: the
    // records are the same, in another order.
    auto records = [](std::vector<Section> sections) {
        std::vector<std::string> texts;
        for (Section& section : sections) {
            section.name.clear();
            texts.push_back(Text({ section }));
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    const std::vector<Section> switched = Saved(again);
    EXPECT_TRUE(records(first) == records(switched))
        << "the first save and the save after a switch and back:\n" << Differences(first, switched);
    ASSERT_TRUE(loadAndSave(saved, again));
    const std::vector<Section> second = Saved(again);
    EXPECT_EQ("", Differences(first, second)) << "the first save and the second (its load's save)";
    ASSERT_TRUE(loadAndSave(again, saved));
    EXPECT_EQ("", Differences(second, Saved(saved))) << "the second save and the third";
}

TEST(LayoutFuzz, SavedLayoutsOfEveryValueTypeLoadAndWhatIsSavedLoadsBack)
{
    const std::string profile = ProfileOf("FuzzLayout"), saved = ProfileOf("FuzzSaved"),
                      again = ProfileOf("FuzzAgain"), other = ProfileOf("FuzzOther");
    ASSERT_NO_FATAL_FAILURE(SaveRealLayout(other));
    std::vector<Section> real;
    {
        std::unique_ptr<LayoutFrame> lf = FrameFor(false);
        ASSERT_TRUE(lf);
        DeleteLayout(profile);
        lf->f.p->SaveBarState(profile.c_str());
        real = ReadLayout(profile);
        ASSERT_GT(real.size(), 10u);
    }
    vt::fuzz::Run("saved layouts", 12, [&](uint32_t nSeed, std::mt19937& rng) {
        std::vector<Section> sections = real;
        Mutate(sections, rng);
        vt::fuzz::Input() =
            "the damage (the real layout's value / the input's):\n" + Differences(real, sections) + Text(sections);
        WriteLayout(profile, sections);
        std::unique_ptr<LayoutFrame> lf = FrameFor(nSeed % 2 == 0);
        ASSERT_TRUE(lf);
        lf->f.p->LoadBarState(profile.c_str());
        vt::PumpMessages();
        ExpectSavedLoadsBack(*lf, saved, again, other);
    }, { 29, 47, 53, 164, 265, 333, 1733, 2040, 2215, 2218, 2464, 2498, 2561, 2814, 3268, 70325, 500016 });   // found by longer runs: each a cause of its own
    DeleteLayout(profile);
    DeleteLayout(saved);
    DeleteLayout(again);
    DeleteLayout(other);
}

std::string Store(TWKDockState& state)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        state.Serialize(ar);
    }
    std::string bytes((size_t)file.GetLength(), '\0');
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(&bytes[0], (UINT)bytes.size());
    return bytes;
}

void MutateBytes(std::string& bytes, std::mt19937& rng)
{
    const int nMutations = 1 + (int)(rng() % 4);
    for (int m = 0; m < nMutations; m++) {
        const size_t at = bytes.empty() ? 0 : rng() % bytes.size();
        switch (rng() % 8) {
        case 0:   // a bit
            if (!bytes.empty())
                bytes[at] ^= (char)(1 << (rng() % 8));
            break;
        case 1:   // an id of the framework's over a double word
            if (at + 4 <= bytes.size()) {
                DWORD dw = AnId(rng);
                memcpy(&bytes[at], &dw, 4);
            }
            break;
        case 2:   // a number at an edge over a double word or a word (counts, lengths)
            if (at + 4 <= bytes.size()) {
                DWORD dw = (DWORD)vt::fuzz::EdgeInt(rng);
                memcpy(&bytes[at], &dw, rng() % 2 ? 4 : 2);
            }
            break;
        case 3:   // cut short
            bytes.resize(at);
            break;
        case 4: {   // a stretch repeated (records repeated)
            size_t n = std::min<size_t>(bytes.size() - at, 1 + rng() % 120);
            bytes.insert(at, bytes.substr(at, n));
            break;
        }
        case 5: {   // a stretch gone
            size_t n = std::min<size_t>(bytes.size() - at, 1 + rng() % 60);
            bytes.erase(at, n);
            break;
        }
        case 6: {   // two stretches swapped (records out of order)
            if (bytes.size() < 8)
                break;
            size_t n = 1 + rng() % std::min<size_t>(bytes.size() / 2, 80);
            size_t a = rng() % (bytes.size() - n + 1), b = rng() % (bytes.size() - n + 1);
            std::string sa = bytes.substr(a, n), sb = bytes.substr(b, n);
            bytes.replace(b, n, sa);
            bytes.replace(a, n, sb);
            break;
        }
        default:   // random bytes
            for (size_t i = at; i < bytes.size() && i < at + 1 + rng() % 8; i++)
                bytes[i] = (char)rng();
            break;
        }
    }
}

TEST(LayoutFuzz, DockStateArchivesApplyToAFrameWithBarsFloatingAndDocked)
{
    const std::string saved = ProfileOf("FuzzArchiveSaved"), again = ProfileOf("FuzzArchiveAgain"),
                      other = ProfileOf("FuzzArchiveOther");
    ASSERT_NO_FATAL_FAILURE(SaveRealLayout(other));
    std::string real;
    {
        std::unique_ptr<LayoutFrame> lf = FrameFor(false);
        ASSERT_TRUE(lf);
        TWKDockState state;
        ASSERT_TRUE(state.GetDockState(lf->f.p));
        state.CleanBarIDs();
        real = Store(state);
    }
    vt::fuzz::Run("dock-state archives", 16, [&](uint32_t nSeed, std::mt19937& rng) {
        std::string bytes = real;
        MutateBytes(bytes, rng);
        vt::fuzz::Input() = vt::fuzz::Hex(bytes);
        std::unique_ptr<LayoutFrame> lf = FrameFor(nSeed % 2 == 0);
        ASSERT_TRUE(lf);
        TWKDockState state;
        bool bRead = !bytes.empty();
        try {
            if (!bRead)
                AfxThrowArchiveException(CArchiveException::endOfFile);
            CMemFile in((BYTE*)&bytes[0], (UINT)bytes.size());
            CArchive ar(&in, CArchive::load);
            state.Serialize(ar);
        } catch (CException* e) {
            e->Delete();
            bRead = false;
        }
        if (bRead) {
            state.SetDockState(lf->f.p);
            vt::PumpMessages();
        }
        ExpectSavedLoadsBack(*lf, saved, again, other);
    }, { 70, 102, 161, 290, 610, 639, 687, 756, 2064, 2895, 3024 });   // found by longer runs
    DeleteLayout(saved);
    DeleteLayout(again);
    DeleteLayout(other);
}

} // namespace
