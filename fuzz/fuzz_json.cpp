// Any byte string must parse or fail cleanly; a success must survive every lookup.
#include "base/json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    bool ok = false;
    launcher::Json value = launcher::Json::parse(text, &ok);
    if (!ok && value.kind != launcher::Json::Null) __builtin_trap();
    size_t visited = 0;
    for (const auto& [key, member] : value.items()) visited += key.size() + member.size();
    for (size_t i = 0; i < value.size(); ++i) visited += value.at(i).get("x").text.size();
    return visited == size_t(-1);
}
