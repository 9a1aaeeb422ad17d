# One warnings policy for every target of the project.
function(veltra_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
    # Clang spells the local-shadow warning differently and warns about the GCC spelling.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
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
