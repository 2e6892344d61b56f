#pragma once

#include <cstddef>
#include <vector>

// Deciphers a resource stored with AES-256 in CFB mode (full-block feedback) under the resource
// key, and appends the plain bytes (exactly as many as given) to `plain`. False, with nothing
// appended, for null or empty data and when deciphering fails.
bool DecryptResource(const void* data, std::size_t size, std::vector<unsigned char>& plain);
