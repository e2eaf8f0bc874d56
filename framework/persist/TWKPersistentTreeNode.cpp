/*
 * Keeps a tree of named nodes, each holding ordered string key/value pairs, and saves or loads it
 * through a strategy that maps the tree onto a profile file or onto registry keys. Each node owns
 * its pairs and, through its factory member, the children it creates; a node must be created with
 * a name before it takes values or children. Save first checks the whole subtree against the
 * strategy with CanSave, then walks it top-down: for each node it deletes the stored node, writes
 * its pairs, then its child names, then recurses. Load reads a node's pairs and child names, then
 * adds and loads each child. Binary values are stored as letter text, split into numbered pieces
 * when longer than one plain value may be.
 */
#include "framework/persist/TWKPersistentTreeNode.h"
#include "framework/persist/TWKRegistry.h"
#include "afx/file.h"
#include "files/UserFile.h"
#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

IMPLEMENT_DYNCREATE(TWKPersistentTreeNode, CObject)

namespace {

// Longest encoded text kept under the plain key; longer text is split into pieces of exactly this
// length, the last one shorter or equal.
const int kMaxPlainBinary = 250;
// Suffixes on the caller's key: key+kBinCount holds the piece count, key+kBinVal+N holds piece N,
// counted from 0.
const char kBinCount[] = "_BinCount";
const char kBinVal[] = "_BinVal";

// Each byte becomes two letters from 'A' to 'P', low nibble first; byte 0x3C gives 'A'+12 then
// 'A'+3, "MD". The text is twice nSize long, which is why callers cap nSize so the int length
// cannot overflow.
CString Encode(const BYTE* pData, UINT nSize)
{
    CString str;
    LPSTR p = str.GetBufferSetLength((int)(nSize * 2));
    for (UINT i = 0; i < nSize; ++i) {
        *p++ = (char)('A' + (pData[i] & 0x0F));
        *p++ = (char)('A' + (pData[i] >> 4));
    }
    return str;
}

// Inverse of Encode: fails on empty or odd-length text or on any letter outside 'A'..'P', leaving
// out partly filled in that case. "MD" gives back 0x3C.
bool Decode(const CString& str, std::vector<BYTE>& out)
{
    int n = str.GetLength();
    if (n == 0 || n % 2)
        return false;
    out.resize((size_t)n / 2);
    for (int i = 0; i < n; i += 2) {
        int lo = str[i] - 'A', hi = str[i + 1] - 'A';
        if (lo < 0 || lo > 15 || hi < 0 || hi > 15)
            return false;
        out[(size_t)i / 2] = (BYTE)(lo | (hi << 4));
    }
    return true;
}

// Names the stores compare without case compare equal here.
std::string Folded(const CString& str)
{
    // CharUpperBuffA folds in place, so the copy must be non-empty to take &s[0].
    std::string s((LPCSTR)str, (size_t)str.GetLength());
    if (!s.empty())
        CharUpperBuffA(&s[0], (DWORD)s.size());
    return s;
}

// The six characters the profile reader treats as blanks around names and values.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

} // namespace

// ---------------------------------------------------------------------------
// Factory

TWKPTNFactory::~TWKPTNFactory()
{
    // The factory owns every node made by CreateNode and deletes whichever are still listed.
    while (!m_nodes.IsEmpty())
        delete m_nodes.RemoveHead();
}

TWKPersistentTreeNode* TWKPTNFactory::CreateNode()
{
    auto* pNode = new TWKPersistentTreeNode;
    m_nodes.AddTail(pNode);
    return pNode;
}

// Returns null if the parent refuses the name (empty, already used, or parent not created); the
// unused node is then deleted at once instead of waiting for the factory's destructor.
TWKPersistentTreeNode* TWKPTNFactory::CreateChild(TWKPersistentTreeNode* pParent, const CString& strName)
{
    TWKPersistentTreeNode* pNode = CreateNode();
    if (pNode->Create(strName, pParent) != TWKPersistentTreeNode::PTN_OK) {
        DeleteNode(pNode);
        return nullptr;
    }
    return pNode;
}

void TWKPTNFactory::DeleteNode(TWKPersistentTreeNode* pNode)
{
    // Only nodes listed by this factory are deleted; any other pointer is left alone.
    if (POSITION pos = m_nodes.Find(pNode)) {
        m_nodes.RemoveAt(pos);
        delete pNode;
    }
}

// ---------------------------------------------------------------------------
// Node

TWKPersistentTreeNode::~TWKPersistentTreeNode()
{
    while (!m_pairs.IsEmpty())
        delete m_pairs.RemoveHead();
    // The factory member then deletes the children made through it.
}

