// A fault in the program's code stops the program at once, with a report naming it.
#pragma once

// Installs the watch (once a process): a fault (an access violation, a call through a freed
// object, a division by zero...) raised in the program's own code, in the C runtime on its
// behalf, or outside every module stops the process at once with a report on its error output,
// its exit code the fault's. Faults the system handles by design (its probes of memory) and the
// exceptions that are no faults (C++ exceptions, debug output, thread names) go on as before.
void AfxStopAtFaults();
