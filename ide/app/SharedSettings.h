// Settings two IDEs of one program folder share: which of them run, and the stored form of a
// group of profile values, so that one IDE does not write its unchanged values over the other's.
#pragma once
#include <windows.h>
#include <string>

namespace vt {

// Another IDE of these settings runs now (its process alive, started when it said it was).
bool OtherIdeRunning();
// The process (this one when none is given) as running, or no longer running, with these settings.
void MarkIdeRunning(bool bRunning, HANDLE hProcess = ::GetCurrentProcess());
// Whether this very process has marked itself running already (a frame it made before this one).
bool MarkedRunningHere();

// The stored values of the profile's section and its subkeys whose names begin with the
// prefix, as one text (names, types and data, in name order); empty when there are none.
std::string ProfileTreeText(LPCSTR lpszSection, LPCSTR lpszPrefix);

} // namespace vt