// Creating twice fails without changing anything. With a parent, the node links itself into the
// parent's child list; on refusal m_pParent is reset so the node stays unattached and uncreated.
UINT TWKPersistentTreeNode::Create(const CString& name, TWKPersistentTreeNode* pParent)
{
    if (bCreated)
        return PTN_ALREADY_CREATED;
    if (name.IsEmpty())
        return PTN_NO_NAME;
    strName = name;
    m_pParent = pParent;
    if (pParent) {
        UINT nCode = pParent->AttachChild(this);
        if (nCode != PTN_OK) {
            m_pParent = nullptr;
            return nCode == PTN_CHILD_EXISTS ? nCode : (UINT)PTN_FAILED;
        }
    }
    bCreated = TRUE;
    return PTN_OK;
}

UINT TWKPersistentTreeNode::SetValue(const CString& strKey, int nValue, BOOL bOverwrite)
{
    CString str;
    // Stored as decimal text, e.g. -12 becomes "-12"; GetValue reads it back with strtol.
    str.Format("%d", nValue);
    return SetValue(strKey, str, bOverwrite);
}

UINT TWKPersistentTreeNode::SetValue(const CString& strKey, const CString& strValue, BOOL bOverwrite)
{
    if (!bCreated)
        return PTN_NOT_CREATED;
    if (strKey.IsEmpty())
        return PTN_NO_KEY;
    // Keys match exactly, case included; an existing pair keeps its place in the list and only its
    // value changes.
    TWKPersTreeNodeKeyValuePair* pPair = FindPair(strKey);
    if (pPair && !bOverwrite)
        return PTN_KEY_EXISTS;
    if (!pPair) {
        pPair = new TWKPersTreeNodeKeyValuePair;
        pPair->strKey = strKey;
        m_pairs.AddTail(pPair);
    }
    pPair->strValue = strValue;
    return PTN_OK;
}

UINT TWKPersistentTreeNode::SetValue(const CString& strKey, bool bValue, BOOL bOverwrite)
{
    // Stored as "True" or "False"; the bool GetValue accepts any case of "TRUE".
    return SetValue(strKey, CString(bValue ? "True" : "False"), bOverwrite);
}

UINT TWKPersistentTreeNode::SetBinaryValue(const CString& strKey, const BYTE* pData, UINT nSize,
                                           BOOL bOverwrite)
{
    if (!pData)
        return PTN_NO_DATA;
    CString text;
    try {
        // 0x3FFFFFFF bytes encode to 0x7FFFFFFE letters, the most that still fits the int length
        // Encode asks for.
        if (nSize > 0x3FFFFFFF)
            return PTN_CANNOT_ENCODE;
        text = Encode(pData, nSize);
    } catch (const std::bad_alloc&) {
        return PTN_CANNOT_ENCODE;
    }
    if (!bCreated)
        return PTN_NOT_CREATED;
    // A value may exist in either form, plain or pieced, so both keys count as taken.
    if (!bOverwrite && (FindPair(strKey) || FindPair(strKey + kBinCount)))
        return PTN_KEY_EXISTS;
    // Pieces of an earlier, longer value go: they are no part of this one.
    const CString piecePrefix = strKey + kBinVal;
    // Any pair named key+kBinVal+N is dropped, whatever its number, before the new value is
    // written.
    for (POSITION pos = m_pairs.GetHeadPosition(); pos;) {
        POSITION here = pos;
        TWKPersTreeNodeKeyValuePair* pPair = m_pairs.GetNext(pos);
        if (NumberAfter(pPair->strKey, piecePrefix) >= 0) {
            m_pairs.RemoveAt(here);
            delete pPair;
        }
    }
    if (text.GetLength() <= kMaxPlainBinary) {
        // Short text goes under the plain key, so a value of 125 bytes or fewer (250 letters) is a
        // single pair.
        UINT nCode = SetValue(strKey, text, bOverwrite);
        // A count left from a longer value would be read before the plain key.
        if (nCode == PTN_OK)
            RemoveKey(strKey + kBinCount);
        return nCode;
    }
    // Rounds up: 600 letters make (600 + 249) / 250 = 3 pieces of 250, 250 and 100 letters.
    int nPieces = (text.GetLength() + kMaxPlainBinary - 1) / kMaxPlainBinary;
    // The count is written first, and each piece is overwritten unconditionally; the caller's
    // bOverwrite was already checked above.
    UINT nCode = SetValue(strKey + kBinCount, nPieces, TRUE);
    for (int i = 0; i < nPieces && nCode == PTN_OK; ++i) {
        CString pieceKey;
        // Piece keys are key, kBinVal, then the index with no padding, e.g. 0, 1, 2, matching what
        // NumberAfter accepts.
        pieceKey.Format("%s%s%d", (LPCSTR)strKey, kBinVal, i);
        nCode = SetValue(pieceKey, text.Mid(i * kMaxPlainBinary, kMaxPlainBinary), TRUE);
    }
    // The plain key goes only after all pieces are in place, so a failure leaves the plain form
    // readable.
    if (nCode == PTN_OK)
        RemoveKey(strKey);
    return nCode;
}

