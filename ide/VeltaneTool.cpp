// The program's one application object.
#include "ide/app/AsmIDE.h"
#include "support/config/FileAttributes.h"

CAsmIDEApp theApp;

// The file-attribute component is loaded by its holder for the whole run; nothing else in the
// program names the holder, and the linker leaves out what a static library holds unnamed.
extern C_FileAttributesLib* const g_pProgramFileAttributes;
C_FileAttributesLib* const g_pProgramFileAttributes = &g_FileAttributesLib;
