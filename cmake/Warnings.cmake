# One warnings policy for every target of the project.
include(CheckCXXCompilerFlag)
# Asked of the compiler itself: GCC knows the local-shadow warning by this spelling, clang warns
# about it as an unknown option.
check_cxx_compiler_flag(-Wshadow=local VELTRA_HAS_WSHADOW_LOCAL)

function(veltra_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
    if(VELTRA_HAS_WSHADOW_LOCAL)
        target_compile_options(${target} PRIVATE -Wshadow=local)
    endif()
    # GCC 12 reports string concatenation at -O3 as overlapping copies (its bug 105329).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(VELTRA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
