#include "reporting/user_data_file.h"

void ReadUserDataFile() {}
void WriteUserDataFile() {}
