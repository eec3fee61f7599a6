# Libraries the program opens with dlopen on first use instead of linking
# them (picture/svg_library.cpp, avif_library.cpp, tiff_library.cpp,
# webp_library.cpp and lcms_library.cpp).
#
#   pexor_loaded_library(<VAR> <NAME> <DIRS>)
#
# sets <VAR> to the soname of lib<NAME>.so found in <DIRS> (pkg-config's
# library folders), the name the program opens it by, and, on Debian, adds
# the package that holds it to the global property PEXOR_LOADED_DEPENDS with
# the version its shlibs file asks for, as dpkg-shlibdeps would had the
# library been linked: the packages list them (desktop/CMakeLists.txt).
function(pexor_loaded_library var name dirs)
    find_library(PEXOR_LIBRARY_FILE_${name} NAMES ${name} HINTS ${dirs} NO_DEFAULT_PATH)
    find_library(PEXOR_LIBRARY_FILE_${name} NAMES ${name})
    set(file ${PEXOR_LIBRARY_FILE_${name}})
    if(NOT file)
        message(FATAL_ERROR "lib${name}.so not found in ${dirs}")
    endif()
    find_program(PEXOR_OBJDUMP NAMES objdump llvm-objdump REQUIRED)
    execute_process(COMMAND ${PEXOR_OBJDUMP} -p ${file} OUTPUT_VARIABLE headers
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT headers MATCHES "SONAME +([^ \n]+)")
        message(FATAL_ERROR "no soname in ${file}")
    endif()
    set(soname ${CMAKE_MATCH_1})
    set(${var} ${soname} PARENT_SCOPE)

    find_program(PEXOR_DPKG_QUERY dpkg-query)
    if(NOT PEXOR_DPKG_QUERY)
        return()
    endif()
    get_filename_component(real ${file} REALPATH)
    get_filename_component(folder ${real} DIRECTORY)
    execute_process(COMMAND ${PEXOR_DPKG_QUERY} -S ${folder}/${soname} OUTPUT_VARIABLE owner
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^:,]+)(:[^:,]+)?: ")
        message(WARNING "no Debian package holds ${soname}; the packages won't depend on it")
        return()
    endif()
    set(package ${CMAKE_MATCH_1}${CMAKE_MATCH_2})
    set(depends ${CMAKE_MATCH_1})
    # "librsvg-2.so.2" is "librsvg-2 2" in the shlibs file.
    string(REGEX REPLACE "^(.+)\\.so\\.([^.]+).*$" "\\1 \\2" shlibs_key ${soname})
    execute_process(COMMAND ${PEXOR_DPKG_QUERY} --control-path ${package} shlibs
                    OUTPUT_VARIABLE shlibs OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(shlibs AND EXISTS ${shlibs})
        file(STRINGS ${shlibs} lines REGEX "^${shlibs_key} ")
        if(lines)
            list(GET lines 0 line)
            string(REGEX REPLACE "^${shlibs_key} +" "" depends "${line}")
        endif()
    endif()
    set_property(GLOBAL APPEND PROPERTY PEXOR_LOADED_DEPENDS "${depends}")
endfunction()
