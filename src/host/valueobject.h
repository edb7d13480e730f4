// valueobject.h: reading and storing entries of the host's value objects.
#pragma once

#include "hostlib.h"

#include <cstdint>
#include <string>

namespace paramset::host {

// A view of a value object the host owns; copying it copies the reference.
class ValueObject {
public:
    explicit ValueObject(ValueObjectHandle *handle) : handle_(handle) {}

    ValueObjectHandle *handle() const { return handle_; }
    bool isNull() const { return handle_ == nullptr; }

    int32_t Count() const;                   // never negative
    std::string NameAt(int32_t index) const; // empty beyond the last entry
    std::string GetText(const std::string &name, const std::string &defaultText) const;
    void *GetObject(const std::string &name, void *defaultObject) const;
    // Stores an owned object (kind 7); the host calls destroy when it lets go.
    // The object is handed over in every case: a null collection destroys it.
    void SetObject(const std::string &name, void *object, DestroyProc destroy);

private:
    ValueObjectHandle *handle_;
};

} // namespace paramset::host
