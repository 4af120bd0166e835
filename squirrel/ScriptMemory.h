// The memory of the mapper-script VMs. Squirrel allocates through the hooks in
// ScriptMemory.cpp, which count every byte in use. A VM cannot survive an
// allocation that fails (it would write through a null pointer), so the budget
// is kept before allocating: wherever a script decides how much the VM
// allocates in one step (a concatenation, the scratch pad, growing an array,
// a table or a stack, copies of them, array(n), resize(n)), the edited VM asks
// allows() first and stops the script instead of allocating. What no single
// step can make large (a new closure, a small table) is allocated as it comes;
// the script host stops the script at its next line once the total is over
// the budget.
#pragma once

#include <cstddef>

namespace scriptmemory {

// What all script VMs of the process may hold at once.
constexpr size_t kBudgetBytes = 64u * 1024u * 1024u;

// The error a script is stopped with once it would go over the budget; the
// host says it in the operator's language.
constexpr const char* kOverBudgetError = "the script uses more than 64 MiB of memory";
static_assert(kBudgetBytes == 64u * 1024u * 1024u, "kOverBudgetError names the budget");

// Bytes the VMs hold now.
size_t bytesInUse();

// True while the VMs hold more than kBudgetBytes.
bool overBudget();

// True when `bytes` more stay within kBudgetBytes.
bool allows(size_t bytes);

// The most the VMs held at once since the last resetPeak().
size_t peakBytes();
void resetPeak();

}  // namespace scriptmemory
