/*
 * Gives 64 when the native architecture counts as 64-bit, else 32.
 */
#include "registration/machine_width.h"

#include "registration/os_name.h"

int NativeMachineWidth() { return IsReported64BitArchitecture(NativeProcessorArchitecture()) ? 64 : 32; }
