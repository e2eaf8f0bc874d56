// The toolbar images by command id.
#include "framework/controls/toolbars/TWKBmpMgr.h"
#include "framework/frames/TWKOffscreenDC.h"

IMPLEMENT_DYNAMIC(TWKBmpMgr, CObject)

TWKBmpMgr::TWKBmpMgr() : m_sizeSmall(16, 15), m_sizeLarge(22, 24)
{
}

// Each strip's bitmaps go through FreeStripBitmaps, so handles a caller still owns are left alone;
// the BmpItem records the map points to are deleted separately.
TWKBmpMgr::~TWKBmpMgr()
{
    for (INT_PTR i = 0; i < m_arrBmps.GetSize(); i++) {
        FreeStripBitmaps(m_arrBmps[i]);
        delete m_arrBmps[i];
    }
    m_arrBmps.RemoveAll();
    POSITION pos = m_mapItems.GetStartPosition();
    while (pos) {
        UINT nID;
        BmpItem* pItem;
        m_mapItems.GetNextAssoc(pos, nID, pItem);
        delete pItem;
    }
    m_mapItems.RemoveAll();
}

// The count starts at 1 from its initializer, so a manager that was never AddRef'd is deleted by
// its first Release.
void TWKBmpMgr::Release()
{
    if (--m_nRefCount <= 0)
        delete this;
}

// ---------------------------------------------------------------------------
// Toolbar resources

BOOL TWKBmpMgr::ReadToolBarResource(UINT nID, UINT** ppIDs, int* pnCount, int* pcx, int* pcy, BOOL bSeparators)
{
    return ReadToolBarResource(MAKEINTRESOURCEA(nID), ppIDs, pnCount, pcx, pcy, bSeparators);
}

BOOL TWKBmpMgr::ReadToolBarResource(LPCSTR lpszResourceName, UINT** ppIDs, int* pnCount, int* pcx, int* pcy,
                                    BOOL bSeparators)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    // The resource is looked up in the module AfxGetResourceHandle returns, not necessarily the
    // executable.
    HRSRC hRsrc = ::FindResourceA(hInst, lpszResourceName, RT_TOOLBAR);
    if (!hRsrc)
        return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    const BYTE* pData = hGlobal ? static_cast<const BYTE*>(::LockResource(hGlobal)) : nullptr;
    if (!pData)
        return FALSE;
    // The item count comes from the resource itself: a resource shorter than
    // its count says is refused rather than read past its end.
    size_t nWords = ::SizeofResource(hInst, hRsrc) / sizeof(WORD);
    // Four header words are needed before the count. For example, a 20-byte resource holds 10
    // words: a count of 6 fits (6 <= 10 - 4), and a count of 7 is refused.
    if (nWords < 4)
        return FALSE;
    WORD header[4];
    // The words are copied out with memcpy rather than read through a cast WORD pointer, so no
    // alignment of the resource data is assumed.
    memcpy(header, pData, sizeof(header));
    size_t nItems = header[3];
    if (nItems > nWords - 4)
        return FALSE;
    const BYTE* pItems = pData + sizeof(header);

    if (ppIDs || pnCount) {
        // At least one element is allocated, so a resource with no items still hands back an array
        // the caller can delete[].
        UINT* pIDs = new UINT[nItems ? nItems : 1];
        int n = 0;
        for (size_t i = 0; i < nItems; i++) {
            WORD w;
            memcpy(&w, pItems + i * sizeof(WORD), sizeof(WORD));
            // Ids of 0 are separators. For items 100, 0, 101, n ends as 2 without bSeparators and
            // 3 with it.
            if (w || bSeparators)
                pIDs[n++] = w;
        }
        // When only the count was asked for, the array is freed here.
        if (ppIDs)
            *ppIDs = pIDs;
        else
            delete[] pIDs;
        if (pnCount)
            *pnCount = n;
    }
    if (pcx)
        *pcx = header[1];
    if (pcy)
        *pcy = header[2];
    return TRUE;
}

