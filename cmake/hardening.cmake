# The usual hardening of a Debian build, for builds that bring none of their own: a distribution's
# build (dpkg-buildflags) passes its own flags, and those are left as they are.
option(ZINDRAV_HARDENING "Build with stack protection, fortified calls and full RELRO" ON)
if(NOT ZINDRAV_HARDENING)
  return()
endif()

include(CheckCXXCompilerFlag)

if(NOT CMAKE_CXX_FLAGS MATCHES "fstack-protector|_FORTIFY_SOURCE")
  add_compile_options(-fstack-protector-strong)
  check_cxx_compiler_flag(-fstack-clash-protection ZINDRAV_HAS_STACK_CLASH_PROTECTION)
  if(ZINDRAV_HAS_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
  endif()
  # Control-flow protection exists on x86 only.
  check_cxx_compiler_flag(-fcf-protection ZINDRAV_HAS_CF_PROTECTION)
  if(ZINDRAV_HAS_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()
  # Fortified calls need the optimiser; unoptimised (debug, sanitizer) builds would only warn.
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=3>)
endif()

if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "relro|-z,now")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
