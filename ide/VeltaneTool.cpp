// The program's one application object.
#include "ide/app/AsmIDE.h"

CAsmIDEApp theApp;
