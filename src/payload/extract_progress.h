#pragma once

// Called while an archive is unpacked with the unpacked share in percent (0 to 100) and the
// caller's own target.
using ExtractProgressFunction = void (*)(float percent, void* target);
