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
# Without its build time in the header, clang's precompiled header is the
# same for the same input, which ccache needs to find the files built on it.
if(SQLQRX_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# The linker: mold where it is installed; it links the large sanitized test
# executables several times faster than the default one.
find_program(SQLQRX_MOLD mold)
if(SQLQRX_MOLD)
    add_link_options(-fuse-ld=mold)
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
# libFuzzer's main themselves (tests/fuzz). Together with SQLQRX_SANITIZE one
# build folder serves the tests and the fuzz targets: the instrumentation's
# hooks are the sanitizer runtime's no-ops in the test executables.
if(SQLQRX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "The fuzz targets need clang (CMAKE_CXX_COMPILER=clang++)")
    endif()
    if(SQLQRX_TSAN)
        message(FATAL_ERROR "The fuzz targets bring AddressSanitizer, which ThreadSanitizer excludes")
    endif()
    if(NOT SQLQRX_SANITIZE)
        set(_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        add_compile_options(${_sanitize_flags})
        add_link_options(${_sanitize_flags})
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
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
# mold 1.x writes packed relocations without the version tag that glibc
# needs to load them, so they are left to the default linker.
include(CheckLinkerFlag)
if(NOT SQLQRX_MOLD)
    check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" SQLQRX_HAS_PACKED_RELOCS)
endif()
if(SQLQRX_HAS_PACKED_RELOCS AND NOT SQLQRX_MOLD)
    add_link_options(-Wl,-z,pack-relative-relocs)
endif()