UINT TWKPersistentTreeNode::RemoveKey(const CString& strKey)
{
    // Removes every pair with this exact key, not just the first; PTN_OK if at least one went.
    UINT nCode = PTN_KEY_NOT_FOUND;
    POSITION pos = m_pairs.GetHeadPosition();
    while (pos) {
        POSITION here = pos;
        TWKPersTreeNodeKeyValuePair* pPair = m_pairs.GetNext(pos);
        if (pPair->strKey == strKey) {
            m_pairs.RemoveAt(here);
            delete pPair;
            nCode = PTN_OK;
        }
    }
    return nCode;
}

// strDefault is taken by value and copied into strValue when the key is absent.
UINT TWKPersistentTreeNode::GetValue(const CString& strKey, CString& strValue, CString strDefault)
{
    if (TWKPersTreeNodeKeyValuePair* pPair = FindPair(strKey)) {
        strValue = pPair->strValue;
        return PTN_OK;
    }
    strValue = strDefault;
    return PTN_KEY_NOT_FOUND;
}

template<class T>
UINT TWKPersistentTreeNode::GetNumber(const CString& strKey, T& value, T nDefault)
{
    // value holds nDefault on every non-OK return. strtol reads leading digits only, so "12ab"
    // gives 12 and text with no digits gives 0, both with PTN_OK.
    value = nDefault;
    TWKPersTreeNodeKeyValuePair* pPair = FindPair(strKey);
    if (!pPair)
        return PTN_KEY_NOT_FOUND;
    value = (T)strtol(pPair->strValue, nullptr, 10);
    return PTN_OK;
}

UINT TWKPersistentTreeNode::GetValue(const CString& strKey, int& nValue, int nDefault)
{
    return GetNumber(strKey, nValue, nDefault);
}

UINT TWKPersistentTreeNode::GetValue(const CString& strKey, long& nValue, long nDefault)
{
    return GetNumber(strKey, nValue, nDefault);
}

UINT TWKPersistentTreeNode::GetValue(const CString& strKey, UINT& nValue, UINT nDefault)
{
    return GetNumber(strKey, nValue, nDefault);
}

UINT TWKPersistentTreeNode::GetValue(const CString& strKey, DWORD& nValue, DWORD nDefault)
{
    return GetNumber(strKey, nValue, nDefault);
}

UINT TWKPersistentTreeNode::GetValue(const CString& strKey, bool& bValue, bool bDefault)
{
    bValue = bDefault;
    TWKPersTreeNodeKeyValuePair* pPair = FindPair(strKey);
    if (!pPair)
        return PTN_KEY_NOT_FOUND;
    // Compares an upper-cased copy, so "true", "True" and "TRUE" read as true; anything else reads
    // as false.
    CString upper = pPair->strValue;
    upper.MakeUpper();
    bValue = upper == "TRUE";
    return PTN_OK;
}

UINT TWKPersistentTreeNode::GetBinaryValue(const CString& strKey, BYTE*& pData, UINT& nSize)
{
    // On success pData points to a new[] array that the caller owns and must release with
    // delete[]; on any failure it stays null and nSize 0.
    pData = nullptr;
    nSize = 0;
    CString text;
    if (TWKPersTreeNodeKeyValuePair* pCount = FindPair(strKey + kBinCount)) {
        // Every piece up to the count, each once and whole (all but the last full length), and
        // none beyond it (a lowered count would cut the value short), or failure. The pieces are
        // taken from the pairs this node holds, never by counting up to a stored number: a
        // damaged count cannot make this loop. What the form cannot tell is a last piece cut
        // short at a whole byte: it holds no length, and one added beside it would be a key
        // that earlier readers skip, but the values stored today have none to check.
        long nCount = NumberAfter(pCount->strValue, "");
        // Each piece is its own pair, so a count above the number of pairs can never be met; this
        // check also bounds the vector allocated below.
        if (nCount <= 0 || nCount > (long)m_pairs.GetCount())
            return PTN_FAILED;
        // Slot N holds piece N; a null slot after the scan means that piece is absent.
        std::vector<const CString*> pieces((size_t)nCount, nullptr);
        const CString prefix = strKey + kBinVal;
        for (POSITION pos = m_pairs.GetHeadPosition(); pos;) {
            TWKPersTreeNodeKeyValuePair* pPair = m_pairs.GetNext(pos);
            long n = NumberAfter(pPair->strKey, prefix);
            if (n >= nCount)
                return PTN_FAILED;
            if (n >= 0) {
                if (pieces[(size_t)n])
                    return PTN_FAILED;
                pieces[(size_t)n] = &pPair->strValue;
            }
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            const bool last = i + 1 == pieces.size();
            // Every piece but the last must hold exactly 250 letters, the last 1 to 250: with a
            // count of 3, pieces of 250, 250 and 100 pass, while 250, 249, 100 fail.
            if (!pieces[i] || (last ? pieces[i]->IsEmpty() || pieces[i]->GetLength() > kMaxPlainBinary
                                    : pieces[i]->GetLength() != kMaxPlainBinary))
                return PTN_FAILED;
        }
        try {
            for (const CString* piece : pieces)
                text += *piece;
        } catch (const std::bad_alloc&) {
            return PTN_FAILED;
        }
    } else if (TWKPersTreeNodeKeyValuePair* pPair = FindPair(strKey)) {
        text = pPair->strValue;
    } else {
        return PTN_KEY_NOT_FOUND;
    }
    std::vector<BYTE> bytes;
    try {
        // Decode also rejects empty text, so a stored empty value fails here.
        if (!Decode(text, bytes))
            return PTN_FAILED;
        pData = new BYTE[bytes.size()];
    } catch (const std::bad_alloc&) {
        return PTN_FAILED;
    }
    std::copy(bytes.begin(), bytes.end(), pData);
    nSize = (UINT)bytes.size();
    return PTN_OK;
}

