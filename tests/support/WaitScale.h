#pragma once

namespace testsupport {

// The longest a test waits for something asynchronous. Sanitizer and valgrind runs are
// slower: ANLAN_TEST_WAIT_SCALE multiplies it (an AddressSanitizer build takes 3 when it is not set).
int waitLimitMs();

// A limit for an event that does not come through the event loop (a program finishing, a
// server starting), scaled as waitFor scales one (up to 90 s, never below ms).
int scaledLimitMs(int ms);

} // namespace testsupport
