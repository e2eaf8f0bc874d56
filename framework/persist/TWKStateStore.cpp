// The two stores of saved states: a profile section and a persistent-tree node.
#include "framework/persist/TWKStateStore.h"
#include "framework/persist/TWKPersistentTreeNode.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {
// Stands in for the data of an empty value: the writers want a pointer.
BYTE g_noData = 0;


bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && _strnicmp(a.c_str(), b.c_str(), a.size()) == 0;
}

bool StartsNoCase(const std::string& s, const std::string& prefix)
{
    return s.size() >= prefix.size() && _strnicmp(s.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// Registry names are the same in any case; a name keeps the case it was stored in.
template <class M>
typename M::iterator FindNoCase(M& m, const std::string& strName)
{
    auto it = m.find(strName);
    if (it != m.end())
        return it;
    for (it = m.begin(); it != m.end(); ++it)
        if (EqualNoCase(it->first, strName))
            return it;
    return m.end();
}

// A key's values and its subkeys (only those named with the prefix, when one is given; the
// values of such a key are not wanted).
void ReadKey(HKEY hKey, TWKProfileTree::Node& node, const char* pszPrefix)
{
    DWORD cKeys = 0, cchKeyMax = 0, cValues = 0, cchNameMax = 0, cbDataMax = 0;
    if (::RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, &cKeys, &cchKeyMax, nullptr, &cValues, &cchNameMax,
                           &cbDataMax, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    if (!pszPrefix) {
        std::vector<char> name(cchNameMax + 2);
        std::vector<BYTE> data(cbDataMax + 2);
        for (DWORD i = 0;;) {
            DWORD cchName = (DWORD)name.size(), cbData = (DWORD)data.size(), dwType = 0;
            LONG r = ::RegEnumValueA(hKey, i, name.data(), &cchName, nullptr, &dwType, data.data(), &cbData);
            if (r == ERROR_MORE_DATA) {
                // Grown since it was measured.
                name.resize(name.size() * 2 + 256);
                data.resize(std::max<size_t>(data.size() * 2, (size_t)cbData + 2));
                continue;
            }
            if (r != ERROR_SUCCESS)
                break;
            TWKProfileTree::Value& value = node.values[std::string(name.data(), cchName)];
            value.dwType = dwType;
            value.data.assign(reinterpret_cast<const char*>(data.data()), std::min<size_t>(cbData, data.size()));
            i++;
        }
    }
    std::vector<char> name(cchKeyMax + 2);
    const size_t nPrefix = pszPrefix ? strlen(pszPrefix) : 0;
    for (DWORD i = 0; cKeys > 0; i++) {
        DWORD cchName = (DWORD)name.size();
        LONG r = ::RegEnumKeyExA(hKey, i, name.data(), &cchName, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_MORE_DATA) {
            name.resize(name.size() * 2 + 256);
            i--;
            continue;
        }
        if (r != ERROR_SUCCESS)
            break;
        if (nPrefix && _strnicmp(name.data(), pszPrefix, nPrefix) != 0)
            continue;
        HKEY hSub = nullptr;
        if (::RegOpenKeyExA(hKey, name.data(), 0, KEY_READ, &hSub) != ERROR_SUCCESS)
            continue;
        ReadKey(hSub, node.keys[std::string(name.data(), cchName)], nullptr);
        ::RegCloseKey(hSub);
    }
}

void AppendNode(const TWKProfileTree::Node& node, const std::string& strPath, std::string& out)
{
    for (const auto& value : node.values) {
        const std::string strValue = std::to_string(value.second.dwType) + ":" + value.second.data;
        out += strPath + "|" + value.first + "=" + std::to_string(strValue.size()) + ":" + strValue + "\n";
    }
    for (const auto& key : node.keys)
        AppendNode(key.second, strPath + "\\" + key.first, out);
}

void MarkCleared(TWKProfileTree::Node& node)
{
    node.bCleared = TRUE;
    for (auto& value : node.values)
        value.second.bKept = FALSE;
    for (auto& key : node.keys)
        MarkCleared(key.second);
}

bool AnyKept(const TWKProfileTree::Node& node)
{
    if (!node.bCleared)
        return true;
    for (const auto& value : node.values)
        if (value.second.bKept)
            return true;
    for (const auto& key : node.keys)
        if (AnyKept(key.second))
            return true;
    return false;
}
} // namespace

// ---------------------------------------------------------------------------
// Profile tree

BOOL TWKProfileTree::Read(CWinApp* pApp, LPCSTR lpszParent, LPCSTR lpszPrefix)
{
    m_root = Node();
    m_strParent = lpszParent ? lpszParent : "";
    m_strPrefix = lpszPrefix ? lpszPrefix : "";
    if (!pApp || !pApp->m_pszRegistryKey)
        return FALSE;
    HKEY hKey = pApp->GetSectionKey(m_strParent.c_str());
    if (!hKey)
        return FALSE;
    ReadKey(hKey, m_root, m_strPrefix.c_str());
    ::RegCloseKey(hKey);
    return TRUE;
}

std::string TWKProfileTree::Text() const
{
    std::string out;
    for (const auto& key : m_root.keys)
        AppendNode(key.second, key.first, out);
    return out;
}

BOOL TWKProfileTree::Covers(LPCSTR lpszSection) const
{
    std::string strSection = lpszSection ? lpszSection : "";
    if (!m_strParent.empty()) {
        if (!StartsNoCase(strSection, m_strParent + "\\"))
            return FALSE;
        strSection.erase(0, m_strParent.size() + 1);
    }
    return StartsNoCase(strSection, m_strPrefix) && strSection.size() > m_strPrefix.size();
}

TWKProfileTree::Node* TWKProfileTree::Find(LPCSTR lpszSection, BOOL bCreate)
{
    if (!Covers(lpszSection))
        return nullptr;
    std::string strRest = lpszSection;
    if (!m_strParent.empty())
        strRest.erase(0, m_strParent.size() + 1);
    Node* pNode = &m_root;
    for (size_t nStart = 0; nStart <= strRest.size();) {
        size_t nEnd = strRest.find('\\', nStart);
        if (nEnd == std::string::npos)
            nEnd = strRest.size();
        const std::string strName = strRest.substr(nStart, nEnd - nStart);
        auto it = FindNoCase(pNode->keys, strName);
        if (it == pNode->keys.end()) {
            if (!bCreate)
                return nullptr;
            it = pNode->keys.emplace(strName, Node()).first;
        }
        pNode = &it->second;
        nStart = nEnd + 1;
    }
    return pNode;
}

// ---------------------------------------------------------------------------
// Profile tree scope

namespace {
// The sections as a scope of this thread left them, kept while nothing below their parent key
// changes (this program's writes and a second IDE's alike signal the watch): a debug start
// and leave read both layouts' sections again, each time, for a save and a load.
class KeptTree
{
public:
    explicit KeptTree(std::string strWhere) : m_strWhere(std::move(strWhere)) {}
    ~KeptTree() { Unwatch(); }
    KeptTree(const KeptTree&) = delete;
    KeptTree& operator=(const KeptTree&) = delete;

    const std::string& Where() const { return m_strWhere; }

    // The tree kept, when the profile still holds it.
    const TWKProfileTree* Unchanged() const
    {
        if (!m_bHeld || ::WaitForSingleObject(m_hChanged, 0) != WAIT_TIMEOUT)
            return nullptr;
        // A key deleted (and made anew) is no longer the one watched.
        DWORD cKeys = 0;
        if (::RegQueryInfoKeyA(m_hWatched, nullptr, nullptr, nullptr, &cKeys, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return nullptr;
        return &m_tree;
    }

    // Watches the parent key from now on, before it is read: a change made while it is read
    // is seen at the next scope.
    void Watch(CWinApp* pApp, const std::string& strParent)
    {
        Unwatch();
        m_hWatched = pApp->GetSectionKey(strParent.c_str());
        m_hChanged = m_hWatched ? ::CreateEventA(nullptr, TRUE, FALSE, nullptr) : nullptr;
        const DWORD dwFilter = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
        m_bWatching = m_hChanged
                      && ::RegNotifyChangeKeyValue(m_hWatched, TRUE, dwFilter, m_hChanged, TRUE) == ERROR_SUCCESS;
    }

    // What a scope left stored; nothing when it may not be what the profile holds.
    void Keep(const TWKProfileTree& tree, BOOL bExact)
    {
        m_bHeld = m_bWatching && bExact;
        if (m_bHeld)
            m_tree = tree;
    }

private:
    void Unwatch()
    {
        if (m_hWatched)
            ::RegCloseKey(m_hWatched);
        if (m_hChanged)
            ::CloseHandle(m_hChanged);
        m_hWatched = nullptr;
        m_hChanged = nullptr;
        m_bWatching = m_bHeld = FALSE;
    }

    std::string m_strWhere;
    TWKProfileTree m_tree;
    HKEY m_hWatched = nullptr;
    HANDLE m_hChanged = nullptr;
    BOOL m_bWatching = FALSE, m_bHeld = FALSE;
};

// A few trees: the main frame keeps two layouts (editing and debugging).
const size_t kKeptTrees = 4;
thread_local std::vector<std::unique_ptr<KeptTree>> t_kept;

KeptTree* KeptTreeOf(const std::string& strWhere)
{
    for (size_t i = 0; i < t_kept.size(); i++) {
        if (t_kept[i]->Where() != strWhere)
            continue;
        // The one used last comes first.
        std::rotate(t_kept.begin(), t_kept.begin() + (std::ptrdiff_t)i, t_kept.begin() + (std::ptrdiff_t)i + 1);
        return t_kept.front().get();
    }
    if (t_kept.size() >= kKeptTrees)
        t_kept.pop_back();
    t_kept.insert(t_kept.begin(), std::unique_ptr<KeptTree>(new KeptTree(strWhere)));
    return t_kept.front().get();
}
} // namespace

namespace {
// The thread's open scopes' states, the innermost last.
thread_local std::vector<std::unique_ptr<TWKProfileTreeScope::State>> t_scopes;

// Whether p lies in this thread's stack above pHere: in the same reservation as pHere.
bool OnThisStack(const void* p, const void* pHere)
{
    MEMORY_BASIC_INFORMATION at = {}, here = {};
    return p >= pHere && ::VirtualQuery(p, &at, sizeof at) && ::VirtualQuery(pHere, &here, sizeof here)
           && at.AllocationBase == here.AllocationBase;
}
} // namespace

// A scope lives in a frame of a caller of every call made while it is open: one whose place lies
// below pHere (the stack grows down) ended without its end, its frame unwound by a fault a
// dispatcher took. Its tree is not what the profile holds (its clears were never made good).
void TWKProfileTreeScope::DropScopesBelow(const void* pHere)
{
    for (auto it = t_scopes.begin(); it != t_scopes.end();) {
        if (!(*it)->m_pFrame || (*it)->m_pFrame >= pHere) {
            ++it;
            continue;
        }
        KeptTreeOf((*it)->m_strWhere)->Keep((*it)->m_tree, FALSE);
        it = t_scopes.erase(it);
    }
}

TWKProfileTreeScope::TWKProfileTreeScope(CWinApp* pApp, LPCSTR lpszProfileName) : m_pApp(pApp)
{
    // A scope opened here is inside every scope still open: none below this one is.
    char here = 0;
    const void* pFrame = OnThisStack(this, &here) ? this : nullptr;
    if (pFrame)
        DropScopesBelow(pFrame);
    if (!pApp || !lpszProfileName || !pApp->m_pszRegistryKey)
        return;
    const std::string strName = lpszProfileName;
    if (For((strName + "-Summary").c_str()))
        return;
    const size_t nSlash = strName.rfind('\\');
    const std::string strParent = nSlash == std::string::npos ? std::string() : strName.substr(0, nSlash);
    const std::string strPrefix = strName.substr(nSlash == std::string::npos ? 0 : nSlash + 1) + "-";
    // The same sections of the same profile (the names are the same in any case).
    std::string strWhere = std::string(pApp->m_pszRegistryKey) + "\\"
                           + (pApp->m_pszProfileName ? pApp->m_pszProfileName : "") + "\\" + strParent + "|" + strPrefix;
    std::transform(strWhere.begin(), strWhere.end(), strWhere.begin(),
                   [](char c) { return (char)tolower((unsigned char)c); });
    std::unique_ptr<State> pState(new State);
    KeptTree* pKept = KeptTreeOf(strWhere);
    if (const TWKProfileTree* pTree = pKept->Unchanged()) {
        pState->m_tree = *pTree;
    } else {
        pKept->Watch(pApp, strParent);
        if (!pState->m_tree.Read(pApp, strParent.c_str(), strPrefix.c_str())) {
            pKept->Keep(pState->m_tree, FALSE);
            return;
        }
    }
    pState->m_strWhere = strWhere;
    pState->m_pFrame = pFrame;
    t_scopes.push_back(std::move(pState));
    m_pState = t_scopes.back().get();
}

TWKProfileTreeScope::~TWKProfileTreeScope()
{
    auto it = std::find_if(t_scopes.begin(), t_scopes.end(),
                           [this](const std::unique_ptr<State>& p) { return p.get() == m_pState; });
    if (!m_pState || it == t_scopes.end())
        return;
    const BOOL bExact = Commit();
    // The profile holds the tree as the scope leaves it, unless a write failed (or another
    // program wrote meanwhile, which its watch has seen).
    KeptTreeOf(m_pState->m_strWhere)->Keep(m_pState->m_tree, bExact);
    t_scopes.erase(it);
}

std::string TWKProfileTreeScope::Text() const
{
    return m_pState ? m_pState->m_tree.Text() : TWKProfileTree().Text();
}

// Never inlined: its local lies below every caller's frame.
__attribute__((noinline)) TWKProfileTreeScope::State* TWKProfileTreeScope::For(LPCSTR lpszSection)
{
    char here = 0;
    DropScopesBelow(&here);
    for (auto it = t_scopes.rbegin(); it != t_scopes.rend(); ++it)
        if ((*it)->m_tree.Covers(lpszSection))
            return it->get();
    return nullptr;
}

__attribute__((noinline)) size_t TWKProfileTreeScope::Open()
{
    char here = 0;
    DropScopesBelow(&here);
    return t_scopes.size();
}

BOOL TWKProfileTreeScope::Commit()
{
    if (!m_pState)
        return FALSE;
    const std::string strParent = m_pState->m_tree.Parent().empty() ? std::string() : m_pState->m_tree.Parent() + "\\";
    CommitNode(strParent, m_pState->m_tree.Root(), TRUE);
    return m_pState->m_bExact;
}

void TWKProfileTreeScope::CommitNode(const std::string& strSection, TWKProfileTree::Node& node, BOOL bTop)
{
    if (!bTop) {
        for (auto it = node.values.begin(); it != node.values.end();) {
            if (it->second.bKept) {
                ++it;
                continue;
            }
            if (!m_pApp->WriteProfileString(strSection.c_str(), it->first.c_str(), nullptr))
                m_pState->m_bExact = FALSE;
            it = node.values.erase(it);
        }
        node.bCleared = FALSE;
    }
    for (auto it = node.keys.begin(); it != node.keys.end();) {
        const std::string strKey = bTop ? strSection + it->first : strSection + "\\" + it->first;
        // A cleared key none of whose values was written again goes whole, as the clear left it.
        if (!AnyKept(it->second)) {
            if (!m_pApp->WriteProfileString(strKey.c_str(), nullptr, nullptr))
                m_pState->m_bExact = FALSE;
            it = node.keys.erase(it);
            continue;
        }
        CommitNode(strKey, it->second, FALSE);
        ++it;
    }
}

// ---------------------------------------------------------------------------
// Profile section

void TWKProfileStore::Clear()
{
    // In a tree's scope the values written again and unchanged are not written at all.
    if (TWKProfileTreeScope::State* pScope = TWKProfileTreeScope::For(m_strSection)) {
        if (TWKProfileTree::Node* pNode = pScope->Tree().Find(m_strSection, FALSE))
            MarkCleared(*pNode);
        return;
    }
    m_pApp->WriteProfileString(m_strSection, nullptr, nullptr);
}

TWKProfileTree::Value* TWKProfileStore::Stored(LPCSTR lpszKey)
{
    TWKProfileTreeScope::State* pScope = TWKProfileTreeScope::For(m_strSection);
    TWKProfileTree::Node* pNode = pScope ? pScope->Tree().Find(m_strSection, FALSE) : nullptr;
    if (!pNode)
        return nullptr;
    auto it = FindNoCase(pNode->values, lpszKey);
    return it != pNode->values.end() && it->second.bKept ? &it->second : nullptr;
}

void TWKProfileStore::Write(LPCSTR lpszKey, DWORD dwType, const void* pData, UINT nBytes)
{
    TWKProfileTreeScope::State* pScope = TWKProfileTreeScope::For(m_strSection);
    TWKProfileTree::Node* pNode = pScope ? pScope->Tree().Find(m_strSection, TRUE) : nullptr;
    const std::string strData(static_cast<const char*>(pData), nBytes);
    auto it = pNode ? FindNoCase(pNode->values, lpszKey) : std::map<std::string, TWKProfileTree::Value>::iterator();
    if (pNode && it != pNode->values.end() && it->second.dwType == dwType && it->second.data == strData) {
        it->second.bKept = TRUE;
        return;
    }
    BOOL bDone = FALSE;
    if (dwType == REG_DWORD) {
        DWORD dw = 0;
        memcpy(&dw, pData, sizeof dw);
        bDone = m_pApp->WriteProfileInt(m_strSection, lpszKey, (int)dw);
    } else if (dwType == REG_SZ) {
        bDone = m_pApp->WriteProfileString(m_strSection, lpszKey, static_cast<LPCSTR>(pData));
    } else {
        bDone = m_pApp->WriteProfileBinary(m_strSection, lpszKey, static_cast<LPBYTE>(const_cast<void*>(pData)), nBytes);
    }
    if (!pNode)
        return;
    if (!bDone) {
        pScope->WriteFailed();
        return;
    }
    if (it == pNode->values.end())
        it = pNode->values.emplace(lpszKey, TWKProfileTree::Value()).first;
    it->second.dwType = dwType;
    it->second.data = strData;
    it->second.bKept = TRUE;
}

void TWKProfileStore::WriteInt(LPCSTR lpszKey, int nValue)
{
    const DWORD dw = (DWORD)nValue;
    Write(lpszKey, REG_DWORD, &dw, sizeof dw);
}

void TWKProfileStore::WriteFlag(LPCSTR lpszKey, BOOL bValue)
{
    WriteInt(lpszKey, bValue ? 1 : 0);
}

void TWKProfileStore::WriteString(LPCSTR lpszKey, LPCSTR lpszValue)
{
    if (!lpszValue) {
        // The value goes.
        if (TWKProfileTree::Value* pValue = Stored(lpszKey))
            pValue->bKept = FALSE;
        if (!TWKProfileTreeScope::For(m_strSection))
            m_pApp->WriteProfileString(m_strSection, lpszKey, nullptr);
        return;
    }
    Write(lpszKey, REG_SZ, lpszValue, (UINT)strlen(lpszValue) + 1);
}

void TWKProfileStore::WriteBinary(LPCSTR lpszKey, const BYTE* pData, UINT nBytes)
{
    Write(lpszKey, REG_BINARY, pData ? pData : &g_noData, nBytes);
}

// The profile answers a missing value with the default: one that reads as
// both of two defaults is not there. In a tree's scope the tree answers.
BOOL TWKProfileStore::ReadInt(LPCSTR lpszKey, int& nValue)
{
    if (TWKProfileTreeScope::For(m_strSection)) {
        const TWKProfileTree::Value* pValue = Stored(lpszKey);
        if (!pValue || pValue->dwType != REG_DWORD || pValue->data.size() != sizeof(DWORD))
            return FALSE;
        DWORD dw = 0;
        memcpy(&dw, pValue->data.data(), sizeof dw);
        nValue = (int)dw;
        return TRUE;
    }
    int n0 = (int)m_pApp->GetProfileInt(m_strSection, lpszKey, 0);
    if (n0 == 0 && (int)m_pApp->GetProfileInt(m_strSection, lpszKey, 1) == 1)
        return FALSE;
    nValue = n0;
    return TRUE;
}

BOOL TWKProfileStore::ReadFlag(LPCSTR lpszKey, BOOL& bValue)
{
    int n = 0;
    if (!ReadInt(lpszKey, n))
        return FALSE;
    bValue = n != 0;
    return TRUE;
}

BOOL TWKProfileStore::ReadString(LPCSTR lpszKey, CString& strValue)
{
    if (TWKProfileTreeScope::For(m_strSection)) {
        const TWKProfileTree::Value* pValue = Stored(lpszKey);
        if (!pValue || (pValue->dwType != REG_SZ && pValue->dwType != REG_EXPAND_SZ))
            return FALSE;
        strValue = CString(pValue->data.c_str());
        return TRUE;
    }
    CString str = m_pApp->GetProfileString(m_strSection, lpszKey, "");
    if (str.IsEmpty() && m_pApp->GetProfileString(m_strSection, lpszKey, "-") == "-")
        return FALSE;
    strValue = str;
    return TRUE;
}

BOOL TWKProfileStore::ReadBinary(LPCSTR lpszKey, BYTE*& pData, UINT& nBytes)
{
    pData = nullptr;
    nBytes = 0;
    if (TWKProfileTreeScope::For(m_strSection)) {
        const TWKProfileTree::Value* pValue = Stored(lpszKey);
        if (!pValue || pValue->dwType != REG_BINARY)
            return FALSE;
        nBytes = (UINT)pValue->data.size();
        pData = new BYTE[nBytes ? nBytes : 1];
        memcpy(pData, pValue->data.data(), nBytes);
        return TRUE;
    }
    return m_pApp->GetProfileBinary(m_strSection, lpszKey, &pData, &nBytes);
}

// ---------------------------------------------------------------------------
// Tree node

void TWKTreeStore::WriteInt(LPCSTR lpszKey, int nValue)
{
    m_pNode->SetValue(lpszKey, nValue, TRUE);
}

void TWKTreeStore::WriteFlag(LPCSTR lpszKey, BOOL bValue)
{
    m_pNode->SetValue(lpszKey, bValue != FALSE, TRUE);
}

void TWKTreeStore::WriteString(LPCSTR lpszKey, LPCSTR lpszValue)
{
    m_pNode->SetValue(lpszKey, CString(lpszValue), TRUE);
}

void TWKTreeStore::WriteBinary(LPCSTR lpszKey, const BYTE* pData, UINT nBytes)
{
    m_pNode->SetBinaryValue(lpszKey, pData ? pData : &g_noData, nBytes, TRUE);
}

BOOL TWKTreeStore::ReadInt(LPCSTR lpszKey, int& nValue)
{
    return m_pNode->GetValue(lpszKey, nValue, nValue) == TWKPersistentTreeNode::PTN_OK;
}

BOOL TWKTreeStore::ReadFlag(LPCSTR lpszKey, BOOL& bValue)
{
    bool b = false;
    if (m_pNode->GetValue(lpszKey, b, false) != TWKPersistentTreeNode::PTN_OK)
        return FALSE;
    bValue = b;
    return TRUE;
}

BOOL TWKTreeStore::ReadString(LPCSTR lpszKey, CString& strValue)
{
    return m_pNode->GetValue(lpszKey, strValue, strValue) == TWKPersistentTreeNode::PTN_OK;
}

BOOL TWKTreeStore::ReadBinary(LPCSTR lpszKey, BYTE*& pData, UINT& nBytes)
{
    return m_pNode->GetBinaryValue(lpszKey, pData, nBytes) == TWKPersistentTreeNode::PTN_OK;
}
