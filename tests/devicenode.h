#pragma once
// A device node for tests of writers that must refuse devices. As root it is a private copy
// of /dev/null's node made in the test's folder, so that a writer that wrongly replaced it
// could never replace the system's own /dev/null; otherwise /dev/null itself, which a user
// cannot replace.

#include <filesystem>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

inline std::filesystem::path TestDeviceNode(const std::filesystem::path& folder) {
    if (::geteuid() != 0)
        return "/dev/null";
    const std::filesystem::path node = folder / "null-device";
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        return "/dev/null";
    return node;
}
