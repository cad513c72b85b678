# The hardening Debian builds its own packages with (dpkg-buildflags with hardening=+all):
# fortified C library calls and format checks, stack protection, and a global offset table made
# read-only before the program starts. The programs read files from anywhere. Not in the
# fuzzing build, whose sanitizers check all this and more.
if(NOT KW_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # The fortified calls need the optimiser.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
