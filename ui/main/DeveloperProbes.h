#pragma once
// Environment switches for measuring and picturing the running program; off
// unless the variable is set.
//
//   LANVERO_STARTUP_PROBE=1     prints "shown <ms>" when the window is first painted
//                               and "refreshed <ms> vmhwm_kb=<kB>" after the first list
//                               refresh (milliseconds since `start`), then closes it;
//                               LANVERO_STARTUP_PROBE=shown ends the program once shown.
//   LANVERO_SCREENSHOT=<file>   after the first refresh selects row
//                               LANVERO_SCREENSHOT_ROW (default 0), saves the window
//                               as a PNG file and closes it; first, when set, enlarges
//                               it to LANVERO_SCREENSHOT_SIZE=<width>x<height> pixels
//                               and sorts the table by LANVERO_SCREENSHOT_SORT=<column>
//                               (or <column>,desc) as header clicks do, and opens the
//                               filter bar with LANVERO_SCREENSHOT_FILTER=<text>.
#include <chrono>

namespace lanvero {

class CTavrixLanveroDlg;

// Peak resident memory of this process (VmHWM) in kB, 0 when unknown.
long PeakResidentKb();

// Binds the switches that are set to the window; false when none is.
bool InstallDeveloperProbes(CTavrixLanveroDlg& window, std::chrono::steady_clock::time_point start);

}  // namespace lanvero
