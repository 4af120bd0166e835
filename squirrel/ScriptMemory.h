// The memory of the mapper-script VMs. Squirrel allocates through the hooks in
// ScriptMemory.cpp, which count every byte in use. A VM cannot survive an
// allocation that fails (it would write through a null pointer), so the budget
// is soft: allocations always succeed while the system has memory, and the
// script host stops a script at its next line once the total is over the
// budget. Sizes a script asks for in one step (array(n), resize(n)) are
// checked against the budget before anything is allocated.
#pragma once

#include <cstddef>

namespace scriptmemory {

// What all script VMs of the process may hold at once.
constexpr size_t kBudgetBytes = 64u * 1024u * 1024u;

// Bytes the VMs hold now.
size_t bytesInUse();

// True while the VMs hold more than kBudgetBytes.
bool overBudget();

}  // namespace scriptmemory
