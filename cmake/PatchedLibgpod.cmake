# libgpod from HARBORLINE_LIBGPOD_PREFIX (scripts/build-libgpod builds it there)
# is found before the system's, and the programs load it at run time. Without
# the prefix the system's libgpod is used as it is.
set(HARBORLINE_LIBGPOD_PREFIX "" CACHE PATH "Prefix of the patched libgpod (empty: the system's)")

# pkg-config results and the libraries found for them are cached; a prefix that came or went since the
# last run looks every module up again.
if(NOT "${HARBORLINE_LIBGPOD_PREFIX}" STREQUAL "${HARBORLINE_LIBGPOD_PREFIX_USED}")
    get_cmake_property(cached CACHE_VARIABLES)
    foreach(variable IN LISTS cached)
        if(variable MATCHES "^(__pkg_config_checked_|pkgcfg_lib_)")
            unset(${variable} CACHE)
        endif()
    endforeach()
    set(HARBORLINE_LIBGPOD_PREFIX_USED "${HARBORLINE_LIBGPOD_PREFIX}" CACHE INTERNAL "")
endif()

if(HARBORLINE_LIBGPOD_PREFIX)
    if(NOT EXISTS "${HARBORLINE_LIBGPOD_PREFIX}/lib/pkgconfig/libgpod-1.0.pc")
        message(FATAL_ERROR "no libgpod in HARBORLINE_LIBGPOD_PREFIX=${HARBORLINE_LIBGPOD_PREFIX}")
    endif()
    list(PREPEND CMAKE_PREFIX_PATH "${HARBORLINE_LIBGPOD_PREFIX}")
    # The build's programs find it through the link path; an installed one is told where it is.
    list(APPEND CMAKE_INSTALL_RPATH "${HARBORLINE_LIBGPOD_PREFIX}/lib")
    message(STATUS "libgpod: ${HARBORLINE_LIBGPOD_PREFIX}")
else()
    message(STATUS "libgpod: the system's")
endif()
