/*
 * Records files by last write time and size, and turns a Units map into one byte string and back.
 * StampMemo caches each path's stamp so that repeated checks read a file's attributes at most
 * once. EncodeUnits writes the "VTUN" magic, a version, a unit count and then each unit's fields
 * as length-prefixed records in the machine's byte order. DecodeUnits reads the same layout
 * through a bounds-checked Reader; wrong magic, another version, damage or trailing bytes leave
 * the map empty and return false.
 */
#include "components/VeltaneProjectMgr/PmUnits.h"
#include "components/VeltaneProjectMgr/PmModel.h"
#include <cstring>

namespace pm {

// Fails when the attributes cannot be read; each half of the stamp joins a high and a low 32-bit
// word into one 64-bit value.
bool StampOf(const std::string& path, Stamp& stamp)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    stamp.first = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    stamp.second = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

// An empty list counts as unchanged. A path's first lookup is stored even when it failed, so a
// file unreadable then stays changed for this memo's whole life.
bool StampMemo::Unchanged(const std::vector<std::pair<std::string, Stamp>>& files)
{
    for (const auto& f : files) {
        auto it = m_seen.find(f.first);
        if (it == m_seen.end()) {
            std::pair<bool, Stamp> now;
            now.first = StampOf(f.first, now.second);
            it = m_seen.emplace(f.first, now).first;
        }
        if (!it->second.first || it->second.second != f.second)
            return false;
    }
    return true;
}

namespace {

const char kMagic[] = "VTUN";
const uint32_t kVersion = 1;

class Writer {
public:
    void U8(uint8_t v) { out += static_cast<char>(v); }
    // Raw bytes in host order; Reader copies them back the same way, so the format assumes the
    // same byte order on both sides.
    void U32(uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
    void U64(ULONGLONG v) { out.append(reinterpret_cast<const char*>(&v), 8); }
    // A 32-bit length and then the characters, with no terminator.
    void Text(const std::string& s)
    {
        U32(static_cast<uint32_t>(s.size()));
        out += s;
    }
    void Bytes(const std::vector<uint8_t>& b)
    {
        U32(static_cast<uint32_t>(b.size()));
        out.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    std::string out;
};

// Every read checks what is left: a file cut short or damaged reads as no file.
class Reader {
public:
    explicit Reader(const std::string& s) : m_s(s) {}
    bool ok = true;
    uint8_t U8() { return Take(1) ? static_cast<uint8_t>(m_s[m_at - 1]) : 0; }
    uint32_t U32()
    {
        uint32_t v = 0;
        if (Take(4))
            memcpy(&v, &m_s[m_at - 4], 4);
        return v;
    }
    ULONGLONG U64()
    {
        ULONGLONG v = 0;
        if (Take(8))
            memcpy(&v, &m_s[m_at - 8], 8);
        return v;
    }
    std::string Text() { return Chars(U32()); }
    std::string Chars(uint32_t n) { return Take(n) ? m_s.substr(m_at - n, n) : std::string(); }
    std::vector<uint8_t> Bytes()
    {
        uint32_t n = U32();
        if (!Take(n))
            return {};
        return std::vector<uint8_t>(m_s.begin() + static_cast<std::ptrdiff_t>(m_at - n),
                                    m_s.begin() + static_cast<std::ptrdiff_t>(m_at));
    }
    // A count of items each at least `least` bytes long: one the rest cannot hold is damage.
    uint32_t Count(size_t least)
    {
        uint32_t n = U32();
        // Rejects a count before any resize allocates for it; m_at never passes the size, so the
        // subtraction cannot wrap.
        if (ok && n > (m_s.size() - m_at) / least)
            ok = false;
        return ok ? n : 0;
    }
    bool AtEnd() const { return ok && m_at == m_s.size(); }

private:
    // Once one read fails, ok stays false and every later read yields zero or empty, so callers
    // check ok once.
    bool Take(size_t n)
    {
        if (!ok || n > m_s.size() - m_at) {
            ok = false;
            return false;
        }
        m_at += n;
        return true;
    }
    const std::string& m_s;
    size_t m_at = 0;
};

} // namespace

std::string EncodeUnits(const Units& units)
{
    Writer w;
    w.out.append(kMagic, 4);
    w.U32(kVersion);
    w.U32(static_cast<uint32_t>(units.size()));
    for (const auto& entry : units) {
        const Unit& u = entry.second;
        w.Text(u.source);
        w.U8(u.linked ? 1 : 0);
        w.U32(static_cast<uint32_t>(u.read.size()));
        for (const auto& r : u.read) {
            w.Text(r.first);
            w.U64(r.second.first);
            w.U64(r.second.second);
        }
        w.U32(static_cast<uint32_t>(u.segments.size()));
        for (const toy::Segment& s : u.segments) {
            w.U8(static_cast<uint8_t>(s.space));
            w.U32(s.address);
            w.Bytes(s.bytes);
        }
        // A line's file is most often the one before's: 0xFFFFFFFF says so.
        w.U32(static_cast<uint32_t>(u.lines.size()));
        // Points into u.lines, which is not changed while the loop runs.
        const std::string* last = nullptr;
        for (const toy::LineAddress& l : u.lines) {
            if (last && *last == l.file) {
                // Lines in a.asm, a.asm, a.asm, b.asm write a.asm's name, the marker twice, then
                // b.asm's name.
                w.U32(0xFFFFFFFFu);
            } else {
                w.Text(l.file);
                last = &l.file;
            }
            w.U32(static_cast<uint32_t>(l.line));
            w.U32(l.address);
        }
        w.U32(static_cast<uint32_t>(u.symbols.size()));
        for (const toy::Symbol& s : u.symbols) {
            w.Text(s.name);
            w.U8(static_cast<uint8_t>(s.space));
            w.U32(s.value);
        }
        w.U32(static_cast<uint32_t>(u.listing.size()));
        for (const toy::ListingLine& l : u.listing) {
            w.U8(l.hasCode ? 1 : 0);
            w.U32(l.address);
            w.Bytes(l.bytes);
            w.Text(l.source);
        }
        w.U32(static_cast<uint32_t>(u.embedded.size()));
        for (const std::string& e : u.embedded)
            w.Text(e);
    }
    return w.out;
}

bool DecodeUnits(const std::string& bytes, Units& units)
{
    units.clear();
    // Too short to hold the magic and the version.
    if (bytes.size() < 8 || bytes.compare(0, 4, kMagic, 4) != 0)
        return false;
    Reader r(bytes);
    // Skips the magic already compared.
    r.U32();
    if (r.U32() != kVersion)
        return false;
    // Each unit's source length alone takes four bytes, so this lower bound rejects counts no
    // buffer could hold.
    const uint32_t count = r.Count(16);
    for (uint32_t i = 0; i < count && r.ok; ++i) {
        Unit u;
        u.source = r.Text();
        u.linked = r.U8() != 0;
        // Twenty bytes: a name length and two 64-bit values.
        u.read.resize(r.Count(20));
        for (auto& f : u.read) {
            f.first = r.Text();
            f.second.first = r.U64();
            f.second.second = r.U64();
        }
        // Nine bytes: space, address and the byte count.
        u.segments.resize(r.Count(9));
        for (toy::Segment& s : u.segments) {
            s.space = r.U8();
            s.address = r.U32();
            s.bytes = r.Bytes();
        }
        // Twelve bytes: a marker or name length, the line and the address.
        u.lines.resize(r.Count(12));
        std::string file;
        for (toy::LineAddress& l : u.lines) {
            const uint32_t n = r.U32();
            // Any other value is a new name's length; a first entry carrying the marker gets an
            // empty file name.
            if (n != 0xFFFFFFFFu)
                file = r.Chars(n);
            l.file = file;
            l.line = static_cast<int>(r.U32());
            l.address = r.U32();
        }
        // A damaged line table ends the loop; AtEnd then fails and the map is cleared.
        if (!r.ok)
            break;
        u.symbols.resize(r.Count(9));
        for (toy::Symbol& s : u.symbols) {
            s.name = r.Text();
            s.space = r.U8();
            s.value = r.U32();
        }
        // Thirteen bytes: flag, address, byte count and source length.
        u.listing.resize(r.Count(13));
        for (toy::ListingLine& l : u.listing) {
            l.hasCode = r.U8() != 0;
            l.address = r.U32();
            l.bytes = r.Bytes();
            l.source = r.Text();
        }
        u.embedded.resize(r.Count(4));
        for (std::string& e : u.embedded)
            e = r.Text();
        // Keyed by the upper-cased source, so sources differing only in case keep the last one
        // decoded; the encoder never writes the map's keys.
        if (r.ok)
            units[Upper(u.source)] = std::move(u);
    }
    // Damage anywhere, or bytes after the last unit, discards every unit already decoded.
    if (!r.AtEnd()) {
        units.clear();
        return false;
    }
    return true;
}

} // namespace pm
