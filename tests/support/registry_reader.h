#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Which registry view a read goes through, as a 64-bit program or a 32-bit one would see it.
enum class RegistryView { Bits32, Bits64 };

// A REG_SZ value under HKEY_LOCAL_MACHINE, read whole; empty when the key or value is missing or
// the value is of another type.
std::optional<std::wstring> ReadMachineString(RegistryView view, const std::wstring& keyPath, const wchar_t* name);

// Whether the key exists under HKEY_LOCAL_MACHINE in that view.
bool MachineKeyExists(RegistryView view, const std::wstring& keyPath);

// Deletes the key and everything below it in that view; missing is fine.
void DeleteMachineKeyTree(RegistryView view, const std::wstring& keyPath);

// The stored size in bytes of a value under HKEY_LOCAL_MACHINE; empty when it is missing.
std::optional<unsigned long> ReadMachineValueSize(RegistryView view, const std::wstring& keyPath, const wchar_t* name);

// A REG_DWORD value under HKEY_LOCAL_MACHINE; empty when it is missing or of another type.
std::optional<unsigned long> ReadMachineDword(RegistryView view, const std::wstring& keyPath, const wchar_t* name);
