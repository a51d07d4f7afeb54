# Compiler launcher, warnings and sanitizers shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_compile_options(-Wall -Wextra)
if(SQLQRX_WERROR)
    add_compile_options(-Werror)
endif()

if(SQLQRX_SANITIZE)
    set(_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${_sanitize_flags})
    add_link_options(${_sanitize_flags})
endif()

if(SQLQRX_TSAN)
    if(SQLQRX_SANITIZE)
        message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Sanitized test binaries carry about a million relative relocations; packing
# them cuts the start-up of every test process, which CTest starts per suite.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" SQLQRX_HAS_PACKED_RELOCS)
if(SQLQRX_HAS_PACKED_RELOCS)
    add_link_options(-Wl,-z,pack-relative-relocs)
endif()