void TWKPersistentTreeNode::GetPath(CStringList& path) const
{
    // Leaf first, root last: a child "Win" under root "App" gives the list Win, App.
    path.RemoveAll();
    for (const TWKPersistentTreeNode* p = this; p; p = p->m_pParent)
        path.AddTail(p->strName);
}

BOOL TWKPersistentTreeNode::CanSave(const TWKPTNStrategy* pStrategy) const
{
    // Checks the whole subtree before any write, so Save either writes nothing or starts with a
    // tree the strategy accepts.
    if (!bCreated || !pStrategy || !pStrategy->CanHoldNodeName(strName))
        return FALSE;
    // Keys, and separately sibling names, must stay distinct after case folding, because the
    // stores compare them without case and two would become one.
    std::unordered_set<std::string> seen;
    for (POSITION pos = m_pairs.GetHeadPosition(); pos;) {
        const TWKPersTreeNodeKeyValuePair* pPair = m_pairs.GetNext(pos);
        if (!pStrategy->CanHoldKey(pPair->strKey) || !pStrategy->CanHoldValue(pPair->strValue) ||
            !seen.insert(Folded(pPair->strKey)).second)
            return FALSE;
    }
    seen.clear();
    for (POSITION pos = m_children.GetHeadPosition(); pos;) {
        const TWKPersistentTreeNode* pChild = m_children.GetNext(pos);
        if (!seen.insert(Folded(pChild->strName)).second || !pChild->CanSave(pStrategy))
            return FALSE;
    }
    return TRUE;
}

// Returns FALSE without writing if any node fails CanSave; otherwise the result of the walk, FALSE
// if any single write failed.
BOOL TWKPersistentTreeNode::Save(TWKPTNStrategy* pStrategy)
{
    if (!CanSave(pStrategy))
        return FALSE;
    return SaveSubtree(pStrategy);
}

BOOL TWKPersistentTreeNode::SaveSubtree(TWKPTNStrategy* pStrategy)
{
    BOOL bOk = TRUE;
    {
        // The path goes before the children are saved: kept down a deep tree it would cost
        // memory in the square of the depth.
        CStringList path, childNames;
        GetPath(path);
        for (POSITION pos = m_children.GetHeadPosition(); pos;)
            childNames.AddTail(m_children.GetNext(pos)->strName);
        // The stored node is cleared first so keys removed from this node do not survive in the
        // store; with the profile strategy this also starts the buffered section that
        // WriteChildNames completes.
        pStrategy->DeleteNode(path);
        for (POSITION pos = m_pairs.GetHeadPosition(); pos;) {
            TWKPersTreeNodeKeyValuePair* pPair = m_pairs.GetNext(pos);
            if (!pStrategy->WriteValue(path, pPair->strKey, pPair->strValue))
                bOk = FALSE;
        }
        if (!pStrategy->WriteChildNames(path, childNames))
            bOk = FALSE;
    }
    // A failing child does not stop its siblings from being written; the failure shows only in the
    // result.
    for (POSITION pos = m_children.GetHeadPosition(); pos;)
        if (!m_children.GetNext(pos)->SaveSubtree(pStrategy))
            bOk = FALSE;
    return bOk;
}

