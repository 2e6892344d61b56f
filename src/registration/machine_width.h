#pragma once

// The machine's width as the report counts it (not this 32-bit process's): 64 for x64 and
// Itanium, 32 for every other architecture.
int NativeMachineWidth();