BOOL TWKBmpMgr::LoadToolBar(UINT nID, UINT nLargeID, BOOL bSysColor)
{
    UINT* pIDs = nullptr;
    int nCount = 0, cx = 0, cy = 0;
    if (!ReadToolBarResource(nID, &pIDs, &nCount, &cx, &cy, FALSE))
        return FALSE;
    // The first strip fixes the image sizes; later ones must share them.
    if (m_arrBmps.GetSize() == 0) {
        // The large size is read from the large resource's header alone. Without nLargeID,
        // m_sizeLarge keeps its value (22x24 from the constructor), and LoadLarge stretches to
        // that size.
        if (nLargeID) {
            int cxLarge = 0, cyLarge = 0;
            if (!ReadToolBarResource(nLargeID, nullptr, nullptr, &cxLarge, &cyLarge, FALSE)) {
                delete[] pIDs;
                return FALSE;
            }
            m_sizeLarge = CSize(cxLarge, cyLarge);
        }
        m_sizeSmall = CSize(cx, cy);
    }
    // pIDs holds no separators, so position i in it matches image i of the strip.
    BOOL bResult = AddBitmapRes(nID, nLargeID, pIDs, nCount, bSysColor);
    delete[] pIDs;
    return bResult;
}

// ---------------------------------------------------------------------------
// Strips

BOOL TWKBmpMgr::AddStrip(BmpInfo* pInfo, const UINT* pIDs, int nCount)
{
    // A strip's index is its position in m_arrBmps; RemoveBitmap shifts later strips' indices down
    // to keep this true.
    int nStrip = (int)m_arrBmps.Add(pInfo);
    for (int i = 0; i < nCount; i++) {
        BmpItem* pItem;
        if (m_mapItems.Lookup(pIDs[i], pItem))
            continue;   // the first strip that lists a command keeps it
        // The image index is the id's position in pIDs: ids {100, 101} put command 101 at image 1.
        m_mapItems[pIDs[i]] = new BmpItem{ nStrip, i };
    }
    // The records stay in place even when loading fails; only the returned value reports the
    // failure.
    return LoadBitmaps(pInfo, TRUE);
}

BOOL TWKBmpMgr::AddBitmapRes(UINT nID, UINT nLargeID, const UINT* pIDs, int nCount, BOOL bSysColor)
{
    auto* pInfo = new BmpInfo;
    pInfo->nSmallID = nID;
    pInfo->nLargeID = nLargeID;
    pInfo->nCount = nCount;
    pInfo->bSysColor = bSysColor;
    return AddStrip(pInfo, pIDs, nCount);
}

BOOL TWKBmpMgr::AddBitmap(HBITMAP hSmall, HBITMAP hLarge, const UINT* pIDs, int nCount)
{
    auto* pInfo = new BmpInfo;
    pInfo->hSmall = hSmall;
    pInfo->hLarge = hLarge;
    // These flags keep FreeStripBitmaps from deleting the given handles.
    pInfo->bCallerSmall = hSmall != nullptr;
    pInfo->bCallerLarge = hLarge != nullptr;
    pInfo->nCount = nCount;
    pInfo->bSysColor = FALSE;
    return AddStrip(pInfo, pIDs, nCount);
}

void TWKBmpMgr::FreeStripBitmaps(BmpInfo* pInfo)
{
    // A handle is deleted only when the manager made it, or when ReplaceBitmap's bHandOver gave it
    // to the manager.
    if (pInfo->hSmall && (!pInfo->bCallerSmall || pInfo->bHandedOver))
        ::DeleteObject(pInfo->hSmall);
    if (pInfo->hLarge && (!pInfo->bCallerLarge || pInfo->bHandedOver))
        ::DeleteObject(pInfo->hLarge);
    // Both handles are cleared, so a later LoadBitmaps loads again whatever it needs.
    pInfo->hSmall = pInfo->hLarge = nullptr;
}

// The whole map is scanned, so the cost grows with the number of commands.
int TWKBmpMgr::StripUsers(int nStrip) const
{
    int nUsers = 0;
    POSITION pos = m_mapItems.GetStartPosition();
    while (pos) {
        UINT nID;
        BmpItem* pItem;
        m_mapItems.GetNextAssoc(pos, nID, pItem);
        if (pItem->nBmp == nStrip)
            nUsers++;
    }
    return nUsers;
}

