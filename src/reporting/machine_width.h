#pragma once

// 64 when the machine (not this 32-bit process) is x64 or Itanium, otherwise 32.
int NativeMachineWidth();
