#include "valueobject.h"

#include "hostbuffer.h"

namespace paramset::host {

// A negative count from the host becomes 0, so loops up to Count() simply do not run.
int32_t ValueObject::Count() const {
    if (!handle_)
        return 0;
    int32_t n = ::VOCount(handle_);
    return n < 0 ? 0 : n;
}

std::string ValueObject::NameAt(int32_t index) const {
    if (!handle_)
        return {};
    return fetchHostText([&](char *o, int32_t s) { return ::VONameAt(handle_, index, o, s); });
}

// value starts as the default, which is therefore the answer for a null handle too.
std::string ValueObject::GetText(const std::string &name, const std::string &defaultText) const {
    std::string value = defaultText;
    if (handle_)
        fetchHostText(
            [&](char *o, int32_t s) {
                return ::VOGetText(handle_, name.c_str(), defaultText.c_str(), o, s);
            },
            value);
    return value;
}

void *ValueObject::GetObject(const std::string &name, void *defaultObject) const {
    return handle_ ? ::VOGetObject(handle_, name.c_str(), defaultObject) : defaultObject;
}

void ValueObject::SetObject(const std::string &name, void *object, DestroyProc destroy) {
    if (handle_)
        ::VOSetObject(handle_, name.c_str(), object, destroy);
    else if (object && destroy)
        destroy(object); // handed over to a collection that is not there
}

} // namespace paramset::host
