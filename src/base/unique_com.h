#pragma once

#include <objbase.h>

#include <utility>

// Move-only owner of one COM interface pointer: releases its reference exactly once.
template <typename Interface>
class UniqueComPtr {
public:
    UniqueComPtr() noexcept = default;
    ~UniqueComPtr() { reset(); }

    UniqueComPtr(UniqueComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    UniqueComPtr& operator=(UniqueComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            pointer_ = std::exchange(other.pointer_, nullptr);
        }
        return *this;
    }
    UniqueComPtr(const UniqueComPtr&) = delete;
    UniqueComPtr& operator=(const UniqueComPtr&) = delete;

    Interface* get() const noexcept { return pointer_; }
    Interface* operator->() const noexcept { return pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }

    void reset() noexcept {
        if (Interface* old = std::exchange(pointer_, nullptr)) old->Release();
    }

    // For calls that hand out an interface through a void** out-parameter.
    void** put_void() noexcept {
        reset();
        return reinterpret_cast<void**>(&pointer_);
    }

    // Another interface of the same object; empty when the object does not have it.
    template <typename Other>
    UniqueComPtr<Other> Query(REFIID iid) const noexcept {
        UniqueComPtr<Other> other;
        if (pointer_ != nullptr && FAILED(pointer_->QueryInterface(iid, other.put_void()))) other.reset();
        return other;
    }

private:
    Interface* pointer_ = nullptr;
};

// Which apartment a thread's COM runs in.
enum class ComApartment {
    // Windows and their objects: the apartment keeps a hidden window, which brings up the window
    // system when the thread has none yet.
    SingleThreaded,
    // Free-threaded objects only, without any window.
    Multithreaded,
};

// COM on the calling thread for the owner's lifetime, in a single-threaded apartment unless asked
// otherwise. A thread that already joined the other kind of apartment can use COM as it is, and
// is left as it was.
class ComApartmentScope {
public:
    explicit ComApartmentScope(ComApartment apartment = ComApartment::SingleThreaded) noexcept
        : result_(CoInitializeEx(nullptr, apartment == ComApartment::Multithreaded
                                              ? COINIT_MULTITHREADED
                                              : COINIT_APARTMENTTHREADED)) {}
    ~ComApartmentScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComApartmentScope(const ComApartmentScope&) = delete;
    ComApartmentScope& operator=(const ComApartmentScope&) = delete;

    bool usable() const noexcept { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};
