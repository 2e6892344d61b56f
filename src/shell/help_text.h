#pragma once

#include <string>

// The text "/?" shows: the options, then the exit codes with their meaning.
std::wstring HelpText();
