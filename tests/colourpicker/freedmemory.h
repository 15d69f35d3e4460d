#pragma once
// Finds use of memory after it was freed anywhere in this process, the libraries it loaded
// included. While a watch is on, the memory that operator delete is given is filled with a
// pattern and kept instead of being returned: reading a pointer or a vtable through it crashes,
// and a write shows when the watch ends.
namespace freedmemory {

void startWatch();
// Ends the watch, frees what it kept and returns how many of those blocks were written to
// after they had been freed.
int endWatch();

} // namespace freedmemory