BOOL TWKPersistentTreeNode::Load(TWKPTNStrategy* pStrategy)
{
    // FALSE only when this node itself cannot be read; failures of children are not reported.
    if (!bCreated || !pStrategy)
        return FALSE;
    CStringList childNames;
    {
        // As in saving: nothing but the child names is kept while the children load.
        CStringList path, keys, values;
        GetPath(path);
        if (!pStrategy->ReadNode(path, childNames, keys, values))
            return FALSE;
        // Keys and values are paired in list order; if one list is longer its extra entries are
        // ignored.
        POSITION posValue = values.GetHeadPosition();
        for (POSITION pos = keys.GetHeadPosition(); pos && posValue;)
            SetValue(keys.GetNext(pos), values.GetNext(posValue), TRUE);
    }
    // AddChild returns null for a name this node already has, so such a child is skipped and an
    // existing child is not reloaded from here.
    for (POSITION pos = childNames.GetHeadPosition(); pos;)
        if (TWKPersistentTreeNode* pChild = AddChild(childNames.GetNext(pos)))
            pChild->Load(pStrategy);
    return TRUE;
}

UINT TWKPersistentTreeNode::AttachChild(TWKPersistentTreeNode* pChild)
{
    if (!bCreated)
        return PTN_NOT_CREATED;
    // A null child reports PTN_NO_NAME, the same code as an empty name.
    if (!pChild)
        return PTN_NO_NAME;
    // Sibling names must differ exactly, case included; CanSave separately rejects names that
    // differ only in case.
    if (FindChild(pChild->strName))
        return PTN_CHILD_EXISTS;
    m_children.AddTail(pChild);
    return PTN_OK;
}

TWKPersistentTreeNode* TWKPersistentTreeNode::AddChild(const CString& name, TWKPTNFactory* pFactory)
{
    // Without a factory, the child is made and owned by this node's own factory member.
    return (pFactory ? pFactory : &m_factory)->CreateChild(this, name);
}

// Returns the decimal number that follows strPrefix in strName, or -1. With prefix "Icon_BinVal":
// "Icon_BinVal12" gives 12, while "Icon_BinVal", "Icon_BinVal012" and "Icon_BinVal1x" give -1.
long TWKPersistentTreeNode::NumberAfter(const CString& strName, const CString& strPrefix)
{
    int nPrefix = strPrefix.GetLength();
    if (strName.GetLength() <= nPrefix || strName.Left(nPrefix) != strPrefix)
        return -1;
    CString digits = strName.Mid(nPrefix);
    // No leading zeros and at most 10 digits, so each number has one spelling and the sum cannot
    // overflow long long before the range check.
    if (digits.GetLength() > 10 || (digits.GetLength() > 1 && digits[0] == '0'))
        return -1;
    long long n = 0;
    for (int i = 0; i < digits.GetLength(); ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return -1;
        n = n * 10 + (digits[i] - '0');
    }
    return n > 0x7FFFFFFF ? -1 : (long)n;
}

TWKPersistentTreeNode* TWKPersistentTreeNode::FindChild(const CString& name) const
{
    if (name.IsEmpty())
        return nullptr;
    for (POSITION pos = m_children.GetHeadPosition(); pos;) {
        TWKPersistentTreeNode* pChild = m_children.GetNext(pos);
        if (pChild->strName == name)
            return pChild;
    }
    return nullptr;
}

BOOL TWKPersistentTreeNode::GetNextKey(POSITION& pos, CString& strKey, CString& strValue) const
{
    if (!pos)
        return FALSE;
    // The caller starts with pos from the head of the pair list. The return tells whether another
    // pair follows, not whether this call read one: the call that reads the last pair fills the
    // outputs and returns FALSE.
    TWKPersTreeNodeKeyValuePair* pPair = m_pairs.GetNext(pos);
    strKey = pPair->strKey;
    strValue = pPair->strValue;
    return pos != nullptr;
}

