// The test document and view of the dockable views' fixture, once for every test program
// whose files use it.
#include "tests/framework/frames/dockview_fixture.h"

IMPLEMENT_DYNCREATE(CDockTestDoc, CDocument)
IMPLEMENT_DYNCREATE(CDockTestView, CView)
