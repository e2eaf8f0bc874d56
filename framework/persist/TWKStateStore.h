// Where one part of a saved state keeps its values: a section of the
// application profile or a node of a persistent tree. A state's reader and
// writer are written once against this and serve both; only the store knows
// its own types (a flag is an integer in the profile, "True"/"False" in a tree).
#pragma once
#include "afx/afx.h"
#include <map>
#include <string>

class TWKPersistentTreeNode;

class TWKStateStore
{
public:
    virtual ~TWKStateStore() = default;

    virtual void WriteInt(LPCSTR lpszKey, int nValue) = 0;
    virtual void WriteFlag(LPCSTR lpszKey, BOOL bValue) = 0;
    virtual void WriteString(LPCSTR lpszKey, LPCSTR lpszValue) = 0;
    // Written also when empty (pData may then be NULL).
    virtual void WriteBinary(LPCSTR lpszKey, const BYTE* pData, UINT nBytes) = 0;

    // FALSE, with the value untouched, when the key is not there.
    virtual BOOL ReadInt(LPCSTR lpszKey, int& nValue) = 0;
    virtual BOOL ReadFlag(LPCSTR lpszKey, BOOL& bValue) = 0;
    virtual BOOL ReadString(LPCSTR lpszKey, CString& strValue) = 0;
    // pData is a new[] buffer the caller frees; FALSE when missing or unreadable.
    virtual BOOL ReadBinary(LPCSTR lpszKey, BYTE*& pData, UINT& nBytes) = 0;

    int GetInt(LPCSTR lpszKey, int nDefault)
    {
        ReadInt(lpszKey, nDefault);
        return nDefault;
    }
    BOOL GetFlag(LPCSTR lpszKey, BOOL bDefault)
    {
        ReadFlag(lpszKey, bDefault);
        return bDefault;
    }
    CString GetString(LPCSTR lpszKey, LPCSTR lpszDefault)
    {
        CString str(lpszDefault);
        ReadString(lpszKey, str);
        return str;
    }
};

// What the registry profile holds in the sections below one key whose names start with a
// prefix ("BarState" and "BarState-": a saved layout's sections), read in one pass of one
// request per value. A layout's load reads from it, and its save writes only the values
// that differ from it and learns what it left stored without reading it back.
class TWKProfileTree
{
public:
    struct Value {
        DWORD dwType = REG_NONE;
        std::string data;
        BOOL bKept = TRUE;   // FALSE: cleared, not written again yet
    };
    struct Node {
        std::map<std::string, Value> values;
        std::map<std::string, Node> keys;
        BOOL bCleared = FALSE;   // its values not written again go at the commit
    };

    // FALSE when the profile is no registry key (nothing read).
    BOOL Read(CWinApp* pApp, LPCSTR lpszParent, LPCSTR lpszPrefix);
    // The sections as lines "path|name=size:type:data", keys and values in name order.
    std::string Text() const;
    // The node of a full section name ("BarState\\BarState-Bar3"): NULL when the section lies
    // outside the tree, or is not there and bCreate is FALSE.
    Node* Find(LPCSTR lpszSection, BOOL bCreate);
    BOOL Covers(LPCSTR lpszSection) const;

    Node& Root() { return m_root; }
    const std::string& Parent() const { return m_strParent; }

private:
    std::string m_strParent, m_strPrefix;
    Node m_root;
};

// While one lives, the profile stores of its thread whose sections lie in its tree read from
// the tree and write only what changed; a cleared section keeps the values written again
// and loses the rest when it ends (or at Commit). Scopes of the same tree nest. A scope lives
// on its thread's stack; what it reads and writes is held by the thread's list, not by its
// frame, and a scope whose frame is gone without its end (a fault unwound past it) is dropped
// from the list unread.
class TWKProfileTreeScope
{
public:
    // What a scope holds: its tree, whether the profile holds the tree exactly, and which
    // sections of which profile it is.
    class State
    {
    public:
        TWKProfileTree& Tree() { return m_tree; }
        void WriteFailed() { m_bExact = FALSE; }

    private:
        friend class TWKProfileTreeScope;
        TWKProfileTree m_tree;
        BOOL m_bExact = TRUE;
        std::string m_strWhere;   // their tree is kept between scopes
        const void* m_pFrame = nullptr;   // the scope's place on the stack; NULL: not on it
    };

    TWKProfileTreeScope(CWinApp* pApp, LPCSTR lpszProfileName);
    ~TWKProfileTreeScope();
    TWKProfileTreeScope(const TWKProfileTreeScope&) = delete;
    TWKProfileTreeScope& operator=(const TWKProfileTreeScope&) = delete;

    // Deletes what the cleared sections no longer hold; TRUE when every write and delete
    // went through, so that Text() is what the profile holds.
    BOOL Commit();
    std::string Text() const;

    // The state of this thread's scope that holds the section, or NULL.
    static State* For(LPCSTR lpszSection);
    // How many scopes the thread's list holds (those a fault left behind dropped).
    static size_t Open();

private:
    void CommitNode(const std::string& strSection, TWKProfileTree::Node& node, BOOL bTop);
    static void DropScopesBelow(const void* pHere);

    CWinApp* m_pApp;
    State* m_pState = nullptr;   // the thread's list owns it; NULL: an outer scope of the same
                                 // tree, or no registry profile
};

// A section of the application profile (the registry or the program's ini file).
class TWKProfileStore : public TWKStateStore
{
public:
    TWKProfileStore(CWinApp* pApp, LPCSTR lpszSection) : m_pApp(pApp), m_strSection(lpszSection) {}

    // Deletes the whole section.
    void Clear();

    void WriteInt(LPCSTR lpszKey, int nValue) override;
    void WriteFlag(LPCSTR lpszKey, BOOL bValue) override;
    void WriteString(LPCSTR lpszKey, LPCSTR lpszValue) override;
    void WriteBinary(LPCSTR lpszKey, const BYTE* pData, UINT nBytes) override;
    BOOL ReadInt(LPCSTR lpszKey, int& nValue) override;
    BOOL ReadFlag(LPCSTR lpszKey, BOOL& bValue) override;
    BOOL ReadString(LPCSTR lpszKey, CString& strValue) override;
    BOOL ReadBinary(LPCSTR lpszKey, BYTE*& pData, UINT& nBytes) override;

private:
    void Write(LPCSTR lpszKey, DWORD dwType, const void* pData, UINT nBytes);
    TWKProfileTree::Value* Stored(LPCSTR lpszKey);

    CWinApp* m_pApp;
    CString m_strSection;
};

// A node of a persistent tree; every value overwrites one of the same key.
class TWKTreeStore : public TWKStateStore
{
public:
    explicit TWKTreeStore(TWKPersistentTreeNode* pNode) : m_pNode(pNode) {}

    void WriteInt(LPCSTR lpszKey, int nValue) override;
    void WriteFlag(LPCSTR lpszKey, BOOL bValue) override;
    void WriteString(LPCSTR lpszKey, LPCSTR lpszValue) override;
    void WriteBinary(LPCSTR lpszKey, const BYTE* pData, UINT nBytes) override;
    BOOL ReadInt(LPCSTR lpszKey, int& nValue) override;
    BOOL ReadFlag(LPCSTR lpszKey, BOOL& bValue) override;
    BOOL ReadString(LPCSTR lpszKey, CString& strValue) override;
    BOOL ReadBinary(LPCSTR lpszKey, BYTE*& pData, UINT& nBytes) override;

private:
    TWKPersistentTreeNode* m_pNode;
};
