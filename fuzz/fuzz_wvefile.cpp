// Fuzz target of the experiment file reader: any bytes either load or are refused with a
// message; what loads saves to a file that loads again and saves to the same bytes.
#include "model/wavedoc.h"
#include "objects/registry.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CWaveDoc doc(WaveObjectFactory());
    if (!doc.LoadFromBytes(std::span(data, size)).ok())
        return 0;
    // The undo snapshot copies every object through the archive.
    doc.SaveUndoSnapshot();
    const std::vector<std::uint8_t> saved = doc.SaveToBytes();
    CWaveDoc again(WaveObjectFactory());
    if (!again.LoadFromBytes(saved).ok())
        __builtin_trap();
    if (again.SaveToBytes() != saved)
        __builtin_trap();
    return 0;
}