TWKPersistentTreeNode::TWKPersTreeNodeKeyValuePair* TWKPersistentTreeNode::FindPair(const CString& strKey) const
{
    for (POSITION pos = m_pairs.GetHeadPosition(); pos;) {
        TWKPersTreeNodeKeyValuePair* pPair = m_pairs.GetNext(pos);
        if (pPair->strKey == strKey)
            return pPair;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Profile strategy

struct TWKPTNStrategyProfile::Parsed
{
    // Sections by their folded name (the first of a name counts); each its keys and values
    // in file order, values with their quotes taken off.
    std::unordered_map<std::string, std::vector<std::pair<CString, CString>>> sections;
    // File size and last write time when the text was parsed; a different stamp makes ParsedFile
    // parse again.
    WIN32_FILE_ATTRIBUTE_DATA stamp = {};
};

namespace {

bool SameStamp(const WIN32_FILE_ATTRIBUTE_DATA& a, const WIN32_FILE_ATTRIBUTE_DATA& b)
{
    return a.nFileSizeLow == b.nFileSizeLow && a.nFileSizeHigh == b.nFileSizeHigh &&
           CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0;
}

// Text between blanks, as the profile reader takes a name or a value.
void Trim(const char*& begin, const char*& end)
{
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
}

// A value with a blank or a quote at either end would be changed by the reader's trimming or quote
// removal, so it is wrapped in double quotes. "'a'" is stored as "\"'a'\"" and comes back as 'a'
// with its single quotes.
bool NeedsQuotes(const CString& str)
{
    if (str.IsEmpty())
        return false;
    const char first = str[0], last = str[str.GetLength() - 1];
    return IsBlank(first) || IsBlank(last) || first == '"' || first == '\'' || last == '"' || last == '\'';
}

} // namespace

TWKPTNStrategyProfile::TWKPTNStrategyProfile(LPCSTR pszFile) : m_strFile(pszFile) {}

// Joins the path from root to leaf with m_strSeparator: the path Win, App gives "App", the
// separator, then "Win". An empty path gives an empty section.
CString TWKPTNStrategyProfile::GetSection(const CStringList& path) const
{
    CString section;
    for (POSITION pos = path.GetTailPosition(); pos;) {
        const CString& name = path.GetPrev(pos);
        if (!section.IsEmpty())
            section += m_strSeparator;
        section += name;
    }
    return section;
}

BOOL TWKPTNStrategyProfile::CanHoldNodeName(const CString& strName) const
{
    // The name is part of section names: no separator (child "a.b" would be child "b" of
    // "a"), no brackets, no line breaks, no blanks the reader would take off.
    if (strName.IsEmpty() || IsBlank(strName[0]) || IsBlank(strName[strName.GetLength() - 1]))
        return FALSE;
    // m_strSeparator is searched as a whole string, not character by character.
    return strName.Find(m_strSeparator) < 0 && strName.FindOneOf("[]\r\n") < 0;
}

BOOL TWKPTNStrategyProfile::CanHoldKey(const CString& strKey) const
{
    // A key starting like a comment or a section line, holding "=", or named like the child
    // entries would not come back as this key.
    if (strKey.IsEmpty() || IsBlank(strKey[0]) || IsBlank(strKey[strKey.GetLength() - 1]) || strKey[0] == ';' ||
        strKey[0] == '[' || strKey.FindOneOf("=\r\n") >= 0)
        return FALSE;
    // Folded on both sides so a key like the child prefix in any case is refused; ReadNode would
    // otherwise read it back as a child name.
    return Folded(strKey.Left(m_strChildPrefix.GetLength())) != Folded(m_strChildPrefix);
}

BOOL TWKPTNStrategyProfile::CanHoldValue(const CString& strValue) const
{
    // A line break would end the value's line in the file.
    return strValue.FindOneOf("\r\n") < 0;
}

TWKPTNStrategyProfile::~TWKPTNStrategyProfile()
{
    FlushSection();
}

// Writes the buffered section in one call. The buffer holds key=value strings each ending in '\0';
// the extra '\0' added here ends the list. An empty buffer writes nothing, leaving the section
// deleted.
BOOL TWKPTNStrategyProfile::FlushSection()
{
    if (!m_bPending)
        return TRUE;
    m_bPending = false;
    if (m_strPendingKeys.empty())
        return TRUE;
    m_strPendingKeys += '\0';
    // Every write drops the parsed copy and marks the platform's cache dirty, so the next read
    // rereads the file.
    m_pParsed.reset();
    m_bWritten = true;
    BOOL bOk = WritePrivateProfileSectionA(m_strPendingSection, m_strPendingKeys.c_str(), m_strFile);
    m_strPendingKeys.clear();
    return bOk;
}

BOOL TWKPTNStrategyProfile::DeleteNode(const CStringList& path)
{
    CString section = GetSection(path);
    // A section still buffered for an earlier node is written before this one starts.
    BOOL bOk = FlushSection();
    if (section.IsEmpty())
        return FALSE;
    m_pParsed.reset();
    m_bWritten = true;
    // A null key deletes the whole section.
    WritePrivateProfileStringA(section, NULL, NULL, m_strFile);
    // The emptied section's keys are written in one go once its child names come: a key at a
    // time would rewrite the file once per key.
    m_strPendingSection = section;
    m_bPending = true;
    return bOk;
}

BOOL TWKPTNStrategyProfile::WriteValue(const CStringList& path, const CString& strKey, const CString& strValue)
{
    if (!CanHoldKey(strKey) || !CanHoldValue(strValue))
        return FALSE;
    // Values that need none keep the plain form.
    CString stored = NeedsQuotes(strValue) ? "\"" + strValue + "\"" : strValue;
    CString section = GetSection(path);
    // Pairs of the section being rebuilt join the buffer; any other section flushes the buffer
    // first and is written one key at a time.
    if (m_bPending && section == m_strPendingSection) {
        m_strPendingKeys.append((LPCSTR)strKey, (size_t)strKey.GetLength());
        m_strPendingKeys += '=';
        m_strPendingKeys.append((LPCSTR)stored, (size_t)stored.GetLength());
        m_strPendingKeys += '\0';
        return TRUE;
    }
    BOOL bOk = FlushSection();
    m_pParsed.reset();
    m_bWritten = true;
    return WritePrivateProfileStringA(section, strKey, stored, m_strFile) && bOk;
}

BOOL TWKPTNStrategyProfile::WriteChildNames(const CStringList& path, const CStringList& names)
{
    CString section = GetSection(path);
    // Only the section being buffered may skip the flush; names for any other section are written
    // directly.
    if (!(m_bPending && section == m_strPendingSection) && !FlushSection())
        return FALSE;
    const bool bPending = m_bPending;
    m_pParsed.reset();
    m_bWritten = true;
    BOOL bOk = TRUE;
    int n = 1;
    for (POSITION pos = names.GetHeadPosition(); pos; ++n) {
        CString key;
        // Child entries are named m_strChildPrefix followed by 1, 2, 3 in child order.
        key.Format("%s%d", (LPCSTR)m_strChildPrefix, n);
        const CString& name = names.GetNext(pos);
        const CString stored = NeedsQuotes(name) ? "\"" + name + "\"" : name;
        if (bPending) {
            m_strPendingKeys += std::string(key) + "=" + std::string((LPCSTR)stored, (size_t)stored.GetLength());
            m_strPendingKeys += '\0';
        } else if (!WritePrivateProfileStringA(section, key, stored, m_strFile)) {
            bOk = FALSE;
        }
    }
    // The node's section is complete.
    return FlushSection() && bOk;
}

const TWKPTNStrategyProfile::Parsed* TWKPTNStrategyProfile::ParsedFile()
{
    // Our writes still held or in the platform's profile cache go to the file first.
    FlushSection();
    if (m_bWritten) {
        // Null section, key and value ask the platform to flush its profile cache to the file, so
        // the file read below holds every write.
        WritePrivateProfileStringA(NULL, NULL, NULL, m_strFile);
        m_bWritten = false;
    }
    WIN32_FILE_ATTRIBUTE_DATA stamp = {};
    if (!GetFileAttributesExA(m_strFile, GetFileExInfoStandard, &stamp) ||
        (stamp.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        m_pParsed.reset();
        return nullptr;
    }
    // The cached parse is reused only while size and write time match; a failed stat drops it and
    // returns null.
    if (m_pParsed && SameStamp(m_pParsed->stamp, stamp))
        return m_pParsed.get();
    m_pParsed.reset();
    auto parsed = std::make_shared<Parsed>();
    parsed->stamp = stamp;
    std::string text;
    try {
        // Through the one reader of a user's file.
        if (vt::ReadUserFile(m_strFile, text))
            return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    std::vector<std::pair<CString, CString>>* pSection = nullptr;
    const char* p = text.data();
    const char* const end = p + text.size();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        p += 3;   // a UTF-8 mark an editor may have put in front
    while (p < end) {
        const char* lineEnd = p;
        // Lines end at either '\n' or '\r'; the empty line between "\r\n" is skipped as blank.
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        const char* b = p;
        const char* e = lineEnd;
        p = lineEnd < end ? lineEnd + 1 : end;
        Trim(b, e);
        if (b == e || *b == ';')
            continue;
        if (*b == '[') {
            const char* close = e;
            // Closes at the last ']' on the line; with none, the rest of the line is the name.
            while (close > b && close[-1] != ']')
                --close;
            const char* nb = b + 1;
            const char* ne = close > b ? close - 1 : e;
            Trim(nb, ne);
            std::string name(nb, (size_t)(ne - nb));
            if (!name.empty())
                CharUpperBuffA(&name[0], (DWORD)name.size());
            auto inserted = parsed->sections.emplace(std::move(name), std::vector<std::pair<CString, CString>>());
            // A second section of the same name is not read: the first one counts.
            pSection = inserted.second ? &inserted.first->second : nullptr;
            continue;
        }
        // Lines before the first section or inside a repeated section are skipped.
        if (!pSection)
            continue;
        const char* eq = b;
        while (eq < e && *eq != '=')
            ++eq;
        const char* kb = b;
        const char* ke = eq;
        Trim(kb, ke);
        // A line without '=' becomes a key with an empty value.
        const char* vb = eq < e ? eq + 1 : e;
        const char* ve = e;
        Trim(vb, ve);
        // One pair of matching quotes, single or double, comes off the value; the reverse of
        // NeedsQuotes.
        if (ve - vb >= 2 && (*vb == '"' || *vb == '\'') && ve[-1] == *vb) {
            ++vb;
            --ve;
        }
        pSection->emplace_back(CString(kb, (int)(ke - kb)), CString(vb, (int)(ve - vb)));
    }
    m_pParsed = parsed;
    return m_pParsed.get();
}

BOOL TWKPTNStrategyProfile::ReadNode(const CStringList& path, CStringList& childNames, CStringList& keys,
                                     CStringList& values)
{
    childNames.RemoveAll();
    keys.RemoveAll();
    values.RemoveAll();
    const Parsed* pParsed = ParsedFile();
    if (!pParsed)
        return FALSE;
    // Section names are matched after folding, as the parse stored them.
    auto found = pParsed->sections.find(Folded(GetSection(path)));
    // An empty or absent section fails, so a node stored with neither values nor children cannot
    // be loaded.
    if (found == pParsed->sections.end() || found->second.empty())
        return FALSE;
    // Every key and value whole, whatever its length; a key twice gives its first value.
    std::unordered_set<std::string> seen;
    for (const auto& entry : found->second) {
        if (entry.first.IsEmpty() || !seen.insert(Folded(entry.first)).second)
            continue;
        // Child entries are recognised by an exact, case-sensitive prefix and listed in file
        // order, not by the number after the prefix.
        if (entry.first.Left(m_strChildPrefix.GetLength()) == m_strChildPrefix) {
            childNames.AddTail(entry.second);
        } else {
            keys.AddTail(entry.first);
            values.AddTail(entry.second);
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Registry strategy

TWKPTNStrategyRegistry::TWKPTNStrategyRegistry(LPCSTR pszBaseKey, HKEY hRoot)
    : m_strBaseKey(pszBaseKey), m_hRoot(hRoot)
{
    // The base always ends in a backslash so GetKey can append node names directly.
    if (m_strBaseKey.IsEmpty() || m_strBaseKey[m_strBaseKey.GetLength() - 1] != '\\')
        m_strBaseKey += '\\';
}

// Base, then names from root to leaf, each followed by a backslash: base "X\" with path Win, App
// gives "X\App\Win\".
CString TWKPTNStrategyRegistry::GetKey(const CStringList& path) const
{
    CString key = m_strBaseKey;
    for (POSITION pos = path.GetTailPosition(); pos;)
        key += path.GetPrev(pos) + "\\";
    return key;
}

BOOL TWKPTNStrategyRegistry::DeleteNode(const CStringList& path)
{
    TWKRegistry reg;
    return reg.Connect(m_hRoot, NULL, TRUE) && reg.DeleteKey(GetKey(path), TRUE);
}

BOOL TWKPTNStrategyRegistry::WriteValue(const CStringList& path, const CString& strKey, const CString& strValue)
{
    TWKRegistry reg;
    if (!reg.Connect(m_hRoot, NULL, TRUE))
        return FALSE;
    CString key = GetKey(path);
    // Create opens the key as well.
    if (!reg.Create(key, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS))
        return FALSE;
    return reg.SetStringValue(strKey, strValue);
}

// The names themselves are not written: ReadNode takes the children from the subkeys.
BOOL TWKPTNStrategyRegistry::WriteChildNames(const CStringList& path, const CStringList&)
{
    // The node's key exists even when it holds no value: a child without values is a child.
    TWKRegistry reg;
    return reg.Connect(m_hRoot, NULL, TRUE) && reg.Create(GetKey(path), NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS);
}

BOOL TWKPTNStrategyRegistry::CanHoldNodeName(const CString& strName) const
{
    // A backslash would make nested keys; key names are at most 255 characters.
    return !strName.IsEmpty() && strName.GetLength() <= 255 && strName.Find('\\') < 0;
}

BOOL TWKPTNStrategyRegistry::CanHoldKey(const CString& strKey) const
{
    // Value names in the registry are limited to 16383 characters.
    return !strKey.IsEmpty() && strKey.GetLength() <= 16383;
}

BOOL TWKPTNStrategyRegistry::ReadNode(const CStringList& path, CStringList& childNames, CStringList& keys,
                                      CStringList& values)
{
    childNames.RemoveAll();
    keys.RemoveAll();
    values.RemoveAll();
    TWKRegistry reg;
    if (!reg.Connect(m_hRoot, NULL, TRUE) || !reg.Open(GetKey(path), KEY_READ))
        return FALSE;
    CString name;
    // Subkeys are the node's children, in the order the enumeration gives them.
    for (DWORD i = 0; reg.EnumerateKeys(i, name); ++i)
        childNames.AddTail(name);
    for (DWORD i = 0; reg.EnumerateValues(i, name, NULL, NULL, NULL); ++i) {
        CString value;
        // Values that GetStringValue cannot read are left out, and their names with them.
        if (reg.GetStringValue(name, value)) {
            keys.AddTail(name);
            values.AddTail(value);
        }
    }
    return TRUE;
}
