// How deep the script VM may go on the C stack. Squirrel recurses in C where
// a script nests: the compiler on every parenthesis and block, the VM on
// every call a native or a metamethod makes back into script code (also
// across the script's own threads), a lookup along a chain of delegates, the
// garbage collector along nested containers. A script decides how deep; the
// edited VM asks exhausted() at each of those places and raises an error
// while enough stack is left to report it.
#pragma once

namespace scriptstack {

// True when less than a safe reserve of the calling thread's stack is left
// below the caller's frame.
bool exhausted();

}  // namespace scriptstack
