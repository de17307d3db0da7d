#pragma once

namespace platform {

// Test hooks at named steps of a run. BREAKFILL_TEST_KILL set to "point:N" ends the process
// itself (SIGKILL) the N-th time it passes that point, so a test stops a run at an exact step
// whatever the machine's load; BREAKFILL_TEST_PAUSE, set the same way, stops it (SIGSTOP)
// instead, so a test can change the world around it (stop a server) before it continues
// (SIGCONT). Unset or naming another point, it does nothing; set, it can only end or stop the
// process reading it, as a signal from outside would.
void TestPoint(const char* point);

} // namespace platform
