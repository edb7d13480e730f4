// Communication files are outside input: reading them, and locating their
// elements for an edit, must cope with any bytes.
#include "commconfig/commconfigmgr.h"
#include "commconfig/xmlpatch.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace paramset::commconfig;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    {
        TCommuniConfigMgr manager(true);
        std::string message;
        manager.LoadFromMemory(bytes, "fuzz.ncc", message);
        manager.LoadFromMemory(bytes, "fuzz.ncc", message, "AUTHCOMMUNICATION");
        for (int32_t i = 0; i < manager.Count(); ++i) {
            TCommuniConfigImpl *entry = manager.Items(i);
            for (int32_t s = 0; s < entry->GetServerCount(); ++s)
                (void)entry->GetServer(s)->address;
            (void)entry->GetExtValue("readonly");
        }
    }
    // The edit checks its own result by parsing it again; a refusal is fine,
    // a crash or a wrong file is not.
    for (size_t element : {size_t{0}, size_t{1}, size_t{3}}) {
        try {
            (void)replaceElementTexts(bytes, {{element, "a<&>\xE4\xB8\xAD"}});
        } catch (const XmlPatchError &) {
        }
    }
    return 0;
}
