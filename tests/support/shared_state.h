#pragma once
// The program's shared objects put back as a fresh run has them, in one place:
// the window, the sheet's column model and settings, the voucher object's program
// names and audit sources, the numbering, the lookup engine and its hooks, the
// session state and settings, the data-access objects (gDB and the others,
// closing their connections) and the component library's objects (gUtil ...).
// Fixtures call it before and after each test.
namespace testsupport {

void resetSharedState();

} // namespace testsupport
