#pragma once

#include "reporting/signature_stamp.h"

// The channel stamp in the signature of this program's own file, read from the file on disk
// (the loader does not map the certificate table).
SignatureStamp ReadOwnSignatureStamp();
