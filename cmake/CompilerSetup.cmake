# Compiler launcher, warnings and sanitizers shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM AND NOT SQLQRX_PCH)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
elseif(CCACHE_PROGRAM)
    # ccache caches files built with a precompiled header only when told that
    # __DATE__/__TIME__ and macros defined before it do not matter here, and
    # that a header newer than the compile start (the freshly built .gch) is
    # not being edited. The inode cache hashes each .gch (over 100 MB) once
    # instead of once for every file that includes it.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_INODECACHE=true
        "${CCACHE_PROGRAM}")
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

# Fuzz targets: libFuzzer's coverage instrumentation on every library, with
# AddressSanitizer and UndefinedBehaviorSanitizer; the fuzz executables link
# libFuzzer's main themselves (tests/fuzz).
if(SQLQRX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "The fuzz targets need clang (CMAKE_CXX_COMPILER=clang++)")
    endif()
    if(SQLQRX_SANITIZE OR SQLQRX_TSAN)
        message(FATAL_ERROR "SQLQRX_FUZZ brings its own sanitizers")
    endif()
    set(SQLQRX_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(-fsanitize=fuzzer-no-link ${SQLQRX_FUZZ_FLAGS})
    add_link_options(${SQLQRX_FUZZ_FLAGS})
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
