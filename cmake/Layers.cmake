# One static library per layer, made of every .cpp below the layer's folder at any depth, so a
# file in a deeper folder is never left out.
function(veltra_add_layer target alias)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        message(FATAL_ERROR "${target}: no .cpp files under ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    add_library(${target} STATIC ${sources})
    add_library(${alias} ALIAS ${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    veltra_set_warnings(${target})
endfunction()
