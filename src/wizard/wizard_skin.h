#pragma once

#include "base/byte_buffer.h"

// Deciphers the skin archive the program carries among its resources into `archive`, and makes
// it the skin every window of the wizard is built from (with the skin folder beside the program
// for what the archive lacks), its resource index read. The toolkit reads the archive in place:
// `archive` outlives every window. A missing or unreadable archive leaves the windows' layouts
// unloadable, which they report themselves.
void LoadWizardSkin(ByteBuffer& archive);
