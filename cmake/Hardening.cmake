# The hardening Debian builds its own packages with (dpkg-buildflags with hardening=+all):
# fortified C library calls and format checks, stack protection, and a global offset table made
# read-only before the program starts. The programs read files from anywhere. Not in the
# fuzzing and sanitizer builds, whose sanitizers check all this and more (the fortified calls
# would bypass some of their checks).
if(NOT KW_FUZZ AND NOT KW_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # The fortified calls need the optimiser.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