BOOL TWKBmpMgr::ReplaceBitmap(UINT nID, HBITMAP hSmall, HBITMAP hLarge, BOOL bHandOver)
{
    if (!hSmall)
        return FALSE;
    BmpInfo* pInfo = nullptr;
    BmpItem* pItem;
    if (m_mapItems.Lookup(nID, pItem)) {
        BmpInfo* pOld = m_arrBmps[pItem->nBmp];
        // A strip given for this command alone takes the new bitmaps: the records stay as many.
        if (pOld->nSmallID == 0 && pOld->nCount == 1 && StripUsers(pItem->nBmp) == 1) {
            // The old bitmaps are freed and the record is reused. Its only image is at index 0.
            FreeStripBitmaps(pOld);
            pInfo = pOld;
            pItem->nIndex = 0;
        } else {
            // A strip shared with other commands keeps its images; this command alone is detached.
            // RemoveBitmap may drop the strip and renumber the others before the new strip is
            // appended.
            RemoveBitmap(nID);
        }
    }
    BOOL bNew = pInfo == nullptr;
    if (bNew)
        pInfo = new BmpInfo;
    pInfo->hSmall = hSmall;
    pInfo->hLarge = hLarge;
    pInfo->bCallerSmall = TRUE;
    pInfo->bCallerLarge = hLarge != nullptr;
    pInfo->bHandedOver = bHandOver;
    pInfo->nCount = 1;
    pInfo->bSysColor = FALSE;
    // A reused record is loaded with bReload FALSE, so the given handles are kept. A new one goes
    // through AddStrip, which maps nID to image 0.
    return bNew ? AddStrip(pInfo, &nID, 1) : LoadBitmaps(pInfo, FALSE);
}

BOOL TWKBmpMgr::RemoveBitmap(UINT nID)
{
    BmpItem* pItem;
    if (!m_mapItems.Lookup(nID, pItem))
        return FALSE;
    int nStrip = pItem->nBmp;
    // The entry is removed first, so StripUsers no longer counts this command.
    m_mapItems.RemoveKey(nID);
    delete pItem;
    if (StripUsers(nStrip) > 0)
        return TRUE;
    FreeStripBitmaps(m_arrBmps[nStrip]);
    delete m_arrBmps[nStrip];
    // RemoveAt moves later strips down by one, and the loop moves their commands with them:
    // removing strip 1 of 3 makes strip 2's commands point to 1.
    m_arrBmps.RemoveAt(nStrip);
    POSITION pos = m_mapItems.GetStartPosition();
    while (pos) {
        UINT nOther;
        m_mapItems.GetNextAssoc(pos, nOther, pItem);
        if (pItem->nBmp > nStrip)
            pItem->nBmp--;
    }
    return TRUE;
}

BOOL TWKBmpMgr::ReloadBitmaps(BOOL bReload)
{
    // Each strip's result is ignored, so a failed load still yields TRUE.
    for (INT_PTR i = 0; i < m_arrBmps.GetSize(); i++)
        LoadBitmaps(m_arrBmps[i], bReload);
    return TRUE;
}

BOOL TWKBmpMgr::GetBitmap(UINT nID, HBITMAP* phBitmap, int* pnIndex, BOOL bSmallOnly) const
{
    BmpItem* pItem;
    if (!m_mapItems.Lookup(nID, pItem))
        return FALSE;
    const BmpInfo* pInfo = m_arrBmps[pItem->nBmp];
    if (phBitmap)
        *phBitmap = (!bSmallOnly && !m_bSmallImages) ? pInfo->hLarge : pInfo->hSmall;
    if (pnIndex)
        *pnIndex = pItem->nIndex;
    return TRUE;
}

namespace {
// Stores a flag; true when it changed.
bool ChangeFlag(BOOL& bFlag, BOOL bNew)
{
    // The value is normalised first, so any non-zero BOOL matches a stored TRUE and reports no
    // change.
    bNew = bNew ? TRUE : FALSE;
    if (bNew == bFlag)
        return false;
    bFlag = bNew;
    return true;
}
} // namespace

void TWKBmpMgr::SetSmallImages(BOOL bSmall)
{
    // Switching sizes reloads with bReload TRUE, replacing the manager's bitmaps. Changing the
    // keep flag (448) only loads what is missing or drops what is no longer kept.
    if (ChangeFlag(m_bSmallImages, bSmall))
        ReloadBitmaps(TRUE);
}

void TWKBmpMgr::SetKeepSmall(BOOL bKeep)
{
    if (ChangeFlag(m_bKeepSmall, bKeep))
        ReloadBitmaps(FALSE);
}

// ---------------------------------------------------------------------------
// Loading

