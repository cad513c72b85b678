#pragma once
// The process-wide settings of the programs, made once in main before any other thread starts,
// so that no library changes them behind its callers' backs.

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kw {

/// The heap keeps what the solves free (up to 32 MiB blocks outside the mapped area, 512 MiB at
/// its top) instead of handing it back to the system: the live field's solves allocate and free
/// tens of megabytes several times a second, and the next solve would otherwise fault every
/// page in anew (a third of a small solve's time).
inline void ApplyProcessSettings() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}

} // namespace kw
