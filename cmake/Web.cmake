# The browser build (Emscripten): the standard-library gaps of its toolchain filled from web/,
# exceptions on, and tail calls for the coroutines' symmetric transfer.
set(VELTRA_WEB_SYSROOT "" CACHE PATH "The sysroot scripts/build-web.sh built the libraries into")
set(VELTRA_WEB_CONTENT "" CACHE PATH "The desktop build's generated assets (sounds, models)")
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/include)
add_compile_options(-fexceptions -mtail-call -sUSE_SDL=0)
add_link_options(-fexceptions -mtail-call -sUSE_SDL=0)
set(ENV{PKG_CONFIG_LIBDIR} ${VELTRA_WEB_SYSROOT}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# glm is header-only; the sysroot holds Debian's headers without their CMake package.
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${VELTRA_WEB_SYSROOT}/include)
set(glm_FOUND TRUE)
add_library(TinyGLTF::TinyGLTF STATIC IMPORTED)
set_target_properties(TinyGLTF::TinyGLTF PROPERTIES
    IMPORTED_LOCATION ${VELTRA_WEB_SYSROOT}/lib/libtinygltf.a
    INTERFACE_INCLUDE_DIRECTORIES ${VELTRA_WEB_SYSROOT}/include)
set(TinyGLTF_FOUND TRUE)
