#include "reporting/channel_identity.h"

#include "reporting/user_data_file.h"

void CQidGlobal::Init() { ReadUserDataFile(); }