BOOL TWKBmpMgr::LoadBitmaps(BmpInfo* pInfo, BOOL bReload)
{
    // The small bitmap is handled only when it is shown or kept; a caller's small bitmap is never
    // touched.
    if (!pInfo->bCallerSmall && (m_bSmallImages || m_bKeepSmall)) {
        // The manager's large bitmap is dropped when small images are shown and not kept.
        if (m_bSmallImages && !m_bKeepSmall && pInfo->hLarge && !pInfo->bCallerLarge) {
            ::DeleteObject(pInfo->hLarge);
            pInfo->hLarge = nullptr;
        }
        if (bReload && pInfo->hSmall) {
            ::DeleteObject(pInfo->hSmall);
            pInfo->hSmall = nullptr;
        }
        if (!pInfo->hSmall && !LoadSmall(pInfo))
            return FALSE;
    }
    // Nothing more is needed for the large size when the caller supplied it or when small images
    // are in use.
    if (pInfo->bCallerLarge || m_bSmallImages)
        return TRUE;

    if (!m_bKeepSmall && pInfo->hSmall && !pInfo->bCallerSmall) {
        ::DeleteObject(pInfo->hSmall);
        pInfo->hSmall = nullptr;
    }
    if (bReload && pInfo->hLarge) {
        ::DeleteObject(pInfo->hLarge);
        pInfo->hLarge = nullptr;
    }
    if (pInfo->hLarge)
        return TRUE;
    return LoadLarge(pInfo);
}

HBITMAP TWKBmpMgr::LoadResourceBitmap(UINT nID, BOOL bSysColor) const
{
    CBitmap bitmap;
    // bSysColor picks TWKLoadSysColorBitmap over a plain load. Detach keeps the CBitmap destructor
    // from deleting the handle, which then belongs to the BmpInfo.
    if (bSysColor ? !TWKLoadSysColorBitmap(&bitmap, MAKEINTRESOURCEA(nID)) : !bitmap.LoadBitmap(nID))
        return nullptr;
    return (HBITMAP)bitmap.Detach();
}

BOOL TWKBmpMgr::LoadSmall(BmpInfo* pInfo)
{
    // This returns TRUE without checking that hSmall is set.
    if (pInfo->bCallerSmall)
        return TRUE;
    pInfo->hSmall = LoadResourceBitmap(pInfo->nSmallID, pInfo->bSysColor);
    return pInfo->hSmall != nullptr;
}

BOOL TWKBmpMgr::LoadLarge(BmpInfo* pInfo)
{
    if (pInfo->bCallerLarge)
        return TRUE;
    if (pInfo->nLargeID) {
        pInfo->hLarge = LoadResourceBitmap(pInfo->nLargeID, pInfo->bSysColor);
        return pInfo->hLarge != nullptr;
    }

    // No large resource: the small strip stretched image by image.
    BOOL bLoadedHere = FALSE;
    if (!pInfo->hSmall) {
        // hSmall is checked again because LoadSmall returns TRUE for a caller's bitmap even when
        // it is NULL.
        if (!LoadSmall(pInfo) || !pInfo->hSmall)
            return FALSE;
        bLoadedHere = TRUE;
    }
    BOOL bResult = FALSE;
    HDC hScreen = ::GetDC(nullptr);
    HDC hSrc = ::CreateCompatibleDC(hScreen);
    HDC hDst = ::CreateCompatibleDC(hScreen);
    int cxLarge = m_sizeLarge.cx, cyLarge = m_sizeLarge.cy;
    int cxSmall = m_sizeSmall.cx, cySmall = m_sizeSmall.cy;
    HBITMAP hLarge = nullptr;
    if (hSrc && hDst && pInfo->nCount > 0)
        hLarge = ::CreateCompatibleBitmap(hScreen, cxLarge * pInfo->nCount, cyLarge);
    if (hLarge) {
        HGDIOBJ hOldSrc = ::SelectObject(hSrc, pInfo->hSmall);
        HGDIOBJ hOldDst = ::SelectObject(hDst, hLarge);
        ::SetStretchBltMode(hDst, COLORONCOLOR);
        for (int i = 0; i < pInfo->nCount; i++)
            ::StretchBlt(hDst, i * cxLarge, 0, cxLarge, cyLarge, hSrc, i * cxSmall, 0, cxSmall, cySmall, SRCCOPY);
        ::SelectObject(hSrc, hOldSrc);
        ::SelectObject(hDst, hOldDst);
        pInfo->hLarge = hLarge;
        bResult = TRUE;
    }
    if (hSrc)
        ::DeleteDC(hSrc);
    if (hDst)
        ::DeleteDC(hDst);
    ::ReleaseDC(nullptr, hScreen);
    if (bLoadedHere) {
        ::DeleteObject(pInfo->hSmall);
        pInfo->hSmall = nullptr;
    }
    return bResult;
}
