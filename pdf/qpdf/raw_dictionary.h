#pragma once

// A dictionary object as the file spells it, so that a changed page keeps every entry it
// had byte for byte, whatever a library would make of its values.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marupo {

struct RawEntry {
    std::string key;             // the name as it means, "/Annots"
    std::string_view keyText;    // as the file spells it, "/Ann#6Fts"
    std::string_view valueText;  // as the file spells it, from its first byte to its last
};

// The entries of the dictionary that begins at `at` ("<<"), where the file holds it as the
// object `number generation obj`; nothing where the bytes there are not that object's
// plain dictionary.
std::optional<std::vector<RawEntry>> RawDictionaryAt(std::string_view file, std::size_t at,
                                                     long long number, int generation);

}  // namespace marupo
